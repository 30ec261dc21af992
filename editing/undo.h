// Undo and redo of the editors' changes, and the timbre editor's compare.
//
// Two histories: the set-up's (the part, reserve, master and rhythm editors)
// and the copied timbre's (the timbre editor's pages and its name entry).
// Every change an editor makes is noted as it is made: the image bytes it
// changed with their values before and after, or a part's program, or the
// nine partial reserves. Ctrl+Z puts the last change's bytes back and sends
// them as the change itself did; Ctrl+Y makes it again. A mouse drag on one
// field is one change however many steps it took. A new change drops what
// could have been made again. Each history keeps the newest kUndoDepth
// changes; the timbre's ends when a timbre is copied, released or inserted,
// the set-up's when a set-up is loaded or the defaults are put in.
#pragma once

#include <array>
#include <cstdint>

#include "model/addresses.h"

struct TimbreSlot;

inline constexpr int kUndoDepth = 512;

enum class UndoHistory : uint8_t { SetUp, Timbre };

// One byte of the image a change set, named by its place, never by a
// pointer: a set-up byte by its module address (its copy in the image is
// ImageByte(At)), a timbre byte by its index in CurrentTimbre's timbre.
struct UndoByte {
  MtAddress At{};            // a set-up byte: where it is sent and kept
  int16_t TimbreIndex = -1;  // 0..245: a byte of CurrentTimbre, sent to CurrentPart's timbre
  uint8_t Before = 0, After = 0;
};

enum class ChangeKind : uint8_t { Bytes, Program, Reserves };

struct UndoEntry {
  ChangeKind Kind = ChangeKind::Bytes;
  uint8_t Count = 0;                // Bytes: how many of Bytes[] are used
  std::array<UndoByte, 2> Bytes{};  // a patch byte is two: the part's and the patch memory's
  uint8_t Part = 0;                 // Program: the part 1..8
  uint8_t ProgramBefore = 0, ProgramAfter = 0;
  std::array<uint8_t, 9> ReservesBefore{}, ReservesAfter{};  // Reserves: parts 1..8, rhythm
  uint8_t RhythmKey = 0;  // a rhythm key's byte: the key 24..87; else 0
  uint16_t Drag = 0;      // the mouse drag the change came from; 0: a key
};

struct UndoRing {
  std::array<UndoEntry, kUndoDepth> Entries{};
  int First = 0;  // the ring index of the oldest change kept
  int Count = 0;  // changes kept
  int Done = 0;   // of those, the ones in effect (the rest can be made again)
};

struct UndoState {
  UndoRing SetUp, Timbre;
  uint16_t DragSerial = 0;  // counts the drags begun; a drag's steps carry its number
  // An open group: the bytes noted go into one change (GroupDepth > 0).
  int GroupDepth = 0;
  UndoEntry Group{};
  UndoHistory GroupHistory = UndoHistory::SetUp;
  // The timbre editor sends the timbre as it was copied, not the edited one.
  bool Comparing = false;
  UndoEntry LastStep{};  // the change the last UndoStep took back or made again
};
extern UndoState undoState;

// ---- Noting changes (the editors' steps) ------------------------------------------

// The set-up byte at `at` (kept in the image at ImageByte(at)) changed from
// `before` to its value now.
void NoteSetUpByte(MtAddress at, uint8_t before);
// The same for a rhythm key's byte (the key 24..87 is shown when undone).
void NoteRhythmByte(MtAddress at, uint8_t before, uint8_t key);
// Byte `index` (0..245) of CurrentTimbre's timbre changed from `before`.
void NoteTimbreByte(int16_t index, uint8_t before);
// Part 1..8's program changed from `before` to `after`.
void NoteProgram(uint8_t part, uint8_t before, uint8_t after);
// The nine partial reserves (system area 4..12) changed from `before`.
void NoteReserves(const std::array<uint8_t, 9>& before);
// Everything noted between the two is one change.
void BeginUndoGroup();
void EndUndoGroup();
// A left click hit a field: the steps of the drag it begins are one change.
void NoteDragStart();

// ---- Taking back ------------------------------------------------------------------

// Ctrl+Z (`redo` false) or Ctrl+Y (true) on a history: the change's bytes
// stored and sent. False, doing nothing, when there is nothing to take back
// or make again.
bool UndoStep(UndoHistory history, bool redo);
// The change the last UndoStep took back or made again.
const UndoEntry& LastUndone();
// The change UndoStep would take back (`redo` false) or make again; nullptr
// when there is none.
const UndoEntry* NextUndo(UndoHistory history, bool redo);
// The history ends: nothing to take back or make again.
void ClearHistory(UndoHistory history);
// Changes kept and in effect (for the editors' redraw and the tests).
int UndoCount(UndoHistory history);
int RedoCount(UndoHistory history);

// The timbre the current part plays: while the timbre editor compares, the
// copy as it was (unsavedState.CopyOriginal), else the edited CurrentTimbre.
// The editor's pages show this one.
const TimbreSlot& HeardTimbre();
