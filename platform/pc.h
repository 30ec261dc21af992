// The DOS and PC services the program leans on: the BIOS keyboard, delays and
// the clock, the speaker, the text console, ending the program, memory blocks,
// the INT 33h mouse driver, the BIOS data area, the interrupt vector and the
// 8259, the I/O ports, record files, directory search and the printer.
//
// This is the whole of the PC as the program sees it (with the graphics layer
// of platform/bgi/bgi.h). The calls keep the results a DOS program relies on;
// underneath they run on one of two hosts (platform/machine.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// ---- Keyboard (BIOS INT 16h) -------------------------------------------------

// A key code waits in the BIOS buffer (function 01h). Lets the host take its
// input. When nothing waits, the PC idles until 1 ms of its clock has passed
// since the poll before the previous one, so that a polling loop costs no
// core; a loop that waits 1 ms a pass by itself costs just its waits (a
// field-loop pass is its 1 ms blink).
bool KeyPressed();

// Takes one key code, waiting for it (function 00h as Turbo Pascal's ReadKey):
// an ordinary key reads as its character code; an extended key as 0, and its
// scan code on the next call. While nothing is due on the card either, only
// the next input can end the wait: a headless PC lets its clock run on to the
// script's next event at once.
uint8_t ReadKey();

// ---- Time ------------------------------------------------------------------------

// Blocks for about `ms` milliseconds (1 ms to 10 s) of the PC's clock.
void Delay(unsigned ms);

// The PC's one clock, in microseconds since the PC was switched on.
uint64_t Micros();

// One counted poll of a status port or of the receive ring: 10 µs of the PC's
// clock. The program's counted waits (30000 polls) were calibrated on a PC of
// the 1980s; at 10 µs a poll they last about 0.3 s on any processor.
void PollPause();
inline constexpr unsigned kPollMicros = 10;

// ---- Speaker -----------------------------------------------------------------------

void Sound(unsigned hz);  // the speaker on at this pitch
void NoSound();           // the speaker off

// ---- Console (the 80 x 25 text screen) ----------------------------------------

inline constexpr int kConsoleColumns = 80;
inline constexpr int kConsoleRows = 25;

void ConsoleWrite(std::string_view text);      // at the cursor; the cursor moves on
void ConsoleWriteLine(std::string_view text);  // then to the start of the next line
void ConsoleGotoXY(int column, int row);       // 1-based, as the BIOS cursor of Turbo Pascal
void ConsoleClearEol();                        // from the cursor to the end of its line
void ConsoleClearScreen();                     // blank, cursor to (1, 1)
// What the console shows on one row (0-based), 80 characters.
std::string ConsoleRowText(int row);

// ---- Exit --------------------------------------------------------------------------

// Ends the program with this exit code: unwinds to the host's Run (which
// returns the code to main), so that a test can run the program again.
[[noreturn]] void Exit(int code);

// ---- Memory blocks ---------------------------------------------------------------

// The heap: the 640 KB of a PC's conventional memory. The program's code and
// data live outside it on this PC, and its page cache keeps every bit plane of
// the saved screens (about 510 KB on VGA with the 32 KB timbre store), so the
// heap is given all 640 KB. Running out is possible, as it was.
inline constexpr uint32_t kHeapBytes = 640u * 1024u;

void* GetMem(uint32_t bytes);  // nullptr when no free block is large enough
void FreeMem(void* block, uint32_t bytes);
uint32_t MaxAvail();  // the largest free block

// ---- Mouse driver (INT 33h) -------------------------------------------------------

struct MouseRegs {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};
// Function in ax: 0 reset (ax = FFFFh and bx = buttons when a mouse is there,
// the pointer hidden), 1 show, 2 hide (the driver's counter: the pointer shows
// while it is 0), 3 buttons in bx (bit 0 left, bit 1 right) and the position in
// cx, dx, 4 set the position to cx, dx. Positions are pixels of the screen.
void MouseInt(MouseRegs& regs);

// ---- BIOS data area (segment 0040h) ---------------------------------------------

uint8_t PeekBios(uint16_t offset);  // 0049h is the video mode
void PokeBios(uint16_t offset, uint8_t value);

// ---- Interrupts ------------------------------------------------------------------

using InterruptHandler = void (*)();
InterruptHandler GetIntVec(uint8_t vector);                // DOS function 35h
void SetIntVec(uint8_t vector, InterruptHandler handler);  // DOS function 25h

// ---- I/O ports ------------------------------------------------------------------------

// 20h and 21h are the 8259's command and mask ports; 330h and 331h the
// MPU-401's data and command/status ports.
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// ---- The MIDI cable behind the MPU-401 ----------------------------------------

// The MIDI ports behind the card are all there: false from the moment one the
// PC was given has gone (its program ended, its interface was unplugged, its
// server stopped) until the PC has found it again, which it tries about once
// a second while time passes. The card stays present meanwhile: what it
// sends goes nowhere and no reply comes. True without a card.
bool MidiCablePlugged();

// ---- Files with 128-byte records -----------------------------------------------

inline constexpr uint16_t kRecordBytes = 128;

// One file variable. Names are 8.3 names on drive C: (the PC's disk folder,
// --disk); "A:" and the like in front choose a drive. This PC's drives and how DOS names meet the
// host's (letter case, names DOS cannot see): platform/dos/dos_names.h.
struct RecordFile {
  std::string name;
  int handle = -1;  // the host's descriptor while open
  bool writable = false;
  // Rewrite writes the new file beside the old one, under a host name DOS
  // cannot see; Close puts it in the old one's place only when no write
  // failed, so a save that fails half way leaves the old file as it was.
  std::string hostPath;  // where the DOS file is on the host
  std::string newPath;   // the new file while it is being written; empty otherwise
  bool writeFailed = false;
};

// Each step leaves a result code, read and cleared by IoResult: 0 success,
// 2 not found, 3 path not found (a name DOS forbids), 4 too many open files,
// 5 access denied (also a name that is no file of the drive: a folder, a
// FIFO, a device, a link out of the disk folder), 15 invalid drive,
// 100 read failed or past the end, 101 write failed or disk full, 103 not
// open, 105 not open for output (written after Reset), 150 write-protected
// (a read-only host file system), 152 drive not ready (A: and B:). A step
// after a failed one does nothing until the code is read.
void Assign(RecordFile& file, std::string_view name);
void Reset(RecordFile& file);        // open an existing file
void Rewrite(RecordFile& file);      // create, or start the file anew (see RecordFile)
int32_t FileSize(RecordFile& file);  // in whole records
void BlockRead(RecordFile& file, void* buffer, uint16_t records);
void BlockWrite(RecordFile& file, const void* buffer, uint16_t records);
// A rewritten file with no failed write replaces the old one here; after a
// failed write the new file is dropped and the old one stays (the code of the
// close is 0, as DOS's close of a short file).
void Close(RecordFile& file);
uint16_t IoResult();

// ---- Directory search (DOS functions 1Ah, 4Eh, 4Fh) -----------------------------

struct SearchRec {
  uint8_t attr = 0;
  uint32_t size = 0;
  char name[13] = {};  // the 8.3 name ended by a 0 byte
  // The host's place in the search: the host names of the matches found by
  // FindFirst, in order, and the next one to give.
  std::vector<std::string> matches;
  size_t next = 0;
};
inline constexpr uint8_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                         kAttrDirectory = 0x10, kAttrArchive = 0x20;
// 0 when a name was found, else the DOS error (18 no more files, 3 path not
// found or no such drive, 152 drive not ready). The pattern is "[d:]name" with
// DOS's wildcards; normal and read-only entries are always included, hidden
// and system entries only when `attributes` has their bits. Only files of the
// drive are listed: C: holds no folders, and a FIFO, a device or a link out of
// the disk folder is no file of it. Names come in order, upper-cased; host
// names that are not valid 8.3 names are not listed (platform/dos/dos_names.h).
int FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& rec);
int FindNext(SearchRec& rec);

// ---- Printer (LPT1) -------------------------------------------------------------

// The printer is a print file (--printer, default LPT1.PRN in the current
// directory), opened for appending, so that a report adds to the paper already
// printed. A line is the text and CR LF. False when the line could not be
// printed (the file cannot be written: the printer is not ready); the files'
// result code is not touched.
bool PrinterWriteLine(std::string_view text);

// ---- What switching off would lose -------------------------------------------

// Closing the PC's window switches it off. The program says what that would
// lose through a probe the PC calls when the user closes the window: the
// bits below, 0 for nothing. Without a probe nothing is lost. The probe only
// reads the program's state.
inline constexpr uint8_t kLostSetUp = 1;       // the set-up, changed since loaded or saved
inline constexpr uint8_t kLostBank1 = 2;       // bank 1, changed since loaded or saved
inline constexpr uint8_t kLostBank2 = 4;       // bank 2, changed and not saved
inline constexpr uint8_t kLostEditedCopy = 8;  // a copied timbre, edited and not inserted
using UnsavedWorkProbe = uint8_t (*)();
void SetUnsavedWorkProbe(UnsavedWorkProbe probe);
// The probe's answer now; 0 without one.
uint8_t UnsavedWorkNow();

// ---- The user's choices for the start -------------------------------------------

// The user has the start-up go straight to the information screen, without
// the notice (--no-notice).
bool NoticeSkipped();

// The sound library's file: --library, or else the user's own
// (DefaultLibraryFile); empty for a headless run without --library, so that
// a scripted run never touches the user's library.
std::string LibraryFile();

// $XDG_DATA_HOME/timbrist/library.db, or ~/.local/share/timbrist/library.db;
// empty when neither can be told.
std::string DefaultLibraryFile();

}  // namespace pc
