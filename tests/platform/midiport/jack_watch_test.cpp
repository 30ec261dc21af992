// The JACK watch against a JACK library of the test's own, whose server the
// test stops and whose threads' callbacks it makes itself.
#include "platform/midiport/jack_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// One client of the test's JACK library: the callbacks the watch set.
struct FakeClient {
  void (*shutdown)(void*) = nullptr;
  void* shutdownArg = nullptr;
  void (*registration)(uint32_t, int, void*) = nullptr;
  void* registrationArg = nullptr;
  int (*xrun)(void*) = nullptr;
  void* xrunArg = nullptr;
  void (*connect)(uint32_t, uint32_t, int, void*) = nullptr;
  void* connectArg = nullptr;
  int (*process)(uint32_t, void*) = nullptr;
  void* processArg = nullptr;
  bool closed = false;
};
FakeClient fake;

void* FakeOpen(const char*, int, int*, ...) {
  return &fake;
}

pc::JackCalls FakeCalls() {
  pc::JackCalls calls;
  calls.open = &FakeOpen;
  calls.close = [](void*) { return fake.closed = true, 0; };
  calls.activate = [](void*) { return 0; };
  calls.onShutdown = [](void*, void (*callback)(void*), void* arg) {
    fake.shutdown = callback, fake.shutdownArg = arg;
  };
  calls.onPortRegistration = [](void*, void (*callback)(uint32_t, int, void*), void* arg) {
    return fake.registration = callback, fake.registrationArg = arg, 0;
  };
  calls.onXrun = [](void*, int (*callback)(void*), void* arg) {
    return fake.xrun = callback, fake.xrunArg = arg, 0;
  };
  calls.portByName = [](void*, const char*) -> void* { return nullptr; };
  calls.onPortConnect = [](void*, void (*callback)(uint32_t, uint32_t, int, void*), void* arg) {
    return fake.connect = callback, fake.connectArg = arg, 0;
  };
  calls.portConnections = [](const void*, const void*) -> const char** { return nullptr; };
  calls.free = [](void*) {};
  calls.onProcess = [](void*, int (*callback)(uint32_t, void*), void* arg) {
    return fake.process = callback, fake.processArg = arg, 0;
  };
  return calls;
}

// What the server's threads tell reaches the watch; a watch whose server has
// gone leaves its client unclosed, and the client's callbacks, which may
// still come (ports leaving the server as it ends), find what they write to
// (a freed watch here is a use after free: AddressSanitizer's build fails).
TEST(JackWatch, TheClientsCallbacksOutliveAWatchWhoseServerHasGone) {
  struct Case {
    const char* name;
    bool serverGone;
  };
  for (const Case c : {Case{"the server running", false}, Case{"the server gone", true}}) {
    SCOPED_TRACE(c.name);
    fake = FakeClient{};
    auto watch = std::make_unique<pc::JackWatch>();
    ASSERT_TRUE(watch->Open("Timbrist-watch", FakeCalls()));
    EXPECT_TRUE(watch->ServerAlive());
    EXPECT_TRUE(watch->TakePortsLeft()) << "the first look says yes";
    EXPECT_FALSE(watch->TakePortsLeft());
    fake.registration(7, 1, fake.registrationArg);
    EXPECT_FALSE(watch->TakePortsLeft()) << "a port that came";
    fake.registration(7, 0, fake.registrationArg);
    EXPECT_TRUE(watch->TakePortsLeft()) << "a port that left";
    fake.connect(3, 4, 1, fake.connectArg);
    EXPECT_FALSE(watch->TakePortsLeft()) << "a connection made";
    fake.connect(3, 4, 0, fake.connectArg);
    EXPECT_TRUE(watch->TakePortsLeft()) << "a connection broken";
    fake.xrun(fake.xrunArg);
    fake.xrun(fake.xrunArg);
    EXPECT_EQ(watch->Xruns(), 2);
    if (c.serverGone) {
      fake.shutdown(fake.shutdownArg);
      EXPECT_FALSE(watch->ServerAlive());
    }
    watch.reset();
    EXPECT_EQ(fake.closed, !c.serverGone) << "a client is closed only on a running server";
    if (c.serverGone) {
      // The kept client's threads, after the watch has gone.
      fake.registration(8, 0, fake.registrationArg);
      fake.connect(3, 4, 0, fake.connectArg);
      fake.xrun(fake.xrunArg);
      fake.shutdown(fake.shutdownArg);
    }
  }
}

// A wait for cycles ends once the server's real-time thread has begun that
// many more (a thread of the test's runs them, one after another); without
// the server's process calls there is nothing to wait for.
TEST(JackWatch, AWaitForCyclesEndsWhenTheServerHasRunThem) {
  fake = FakeClient{};
  pc::JackWatch watch;
  ASSERT_TRUE(watch.Open("Timbrist-watch", FakeCalls()));
  ASSERT_NE(fake.process, nullptr) << "the watch counts cycles";
  std::atomic<bool> stop{false};
  std::thread server([&] {
    while (!stop.load()) {
      fake.process(256, fake.processArg);
      std::this_thread::yield();
    }
  });
  EXPECT_TRUE(watch.CyclesPassed(2, 60'000)) << "the cycles were run";
  stop.store(true);
  server.join();

  pc::JackCalls without = FakeCalls();
  without.onProcess = nullptr;
  pc::JackWatch uncounted;
  ASSERT_TRUE(uncounted.Open("Timbrist-watch", without));
  EXPECT_TRUE(uncounted.CyclesPassed(2, 60'000)) << "no cycles to wait for";
}

}  // namespace
