// The JACK watch. The JACK library is the one RtMidi has loaded; its functions
// are looked up at run time, so that the program needs no JACK headers and
// runs where JACK is not installed.
#include "platform/midiport/jack_watch.h"

#include <dlfcn.h>

#include <vector>

namespace pc {

namespace {

using OpenFn = void* (*)(const char* name, int options, int* status, ...);
using CloseFn = int (*)(void* client);
using ActivateFn = int (*)(void* client);
using ShutdownFn = void (*)(void* client, void (*callback)(void*), void* arg);
using PortByNameFn = void* (*)(void* client, const char* name);
using PortRegistrationFn = int (*)(void* client, void (*callback)(uint32_t, int, void*), void* arg);

constexpr int kJackNoStartServer = 0x01;

template <typename Fn>
Fn Lookup(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

bool JackWatch::Open(const std::string& clientName) {
  auto open = Lookup<OpenFn>("jack_client_open");
  auto activate = Lookup<ActivateFn>("jack_activate");
  auto onShutdown = Lookup<ShutdownFn>("jack_on_shutdown");
  auto onPortRegistration = Lookup<PortRegistrationFn>("jack_set_port_registration_callback");
  if (!open || !activate || !onShutdown || !onPortRegistration) return false;
  int status = 0;
  client_ = open(clientName.c_str(), kJackNoStartServer, &status);
  if (!client_) return false;
  onShutdown(client_, &JackWatch::OnShutdown, this);
  onPortRegistration(client_, &JackWatch::OnPortRegistration, this);
  if (activate(client_) != 0) {
    if (auto close = Lookup<CloseFn>("jack_client_close")) close(client_);
    client_ = nullptr;
    return false;
  }
  return true;
}

JackWatch::~JackWatch() {
  if (!client_) return;
  if (!shutDown_.load()) {
    if (auto close = Lookup<CloseFn>("jack_client_close")) close(client_);
    return;
  }
  // A client whose server has gone is not closed (the call would talk to
  // it); it is kept aside until the process ends.
  static auto* orphans = new std::vector<void*>;
  orphans->push_back(client_);
}

void JackWatch::OnShutdown(void* self) {
  static_cast<JackWatch*>(self)->shutDown_.store(true);
}

// JACK's notification thread. Only a flag is set here: the port's name is
// looked up on the PC's thread.
void JackWatch::OnPortRegistration(uint32_t, int registered, void* self) {
  if (!registered) static_cast<JackWatch*>(self)->portsLeft_.store(true);
}

bool JackWatch::TakePortsLeft() {
  return portsLeft_.load(std::memory_order_relaxed) && portsLeft_.exchange(false);
}

bool JackWatch::PortExists(const std::string& fullName) const {
  if (!ServerAlive()) return false;
  auto byName = Lookup<PortByNameFn>("jack_port_by_name");
  return byName && byName(client_, fullName.c_str()) != nullptr;
}

}  // namespace pc
