// Showing errors on the message line.
#include "files/disk_errors.h"

#include "editing/message_line.h"
#include "frame/beep.h"
#include "platform/pc.h"

namespace {
constexpr unsigned kErrorHoldMs = 2000;  // long enough to read a line
}  // namespace

void ReportError(std::string_view text) {
  Beep();
  ShowMessage(text);
  pc::Delay(kErrorHoldMs);
}
