// The PC's inside: its state, the host it runs on and the devices plugged into
// it. Only platform/ includes this header; the program sees platform/pc.h.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/options.h"
#include "platform/pc.h"

namespace pc {

// What the PC runs on: a real window with real time, or headless with virtual
// time and a script.
class Host {
 public:
  virtual ~Host() = default;
  virtual bool IsHeadless() const = 0;
  // The host's clock reading, in microseconds.
  virtual uint64_t Now() = 0;
  // Lets time pass until the clock reads `until`: the window host sleeps and
  // takes its input meanwhile; the headless host moves its clock, playing the
  // script's events that fall due. Devices and interrupts are served by the PC
  // (see PassTime), not here.
  virtual void WaitUntil(uint64_t until) = 0;
  // A key poll found nothing: the program waits for input (the PC itself lets
  // the idle millisecond pass, see KeyPressed).
  virtual void Idle() = 0;
  // The next time after now at which the host has something to do (headless:
  // a scripted event falls due, the script ends, or a used-up script's time of
  // waiting for input runs out); UINT64_MAX when it cannot tell (real input
  // comes at any time) or nothing is coming.
  virtual uint64_t NextEventTime() { return UINT64_MAX; }
  // The speaker's pitch changed (0 = off).
  virtual void Speaker(unsigned hz) = 0;
  // The mouse driver moved the pointer (function 4).
  virtual void WarpPointer(int x, int y) { (void)x, (void)y; }
  // One line of the event log (headless: "TIME KIND TEXT").
  virtual void Log(std::string_view kind, std::string_view text) = 0;
  // The screen may have changed: the window host presents it.
  virtual void Present() {}
  // May be called from any thread (a MIDI port's input callback): input has
  // arrived, so the window host ends an idle sleep at once instead of letting
  // it run its course.
  virtual void Wake() {}
};

// A card in an expansion slot, with I/O ports and a life in time.
class Device {
 public:
  virtual ~Device() = default;
  virtual bool Claims(uint16_t port) const = 0;
  virtual uint8_t In(uint16_t port) = 0;
  virtual void Out(uint16_t port, uint8_t value) = 0;
  // Time has reached `now`: do what falls due (bytes leave or arrive).
  virtual void Advance(uint64_t now) = 0;
  // The next time at which the device has something to do; UINT64_MAX if none.
  virtual uint64_t NextEventTime() const { return UINT64_MAX; }
  // The run ends (the simulated module writes its state).
  virtual void Shutdown() {}
  // Bytes arriving at the card's MIDI input from outside (a headless script's
  // `midi` line), as one burst at the present time.
  virtual void MidiInput(const std::vector<uint8_t>& bytes) { (void)bytes; }
  // The MIDI cable behind the card pulled out or plugged in again (a
  // headless script's unplug and plug).
  virtual void MidiCable(bool plugged) { (void)plugged; }
};

// The 8259 interrupt controller as far as the program uses it.
struct Pic {
  uint8_t mask = 0xBC;    // as a BIOS leaves it: only the timer, keyboard and IRQ 6 (floppy) open
  uint8_t inService = 0;  // a bit per line between delivery and end-of-interrupt
  uint8_t requested = 0;  // raised and not yet delivered
};

// The INT 33h driver's state. Positions are in the driver's coordinates: the
// pixels of the graphics screen, or in a text mode the 640 x 200 virtual screen
// whose positions step by 8 (one character cell).
struct Mouse {
  bool present = true;  // the window host and headless both have a mouse
  int counter = -1;     // the show/hide counter; the pointer is visible while it is 0
  int x = 0, y = 0;
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  // Buttons pressed since the last read of the buttons (function 3), and
  // the taps (pressed and released again before any read saw them) that
  // reads still give as down, at the place of the press, until tapUntil
  // (the PC's clock, µs).
  uint16_t pressedUnread = 0;
  // Buttons released since the last read: one released and pressed again
  // before a read is read up once, then down, as a tight loop saw it.
  uint16_t releasedUnread = 0;
  uint16_t taps = 0;
  uint64_t tapUntil = 0;
  int pressX = 0, pressY = 0;  // where the last press was made
  int maxX = 639, maxY = 199;
  bool textMode = true;        // the mode the last reset found
  int pixelX = 0, pixelY = 0;  // where the host's pointer is, in pixels of the display
};

// The host's pointer moved to pixel (x, y) of the monitor's picture (the
// graphics screen, or the text screen's 640 x 200) / its buttons changed
// (bit 0 left, bit 1 right).
void MouseMovedTo(int x, int y);
void MouseButtonsChanged(uint16_t buttons);
// Where the driver's position (x, y) is in pixels of the picture.
void MouseDriverToPixels(int x, int y, int& pixelX, int& pixelY);

// `bytes` zero bytes that are not written to be so: the system hands a block
// this large out as fresh pages, touched only where they are used (a PC, and
// every run's fresh one, costs no time for the memory its program leaves
// alone).
struct ZeroedBytes {
  explicit ZeroedBytes(size_t bytes);
  ZeroedBytes(const ZeroedBytes& other);
  ZeroedBytes& operator=(const ZeroedBytes& other);
  ZeroedBytes(ZeroedBytes&&) noexcept = default;
  ZeroedBytes& operator=(ZeroedBytes&&) noexcept = default;
  uint8_t* data() const { return block.get(); }
  size_t size() const { return count; }

  std::unique_ptr<uint8_t, void (*)(void*)> block;
  size_t count;
};

// The heap: one arena of kHeapBytes, handed out first-fit in 16-byte
// paragraphs as DOS does; a free list of (offset, size) in address order.
struct Heap {
  ZeroedBytes arena{kHeapBytes};
  std::vector<std::pair<uint32_t, uint32_t>> freeList = {{0u, kHeapBytes}};
  // How close a run came to running out: the smallest largest free block
  // after any allocation, the largest block asked for, and how many asks
  // found no block.
  uint32_t lowestLargestFree = kHeapBytes;
  uint32_t largestAsked = 0;
  uint32_t refused = 0;
};

struct Console {
  std::array<std::array<char, kConsoleColumns>, kConsoleRows> cells{};
  int column = 0, row = 0;  // 0-based cursor
  std::string pendingLine;  // written since the last line end, not yet logged
  uint64_t generation = 0;  // bumped on every change, so that a host redraws only when needed
};

// Hands a line the console has written but not yet ended to standard output
// and the log (before the program waits for a key, and at the end of a run).
void FlushConsoleLine();

class Recorder;

// The whole PC, one struct; a run starts with a fresh one.
struct Machine {
  Options options;
  std::unique_ptr<Recorder> recorder;  // --record: the session written as a script
  std::unique_ptr<Host> host;
  std::unique_ptr<Device> card;   // the MPU-401 stand-in at 330h/331h, or none
  std::deque<uint8_t> keyBuffer;  // BIOS key codes, extended keys as 0, scan code
  // The PC's clock at the key poll before the last one and at the last: a
  // poll idles until 1 ms has passed since the earlier (see KeyPressed).
  uint64_t keyPollBeforeLast = 0, lastKeyPoll = 0;
  std::array<InterruptHandler, 256> vectors{};
  Pic pic;
  Mouse mouse;
  Console console;
  Heap heap;
  std::array<uint8_t, 256> biosData{};  // segment 0040h, offsets 00h..FFh
  uint16_t ioResult = 0;
  // Record files open now, closed at the end of a run: the descriptor and,
  // while rewriting, the new file beside the old one.
  std::vector<std::pair<int, std::string>> openFiles;
  // A limit to what the disk takes: the bytes record files may still write,
  // -1 for no limit but the host's. A test's way to fill the disk.
  int64_t diskFreeBytes = -1;
  unsigned speakerHz = 0;
  std::string failure;  // the first thing the PC itself failed to write (see PcFailed)
  UnsavedWorkProbe unsavedWork = nullptr;  // the program's answer to a close (SetUnsavedWorkProbe)
};

// The PC of the run in progress; outside a run an idle PC that serves tests of
// single services. Inline: the services reach it on every call.
namespace detail {
extern Machine* currentMachine;
}
inline Machine& TheMachine() {
  return *detail::currentMachine;
}

// The BIOS data area's video mode byte (0040h:0049h).
inline constexpr uint8_t kBiosVideoModeOffset = 0x49;

// Closes the record files a program left open (the end of a run); a file
// being rewritten is dropped, the old one stays.
void CloseAllFiles();

// Removes from the disk folder the new files of rewrites that a killed run
// left behind (".SONG.BNK.new"); a rewrite still running elsewhere keeps its
// own. Called when a run starts.
void RemoveLeftoverNewFiles();

// The PC itself could not do what its options asked (write the log, a
// screenshot, the module's state): the run goes on, and at its end the first
// such failure is told on standard error and the exit code is 2.
void PcFailed(std::string what);

// The host path of a name in the disk folder (drive C:).
inline std::string DiskPath(std::string_view hostName) {
  return TheMachine().options.disk + "/" + std::string(hostName);
}

// Time passes on the PC by `micros`: the host waits, devices advance, and a
// raised, unmasked interrupt is delivered to its handler. Every wait of the
// program (Delay, a counted poll, an idle key poll) goes through here.
void PassTime(uint64_t micros);

// A device raises an interrupt line (IRQ 0..7 of the first 8259).
void RaiseIrq(int line);

// The exit path: thrown by Exit, caught by Run.
struct ExitRequest {
  int code;
};

// Builds a host for these options, runs `program` on the PC and returns its
// exit code. Exit codes of the PC itself: 2 for bad options or a bad script,
// 3 when a headless script is used up and the program keeps waiting.
//
// `parts` are the parts of the PC that need the host libraries: the window
// and the real MIDI ports. A program that never opens a window (timbrist-syx)
// passes none and so does not link those libraries; its PC then has the
// headless host only, and a run that asks for a window or a MIDI port ends
// with exit code 2 and a message.
struct HostParts;
class MidiLink;
int Run(const std::vector<std::string>& args, const std::function<void()>& program,
        const HostParts& parts);
int Run(const std::vector<std::string>& args, const std::function<void()>& program);

// The MPU-401 stand-in the options ask for (a MIDI port or the simulated
// module behind it), or none when no port is named: then the card is absent
// and the program runs in DEMO mode. When a named port cannot be opened or a
// file of the module's cannot be used, returns none with `error` saying why
// (with the list of ports when a named one is not there).
// Real MIDI ports come from `parts`; without them a named port is an error.
// With a recorder, what comes in through the card's link is recorded.
std::unique_ptr<Device> MakeCard(const Options& options, std::string& error, const HostParts& parts,
                                 Recorder* recorder = nullptr);
std::unique_ptr<Device> MakeCard(const Options& options, std::string& error);

// The headless host with virtual time (platform/hosts/host_headless.cpp).
std::unique_ptr<Host> MakeHeadlessHost(const Options& options, std::string& error);

// The parts of the PC built on the host libraries (SDL2, RtMidi, JACK). The
// host library fills them (RealHostParts, platform/hosts/host_parts.h); an
// empty pointer is a part this program does not have.
struct HostParts {
  std::unique_ptr<Host> (*makeWindowHost)(const Options& options, std::string& error) = nullptr;
  // The ports named by --midi-out and --midi-in, with the list of ports in
  // `error` when a named one is not there.
  std::unique_ptr<MidiLink> (*openMidiPorts)(const Options& options, std::string& error) = nullptr;
  // --list-midi: the MIDI ports of the MIDI system the options choose, one a
  // line, on standard output; false (told on standard error) when no MIDI
  // system can be opened.
  bool (*listMidiPorts)(const Options& options) = nullptr;
};

}  // namespace pc
