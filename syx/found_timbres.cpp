// The timbres of a file, found by playing its messages into the module's memory.
#include "syx/found_timbres.h"

#include <algorithm>

#include "syx/input_stream.h"
#include "syx/stream_play.h"

bool FoundTimbres::AnySkipped() const {
  return std::any_of(notes.begin(), notes.end(), [](const SyxNote& n) { return n.skipped; });
}

// A failed open leaves `found` empty, as it is cleared first. Slots are gathered before the
// temporary areas, which gives `found.timbres` its order.
bool FindTimbres(const std::string& path, const uint8_t* bytes, size_t size, FoundTimbres& found,
                 std::string& error) {
  found = FoundTimbres{};
  InputStream in;
  if (!OpenInputStream(path, bytes, size, in, error)) return false;
  const auto player = PlayStream(in, false);
  const ModuleMemory& memory = player->memory;

  for (unsigned slot = 1; slot <= kSlotsPerBank; ++slot) {
    // A slot for which NoteIncomplete answers true gives no timbre; a slot no message wrote to is
    // passed over on the next line.
    if (NoteIncomplete(memory, ImageArea::MemoryTimbre, slot, player->notes)) continue;
    if (!memory.WrittenBytes(ImageArea::MemoryTimbre, slot)) continue;
    FoundTimbre& t = found.timbres.emplace_back();
    std::copy_n(memory.Record(ImageArea::MemoryTimbre, slot), kTimbreBytes, t.bytes.begin());
    t.place = TimbrePlace::MemorySlot;
    t.slot = slot;
    // The model remembers its writers by stream offset, so each is turned into a file offset here.
    t.offset = in.FileOffset(memory.LastWriter(ImageArea::MemoryTimbre, slot));
  }
  // Called for its notes alone: the answer is dropped, since the temporary areas' timbres come
  // from HeldTimbres below.
  for (unsigned part = 1; part <= 8; ++part)
    NoteIncomplete(memory, ImageArea::TimbreTemporary, part, player->notes);
  const std::vector<CompletedTimbre> held = HeldTimbres(memory);
  const std::vector<bool> first = FirstOfTheirBytes(held);
  for (size_t i = 0; i < held.size(); ++i) {
    if (!first[i]) continue;
    const CompletedTimbre& c = held[i];
    FoundTimbre& t = found.timbres.emplace_back();
    t.bytes = c.bytes;
    t.place = TimbrePlace::TemporaryArea;
    t.part = c.part;
    t.offset = in.FileOffset(c.writer);
  }

  // The player's notes are still at stream offsets. They must be converted before Finish hands
  // them to the outcome, from which they go to the caller.
  in.IntoFileOffsets(player->notes);
  SyxOutcome outcome;
  player->notes.Finish(SIZE_MAX, outcome);
  found.notes = std::move(outcome.notes);
  return true;
}
