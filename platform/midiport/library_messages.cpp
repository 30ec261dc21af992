// The MIDI libraries' messages. ALSA's and JACK's handlers are installed
// through the functions of the libraries RtMidi has loaded, looked up at run
// time, so that no ALSA or JACK header or link is needed and the PC runs
// where either library is missing.
#include "platform/midiport/library_messages.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

namespace pc {

namespace {

std::atomic<bool> verboseOn{false};
std::atomic<const char*> programName{"timbrist"};
std::mutex writing;  // lines of JACK's threads and the PC's thread apart

using JackMessageFn = void (*)(const char*);
using JackSetFn = void (*)(JackMessageFn);
using AlsaHandlerFn = void (*)(const char* file, int line, const char* function, int err,
                               const char* fmt, ...);
using AlsaSetFn = int (*)(AlsaHandlerFn);

void JackError(const char* text) {
  MidiLibraryMessage("JACK", text ? text : "");
}
void JackInfo(const char* text) {
  MidiLibraryMessage("JACK", text ? text : "");
}

void AlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  char where[256];
  std::snprintf(where, sizeof where, "%s:%d:(%s) ", file ? file : "?", line,
                function ? function : "?");
  std::string message = std::string(where) + text;
  if (err) message += std::string(": ") + std::strerror(err < 0 ? -err : err);
  MidiLibraryMessage("ALSA", message);
}

}  // namespace

void RouteMidiLibraryMessages(const char* program, bool verbose) {
  programName.store(program);
  verboseOn.store(verbose);
  // A client that finds no server would start one (jackd with the user's
  // settings, sound hardware and all); the PC only ever uses a running one.
  ::setenv("JACK_NO_START_SERVER", "1", 1);
  if (auto set = reinterpret_cast<JackSetFn>(dlsym(RTLD_DEFAULT, "jack_set_error_function")))
    set(&JackError);
  if (auto set = reinterpret_cast<JackSetFn>(dlsym(RTLD_DEFAULT, "jack_set_info_function")))
    set(&JackInfo);
  if (auto set = reinterpret_cast<AlsaSetFn>(dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler")))
    set(&AlsaError);
}

void MidiLibraryMessage(std::string_view library, std::string_view text) {
  if (!verboseOn.load()) return;
  std::lock_guard<std::mutex> lock(writing);
  const char* program = programName.load();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty())
      std::fprintf(stderr, "%s: %.*s: %.*s\n", program, static_cast<int>(library.size()),
                   library.data(), static_cast<int>(line.size()), line.data());
    start = end + 1;
  }
}

HoldCerr::HoldCerr() : previous_(std::cerr.rdbuf(held_.rdbuf())) {}

HoldCerr::~HoldCerr() {
  std::cerr.rdbuf(previous_);
  MidiLibraryMessage("RtMidi", held_.str());
}

}  // namespace pc
