// Cutting a MIDI byte stream into messages.
#include <cstdio>

#include "platform/mpu401/midi_link.h"

namespace pc {

size_t MidiMessageLength(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    const uint8_t kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 2 : 3;
  }
  switch (status) {
    case 0xF1:
    case 0xF3:
      return 2;  // time code quarter frame, song select
    case 0xF2:
      return 3;  // song position
    case 0xF6:
      return 1;  // tune request
    default:
      return 0;
  }
}

bool MidiStreamParser::Feed(uint8_t byte, MidiMessage& out) {
  if (byte >= 0xF8) return false;  // real time: clock, start, stop, active sensing, reset
  if (byte == 0xF0) {
    pending_.assign(1, byte);
    inSysEx_ = true;
    sysExTooLong_ = false;
    runningStatus_ = 0;
    return false;
  }
  if (inSysEx_) {
    if (byte == 0xF7) {
      inSysEx_ = false;
      if (sysExTooLong_) return false;
      pending_.push_back(byte);
      out = std::move(pending_);
      pending_.clear();
      return true;
    }
    if (byte < 0x80) {
      if (pending_.size() < kMaxSysEx)
        pending_.push_back(byte);
      else
        sysExTooLong_ = true;
      return false;
    }
    inSysEx_ = false;  // any other status ends a SysEx without its F7: it is dropped
    pending_.clear();
  }
  if (byte >= 0x80) {
    if (byte == 0xF7) return false;  // an F7 with no SysEx open
    const size_t length = MidiMessageLength(byte);
    runningStatus_ = byte < 0xF0 ? byte : 0;  // system common cancels running status
    pending_.assign(1, byte);
    expected_ = length;
    if (length == 1) {
      out = std::move(pending_);
      pending_.clear();
      expected_ = 0;
      return true;
    }
    if (length == 0) pending_.clear();
    return false;
  }
  // A data byte.
  if (pending_.empty()) {
    if (!runningStatus_) return false;
    pending_.assign(1, runningStatus_);
    expected_ = MidiMessageLength(runningStatus_);
  }
  pending_.push_back(byte);
  if (pending_.size() < expected_) return false;
  out = std::move(pending_);
  pending_.clear();
  return true;
}

std::string HexBytes(const MidiMessage& bytes) {
  std::string text;
  text.reserve(bytes.size() * 3);
  char cell[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X", bytes[i]);
    text += cell;
  }
  return text;
}

}  // namespace pc
