// The files subsystem's state, the disk-error check that turns the result
// code of each file step into a message, and ReportError, which shows such a
// message (also used by the exclusive transfers for their errors).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FilesState {
  uint16_t DiskErrorCode = 0;     // result code of the last checked file step; 0 = success
  uint8_t DiskErrorFlag = 0;      // 1 when the last check found a failure
  uint8_t ScreenOverwritten = 0;  // a directory window covers part of the current page
  uint8_t BankLoaded = 0;         // a bank file was loaded; the TIMBRE menu tests and clears it
};
extern FilesState filesState;

// Beep, the text (up to 80 characters) on the message line, 2 seconds'
// pause. The message stays until the next message replaces it.
void ReportError(std::string_view text);

// The message of a non-zero result code: the table's text, or "DISK I/O
// ERROR NUMBER :" and the code right-aligned in 4 characters.
std::string DiskErrorMessage(uint16_t code);

// Reads and clears the result code of the last file step into DiskErrorCode;
// DiskErrorFlag := (code <> 0); a failure is reported with its message.
void CheckDiskError();

// True when the file (a DOS name) can be opened for reading. A failure is
// cleared and not reported; DiskErrorFlag is not touched.
bool FileExists(std::string_view name);
