// MIDI ports through RtMidi. RtMidi's input callback runs on the MIDI
// system's own thread (JACK's realtime thread): it only queues the bytes under
// a mutex; the card takes them on the PC's thread, where SysEx that came in
// pieces is joined again.
#include <RtMidi.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <mutex>

#include "platform/machine.h"
#include "platform/midiport/jack_watch.h"
#include "platform/midiport/midi_port.h"

namespace pc {

namespace {

constexpr const char* kClientName = "Timbrist";

struct Apis {
  RtMidi::Api api = RtMidi::UNSPECIFIED;
  std::unique_ptr<RtMidiOut> out;
  std::unique_ptr<RtMidiIn> in;
  std::string why;
};

const char* ApiName(RtMidi::Api api) { return api == RtMidi::LINUX_ALSA ? "ALSA" : "JACK"; }

// ALSA first; JACK when ALSA cannot be opened. RtMidi does not fall back by itself.
Apis OpenApis(const std::string& clientName = kClientName) {
  Apis apis;
  for (RtMidi::Api api : {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK}) {
    try {
      auto out = std::make_unique<RtMidiOut>(api, clientName);
      auto in = std::make_unique<RtMidiIn>(api, clientName);
      apis.api = api;
      apis.out = std::move(out);
      apis.in = std::move(in);
      return apis;
    } catch (const RtMidiError& e) {
      if (!apis.why.empty()) apis.why += "; ";
      apis.why += std::string(ApiName(api)) + ": " + e.getMessage();
    }
  }
  return apis;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A port by its number in the list or by part of its name (letter case aside).
template <typename Port>
bool FindPort(Port& port, const std::string& name, unsigned& index, std::string& fullName) {
  const unsigned count = port.getPortCount();
  const bool number = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isdigit(c) != 0;
  });
  for (unsigned i = 0; i < count; ++i) {
    const std::string portName = port.getPortName(i);
    if (number ? std::to_string(i) == name : Lower(portName).find(Lower(name)) != std::string::npos) {
      index = i;
      fullName = portName;
      return true;
    }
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

template <typename Port>
bool FindExact(Port& port, const std::string& fullName, unsigned& index) {
  const unsigned count = port.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    if (port.getPortName(i) == fullName) return index = i, true;
  return false;
}

class RtMidiLink final : public MidiLink {
 public:
  explicit RtMidiLink(Apis apis) : api_(apis.api), out_(std::move(apis.out)), in_(std::move(apis.in)) {
    out_->setErrorCallback(&RtMidiLink::OnError, this);
    in_->setErrorCallback(&RtMidiLink::OnError, this);
  }
  ~RtMidiLink() override {
    // A server that has gone is not asked to close the ports: RtMidi would
    // wait for it. They are kept aside, never destroyed, until the process ends.
    if (api_ == RtMidi::UNIX_JACK && !watch_.ServerAlive()) {
      static auto* orphans = new std::vector<RtMidi*>;
      orphans->push_back(out_.release());
      orphans->push_back(in_.release());
    }
  }

  bool Open(const std::string& outName, const std::string& inName, std::string& why) {
    std::string inFull;
    unsigned outIndex = 0, inIndex = 0;
    if (api_ == RtMidi::UNIX_JACK && !watch_.Open(std::string(kClientName) + "-watch")) {
      why = PortsNamed(outName, inName) + ": ALSA cannot be opened and no JACK server is running";
      return false;
    }
    if (!outName.empty() && !FindPort(*out_, outName, outIndex, outPort_)) {
      why = std::string("no ") + ApiName(api_) + " MIDI output port '" + outName + "'\n" +
            PortList();
      return false;
    }
    if (!inName.empty() && !FindPort(*in_, inName, inIndex, inFull)) {
      why = std::string("no ") + ApiName(api_) + " MIDI input port '" + inName + "'\n" + PortList();
      return false;
    }
    if (!outName.empty()) {
      out_->openPort(outIndex, "MPU-401 out");
      if (!out_->isPortOpen() || failed_) {
        why = "cannot open MIDI output port '" + outPort_ + "': " + lastError_;
        return false;
      }
      if (api_ == RtMidi::UNIX_JACK) watch_.Follow(outPort_);
    }
    if (!inName.empty()) {
      // Our own output port is in the list now: find the input port again by name.
      if (!FindExact(*in_, inFull, inIndex)) {
        why = "MIDI input port '" + inFull + "' went away";
        return false;
      }
      in_->ignoreTypes(false, true, true);  // keep SysEx; drop MIDI timing and active sensing
      in_->setCallback(&RtMidiLink::OnInput, this);
      in_->openPort(inIndex, "MPU-401 in");
      if (!in_->isPortOpen() || failed_) {
        why = "cannot open MIDI input port '" + inFull + "': " + lastError_;
        return false;
      }
    }
    return true;
  }

  std::string PortList() const { return PortListOf(api_, *out_, *in_); }

  // Ports of our own, for others to connect to.
  bool OpenVirtual(const std::string& clientName, std::string& why) {
    if (api_ == RtMidi::UNIX_JACK && !watch_.Open(clientName + "-watch")) {
      why = "the JACK server cannot be reached";
      return false;
    }
    virtual_ = true;
    out_->openVirtualPort("MIDI out");
    in_->ignoreTypes(false, true, true);
    in_->setCallback(&RtMidiLink::OnInput, this);
    in_->openVirtualPort("MIDI in");
    if (failed_) {
      why = "cannot open the MIDI ports: " + lastError_;
      return false;
    }
    return true;
  }

  bool Send(const MidiMessage& message, uint64_t) override {
    if (lost_) return false;
    if (outPort_.empty() && !virtual_) return true;  // no output port: what the card sends goes nowhere
    // Only an open port on a running server is sent to: RtMidi's JACK output
    // would wait for ever on a server that has gone.
    const bool open = virtual_ || out_->isPortOpen();
    if (!open || (api_ == RtMidi::UNIX_JACK &&
                  (!watch_.ServerAlive() || (!virtual_ && !watch_.PortExists(outPort_))))) {
      lost_ = true;
      return false;
    }
    failed_ = false;
    out_->sendMessage(&message);
    if (failed_) lost_ = true;
    return !lost_;
  }

  void Receive(uint64_t, std::vector<MidiMessage>& into) override {
    waker_.store(TheMachine().host.get());  // the PC's thread: the host the callback wakes
    {
      std::lock_guard<std::mutex> lock(inboxMutex_);
      taken_.swap(inbox_);
    }
    MidiMessage message;
    for (uint8_t byte : taken_)
      if (parser_.Feed(byte, message)) into.push_back(std::move(message));
    taken_.clear();
  }

  // The server gone, or the port sent to: the module's program ended.
  bool Lost() const override {
    return lost_ || (api_ == RtMidi::UNIX_JACK && (!watch_.ServerAlive() || watch_.FollowedPortGone()));
  }

  void Shutdown() override {
    if (!Lost()) {
      if (in_->isPortOpen()) in_->closePort();
      if (out_->isPortOpen()) out_->closePort();
    }
  }

 private:
  static void OnInput(double, std::vector<unsigned char>* message, void* self) {
    auto* link = static_cast<RtMidiLink*>(self);
    {
      std::lock_guard<std::mutex> lock(link->inboxMutex_);
      link->inbox_.insert(link->inbox_.end(), message->begin(), message->end());
    }
    if (Host* host = link->waker_.load()) host->Wake();  // a sleeping window host takes it at once
  }
  // RtMidi reports a failed send or open only here (as a warning), and throws
  // nothing once this is set.
  static void OnError(RtMidiError::Type, const std::string& text, void* self) {
    auto* link = static_cast<RtMidiLink*>(self);
    link->failed_ = true;
    link->lastError_ = text;
  }

  RtMidi::Api api_;
  std::unique_ptr<RtMidiOut> out_;
  std::unique_ptr<RtMidiIn> in_;
  JackWatch watch_;
  std::string outPort_;
  bool virtual_ = false;
  bool lost_ = false;
  bool failed_ = false;
  std::string lastError_;
  std::atomic<Host*> waker_{nullptr};
  std::mutex inboxMutex_;
  std::vector<uint8_t> inbox_, taken_;
  MidiStreamParser parser_;
};

}  // namespace

std::unique_ptr<MidiLink> OpenMidiPorts(const std::string& outName, const std::string& inName,
                                        std::string& why) {
  Apis apis = OpenApis();
  if (!apis.out) {
    why = PortsNamed(outName, inName) + ": no MIDI system (" + apis.why + ")";
    return nullptr;
  }
  auto link = std::make_unique<RtMidiLink>(std::move(apis));
  if (!link->Open(outName, inName, why)) return nullptr;
  return link;
}

std::unique_ptr<MidiLink> OpenVirtualMidiPorts(const std::string& clientName, std::string& why) {
  Apis apis = OpenApis(clientName);
  if (!apis.out) {
    why = "no MIDI system (" + apis.why + ")";
    return nullptr;
  }
  auto link = std::make_unique<RtMidiLink>(std::move(apis));
  if (!link->OpenVirtual(clientName, why)) return nullptr;
  return link;
}

void ListMidiPortsOn(std::FILE* to) {
  Apis apis = OpenApis();
  if (!apis.out) {
    std::fprintf(to, "no MIDI system (%s)\n", apis.why.c_str());
    return;
  }
  if (apis.api == RtMidi::UNIX_JACK && !JackWatch().Open(std::string(kClientName) + "-list")) {
    std::fprintf(to, "no MIDI system (ALSA cannot be opened and no JACK server is running)\n");
    return;
  }
  std::fputs(PortListOf(apis.api, *apis.out, *apis.in).c_str(), to);
}

}  // namespace pc
