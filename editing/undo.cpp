// The two histories of the editors' changes: a ring of the newest changes,
// noted by the steps as they are made and put back or made again by
// Ctrl+Z and Ctrl+Y.
#include "editing/undo.h"

#include <cstddef>

#include "editing/field_engine.h"
#include "midi/exclusive.h"
#include "model/memory_image.h"
#include "model/unsaved_work.h"

UndoState undoState;

namespace {

// systemArea[4..12]: the reserves of parts 1..8, then of the rhythm part.
constexpr int kFirstReserveByte = offsetof(SystemArea, partialReserve);

UndoRing& Ring(UndoHistory history) {
  return history == UndoHistory::Timbre ? undoState.Timbre : undoState.SetUp;
}

UndoEntry& At(UndoRing& ring, int n) {
  return ring.Entries[(ring.First + n) % kUndoDepth];
}

// Whether `next` continues the drag of `last`: the same drag, on the same bytes.
bool SameDrag(const UndoEntry& last, const UndoEntry& next) {
  if (next.Drag == 0 || last.Drag != next.Drag || last.Kind != next.Kind) return false;
  if (next.Kind == ChangeKind::Program) return last.Part == next.Part;
  if (next.Kind != ChangeKind::Bytes || last.Count != next.Count) return false;
  for (int i = 0; i < next.Count; ++i)
    if (last.Bytes[i].At != next.Bytes[i].At ||
        last.Bytes[i].TimbreIndex != next.Bytes[i].TimbreIndex)
      return false;
  return true;
}

bool Changes(const UndoEntry& entry) {
  switch (entry.Kind) {
    case ChangeKind::Program:
      return entry.ProgramBefore != entry.ProgramAfter;
    case ChangeKind::Reserves:
      return entry.ReservesBefore != entry.ReservesAfter;
    case ChangeKind::Bytes:
      for (int i = 0; i < entry.Count; ++i)
        if (entry.Bytes[i].Before != entry.Bytes[i].After) return true;
      return false;
  }
  return false;
}

// A new change: what could be made again goes; the oldest goes when the
// ring is full; a drag's further steps widen its change.
void Push(UndoHistory history, UndoEntry entry) {
  UndoRing& ring = Ring(history);
  ring.Count = ring.Done;
  entry.Drag = editingState.DragMode ? undoState.DragSerial : 0;
  if (ring.Count > 0 && SameDrag(At(ring, ring.Count - 1), entry)) {
    UndoEntry& last = At(ring, ring.Count - 1);
    for (int i = 0; i < entry.Count; ++i) last.Bytes[i].After = entry.Bytes[i].After;
    last.ProgramAfter = entry.ProgramAfter;
    if (!Changes(last)) ring.Count = --ring.Done;  // dragged back to where it began
    return;
  }
  if (!Changes(entry)) return;
  if (ring.Count == kUndoDepth) {
    ring.First = (ring.First + 1) % kUndoDepth;
    --ring.Count;
  }
  At(ring, ring.Count) = entry;
  ring.Done = ++ring.Count;
}

void Note(UndoHistory history, const UndoByte& byte, uint8_t key = 0) {
  if (undoState.GroupDepth > 0) {
    UndoEntry& g = undoState.Group;
    if (g.Count < g.Bytes.size()) g.Bytes[g.Count++] = byte;
    if (key) g.RhythmKey = key;
    undoState.GroupHistory = history;
    return;
  }
  UndoEntry entry;
  entry.Count = 1;
  entry.Bytes[0] = byte;
  entry.RhythmKey = key;
  Push(history, entry);
}

void SendReserves() {
  for (int i = 0; i < 9; ++i)
    modelState.SendBuffer[i] = modelState.image.systemArea[kFirstReserveByte + i];
  SendDt1Block(MemoryAddress(ImageArea::SystemArea, 0, kFirstReserveByte), 8);
}

// The change's values of one side stored and sent as its step sent them.
void Apply(const UndoEntry& entry, bool after) {
  switch (entry.Kind) {
    case ChangeKind::Bytes:
      for (int i = 0; i < entry.Count; ++i) {
        const UndoByte& b = entry.Bytes[i];
        const uint8_t value = after ? b.After : b.Before;
        if (b.TimbreIndex >= 0) {
          modelState.CurrentTimbre.timbre[b.TimbreIndex] = value;
          // The rhythm part has no timbre temporary area.
          if (modelState.CurrentPart < 1 || modelState.CurrentPart > 8) continue;
          SendDt1Byte(MemoryAddress(ImageArea::TimbreTemporary, modelState.CurrentPart,
                                    static_cast<unsigned>(b.TimbreIndex)),
                      value);
        } else if (uint8_t* byte = ImageByte(b.At)) {
          *byte = value;
          SendDt1Byte(b.At, value);
        }
      }
      if (entry.RhythmKey) editingState.CurrentRhythmKey = entry.RhythmKey;
      break;
    case ChangeKind::Program: {
      // As a program step: the part takes the program's patch and keeps its
      // level and pan, and the module does the same on the change.
      const uint8_t program = after ? entry.ProgramAfter : entry.ProgramBefore;
      const int p = entry.Part - 1;
      modelState.image.partProgram[p] = program;
      modelState.image.partSetup[p].patch = modelState.image.patchMemory[program % kProgramCount];
      SendProgramChange(program, modelState.image.systemArea.midiChannel[p]);
      break;
    }
    case ChangeKind::Reserves: {
      const std::array<uint8_t, 9>& values = after ? entry.ReservesAfter : entry.ReservesBefore;
      for (int i = 0; i < 9; ++i) modelState.image.systemArea[kFirstReserveByte + i] = values[i];
      SendReserves();
      break;
    }
  }
}

}  // namespace

void NoteSetUpByte(MtAddress at, uint8_t before) {
  const uint8_t* byte = ImageByte(at);
  if (!byte) return;  // not a byte the image keeps: nothing to put back
  Note(UndoHistory::SetUp, UndoByte{at, -1, before, *byte});
}

void NoteRhythmByte(MtAddress at, uint8_t before, uint8_t key) {
  const uint8_t* byte = ImageByte(at);
  if (!byte) return;
  Note(UndoHistory::SetUp, UndoByte{at, -1, before, *byte}, key);
}

void NoteTimbreByte(int16_t index, uint8_t before) {
  Note(UndoHistory::Timbre, UndoByte{{}, index, before, modelState.CurrentTimbre.timbre[index]});
}

void NoteProgram(uint8_t part, uint8_t before, uint8_t after) {
  UndoEntry entry;
  entry.Kind = ChangeKind::Program;
  entry.Part = part;
  entry.ProgramBefore = before;
  entry.ProgramAfter = after;
  Push(UndoHistory::SetUp, entry);
}

void NoteReserves(const std::array<uint8_t, 9>& before) {
  UndoEntry entry;
  entry.Kind = ChangeKind::Reserves;
  entry.ReservesBefore = before;
  for (int i = 0; i < 9; ++i)
    entry.ReservesAfter[i] = modelState.image.systemArea[kFirstReserveByte + i];
  // A reserve change is one however it came about: never part of a drag.
  const bool dragging = editingState.DragMode;
  editingState.DragMode = false;
  Push(UndoHistory::SetUp, entry);
  editingState.DragMode = dragging;
}

void BeginUndoGroup() {
  if (undoState.GroupDepth++ == 0) undoState.Group = UndoEntry{};
}

void EndUndoGroup() {
  if (undoState.GroupDepth == 0 || --undoState.GroupDepth > 0) return;
  if (undoState.Group.Count > 0) Push(undoState.GroupHistory, undoState.Group);
}

void NoteDragStart() {
  ++undoState.DragSerial;
}

bool UndoStep(UndoHistory history, bool redo) {
  UndoRing& ring = Ring(history);
  if (redo ? ring.Done == ring.Count : ring.Done == 0) return false;
  // The editor's own area is set again afterwards: a send sets its own.
  const uint8_t area = exclusiveState.ExclusiveArea;
  UndoEntry& last = undoState.LastStep;
  if (redo) {
    last = At(ring, ring.Done++);
    Apply(last, true);
  } else {
    last = At(ring, --ring.Done);
    Apply(last, false);
  }
  exclusiveState.ExclusiveArea = area;
  return true;
}

const UndoEntry& LastUndone() {
  return undoState.LastStep;
}

const UndoEntry* NextUndo(UndoHistory history, bool redo) {
  UndoRing& ring = Ring(history);
  if (redo) return ring.Done == ring.Count ? nullptr : &At(ring, ring.Done);
  return ring.Done == 0 ? nullptr : &At(ring, ring.Done - 1);
}

void ClearHistory(UndoHistory history) {
  Ring(history) = UndoRing{};
}

int UndoCount(UndoHistory history) {
  return Ring(history).Done;
}

int RedoCount(UndoHistory history) {
  const UndoRing& ring = Ring(history);
  return ring.Count - ring.Done;
}

const TimbreSlot& HeardTimbre() {
  return undoState.Comparing ? unsavedState.CopyOriginal : modelState.CurrentTimbre;
}
