// Playing a stream of exclusive messages into the module's memory.
#include "syx/stream_play.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace {

constexpr uint8_t kAreaDisplay = 0x20;  // the module's display: text shown on its screen

// The text a display message shows, as far as it is printable.
std::string DisplayText(const uint8_t* data, size_t count) {
  std::string text;
  // A byte outside 20h to 7Eh becomes one space, so the columns of the text stay as sent; only the
  // spaces at its end are dropped. Bytes 48h 00h 49h 00h give "H I".
  for (size_t i = 0; i < count; ++i)
    text += data[i] >= 0x20 && data[i] < 0x7F ? char(data[i]) : ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// The question comes before the clearing, which would erase its answer: a reset with nothing
// written before it makes no note. The notes and the counts for Finish outlive the reset.
void StreamPlayer::Reset(SyxDataSet m) {
  if (memory.AnyWritten())
    notes.Add(m.offset, "a reset of all parameters: what came before it is undone", false);
  memory.Clear();
}

// DataSet comes here only when nothing was stored, some bytes fell outside, or set-up data reached
// a bank; the tests below tell these apart.
void StreamPlayer::Written(SyxDataSet m, ModuleMemory::Written w) {
  auto where = [&] { return AddressText(m.address[0], m.address[1], m.address[2]); };
  if (!w.stored) {
    if (m.address[0] == kAreaDisplay) {
      // Songs greet the player on the module's screen: no fault of the file.
      if (!displayMessages_++) {
        // Only the first display message leaves its offset and text; later ones just raise the
        // count, and Finish makes one note of them all.
        firstDisplay_ = m.offset;
        firstDisplayText_ = DisplayText(m.data, m.count);
      }
      return;
    }
    notes.Add(m.offset, "address " + where() + " is outside the module's areas; skipped");
    return;
  }
  if (w.outside)
    notes.Add(m.offset, std::to_string(w.outside) + " of its " + std::to_string(m.count) +
                            " data bytes from " + where() +
                            " on lie outside the module's areas; those skipped");
  // A data set partly outside still gets here, so it can have its own note and be counted as
  // set-up too. The count rises only when both tests before it hold.
  if (bank_ && w.setUp && !setUpMessages_++) firstSetUp_ = m.offset;
}

// Each call adds its notes anew from the counts, so it is to run once, after the last message.
void StreamPlayer::Finish() {
  if (setUpMessages_)
    notes.Add(firstSetUp_,
              "a .BNK holds timbres only: " + std::to_string(setUpMessages_) +
                  " data set(s) for the set-up (part set-ups, rhythm keys, patch memory, system "
                  "area), the first "
                  "here; skipped",
              true);
  if (displayMessages_)
    notes.Add(firstDisplay_,
              std::to_string(displayMessages_) +
                  " message(s) to the module's display (area 20), the first showing \"" +
                  firstDisplayText_ + "\": shown on the module, kept in no file",
              false);
  std::string ids;
  unsigned kinds = 0;
  for (unsigned id = 0; id < perDevice_.size(); ++id) {
    if (!perDevice_[id]) continue;
    ids += std::string(kinds++ ? ", " : "") + HexByte(static_cast<uint8_t>(id)) + " (" +
           std::to_string(perDevice_[id]) + ")";
  }
  // One device ID is the plain case and gets no note.
  if (kinds > 1)
    notes.Add(kWholeFile,
              "data sets for " + std::to_string(kinds) + " device IDs, messages each: " + ids +
                  "; all were read as for one module",
              false);
}

std::vector<CompletedTimbre> HeldTimbres(const ModuleMemory& memory) {
  std::vector<CompletedTimbre> all = memory.Completed();
  for (unsigned part = 1; part <= 8; ++part) {
    // A part whose area has nothing fresh would only repeat a timbre, and one not yet filled has
    // no whole record to copy.
    if (!memory.FreshTemporaryBytes(part) ||
        memory.WrittenBytes(ImageArea::TimbreTemporary, part) < kTimbreBytes)
      continue;
    CompletedTimbre& t = all.emplace_back();
    t.part = part;
    t.writer = memory.LastWriter(ImageArea::TimbreTemporary, part);
    const uint8_t* record = memory.Record(ImageArea::TimbreTemporary, part);
    std::copy_n(record, kTimbreBytes, t.bytes.begin());
  }
  // Stable, so that timbres with the same writer keep the order they were added in: the completed
  // ones first, then the parts by number.
  std::stable_sort(all.begin(), all.end(), [](const CompletedTimbre& a, const CompletedTimbre& b) {
    return a.writer < b.writer;
  });
  return all;
}

std::vector<bool> FirstOfTheirBytes(const std::vector<CompletedTimbre>& held) {
  // A song may load thousands: a set, not a comparison with each before.
  std::unordered_set<std::string_view> seen;
  std::vector<bool> first(held.size());
  for (size_t i = 0; i < held.size(); ++i) {
    const auto* bytes = reinterpret_cast<const char*>(held[i].bytes.data());
    // The set holds views into `held`, not copies, and insert tells whether the bytes were new:
    // timbres A, B, A give true, true, false.
    first[i] = seen.insert(std::string_view(bytes, held[i].bytes.size())).second;
  }
  return first;
}

std::string TimbreRecordName(ImageArea item, unsigned number) {
  return (item == ImageArea::MemoryTimbre ? "memory timbre " : "the timbre of part ") +
         std::to_string(number);
}

bool NoteIncomplete(const ModuleMemory& memory, ImageArea item, unsigned number, NoteList& notes) {
  const unsigned written = memory.WrittenBytes(item, number);
  if (!written || written >= kTimbreBytes) return false;
  notes.Add(memory.FirstWriter(item, number),
            TimbreRecordName(item, number) + " is incomplete (" + std::to_string(written) +
                " of its " + std::to_string(kTimbreBytes) + " bytes); left out",
            true);
  return true;
}

std::unique_ptr<StreamPlayer> PlayStream(const InputStream& in, bool bank) {
  auto player = std::make_unique<StreamPlayer>(bank);
  // A MIDI file of another instrument's messages gives a note for each of
  // its exclusive events.
  if (in.midi) player->notes.Reserve(in.smf.PieceCount());
  // The scan hands its messages to DataSet and Problem; Finish needs the totals they leave.
  in.Scan(*player);
  player->Finish();
  return player;
}
