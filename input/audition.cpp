// Note audition and the note marks of the parts list.
#include "input/audition.h"

#include <string_view>

#include "input/command_wait.h"
#include "midi/monitor_state.h"
#include "midi/mpu_driver.h"
#include "model/memory_image.h"
#include "platform/bgi/bgi.h"
#include "platform/pc.h"
#include "screen/parts_list_cells.h"
#include "toolkit/toolkit.h"

namespace {

constexpr uint8_t kNoteOn = 0x90, kNoteOff = 0x80;
constexpr uint8_t kReleaseVelocity = 0x40;
constexpr uint8_t kPartOff = 16;  // CurrentChannel of a part switched off
constexpr uint8_t kVelocityStep = 30, kHighestVelocity = 120;
constexpr std::string_view kNoteGlyph = "\x0E";  // the double note of the PC font
constexpr int kChannelByte = 12;                 // part p's channel is systemArea[12 + p]

// One note message on CurrentChannel through the card's send-data command.
void SendNote(uint8_t status, uint8_t key, uint8_t velocity) {
  mpuState.StackTop = kMpuStackEmpty;
  MpuPushByte(velocity);
  MpuPushByte(key);
  MpuPushByte(static_cast<uint8_t>(status + mpuState.CurrentChannel));
  MpuSendStacked(kMpuSendData);
}

void DrawMark(int part, uint8_t color) {
  const ToolkitState& t = toolkitState;
  bgi::SetColor(color);
  bgi::SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  bgi::OutTextXY(ScreenColumn(kPartMarkColumn) * t.CellWidth, t.CellHeight * PartListRow(part),
                 kNoteGlyph);
  bgi::SetColor(t.InkColor);
}

// The glyph in front of every part on InputChannel.
void MarkInputChannel(uint8_t color) {
  if (!monitorState.SystemPageShown) return;
  for (int part = 1; part <= kPartCount; ++part)
    if (modelState.image.systemArea[kChannelByte + part] == monitorState.InputChannel)
      DrawMark(part, color);
}

}  // namespace

void AuditionNoteToggle() {
  InputState& in = inputState;
  if (mpuState.CurrentChannel == kPartOff) return;
  if (in.NoteSounding) {
    AuditionNoteOff();
    return;
  }
  // 1 gives note 33, 7 note 105: the A of each octave.
  in.AuditionKey = static_cast<uint8_t>((in.LastKey - '0') * 12 + 21);
  monitorState.InputChannel = mpuState.CurrentChannel;
  SendNote(kNoteOn, in.AuditionKey, in.Velocity);
  monitorState.NoteHeld = 1;
  in.NoteSounding = 1;
  monitorState.InputVelocity = in.Velocity;
  ShowNoteMarks();
}

void AuditionNoteOff() {
  InputState& in = inputState;
  in.NoteSounding = 0;
  monitorState.NoteHeld = 0;
  monitorState.InputChannel = mpuState.CurrentChannel;
  if (in.LastKey == '0') StepVelocity();
  if (pc::KeyPressed()) in.LastKey = pc::ReadKey();
  SendNote(kNoteOff, in.AuditionKey, kReleaseVelocity);
  EraseNoteMarks();
}

void StepVelocity() {
  inputState.Velocity = static_cast<uint8_t>(inputState.Velocity + kVelocityStep);
  if (inputState.Velocity > kHighestVelocity) inputState.Velocity = kVelocityStep;
}

void ShowNoteMarks() {
  MarkInputChannel(toolkitState.MarkColor);
}

void EraseNoteMarks() {
  MarkInputChannel(0);
}

void ClearAllNoteMarks() {
  if (!monitorState.SystemPageShown) return;
  for (int part = 1; part <= kPartCount; ++part) DrawMark(part, 0);
}
