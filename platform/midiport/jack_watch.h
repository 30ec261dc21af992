// Watches the JACK server that RtMidi's JACK ports live on, so that the card
// never sends into a server that has gone: RtMidi's JACK output waits for ever
// for its buffer to drain once nothing runs its process callback. It also
// follows the port the card sends to, which leaves the server when the
// program behind it ends: the card's MIDI connection is gone then, as when a
// MIDI interface is unplugged.
#pragma once

#include <atomic>
#include <cstdint>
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
  // Follows the port of this full name from now on.
  void Follow(const std::string& fullName);
  // The followed port has left the server; once gone, it stays gone. Cheap:
  // its name is looked up only after ports have been unregistered.
  bool FollowedPortGone() const;

 private:
  static void OnShutdown(void* self);
  static void OnPortRegistration(uint32_t port, int registered, void* self);
  void* client_ = nullptr;
  std::atomic<bool> shutDown_{false};
  std::string followed_;
  mutable std::atomic<bool> portsLeft_{false};  // set on the server's thread
  mutable bool followedGone_ = false;
};

}  // namespace pc
