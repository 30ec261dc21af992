// The simulated module's state file: "AA OOOO: " and up to 16 bytes a line.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/mt32sim/sim_module.h"
#include "platform/options.h"

namespace pc {

namespace {

// Writes the module's memory as lines of hex text and reads such text back. Both directions go
// through the same address check as the exclusive messages, so holes are neither written nor
// accepted. Loading works on a copy that replaces memory_ only after the last line has passed; the
// reset state is left alone until KeepAsResetState is called.
constexpr uint8_t kAreaIds[] = {0x03, 0x04, 0x05, 0x08, 0x10};

bool ParseHex(const std::string& text, unsigned max, unsigned& value) {
  // Four digits at most keep the value within FFFF, so it cannot overflow before the comparison
  // with max.
  if (text.empty() || text.size() > 4) return false;
  value = 0;
  for (char c : text) {
    const int digit = (c >= '0' && c <= '9')   ? c - '0'
                      : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                      : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                               : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value <= max;
}

}  // namespace

bool SimModule::SaveState(const std::string& path, std::string& error) const {
  std::ofstream out(path);
  if (!out) {
    error = "cannot write the module state to " + path;
    return false;
  }
  char cell[16];
  for (uint8_t area : kAreaIds) {
    for (unsigned offset = 0; offset < 0x4000; offset += 16) {
      if (!Has(area, static_cast<uint16_t>(offset))) continue;
      std::snprintf(cell, sizeof cell, "%02X %04X:", area, offset);
      out << cell;
      // The last row of each timbre in area 08 is short: from offset 00F0 only six bytes exist, up
      // to 00F5.
      for (unsigned at = offset; at < offset + 16 && Has(area, static_cast<uint16_t>(at)); ++at) {
        uint8_t value = 0;
        Read(area, static_cast<uint16_t>(at), value);
        std::snprintf(cell, sizeof cell, " %02X", value);
        out << cell;
      }
      out << '\n';
    }
  }
  // Closing flushes the buffer, so a write that fails only then is still caught by the check
  // below.
  out.close();
  if (!out) {
    error = "cannot write the module state to " + path;
    return false;
  }
  return true;
}

bool SimModule::LoadState(const std::string& path, std::string& error) {
  std::string text, why;
  if (!ReadOptionFile(path, kMaxModuleStateBytes, text, why)) {
    error = "cannot read the module state from " + path + ": " + why;
    return false;
  }
  std::istringstream in(text);
  // Starting from the present memory lets a file name just some addresses; the others keep their
  // values. If an address comes twice, the later line wins.
  std::vector<uint8_t> loaded = memory_;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    auto bad = [&](const std::string& fault) {
      error = path + " line " + std::to_string(number) + ": " + fault;
      return false;
    };
    std::istringstream words(line);
    std::string areaText, offsetText, byteText;
    unsigned area = 0, offset = 0;
    words >> areaText >> offsetText;
    // The colon must touch the offset, as in '03 0010:'; with a space between them the offset has
    // no colon and the line is refused.
    if (offsetText.empty() || offsetText.back() != ':') return bad("expected 'AA OOOO:'");
    offsetText.pop_back();
    if (!ParseHex(areaText, 0xFF, area) || !ParseHex(offsetText, 0x3FFF, offset))
      return bad("bad area or offset");
    unsigned count = 0;
    while (words >> byteText) {
      unsigned value = 0;
      if (!ParseHex(byteText, 0x7F, value)) return bad("bad byte '" + byteText + "' (00..7F)");
      // The cast loses nothing: the offset is at most 3FFF and count at most 16 here.
      const long i = Index(static_cast<uint8_t>(area), static_cast<uint16_t>(offset + count));
      if (i < 0 || offset + count >= 0x4000) return bad("the module has no byte at this address");
      loaded[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
      // A 17th byte has reached the copy by now, but the copy is dropped with the error.
      if (++count > 16) return bad("more than 16 bytes");
    }
  }
  memory_ = std::move(loaded);
  return true;
}

}  // namespace pc
