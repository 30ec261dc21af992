// The JACK watch. The JACK library is the one RtMidi has loaded; its functions
// are looked up at run time, so that the program needs no JACK headers and
// runs where JACK is not installed.
#include "platform/midiport/jack_watch.h"

#include <dlfcn.h>

#include <chrono>
#include <thread>
#include <vector>

namespace pc {

namespace {

constexpr int kJackNoStartServer = 0x01;

template <typename Fn>
void Lookup(Fn& into, const char* name) {
  into = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

JackCalls JackCalls::Loaded() {
  JackCalls calls;
  Lookup(calls.open, "jack_client_open");
  Lookup(calls.close, "jack_client_close");
  Lookup(calls.activate, "jack_activate");
  Lookup(calls.onShutdown, "jack_on_shutdown");
  Lookup(calls.onPortRegistration, "jack_set_port_registration_callback");
  Lookup(calls.onXrun, "jack_set_xrun_callback");
  Lookup(calls.onPortConnect, "jack_set_port_connect_callback");
  Lookup(calls.portByName, "jack_port_by_name");
  Lookup(calls.portConnections, "jack_port_get_all_connections");
  Lookup(calls.free, "jack_free");
  Lookup(calls.onProcess, "jack_set_process_callback");
  return calls;
}

bool JackWatch::Open(const std::string& clientName, const JackCalls& calls) {
  calls_ = calls;
  if (!calls_.open || !calls_.close || !calls_.activate || !calls_.onShutdown ||
      !calls_.onPortRegistration || !calls_.onXrun || !calls_.onPortConnect || !calls_.portByName ||
      !calls_.portConnections || !calls_.free)
    return false;
  int status = 0;
  client_ = calls_.open(clientName.c_str(), kJackNoStartServer, &status);
  if (!client_) return false;
  calls_.onShutdown(client_, &JackWatch::OnShutdown, news_);
  calls_.onPortRegistration(client_, &JackWatch::OnPortRegistration, news_);
  calls_.onXrun(client_, &JackWatch::OnXrun, news_);
  calls_.onPortConnect(client_, &JackWatch::OnPortConnect, news_);
  if (calls_.onProcess) calls_.onProcess(client_, &JackWatch::OnProcess, news_);
  if (calls_.activate(client_) != 0) {
    calls_.close(client_);
    client_ = nullptr;
    return false;
  }
  return true;
}

JackWatch::~JackWatch() {
  if (!client_) {
    delete news_;
    return;
  }
  if (!news_->shutDown.load()) {
    // Once closed, the client calls nothing back.
    calls_.close(client_);
    delete news_;
    return;
  }
  // A client whose server has gone is not closed (the call would talk to
  // it); it is kept aside until the process ends, and with it the news its
  // callbacks still write to.
  struct Orphan {
    void* client;
    JackNews* news;
  };
  static auto* orphans = new std::vector<Orphan>;
  orphans->push_back({client_, news_});
}

void JackWatch::OnShutdown(void* news) {
  static_cast<JackNews*>(news)->shutDown.store(true);
}

// JACK's notification thread. Only a flag is set here: the port's name is
// looked up on the PC's thread.
void JackWatch::OnPortRegistration(uint32_t, int registered, void* news) {
  if (!registered) static_cast<JackNews*>(news)->portsLeft.store(true);
}

// A connection broken: the port at one end may have gone and come back under
// its name before the watch looked.
void JackWatch::OnPortConnect(uint32_t, uint32_t, int connected, void* news) {
  if (!connected) static_cast<JackNews*>(news)->portsLeft.store(true);
}

int JackWatch::OnXrun(void* news) {
  static_cast<JackNews*>(news)->xruns.fetch_add(1);
  return 0;
}

// JACK's real-time thread, every cycle: one count, nothing else.
int JackWatch::OnProcess(uint32_t, void* news) {
  static_cast<JackNews*>(news)->cycles.fetch_add(1, std::memory_order_release);
  return 0;
}

bool JackWatch::CyclesPassed(int cycles, int timeoutMs) const {
  if (!client_ || !calls_.onProcess || !ServerAlive()) return true;
  const uint64_t from = news_->cycles.load(std::memory_order_acquire);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (news_->cycles.load(std::memory_order_acquire) - from < static_cast<uint64_t>(cycles)) {
    if (std::chrono::steady_clock::now() >= end || !ServerAlive()) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // the next look at the count
  }
  return true;
}

bool JackWatch::TakePortsLeft() {
  return news_->portsLeft.load(std::memory_order_relaxed) && news_->portsLeft.exchange(false);
}

bool JackWatch::PortExists(const std::string& fullName) const {
  return ServerAlive() && calls_.portByName(client_, fullName.c_str()) != nullptr;
}

std::vector<std::string> JackWatch::ConnectionsOf(const std::string& fullName) const {
  std::vector<std::string> names;
  if (!ServerAlive()) return names;
  const void* port = calls_.portByName(client_, fullName.c_str());
  if (!port) return names;
  if (const char** list = calls_.portConnections(client_, port)) {
    for (const char** name = list; *name; ++name) names.emplace_back(*name);
    calls_.free(static_cast<void*>(list));
  }
  return names;
}

}  // namespace pc
