// Watches the JACK server that RtMidi's JACK ports live on, so that the card
// never sends into a server that has gone: RtMidi's JACK output waits for ever
// for its buffer to drain once nothing runs its process callback.
#pragma once

#include <atomic>
#include <string>

namespace pc {

class JackWatch {
 public:
  // Connects a client of its own to the running server (none is started).
  // False when no JACK library is loaded or no server runs.
  bool Open(const std::string& clientName);
  ~JackWatch();

  // The server still runs and has not closed our client.
  bool ServerAlive() const { return client_ && !shutDown_.load(); }
  // A port of this full name ("client:port") exists on the server.
  bool PortExists(const std::string& fullName) const;

 private:
  static void OnShutdown(void* self);
  void* client_ = nullptr;
  std::atomic<bool> shutDown_{false};
};

}  // namespace pc
