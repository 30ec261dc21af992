// The MIDI libraries' own messages (ALSA's, JACK's and RtMidi's) routed
// through the PC. Without a JACK server or an ALSA sequencer they would fill
// the terminal with a score of lines before the PC's one line that says what
// is wrong; here they are dropped, or with --verbose written to standard
// error, each marked with the library it came from.
#pragma once

#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

namespace pc {

// Routes ALSA's and JACK's messages from now on; `program` marks the lines
// ("timbrist", "mt32sim"). Also keeps JACK from starting a server of its own
// when none runs. May be called again (the last call counts).
void RouteMidiLibraryMessages(const char* program, bool verbose);

// One message of a library: written to standard error with --verbose only,
// line by line ("timbrist: JACK: ..."). Safe on any thread.
void MidiLibraryMessage(std::string_view library, std::string_view text);

// Holds what is written to std::cerr for its life: RtMidi writes there what
// goes wrong while a port object is made, before an error callback can be
// set. What was held goes on as RtMidi's messages.
class HoldCerr {
 public:
  HoldCerr();
  ~HoldCerr();
  HoldCerr(const HoldCerr&) = delete;
  HoldCerr& operator=(const HoldCerr&) = delete;

 private:
  std::ostringstream held_;
  std::streambuf* previous_;
};

}  // namespace pc
