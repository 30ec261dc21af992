// The printer on LPT1: a print file on the host.
#include <cstdio>

#include "platform/machine.h"

namespace pc {

bool PrinterWriteLine(std::string_view text) {
  Machine& m = TheMachine();
  std::FILE* out = std::fopen(m.options.printer.c_str(), "ab");
  if (!out) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = std::fputs("\r\n", out) >= 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (ok && m.host) m.host->Log("print", text);
  return ok;
}

}  // namespace pc
