// Disk errors and their messages on the message line.
#include "files/disk_errors.h"

#include "platform/pc.h"
#include "screen/message_line.h"
#include "sound/beep.h"
#include "toolkit/toolkit.h"

// Turns the result code of a file step into stored state and a message. CheckDiskError fetches the
// code, DiskErrorMessage finds its text, and ReportError beeps, shows it and waits; FileExists
// probes a file without touching that state.
FilesState filesState;

namespace {

constexpr unsigned kErrorHoldMs = 2000;  // long enough to read a line

// Codes below 100 are DOS's, 100..105 the file layer's own, 150.. the
// critical errors.
struct CodeMessage {
  uint16_t code;
  const char* text;
};
constexpr CodeMessage kMessages[] = {
    {2, "FILE DOES NOT EXIST !"}, {5, "FILE ACCESS DENIED !"},
    {100, "DISK READ ERROR !"},   {101, "DISK WRITE ERROR ! ( Disk Full ?)"},
    {103, "FILE NOT OPEN"},       {104, "FILE NOT OPEN"},
    {105, "FILE NOT OPEN"},       {150, "DISK IS WRITE-PROTECTED !"},
    {151, "UNKNOWN UNIT !"},      {152, "DRIVE NOT READY !"},
    {156, "DISK SEEK ERROR !"},
};
constexpr int kCodeWidth = 4;

}  // namespace

void ReportError(std::string_view text) {
  Beep();
  ShowMessage(text);
  pc::Delay(kErrorHoldMs);
}

std::string DiskErrorMessage(uint16_t code) {
  for (const CodeMessage& m : kMessages)
    if (m.code == code) return m.text;
  return "DISK I/O ERROR NUMBER :" + NumberText(static_cast<int16_t>(code), kCodeWidth);
}

void CheckDiskError() {
  // Reading the code clears it, hence the one local copy that serves both state and message.
  const uint16_t code = pc::IoResult();
  filesState.DiskErrorCode = code;
  filesState.DiskErrorFlag = code != 0;
  if (code != 0) ReportError(DiskErrorMessage(code));
}

bool FileExists(std::string_view name) {
  pc::RecordFile file;
  pc::Assign(file, name);
  pc::Reset(file);
  // This read also clears a failed open's code.
  if (pc::IoResult() != 0) return false;
  pc::Close(file);
  // Drops the result of Close so that a later CheckDiskError does not report it.
  pc::IoResult();
  return true;
}
