// The MIDI input monitor: the mouse poll, the editors' keys, and the MIDI
// input that the interrupt handler has put into the receive ring, read as a
// stream of channel messages with running status.
//
// Whatever arrives, a pass ends: a message whose data stop coming is dropped
// after MpuReadByte's bounded wait, a status byte where a data byte belongs
// ends the message before it and starts its own, real-time bytes are skipped
// wherever they stand, and exclusive messages are read to their end and
// change nothing.
#include "monitor/input_monitor.h"

#include "input/audition.h"
#include "midi/mpu_driver.h"
#include "midi/port_watch.h"
#include "model/memory_image.h"
#include "monitor/monitor_hooks.h"
#include "mouse/mouse.h"
#include "platform/pc.h"
#include "screen/parts_list_cells.h"
#include "shared/editing_state.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kFirstStatus = 0x80;
constexpr uint8_t kSysExStart = 0xF0, kSysExEnd = 0xF7;
// F8h..FFh: clock, start, stop, active sensing, reset, and the card's mark
// (FFh) in front of a system message it passes on.
constexpr uint8_t kFirstRealTime = 0xF8;
constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kKeyPressure = 0xA0, kControlChange = 0xB0,
                  kProgramChange = 0xC0, kChannelPressure = 0xD0, kPitchBend = 0xE0;
constexpr uint8_t kVolumeController = 7, kPanController = 10;
constexpr uint8_t kPartOff = 16;  // CurrentChannel of a part switched off
constexpr int kChannelByte = 12;  // part p's channel is systemArea[12 + p]
constexpr int kProgramParts = 8;  // the rhythm part has no program

bool OnInputChannel(int part) {
  return modelState.image.systemArea[kChannelByte + part] == monitorState.InputChannel;
}

// The bytes of one pass. A status byte that cut the message before it short
// is kept here and handled next.
struct Stream {
  bool held = false;
  uint8_t heldByte = 0;

  // The next byte of the ring; false when none came within MpuReadByte's wait.
  bool Next(uint8_t& byte) {
    if (held) {
      held = false;
      byte = heldByte;
      return true;
    }
    MpuReadByte();
    if (mpuState.MpuReadTimedOut) return false;
    byte = mpuState.LastMidiByte;
    return true;
  }
  bool Waiting() { return held || MpuDataReady(); }

  // A data byte of the message being read, real-time bytes skipped. False
  // when the message is dropped: no byte came in time, or a status byte
  // arrived instead (it is kept for the next message).
  bool Data(uint8_t& data) {
    uint8_t byte = 0;
    for (;;) {
      if (!Next(byte)) return false;
      if (byte < kFirstStatus) {
        data = byte;
        return true;
      }
      if (byte < kFirstRealTime) {
        held = true;
        heldByte = byte;
        return false;
      }
    }
  }

  // An exclusive message after its F0h, to its F7h; a status byte ends it
  // too and is kept.
  void SkipExclusive() {
    uint8_t byte = 0;
    while (Next(byte)) {
      if (byte == kSysExEnd) return;
      if (byte >= kFirstStatus && byte < kFirstRealTime) {
        held = true;
        heldByte = byte;
        return;
      }
    }
  }
};

// The second data byte, then the copy on CurrentChannel; false when the
// message was dropped.
bool SecondByteAndThru(Stream& in, uint8_t& data) {
  if (!in.Data(data)) return false;
  MpuThruForward();
  return true;
}

void Note(uint8_t velocity, bool on) {
  InputMonitorState& m = monitorState;
  if (on && velocity != 0) {
    ShowNoteMarks();
  } else {
    EraseNoteMarks();
  }
  m.InputNote = m.InputData1;
  m.InputVelocity = velocity;
  m.NoteHeld = on && velocity != 0;
}

// Controller 7 of the parts on InputChannel, as 0..100 in steps of 4: in
// channel-thru mode the module got it on the selected part's channel, so that
// part's level follows.
void Volume(uint8_t value) {
  const uint8_t level = static_cast<uint8_t>(value / 5 * 4);
  for (int part = 1; part <= kPartCount; ++part) {
    if (!OnInputChannel(part)) continue;
    const int target = mpuState.FullThruOn ? part : modelState.CurrentPart;
    if (monitorState.SystemPageShown) PutNumber(kPartLevelColumn, PartListRow(target), 0, level);
    modelState.image.partSetup[target - 1].outputLevel = level;
  }
}

// Controller 10 of the parts on InputChannel, as 0..14.
void Pan(uint8_t value) {
  for (int part = 1; part <= kPartCount; ++part)
    if (OnInputChannel(part))
      modelState.image.partSetup[part - 1].panpot = static_cast<uint8_t>(value / 9);
}

// The parts 1..8 on InputChannel take the program's patch. In channel-thru
// mode with a part selected the module plays the selected part's program,
// not the keyboard's, so nothing changes.
void ProgramChange(uint8_t program) {
  InputMonitorState& m = monitorState;
  SystemImage& image = modelState.image;
  if (!mpuState.FullThruOn && mpuState.CurrentChannel != kPartOff) return;
  for (int part = 1; part <= kProgramParts; ++part) {
    if (!OnInputChannel(part)) continue;
    image.partSetup[part - 1].patch = image.patchMemory[program];
    if (m.SystemPageShown) {
      monitorHooks.ShowPartTimbreName(static_cast<uint8_t>(part), PartListRow(part));
      PutNumber(kPartProgramColumn, PartListRow(part), 0, static_cast<int16_t>(program + 1));
    }
    image.partProgram[part - 1] = program;
    if (m.PartEditorOpen && part == modelState.CurrentPart) m.PartProgramChanged = 1;
  }
}

// Channel pressure on the selected part's channel, in channel-thru mode.
void ChannelPressure() {
  if (mpuState.FullThruOn || mpuState.CurrentChannel == kPartOff) return;
  mpuState.StackTop = kMpuStackEmpty;
  MpuPushByte(monitorState.InputData1);
  MpuPushByte(static_cast<uint8_t>(kChannelPressure + mpuState.CurrentChannel));
  MpuSendStacked(kMpuSendData);
}

// One message from its first byte.
void HandleMessage(Stream& in, uint8_t first) {
  InputMonitorState& m = monitorState;
  if (first >= kFirstRealTime) return;
  if (first >= kFirstStatus) {
    m.RunningStatus = first;
    m.InputChannel = first % 16;
    // A system byte takes no data with it: the data bytes after it belong to
    // it by running status and do nothing.
    if (first == kSysExStart) in.SkipExclusive();
    if (first >= kSysExStart) return;
    if (!in.Data(m.InputData1)) return;
  } else {
    m.InputData1 = first;
  }
  uint8_t data = 0;
  switch (m.RunningStatus & 0xF0) {
    case kNoteOff:
      if (SecondByteAndThru(in, data)) Note(data, false);
      break;
    case kNoteOn:
      if (SecondByteAndThru(in, data)) Note(data, true);
      break;
    case kKeyPressure:
    case kPitchBend:
      SecondByteAndThru(in, data);
      break;
    case kControlChange:
      if (!SecondByteAndThru(in, data)) break;
      if (m.InputData1 == kVolumeController) Volume(data);
      if (m.InputData1 == kPanController) Pan(data);
      break;
    case kProgramChange:
      ProgramChange(m.InputData1);
      break;
    case kChannelPressure:
      ChannelPressure();
      break;
    default:  // no status yet, or a system one: the byte does nothing
      break;
  }
}

}  // namespace

void MidiInputMonitor() {
  WatchMidiPort();
  if (mouseState.MousePresent) MousePoll();
  if (editingState.KeysEnabled && pc::KeyPressed()) {
    monitorHooks.DispatchKey();
    return;
  }
  if (!MpuDataReady()) return;
  // The pointer is drawn into the screen: off while levels, names and marks
  // are drawn.
  MouseHide();
  Stream in;
  uint8_t first = 0;
  while (in.Waiting() && in.Next(first)) HandleMessage(in, first);
  MouseShow();
}
