// The simulated MT-32's memory and its answers to DT1 and RQ1.
#include "platform/mt32sim/sim_module.h"

#include <array>

namespace pc {

namespace {

// Keeps the module's memory as one flat byte vector and answers exclusive messages from it.
// Receive checks the frame and the checksum, then passes a DT1 to DataSet, which stores bytes, or
// an RQ1 to Request, which builds DT1 replies and bends them to the chosen fault. Every access to
// a single byte goes through Index, which turns an area and an offset into a place in memory_ or
// refuses it.
constexpr uint8_t kRoland = 0x41, kMt32 = 0x16, kRq1 = 0x11, kDt1 = 0x12, kRejection = 0x4F;
constexpr uint8_t kResetArea = 0x7F;

}  // namespace

uint8_t RolandChecksum(const uint8_t* bytes, size_t count) {
  unsigned sum = 0;
  for (size_t i = 0; i < count; ++i) sum += bytes[i];
  // The outer remainder turns 128 into 0 when the sum is already a multiple of 128. For 10 00 00
  // the sum is 16 and the checksum 112 (70h).
  return static_cast<uint8_t>((128 - sum % 128) % 128);
}

bool ParseSimFault(const std::string& name, SimFault& fault) {
  static const std::array<std::pair<const char*, SimFault>, 6> kNames = {
      {{"", SimFault::None},
       {"noreply", SimFault::NoReply},
       {"reject", SimFault::Reject},
       {"wrong", SimFault::Wrong},
       {"truncate", SimFault::Truncate},
       {"long", SimFault::Long}}};
  for (const auto& [text, value] : kNames)
    if (name == text) return fault = value, true;
  return false;
}

// The areas in memory_, one after the other.
const SimModule::Area* SimModule::FindArea(uint8_t id) {
  // Each base is the sum of the sizes before it, holes included: 400 + 1968 = 2368. A changed size
  // moves all later bases and the 19776 + 23 in the constructor.
  static const std::array<Area, 5> kAreas = {{
      {0x03, 144 + 256, 0, 0, 0},        // 9 part records, then the rhythm setup
      {0x04, 8 * 246, 0, 0, 400},        // timbre temporary, parts 1..8
      {0x05, 128 * 8, 0, 0, 2368},       // patch memory
      {0x08, 64 * 256, 256, 246, 3392},  // timbre memory
      {0x10, 23, 0, 0, 19776},           // system area
  }};
  for (const Area& a : kAreas)
    if (a.id == id) return &a;
  return nullptr;
}

long SimModule::Index(uint8_t area, uint16_t offset) {
  const Area* a = FindArea(area);
  if (!a || offset >= a->size) return -1;
  // In area 08 offset 250 falls into a hole, since 250 % 256 is not below 246.
  if (a->step && offset % a->step >= a->used) return -1;
  return static_cast<long>(a->base + offset);
}

SimModule::SimModule(SimFault fault, uint8_t deviceId)
    : fault_(fault), deviceId_(deviceId), memory_(19776 + 23, 0), resetState_(memory_) {}

bool SimModule::Has(uint8_t area, uint16_t offset) const {
  return Index(area, offset) >= 0;
}

bool SimModule::Read(uint8_t area, uint16_t offset, uint8_t& value) const {
  const long i = Index(area, offset);
  if (i < 0) return false;
  value = memory_[static_cast<size_t>(i)];
  return true;
}

bool SimModule::Write(uint8_t area, uint16_t offset, uint8_t value) {
  const long i = Index(area, offset);
  if (i < 0) return false;
  memory_[static_cast<size_t>(i)] = value;
  return true;
}

std::vector<std::vector<uint8_t>> SimModule::Receive(const std::vector<uint8_t>& m) {
  // F0 41 dev 16 cmd A M L ... sum F7: anything else is not for this module.
  if (m.size() < 10 || m[0] != 0xF0 || m[1] != kRoland || m[2] != deviceId_ || m[3] != kMt32 ||
      m.back() != 0xF7)
    return {};
  // The sum runs from the address at m[5] up to the byte before the checksum; the 7 left out are
  // five in front and two behind.
  if (RolandChecksum(&m[5], m.size() - 7) != m[m.size() - 2]) {
    ++badDataSets_;
    return {};
  }
  if (m[4] == kDt1) DataSet(m);
  if (m[4] == kRq1 && m.size() == 13) return Request(m);
  return {};
}

void SimModule::DataSet(const std::vector<uint8_t>& m) {
  // Resets and data sets to addresses without memory count here too.
  ++dataSets_;
  if (m[5] == kResetArea) {
    memory_ = resetState_;
    ++resets_;
    return;
  }
  // Address bytes carry 7 bits each: 01 10 gives 128 + 16 = 144, where the rhythm setup starts.
  const unsigned offset = (m[6] << 7) | m[7];
  for (size_t i = 8; i + 2 < m.size(); ++i) {
    const unsigned at = offset + static_cast<unsigned>(i - 8);
    if (at < 0x4000) Write(m[5], static_cast<uint16_t>(at), m[i]);  // bytes past the area are lost
  }
}

std::vector<uint8_t> SimModule::DataSetMessage(uint8_t area, uint16_t offset,
                                               const std::vector<uint8_t>& data) const {
  std::vector<uint8_t> m;
  m.reserve(data.size() + 10);
  for (uint8_t b : {uint8_t{0xF0}, kRoland, deviceId_, kMt32, kDt1, area,
                    static_cast<uint8_t>(offset >> 7), static_cast<uint8_t>(offset & 0x7F)})
    m.push_back(b);
  for (uint8_t b : data) m.push_back(b);
  // The checksum is not in m yet, so everything from the address to the end is summed.
  m.push_back(RolandChecksum(&m[5], m.size() - 5));
  m.push_back(0xF7);
  return m;
}

std::vector<std::vector<uint8_t>> SimModule::Request(const std::vector<uint8_t>& m) const {
  const uint8_t area = m[5];
  const uint16_t offset = static_cast<uint16_t>((m[6] << 7) | m[7]);
  const unsigned size = (static_cast<unsigned>(m[8]) << 14) | (m[9] << 7) | m[10];
  // These two faults come before the address check, so they also apply to addresses the module
  // lacks.
  if (fault_ == SimFault::NoReply) return {};
  if (fault_ == SimFault::Reject) return {{0xF0, kRoland, deviceId_, kMt32, kRejection, 0xF7}};
  if (!Has(area, offset) || size == 0) return {};

  std::vector<std::vector<uint8_t>> replies;
  std::vector<uint8_t> data;
  unsigned at = offset, start = offset;
  // Reading ends at the first hole: 256 bytes asked for at 08 00 00 bring 246.
  for (unsigned n = 0; n < size && at < 0x4000 && Has(area, static_cast<uint16_t>(at)); ++n, ++at) {
    uint8_t value = 0;
    Read(area, static_cast<uint16_t>(at), value);
    data.push_back(value);
    // A request for 300 bytes at 03 00 00 gives 256 bytes, then 44 addressed to 02 00.
    if (data.size() == kMaxReplyData) {
      replies.push_back(DataSetMessage(area, static_cast<uint16_t>(start), data));
      data.clear();
      start = at + 1;
    }
  }
  if (!data.empty()) replies.push_back(DataSetMessage(area, static_cast<uint16_t>(start), data));

  switch (fault_) {
    case SimFault::Wrong:
      for (auto& reply : replies) reply[1] = 0x43;  // another maker's ID
      break;
    case SimFault::Truncate:
      // There is at least one reply here, because the first address exists and the size is not
      // zero.
      replies.resize(1);
      replies[0].resize(replies[0].size() / 2);
      break;
    case SimFault::Long: {
      replies.resize(1);
      std::vector<uint8_t> more(replies[0].begin() + 8, replies[0].end() - 2);
      more.resize(kLongReplyBytes - 10, 0);
      replies[0] = DataSetMessage(area, offset, more);
      break;
    }
    default:
      break;
  }
  return replies;
}

}  // namespace pc
