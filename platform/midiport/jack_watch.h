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
  // Some port has left the server since the last call (the first call says
  // yes). Cheap: one atomic flag, set on the server's thread.
  bool TakePortsLeft();

 private:
  static void OnShutdown(void* self);
  static void OnPortRegistration(uint32_t port, int registered, void* self);
  void* client_ = nullptr;
  std::atomic<bool> shutDown_{false};
  std::atomic<bool> portsLeft_{true};
};

}  // namespace pc
