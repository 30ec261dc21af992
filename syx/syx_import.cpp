// Playing a .syx stream into the module's memory, then into the image and a file.
#include "syx/syx_import.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "files/file_layouts.h"
#include "syx/input_stream.h"
#include "syx/stream_play.h"
#include "syx/tool_image.h"

namespace {

using Player = StreamPlayer;

// "2nd", "3rd": which of a part's timbres.
std::string Ordinal(unsigned n) {
  const unsigned tens = n % 100, ones = n % 10;
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : ones == 1              ? "st"
                       : ones == 2              ? "nd"
                       : ones == 3              ? "rd"
                                                : "th";
  return std::to_string(n) + suffix;
}

// The timbres of bank 2's slots in use, by their bytes.
class SlotsByBytes {
 public:
  SlotsByBytes() {
    for (unsigned s = 1; s <= kSlotsPerBank; ++s) {
      if (!SlotInUse(2, static_cast<uint8_t>(s))) continue;
      std::string bytes(kTimbreBytes, '\0');
      CopyToBytes(
          StoreSlot(2, static_cast<uint8_t>(s)).timbre,
          std::span<uint8_t, kTimbreBytes>(reinterpret_cast<uint8_t*>(bytes.data()), kTimbreBytes));
      slots_.emplace(std::move(bytes), s);
    }
  }
  // The slot holding these bytes, or 0.
  unsigned Find(const std::array<uint8_t, kTimbreBytes>& bytes) const {
    const auto it = slots_.find(Key(bytes));
    return it == slots_.end() ? 0 : it->second;
  }
  void Placed(const std::array<uint8_t, kTimbreBytes>& bytes, unsigned slot) {
    slots_.emplace(Key(bytes), slot);
  }

 private:
  static std::string Key(const std::array<uint8_t, kTimbreBytes>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }
  std::unordered_map<std::string, unsigned> slots_;
};

// Timbre memory by its own slots; then the first timbre each part's
// temporary area held, in part order, to the slot of the part's number or
// from `firstSlot` on; then every further timbre the temporary areas held,
// in the file's order, to the free slots after those. Returns how many.
unsigned PlaceTimbres(Player& in, unsigned firstSlot) {
  ModuleMemory& memory = in.memory;
  unsigned placed = 0;
  for (unsigned s = 1; s <= kSlotsPerBank; ++s) {
    if (!memory.WrittenBytes(ImageArea::MemoryTimbre, s) ||
        NoteIncomplete(memory, ImageArea::MemoryTimbre, s, in.notes))
      continue;
    FillSlotAsModuleSends(static_cast<uint8_t>(s), memory.Record(ImageArea::MemoryTimbre, s));
    ++placed;
  }

  const std::vector<CompletedTimbre> held = HeldTimbres(memory);
  std::vector<bool> done(held.size());
  unsigned next = firstSlot, last = firstSlot ? firstSlot - 1 : 0;
  for (unsigned part = 1; part <= 8; ++part) {
    size_t i = 0;
    while (i < held.size() && held[i].part != part) ++i;
    const bool whole = i < held.size();
    if (!whole && !memory.WrittenBytes(ImageArea::TimbreTemporary, part)) continue;
    const unsigned slot = firstSlot ? next++ : part;
    const size_t first = memory.FirstWriter(ImageArea::TimbreTemporary, part);
    const size_t at = whole ? std::min(first, held[i].writer) : first;
    const std::string what = TimbreRecordName(ImageArea::TimbreTemporary, part);
    if (slot > kSlotsPerBank) {
      in.notes.Add(at,
                   what + " would go to slot " + std::to_string(slot) + ", past slot 64; left out",
                   true);
    } else if (SlotInUse(2, static_cast<uint8_t>(slot))) {
      in.notes.Add(at,
                   what + " would go to slot " + std::to_string(slot) +
                       ", which holds a memory timbre; left out (--slot N puts it elsewhere)",
                   true);
    } else if (!whole) {
      NoteIncomplete(memory, ImageArea::TimbreTemporary, part, in.notes);
    } else {
      FillSlotAsModuleSends(static_cast<uint8_t>(slot), held[i].bytes.data());
      in.notes.Add(at, what + " goes to slot " + std::to_string(slot), false);
      last = std::max(last, slot);
      ++placed;
    }
    if (whole) {
      done[i] = true;
      // Bytes written after a reset that undid the timbre, too few for one.
      NoteIncomplete(memory, ImageArea::TimbreTemporary, part, in.notes);
    }
  }

  // The further timbres: a timbre held before (in any part) is not placed
  // again, one that a slot holds already is told.
  const std::vector<bool> first = FirstOfTheirBytes(held);
  std::optional<SlotsByBytes> inSlots;  // made when a further timbre first needs it
  unsigned heldBy[9] = {};              // distinct timbres each part held so far
  for (size_t i = 0; i < held.size(); ++i) {
    if (done[i]) {
      ++heldBy[held[i].part];
      continue;
    }
    if (!first[i]) continue;
    const unsigned nth = ++heldBy[held[i].part];
    const std::string what =
        "the " + Ordinal(nth) + " timbre of part " + std::to_string(held[i].part);
    if (!inSlots) inSlots.emplace();
    if (const unsigned same = inSlots->Find(held[i].bytes)) {
      in.notes.Add(held[i].writer, what + " is the one in slot " + std::to_string(same), false);
      continue;
    }
    unsigned slot = 0;
    for (unsigned k = 1; k <= kSlotsPerBank && !slot; ++k) {
      const unsigned s = (last + k - 1) % kSlotsPerBank + 1;
      if (!SlotInUse(2, static_cast<uint8_t>(s))) slot = s;
    }
    if (!slot) {
      in.notes.Add(held[i].writer, what + " finds no free slot; left out", true);
      continue;
    }
    FillSlotAsModuleSends(static_cast<uint8_t>(slot), held[i].bytes.data());
    inSlots->Placed(held[i].bytes, slot);
    in.notes.Add(held[i].writer, what + " goes to slot " + std::to_string(slot), false);
    last = slot;
    ++placed;
  }
  return placed;
}

// The set-up bytes the stream wrote, over the built-in set-up; true when any.
bool PlaceSetUp(const Player& in) {
  bool any = false;
  for (const ModuleRegion& r : kModuleRegions) {
    if (r.item == ImageArea::TimbreTemporary || r.item == ImageArea::MemoryTimbre) continue;
    for (unsigned n = r.first; n < r.first + r.count; ++n) {
      if (!in.memory.WrittenBytes(r.item, n)) continue;
      any = true;
      for (unsigned i = 0; i < r.bytes; ++i)
        if (in.memory.IsWritten(r.item, n, i))
          ImageSetUpByte(r.item, n, i) = in.memory.Byte(r.item, n, i);
    }
  }
  return any;
}

// Exclusive messages carry no program changes. A part's program is the first
// one whose patch the part holds (what selecting it copied into the part);
// when none is, the part keeps the built-in program, and sending the set-up
// will give the part that program's patch.
void ChoosePartPrograms(Player& in) {
  SystemImage& image = modelState.image;
  constexpr int kPatchSetUpBytes =
      7;  // group, number, key shift, fine tune, bender, assign mode, reverb
  for (unsigned part = 1; part <= 8; ++part) {
    const PartSetup& setUp = image.partSetup[part - 1];
    int chosen = -1;
    for (int n = 0; n < kProgramCount && chosen < 0; ++n) {
      int i = 0;
      while (i < kPatchSetUpBytes && image.patchMemory[n][i] == setUp[i]) ++i;
      if (i == kPatchSetUpBytes) chosen = n;
    }
    if (chosen >= 0) {
      image.partProgram[part - 1] = static_cast<uint8_t>(chosen);
    } else {
      in.notes.Add(in.memory.FirstWriter(ImageArea::PartSetup, part),
                   "part " + std::to_string(part) +
                       " holds a patch that is in no program of the patch memory: it " +
                       "keeps program " + std::to_string(image.partProgram[part - 1] + 1) +
                       ", whose patch the module takes when the set-up is sent",
                   false);
    }
  }
}

// The stream played, its timbres and set-up laid out in a file; the notes
// at offsets of the file.
SyxOutcome Import(const InputStream& file, const SyxImportOptions& options) {
  const bool bank = options.into == SyxFileKind::Bank;
  const auto player = PlayStream(file, bank);
  Player& in = *player;

  // The module as it starts: the built-in set-up, no timbre in memory.
  StartToolImageAsModuleStarts();
  const unsigned timbres = PlaceTimbres(in, options.slot);

  SyxOutcome out;
  const std::string count = std::to_string(timbres) + (timbres == 1 ? " timbre" : " timbres");
  if (bank) {
    if (timbres) out.file = BankFileBytes(StoreBank(2));
    out.summary = count;
  } else {
    const bool setUp = PlaceSetUp(in);
    ChoosePartPrograms(in);
    // The program refuses a set-up that reserves more partials than the
    // module has: no file that it would not load.
    int reserves = 0;
    for (uint8_t r : modelState.image.systemArea.partialReserve) reserves += r;
    if (reserves > kModulePartials) {
      in.notes.Add(
          in.memory.FirstWriter(ImageArea::SystemArea, 0),
          "the partial reserves add up to " + std::to_string(reserves) + ", more than the " +
              std::to_string(kModulePartials) +
              " partials of the module: the program would not load the set-up; not converted",
          true);
    } else if (setUp || timbres) {
      out.file = SystemFileBytes(modelState.image, StoreBank(2));
    }
    out.summary = (setUp ? "the set-up and " : "the built-in set-up and ") + count;
  }
  file.IntoFileOffsets(in.notes);
  // In the file's order; notes about no place in particular last.
  in.notes.Finish(options.notesMade, out);
  return out;
}

}  // namespace

SyxOutcome ImportSyx(const uint8_t* bytes, size_t size, const SyxImportOptions& options) {
  return Import(SyxInputStream(bytes, size), options);
}

bool ImportFile(const std::string& path, const uint8_t* bytes, size_t size,
                const SyxImportOptions& options, SyxOutcome& result, std::string& error) {
  InputStream in;
  if (!OpenInputStream(path, bytes, size, in, error)) return false;
  result = Import(in, options);
  return true;
}
