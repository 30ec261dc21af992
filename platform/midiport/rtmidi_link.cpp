// MIDI ports through RtMidi. RtMidi's input callback runs on the MIDI
// system's own thread (JACK's realtime thread): it only queues the bytes under
// a mutex; the card takes them on the PC's thread, where SysEx that came in
// pieces is joined again.
//
// A port that goes away is a pulled cable: the link closes its side, drops
// what the card sends meanwhile, and looks for the port again by its name
// about once a second; when it is back, that side is opened again.
#include <RtMidi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/machine.h"
#include "platform/midiport/jack_watch.h"
#include "platform/midiport/library_messages.h"
#include "platform/midiport/midi_port.h"

namespace pc {

namespace {

constexpr uint64_t kLookAgainMicros = 1'000'000;  // how often a missing port is looked for
constexpr const char* kOutPortName = "MPU-401 out";
constexpr const char* kInPortName = "MPU-401 in";

const char* ApiName(RtMidi::Api api) {
  return api == RtMidi::LINUX_ALSA ? "ALSA" : "JACK";
}

// RtMidi reports what goes wrong after a port object is made only here (a
// failed send or open comes as a warning, and nothing is thrown once this is
// set): the text goes to the libraries' messages, the flag to the caller.
struct ErrorSink {
  bool failed = false;
  std::string last;
  static void OnError(RtMidiError::Type, const std::string& text, void* self) {
    auto* sink = static_cast<ErrorSink*>(self);
    sink->failed = true;
    sink->last = text;
    MidiLibraryMessage("RtMidi", text);
  }
};

// What the port objects' callbacks write to, on the MIDI system's threads:
// the bytes received and the errors. A port object of a server that has gone
// is kept aside, never destroyed, and may still call back: what it points to
// is shared with it and lives as long as the last of them.
struct Mailbox {
  ErrorSink errors;
  std::mutex mutex;
  std::vector<uint8_t> inbox;
  std::atomic<Host*> waker{nullptr};  // the host a received message wakes
  // Set once the mailbox is made, before any callback can come. JACK's
  // realtime thread is woken by the server, another process: this makes the
  // order of the making and the first call plain to a thread checker too.
  std::atomic<bool> made{false};

  static void OnInput(double, std::vector<unsigned char>* message, void* self) {
    auto* box = static_cast<Mailbox*>(self);
    if (!box->made.load(std::memory_order_acquire)) return;
    {
      std::lock_guard<std::mutex> lock(box->mutex);
      box->inbox.insert(box->inbox.end(), message->begin(), message->end());
    }
    if (Host* host = box->waker.load()) host->Wake();  // a sleeping window host takes it at once
  }
};

struct Ports {
  RtMidi::Api api = RtMidi::UNSPECIFIED;
  std::unique_ptr<RtMidiOut> out;
  std::unique_ptr<RtMidiIn> in;
};

// The port objects of one MIDI system, or none; what RtMidi says while making
// them goes to the libraries' messages.
Ports MakePorts(RtMidi::Api api, const std::string& clientName) {
  Ports ports;
  HoldCerr hold;
  try {
    auto out = std::make_unique<RtMidiOut>(api, clientName);
    auto in = std::make_unique<RtMidiIn>(api, clientName);
    ports.api = api;
    ports.out = std::move(out);
    ports.in = std::move(in);
  } catch (const RtMidiError&) {
  }
  return ports;
}

// The MIDI system the user chose, or ALSA and then JACK (RtMidi does not fall
// back by itself). JACK counts only with a server running, which `watch`
// then watches. `why` says in one line what could not be opened.
Ports OpenSystem(const MidiSystem& system, std::unique_ptr<JackWatch>& watch, std::string& why) {
  RouteMidiLibraryMessages(system.program, system.verbose);
  const bool alsa = system.api.empty() || system.api == "alsa";
  const bool jack = system.api.empty() || system.api == "jack";
  if (alsa) {
    Ports ports = MakePorts(RtMidi::LINUX_ALSA, system.clientName);
    if (ports.out) return ports;
  }
  if (jack) {
    auto w = std::make_unique<JackWatch>();
    if (w->Open(system.clientName + "-watch")) {
      Ports ports = MakePorts(RtMidi::UNIX_JACK, system.clientName);
      if (ports.out) {
        watch = std::move(w);
        return ports;
      }
    }
  }
  if (alsa && jack)
    why = "ALSA cannot be opened and no JACK server is running";
  else if (alsa)
    why = "the ALSA sequencer cannot be opened";
  else
    why = "no JACK server is running";
  return {};
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsNumber(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; });
}

// ALSA's names end in the client's and the port's numbers ("mt32sim:MIDI in
// 129:0"), which a program started again does not keep: the name without them.
std::string WithoutAlsaNumbers(const std::string& name) {
  const size_t space = name.rfind(' ');
  if (space == std::string::npos) return name;
  const std::string tail = name.substr(space + 1);
  const size_t colon = tail.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == tail.size()) return name;
  const bool digits = std::all_of(tail.begin(), tail.end(),
                                  [](unsigned char c) { return std::isdigit(c) || c == ':'; });
  return digits ? name.substr(0, space) : name;
}

// A port by its number in the list or by part of its name (letter case aside).
bool FindPort(RtMidi& port, const std::string& name, unsigned& index, std::string& fullName) {
  const unsigned count = port.getPortCount();
  const bool number = IsNumber(name);
  for (unsigned i = 0; i < count; ++i) {
    const std::string portName = port.getPortName(i);
    if (number ? std::to_string(i) == name
               : Lower(portName).find(Lower(name)) != std::string::npos) {
      index = i;
      fullName = portName;
      return true;
    }
  }
  return false;
}

bool FindExact(RtMidi& port, const std::string& fullName, unsigned& index) {
  const unsigned count = port.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    if (port.getPortName(i) == fullName) return index = i, true;
  return false;
}

// A port that has gone, found again: by its full name, by that name without
// ALSA's numbers, or by the part of its name the user gave (a number given
// could stand for another port by now, so it is not used).
// Our own ports ("Timbrist:MPU-401 out", JACK's "Timbrist-01:...") are not
// taken for the one that has gone.
bool FindAgain(RtMidi& port, const std::string& fullName, const std::string& given,
               const std::string& own, unsigned& index, std::string& found) {
  if (FindExact(port, fullName, index)) return found = fullName, true;
  const std::string bare = WithoutAlsaNumbers(fullName);
  const unsigned count = port.getPortCount();
  auto ours = [&](const std::string& name) {
    return name.rfind(own + ":", 0) == 0 || name.rfind(own + "-", 0) == 0;
  };
  for (unsigned i = 0; i < count; ++i) {
    const std::string name = port.getPortName(i);
    if (!ours(name) && WithoutAlsaNumbers(name) == bare) return index = i, found = name, true;
  }
  if (IsNumber(given)) return false;
  for (unsigned i = 0; i < count; ++i) {
    const std::string name = port.getPortName(i);
    if (!ours(name) && Lower(name).find(Lower(given)) != std::string::npos)
      return index = i, found = name, true;
  }
  return false;
}

// "--midi-out 'X' and --midi-in 'Y'": the ports a failure is about.
std::string PortsNamed(const std::string& outName, const std::string& inName) {
  std::string text;
  if (!outName.empty()) text = "--midi-out '" + outName + "'";
  if (!inName.empty())
    text += (text.empty() ? "" : " and ") + std::string("--midi-in '") + inName + "'";
  return text;
}

// The ports as --list-midi shows them, one a line, numbered as the options take them.
std::string PortListOf(RtMidi::Api api, RtMidiOut& out, RtMidiIn& in) {
  std::string text = std::string("MIDI system: ") + ApiName(api) + "\n";
  auto list = [&](RtMidi& ports, const char* heading) {
    text += heading;
    const unsigned count = ports.getPortCount();
    for (unsigned i = 0; i < count; ++i)
      text += "  " + std::to_string(i) + "  " + ports.getPortName(i) + "\n";
    if (!count) text += "  none\n";
  };
  list(out, "output ports (--midi-out):\n");
  list(in, "input ports (--midi-in):\n");
  return text;
}

// Objects that belong to a JACK server that has gone are never closed or
// destroyed (RtMidi and JACK would wait for the server): kept aside until the
// process ends, with the mailbox their callbacks point to.
template <typename T>
void KeepAside(std::unique_ptr<T>& object, const std::shared_ptr<Mailbox>& mailbox) {
  struct Aside {
    void* object;
    std::shared_ptr<Mailbox> mailbox;
  };
  static auto* aside = new std::vector<Aside>;
  if (object) aside->push_back({object.release(), mailbox});
}

class RtMidiLink final : public MidiLink {
 public:
  RtMidiLink(MidiSystem system, Ports ports, std::unique_ptr<JackWatch> watch)
      : system_(std::move(system)), api_(ports.api), watch_(std::move(watch)) {
    TakePorts(std::move(ports));
  }
  ~RtMidiLink() override {
    waker_ = nullptr;
    mail_->waker.store(nullptr);
    if (ServerGone()) {
      KeepAside(out_, mail_);
      KeepAside(in_, mail_);
      return;
    }
    ClosePorts();
    // Destroying a port object closes its client, which ends the MIDI
    // system's calls into the mailbox (taking the callback away first would
    // race with a call under way).
    in_.reset();
    out_.reset();
  }

  bool Open(const std::string& outName, const std::string& inName, std::string& why) {
    outSide_.given = outName;
    inSide_.given = inName;
    unsigned outIndex = 0, inIndex = 0;
    if (!outName.empty() && !FindPort(*out_, outName, outIndex, outSide_.full)) {
      why =
          std::string("no ") + ApiName(api_) + " MIDI output port '" + outName + "'\n" + PortList();
      return false;
    }
    if (!inName.empty() && !FindPort(*in_, inName, inIndex, inSide_.full)) {
      why = std::string("no ") + ApiName(api_) + " MIDI input port '" + inName + "'\n" + PortList();
      return false;
    }
    if (!outName.empty() && !OpenSide(outSide_, outIndex)) {
      why = "cannot open MIDI output port '" + outSide_.full + "': " + mail_->errors.last;
      return false;
    }
    // Our own output port is in the list now: the input port is found again by name.
    if (!inName.empty() &&
        (!FindExact(*in_, inSide_.full, inIndex) || !OpenSide(inSide_, inIndex))) {
      why = "cannot open MIDI input port '" + inSide_.full + "'" +
            (mail_->errors.last.empty() ? "" : ": " + mail_->errors.last);
      return false;
    }
    return true;
  }

  std::string PortList() const { return PortListOf(api_, *out_, *in_); }

  // Ports of our own, for others to connect to.
  bool OpenVirtual(std::string& why) {
    virtual_ = true;
    mail_->errors.failed = false;
    out_->openVirtualPort("MIDI out");
    in_->openVirtualPort("MIDI in");
    if (mail_->errors.failed) {
      why = "cannot open the MIDI ports: " + mail_->errors.last;
      return false;
    }
    return true;
  }

  bool Send(const MidiMessage& message, uint64_t) override {
    if (virtual_) {
      if (ServerGone()) return false;
    } else {
      if (outSide_.given.empty()) return true;  // no output port: what the card sends goes nowhere
      // Only an open port on a running server is sent to: RtMidi's JACK
      // output would wait for ever on a server that has gone.
      if (!outSide_.open) return false;
      if (ServerGone()) {
        LoseServer();
        return false;
      }
    }
    mail_->errors.failed = false;
    out_->sendMessage(&message);
    return !mail_->errors.failed;
  }

  void Receive(uint64_t, std::vector<MidiMessage>& into) override {
    Host* host = TheMachine().host.get();  // the PC's thread: the host the callback wakes
    if (host != waker_) mail_->waker.store(waker_ = host);
    {
      std::lock_guard<std::mutex> lock(mail_->mutex);
      taken_.swap(mail_->inbox);
    }
    MidiMessage message;
    for (uint8_t byte : taken_)
      if (parser_.Feed(byte, message)) into.push_back(std::move(message));
    taken_.clear();
  }

  bool Connected() const override {
    return (outSide_.given.empty() || outSide_.open) && (inSide_.given.empty() || inSide_.open);
  }

  void Watch(uint64_t now) override {
    if (virtual_) return;
    if (api_ == RtMidi::UNIX_JACK && (outSide_.open || inSide_.open)) {
      // JACK tells of a server that ends and of ports that leave it.
      if (ServerGone()) {
        LoseServer();
      } else if (watch_->TakePortsLeft()) {
        for (Side* side : {&outSide_, &inSide_})
          if (side->open && !StillConnected(*side)) CloseSide(*side);
      }
    }
    if (now < nextLook_) return;
    nextLook_ = now + kLookAgainMicros;
    if (api_ == RtMidi::LINUX_ALSA) {
      // ALSA is asked: a port whose client has ended is no longer listed.
      unsigned index = 0;
      if (outSide_.open && !FindExact(*out_, outSide_.full, index)) CloseSide(outSide_);
      if (inSide_.open && !FindExact(*in_, inSide_.full, index)) CloseSide(inSide_);
    }
    if (!Connected()) LookAgain();
  }

  // mt32sim's own ports: the server under them has gone.
  bool Lost() const override { return virtual_ && ServerGone(); }

  void Shutdown() override {
    if (ServerGone()) return;
    ClosePorts();
  }

 private:
  struct Side {
    bool output = true;
    std::string given;  // as the options name it; empty: no port on this side
    std::string full;   // the port's full name when it was last open
    bool open = false;
    std::string ours;  // JACK: the full name of our port connected to it
  };

  // Our ports closed. RtMidi's JACK port objects free what their process
  // callbacks read (the output's ring buffers) as soon as they are destroyed,
  // while a cycle that began before its port was closed may still be reading
  // it: the ports are closed first and the objects outlive two more cycles,
  // after which every callback finds its port closed and returns at once.
  // (A virtual port counts as open for this too: closing one that is not
  // open does nothing.)
  void ClosePorts() {
    in_->closePort();
    out_->closePort();
    if (api_ == RtMidi::UNIX_JACK && watch_) watch_->CyclesPassed(2, 500);
  }

  bool ServerGone() const {
    return api_ == RtMidi::UNIX_JACK && (!watch_ || !watch_->ServerAlive());
  }

  void TakePorts(Ports ports) {
    mail_->made.store(true, std::memory_order_release);
    out_ = std::move(ports.out);
    in_ = std::move(ports.in);
    out_->setErrorCallback(&ErrorSink::OnError, &mail_->errors);
    in_->setErrorCallback(&ErrorSink::OnError, &mail_->errors);
    in_->ignoreTypes(false, true, true);  // keep SysEx; drop MIDI timing and active sensing
    in_->setCallback(&Mailbox::OnInput, mail_.get());
  }

  RtMidi& PortsOf(const Side& side) { return side.output ? static_cast<RtMidi&>(*out_) : *in_; }

  // Connects our port on this side to the module's port at `index`. Our port
  // is made on the first call and kept for the whole run: a port that came
  // back is only connected again, so that the connections others made to
  // ours (a keyboard, a patchbay) stay.
  bool OpenSide(Side& side, unsigned index) {
    mail_->errors.failed = false;
    mail_->errors.last.clear();
    RtMidi& port = PortsOf(side);
    // RtMidi's JACK port connects again while it is registered; its ALSA port
    // takes a new connection only once the old one is given up (which keeps
    // the port and the messages waiting at it).
    if (api_ == RtMidi::LINUX_ALSA && port.isPortOpen()) port.closePort();
    const std::vector<std::string> before = JackConnectionsOf(side.full);
    port.openPort(index, side.output ? kOutPortName : kInPortName);
    side.open = port.isPortOpen() && !mail_->errors.failed;
    // Our port (RtMidi does not name it): the one connected to the module's
    // port now and not before.
    side.ours.clear();
    for (const std::string& name : JackConnectionsOf(side.full))
      if (std::find(before.begin(), before.end(), name) == before.end()) side.ours = name;
    if (side.open && !side.output) parser_ = MidiStreamParser{};
    return side.open;
  }

  std::vector<std::string> JackConnectionsOf(const std::string& fullName) const {
    return api_ == RtMidi::UNIX_JACK && watch_ ? watch_->ConnectionsOf(fullName)
                                               : std::vector<std::string>{};
  }

  // JACK: the module's port on this side is there and connected to ours (a
  // module started again quickly may have a port of the old name back before
  // the link looked, and that one is not connected).
  bool StillConnected(const Side& side) const {
    if (side.ours.empty()) return watch_->PortExists(side.full);
    const std::vector<std::string> linked = watch_->ConnectionsOf(side.full);
    return std::find(linked.begin(), linked.end(), side.ours) != linked.end();
  }

  // The module's port on this side has gone, and the system took its
  // connection to ours away with it. Our port stays as it is, connected to
  // whatever else the user connected to it; nothing is sent meanwhile.
  void CloseSide(Side& side) {
    side.open = false;
    mail_->errors.failed = false;
    Tell(side, "has gone; looking for it again");
  }

  // The JACK server has gone, and with it every port.
  void LoseServer() {
    for (Side* side : {&outSide_, &inSide_})
      if (side->open) {
        side->open = false;
        Tell(*side, "has gone with the JACK server; looking for it again");
      }
  }

  // Looks for the ports that have gone, on a server that has come back if it
  // was the server that went.
  void LookAgain() {
    if (ServerGone()) {
      auto w = std::make_unique<JackWatch>();
      if (!w->Open(system_.clientName + "-watch")) return;
      Ports ports = MakePorts(RtMidi::UNIX_JACK, system_.clientName);
      if (!ports.out) return;
      KeepAside(out_, mail_);
      KeepAside(in_, mail_);
      watch_ = std::move(w);
      TakePorts(std::move(ports));
    }
    for (Side* side : {&outSide_, &inSide_}) {
      if (side->given.empty() || side->open) continue;
      unsigned index = 0;
      std::string found;
      if (!FindAgain(PortsOf(*side), side->full, side->given, system_.clientName, index, found))
        continue;
      side->full = found;
      if (OpenSide(*side, index)) Tell(*side, "is back");
    }
  }

  void Tell(const Side& side, const char* what) {
    std::fprintf(stderr, "%s: MIDI %s port '%s' %s\n", system_.program,
                 side.output ? "output" : "input", side.full.c_str(), what);
  }

  MidiSystem system_;
  RtMidi::Api api_;
  std::unique_ptr<RtMidiOut> out_;
  std::unique_ptr<RtMidiIn> in_;
  std::unique_ptr<JackWatch> watch_;
  std::shared_ptr<Mailbox> mail_ = std::make_shared<Mailbox>();
  Side outSide_{true, {}, {}, false, {}};
  Side inSide_{false, {}, {}, false, {}};
  bool virtual_ = false;
  uint64_t nextLook_ = 0;
  Host* waker_ = nullptr;
  std::vector<uint8_t> taken_;
  MidiStreamParser parser_;
};

}  // namespace

std::unique_ptr<MidiLink> OpenMidiPorts(const std::string& outName, const std::string& inName,
                                        std::string& why, const MidiSystem& system) {
  std::unique_ptr<JackWatch> watch;
  Ports ports = OpenSystem(system, watch, why);
  if (!ports.out) {
    why = PortsNamed(outName, inName) + ": " + why;
    return nullptr;
  }
  auto link = std::make_unique<RtMidiLink>(system, std::move(ports), std::move(watch));
  if (!link->Open(outName, inName, why)) return nullptr;
  return link;
}

std::unique_ptr<MidiLink> OpenVirtualMidiPorts(const std::string& clientName, std::string& why,
                                               MidiSystem system) {
  system.clientName = clientName;
  std::unique_ptr<JackWatch> watch;
  Ports ports = OpenSystem(system, watch, why);
  if (!ports.out) {
    why = "no MIDI system: " + why;
    return nullptr;
  }
  auto link = std::make_unique<RtMidiLink>(system, std::move(ports), std::move(watch));
  if (!link->OpenVirtual(why)) return nullptr;
  return link;
}

bool ListMidiPortsOn(std::FILE* to, const MidiSystem& system) {
  std::unique_ptr<JackWatch> watch;
  std::string why;
  MidiSystem lister = system;
  lister.clientName += "-list";
  Ports ports = OpenSystem(lister, watch, why);
  if (!ports.out) {
    std::fprintf(stderr, "%s: no MIDI system (%s)\n", system.program, why.c_str());
    return false;
  }
  std::fputs(PortListOf(ports.api, *ports.out, *ports.in).c_str(), to);
  return true;
}

}  // namespace pc
