// Sending a loaded file through the program's transfers and keeping the messages.
#include "syx/syx_export.h"

#include <span>

#include "files/file_layouts.h"
#include "frame/startup.h"
#include "midi/exclusive.h"
#include "midi/mpu_driver.h"
#include "platform/machine.h"
#include "platform/mpu401/mpu401_card.h"
#include "syx/tool_image.h"

namespace {

constexpr uint8_t kExclusiveStart = 0xF0;
// When a send returns, the card still holds the byte in its holding register
// and the one on the wire: 640 µs at MIDI speed.
constexpr unsigned kWireDrainMs = 2;
constexpr size_t kBankSlotBytes = kBankFileRecordBytes;  // what a slot's load takes from its record

// What leaves the card's MIDI out.
class KeepingLink final : public pc::MidiLink {
 public:
  explicit KeepingLink(std::vector<pc::MidiMessage>& into) : into_(into) {}
  bool Send(const pc::MidiMessage& message, uint64_t) override {
    into_.push_back(message);
    return true;
  }
  void Receive(uint64_t, std::vector<pc::MidiMessage>&) override {}

 private:
  std::vector<pc::MidiMessage>& into_;
};

std::string Plural(size_t n, const char* one, const char* more) {
  return std::to_string(n) + " " + (n == 1 ? one : more);
}

// The whole slots (.BNK) or records (.MTS) of the file; the note of one cut
// off by the file's end, and of bytes behind what a file of its kind holds.
size_t UsableLength(size_t size, SyxFileKind from, std::vector<SyxNote>& notes) {
  if (from == SyxFileKind::Bank) {
    if (size > kBankFileBytes) {
      notes.push_back({kBankFileBytes, Plural(size - kBankFileBytes, "byte", "bytes") +
                                           " behind the 64 slots of a bank; skipped"});
      return kBankFileBytes;
    }
    const size_t whole = size / kSlotBytes, rest = size % kSlotBytes;
    if (rest && rest < kBankSlotBytes) {
      notes.push_back({whole * kSlotBytes, "slot " + std::to_string(whole + 1) +
                                               " is cut off by the end of the file; skipped"});
      return whole * kSlotBytes;
    }
    if (size < kBankFileBytes)
      notes.push_back(
          {size,
           "the file ends here, short of a bank's 16384 bytes: the slots behind it are unused",
           false});
    return size;
  }
  const size_t records = (size - kSystemHeaderBytes) / kSystemRecordBytes;
  const size_t end =
      kSystemHeaderBytes + std::min<size_t>(records, kSlotsPerBank) * kSystemRecordBytes;
  if (end < size)
    notes.push_back(
        {end, records >= kSlotsPerBank
                  ? Plural(size - end, "byte", "bytes") + " behind the 64 timbre records; skipped"
                  : std::string("a timbre record cut off by the end of the file; skipped")});
  return end;
}

// Notes for .MTS records that name no slot of bank 2 (the load skips them).
void NoteStrayRecords(std::span<const uint8_t> file, std::vector<SyxNote>& notes) {
  for (size_t at = kSystemHeaderBytes; at + kSystemRecordBytes <= file.size();
       at += kSystemRecordBytes) {
    const uint8_t slot = file[at];
    if ((slot == 0 || slot > kSlotsPerBank) && slot < kEmptySlotByte)
      notes.push_back({at, "a timbre record for slot " + std::to_string(slot) +
                               ", which bank 2 does not have; skipped"});
  }
}

std::string RefusalText(LayoutCheck check, SyxFileKind from) {
  if (check == LayoutCheck::kTooLong)
    return "longer than the program reads (" + std::to_string(kFileBufferBytes) +
           " bytes at most); not converted";
  if (check == LayoutCheck::kTooManyPartials)
    return "the partial reserves of the set-up add up to more than the module's " +
           std::to_string(kModulePartials) + " partials: the file is damaged; not converted";
  return std::string(from == SyxFileKind::Bank ? "a slot in use" : "the set-up") +
         " holds a byte of 80h or more, which no exclusive message can carry: the file is damaged; "
         "not converted";
}

}  // namespace

SyxOutcome ExportSyx(const uint8_t* bytes, size_t size, SyxFileKind from) {
  SyxOutcome out;
  if (from == SyxFileKind::System && size < kSystemHeaderBytes) {
    out.notes.push_back({kWholeFile, "shorter than the " + std::to_string(kSystemHeaderBytes) +
                                         " bytes of a set-up's header; not converted"});
    return out;
  }
  if (size > kFileBufferBytes) {
    out.notes.push_back({kWholeFile, RefusalText(LayoutCheck::kTooLong, from)});
    return out;
  }
  const std::span<const uint8_t> file(bytes, UsableLength(size, from, out.notes));
  if (from == SyxFileKind::System) NoteStrayRecords(file, out.notes);

  std::vector<pc::MidiMessage> sent;
  LayoutCheck check = LayoutCheck::kGood;
  pc::Run({"--headless", "--log", "/dev/null"}, [&] {
    ResetAllSubsystems();
    StartToolImage();
    check = from == SyxFileKind::Bank ? BankFromFileBytes(file, StoreBank(2))
                                      : SystemFromFileBytes(file, modelState.image, StoreBank(2));
    if (check != LayoutCheck::kGood) return;
    pc::TheMachine().card = std::make_unique<pc::Mpu401Card>(std::make_unique<KeepingLink>(sent));
    MpuInstall();
    MpuDetect();
    if (from == SyxFileKind::Bank)
      SendBank();
    else
      SendSystem();
    pc::Delay(kWireDrainMs);
    MpuRemove();
  });
  if (check != LayoutCheck::kGood) {
    out.notes.push_back({kWholeFile, RefusalText(check, from)});
    return out;
  }

  size_t messages = 0, timbres = 0;
  for (const pc::MidiMessage& m : sent) {
    if (m.empty() || m[0] != kExclusiveStart) continue;  // a program change
    out.file.insert(out.file.end(), m.begin(), m.end());
    ++messages;
    if (m.size() > 5 && m[5] == kAreaTimbreMemory) ++timbres;
  }
  const std::string timbreCount = Plural(timbres, "timbre", "timbres");
  if (from == SyxFileKind::Bank) {
    if (!timbres)
      out.file.clear(), out.notes.push_back({kWholeFile, "no slot of the bank is in use"});
    out.summary = timbreCount;
  } else {
    out.summary = "the set-up and " + timbreCount + ", " + Plural(messages, "message", "messages");
  }
  return out;
}
