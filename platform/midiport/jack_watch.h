// Watches the JACK server that RtMidi's JACK ports live on, so that the card
// never sends into a server that has gone: RtMidi's JACK output waits for ever
// for its buffer to drain once nothing runs its process callback. It also
// notes ports leaving the server, as the ports of the program behind the card
// do when that program ends: the card's MIDI cable is pulled then, as when a
// MIDI interface is unplugged.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// The JACK library's calls the watch uses, looked up at run time in the
// library RtMidi has loaded (a test hands in its own).
struct JackCalls {
  void* (*open)(const char* name, int options, int* status, ...) = nullptr;
  int (*close)(void* client) = nullptr;
  int (*activate)(void* client) = nullptr;
  void (*onShutdown)(void* client, void (*callback)(void*), void* arg) = nullptr;
  int (*onPortRegistration)(void* client, void (*callback)(uint32_t, int, void*),
                            void* arg) = nullptr;
  int (*onXrun)(void* client, int (*callback)(void*), void* arg) = nullptr;
  int (*onPortConnect)(void* client, void (*callback)(uint32_t, uint32_t, int, void*),
                       void* arg) = nullptr;
  void* (*portByName)(void* client, const char* name) = nullptr;
  const char** (*portConnections)(const void* client, const void* port) = nullptr;
  void (*free)(void* pointer) = nullptr;
  // Optional: without it the watch counts no cycles (CyclesPassed waits for none).
  int (*onProcess)(void* client, int (*callback)(uint32_t, void*), void* arg) = nullptr;
  // The JACK library's own, or all empty where none is loaded.
  static JackCalls Loaded();
};

// What the server's threads tell the watch. It lives as long as the client
// whose callbacks point to it: a client of a server that has gone is never
// closed (the call would wait for the server), so neither is this freed.
struct JackNews {
  std::atomic<bool> shutDown{false};
  std::atomic<bool> portsLeft{true};
  std::atomic<long> xruns{0};
  std::atomic<uint64_t> cycles{0};  // process cycles the server has run the client in
};

class JackWatch {
 public:
  JackWatch() = default;
  JackWatch(const JackWatch&) = delete;
  JackWatch& operator=(const JackWatch&) = delete;
  // Connects a client of its own to the running server (none is started).
  // False when no JACK library is loaded or no server runs.
  bool Open(const std::string& clientName, const JackCalls& calls = JackCalls::Loaded());
  ~JackWatch();

  // The server still runs and has not closed our client.
  bool ServerAlive() const { return client_ && !news_->shutDown.load(); }
  // A port of this full name ("client:port") exists on the server.
  bool PortExists(const std::string& fullName) const;
  // The full names of the ports connected to that port (none when it does
  // not exist).
  std::vector<std::string> ConnectionsOf(const std::string& fullName) const;
  // Some port has left the server, or some connection has been broken,
  // since the last call (the first call says yes). Cheap: one atomic flag,
  // set on the server's thread.
  bool TakePortsLeft();
  // The cycles the server has missed (xruns) since the watch was opened.
  long Xruns() const { return news_->xruns.load(); }
  // Waits until the server has begun `cycles` more process cycles (at most
  // `timeoutMs`): every client's process callback that was under way when
  // the wait began has returned by then. True when they have passed, or when
  // the watch counts no cycles.
  bool CyclesPassed(int cycles, int timeoutMs) const;

 private:
  static void OnShutdown(void* news);
  static void OnPortRegistration(uint32_t port, int registered, void* news);
  static void OnPortConnect(uint32_t a, uint32_t b, int connected, void* news);
  static int OnXrun(void* news);
  static int OnProcess(uint32_t frames, void* news);
  JackCalls calls_;
  void* client_ = nullptr;
  JackNews* news_ = new JackNews;
};

}  // namespace pc
