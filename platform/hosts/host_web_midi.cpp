// Web MIDI behind the MPU-401 stand-in. The page holds the MIDIAccess (asked
// for with exclusive messages on the start panel) and the two ports; the
// link sends through it and takes what came in from its queue. A port's
// messages are queued as bytes, and SysEx that a browser delivers in pieces
// is joined again here, as the RtMidi link joins it.
//
// A port that goes away (its state "disconnected") is a pulled cable: the
// page drops it, what the card sends meanwhile goes nowhere, and the link
// looks for a port of the same name about once a second; when one is there,
// it is opened again.
#include <emscripten.h>

#include "platform/hosts/host_web.h"
#include "platform/mpu401/midi_link.h"

namespace pc {

namespace {

// clang-format off
EM_JS(int, PageMidiOpen, (const char* outName, const char* inName, char* why, int whyBytes), {
  const text = Module.timbrist.midiOpen(UTF8ToString(outName), UTF8ToString(inName));
  stringToUTF8(text, why, whyBytes);
  return text === "" ? 1 : 0;
});
EM_JS(int, PageMidiSend, (const uint8_t* bytes, int size), {
  return Module.timbrist.midiSend(HEAPU8.slice(bytes, bytes + size)) ? 1 : 0;
});
EM_JS(int, PageMidiTake, (uint8_t* into, int room), {
  return Module.timbrist.midiTake(into, room);
});
EM_JS(int, PageMidiConnected, (), {
  return Module.timbrist.midiConnected() ? 1 : 0;
});
EM_JS(void, PageMidiLookAgain, (), {
  Module.timbrist.midiLookAgain();
});
// clang-format on

constexpr uint64_t kLookAgainMicros = 1'000'000;  // how often a missing port is looked for

class WebMidiLink final : public MidiLink {
 public:
  bool Send(const MidiMessage& message, uint64_t) override {
    return PageMidiSend(message.data(), static_cast<int>(message.size())) != 0;
  }

  void Receive(uint64_t, std::vector<MidiMessage>& into) override {
    uint8_t bytes[1024];
    for (;;) {
      const int n = PageMidiTake(bytes, sizeof bytes);
      for (int i = 0; i < n; ++i)
        if (parser_.Feed(bytes[i], message_)) into.push_back(std::move(message_)), message_.clear();
      if (n < static_cast<int>(sizeof bytes)) break;
    }
  }

  bool Connected() const override { return connected_; }

  void Watch(uint64_t now) override {
    connected_ = PageMidiConnected() != 0;
    if (connected_ || now - lookedAt_ < kLookAgainMicros) return;
    lookedAt_ = now;
    PageMidiLookAgain();
    connected_ = PageMidiConnected() != 0;
  }

 private:
  MidiStreamParser parser_;
  MidiMessage message_;
  bool connected_ = true;
  uint64_t lookedAt_ = 0;
};

}  // namespace

std::unique_ptr<MidiLink> OpenWebMidiPorts(const Options& options, std::string& error) {
  char why[512] = {};
  if (!PageMidiOpen(options.midiOut.c_str(), options.midiIn.c_str(), why, sizeof why)) {
    error = why;
    return nullptr;
  }
  return std::make_unique<WebMidiLink>();
}

}  // namespace pc
