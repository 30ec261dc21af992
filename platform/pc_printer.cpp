// The printer on LPT1: a print file on the host.
#include <cstdio>

#include "platform/machine.h"

namespace pc {

namespace {
constexpr uint16_t kDeviceWriteFault = 160;
}

void PrinterWriteLine(std::string_view text) {
  Machine& m = TheMachine();
  if (m.ioResult != 0) return;  // an earlier failure not yet read, as for files
  std::FILE* out = std::fopen(m.options.printer.c_str(), "ab");
  bool ok = out != nullptr;
  if (out) {
    ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    ok = std::fputs("\r\n", out) >= 0 && ok;
    ok = std::fclose(out) == 0 && ok;
  }
  if (!ok) {
    m.ioResult = kDeviceWriteFault;
    return;
  }
  if (m.host) m.host->Log("print", text);
}

}  // namespace pc
