// The converter's notes and the texts they share.
#include "syx/syx_notes.h"

#include <cstdio>

bool SyxOutcome::AnySkipped() const {
  if (skippedNotMade) return true;
  for (const SyxNote& note : notes)
    if (note.skipped) return true;
  return false;
}

std::string AddressText(uint8_t area, uint8_t middle, uint8_t low) {
  char text[12];
  std::snprintf(text, sizeof text, "%02X %02X %02X", area, middle, low);
  return text;
}

std::string HexByte(uint8_t value) {
  char text[4];
  std::snprintf(text, sizeof text, "%02Xh", value);
  return text;
}
