// Playing a .syx stream into the module's memory, then into the image and a file.
#include "syx/syx_import.h"

#include <algorithm>
#include <memory>

#include "files/file_layouts.h"
#include "syx/module_memory.h"
#include "syx/syx_stream.h"
#include "syx/tool_image.h"

namespace {

constexpr uint8_t kAreaDisplay = 0x20;  // the module's display: text shown on its screen

std::string ProblemText(const SyxProblem& p) {
  const std::string length = std::to_string(p.length) + " bytes";
  switch (p.fault) {
    case SyxFault::StrayBytes:
      return length + " outside any exclusive message; skipped";
    case SyxFault::Truncated:
      return "an exclusive message cut off before its F7 (" + length + "); skipped";
    case SyxFault::OtherMaker:
      return "a message for another maker (ID " + HexByte(p.found) + ", Roland's is 41h); skipped";
    case SyxFault::OtherModel:
      return "a Roland message for another model (model ID " + HexByte(p.found) +
             ", the MT-32's is 16h); skipped";
    case SyxFault::Request:
      return "a request for data (RQ1), which carries none; skipped";
    case SyxFault::OtherCommand:
      return "Roland command " + HexByte(p.found) + ", not a data set (DT1, 12h); skipped";
    case SyxFault::TooShort:
      return "a message of " + length + ", too short for a data set; skipped";
    case SyxFault::Checksum:
      return "checksum " + HexByte(p.found) + " where " + HexByte(p.expected) +
             " belongs: the message is damaged; skipped";
  }
  return "";
}

class Importer final : public SyxSink {
 public:
  explicit Importer(SyxFileKind into) : into_(into) {}

  // Most messages of a file write only records of the kind the file keeps:
  // those take no note and no count.
  [[gnu::always_inline]] void DataSet(const SyxDataSet& m) override {
    if (m.address[0] != kAreaReset) {
      const ModuleMemory::Written w = memory.Write(m.address, m.data, m.count, m.offset);
      if (w.stored && !w.outside && !(w.setUp && into_ == SyxFileKind::Bank)) return;
      return Written(m, w);
    }
    Reset(m);
  }

  // By value, so that the data set of the common path needs no place in
  // memory.
  [[gnu::noinline]] void Reset(SyxDataSet m) {
    if (memory.AnyWritten())
      Note(m.offset, "a reset of all parameters: what came before it is undone", false);
    memory.Clear();
  }

  // The notes and counts of a data set the memory has taken.
  [[gnu::noinline]] void Written(SyxDataSet m, ModuleMemory::Written w) {
    auto where = [&] { return AddressText(m.address[0], m.address[1], m.address[2]); };
    if (!w.stored) {
      Note(m.offset,
           "address " + where() +
               (m.address[0] == kAreaDisplay ? " is the module's display, which no file keeps"
                                             : " is outside the module's areas") +
               "; skipped");
      return;
    }
    if (w.outside)
      Note(m.offset, std::to_string(w.outside) + " of its " + std::to_string(m.count) +
                         " data bytes from " + where() +
                         " on lie outside the module's areas; those skipped");
    if (into_ == SyxFileKind::Bank && w.setUp && !setUpMessages_++) firstSetUp_ = m.offset;
  }

  void Problem(const SyxProblem& p) override { Note(p.offset, ProblemText(p), true); }

  void Note(size_t offset, std::string text, bool skipped = true) {
    notes.push_back({offset, std::move(text), skipped});
  }

  // The one note about the set-up data a bank file cannot hold.
  void NoteSetUpWithoutPlace() {
    if (setUpMessages_)
      Note(firstSetUp_,
           "a .BNK holds timbres only: " + std::to_string(setUpMessages_) +
               " data set(s) for the set-up (part set-ups, rhythm keys, patch memory, system "
               "area), the first "
               "here; skipped",
           true);
  }

  ModuleMemory memory;
  std::vector<SyxNote> notes;

 private:
  SyxFileKind into_;
  size_t setUpMessages_ = 0, firstSetUp_ = 0;
};

std::string TimbreName(ImageArea item, unsigned number) {
  return (item == ImageArea::MemoryTimbre ? "memory timbre " : "the timbre of part ") +
         std::to_string(number);
}

// A complete timbre of the model as a bank-2 slot; false (with a note) when
// the stream left it incomplete.
bool TakeTimbre(Importer& in, ImageArea item, unsigned number, uint8_t slot) {
  const unsigned written = in.memory.WrittenBytes(item, number);
  if (written < kTimbreBytes) {
    in.Note(in.memory.FirstWriter(item, number),
            TimbreName(item, number) + " is incomplete (" + std::to_string(written) + " of its " +
                std::to_string(kTimbreBytes) + " bytes); left out",
            true);
    return false;
  }
  FillSlotAsModuleSends(slot, in.memory.Record(item, number));
  return true;
}

// Timbre memory by its own slots, then the parts' timbres; returns how many.
unsigned PlaceTimbres(Importer& in, unsigned firstSlot) {
  unsigned placed = 0;
  for (unsigned s = 1; s <= kSlotsPerBank; ++s)
    if (in.memory.WrittenBytes(ImageArea::MemoryTimbre, s))
      placed += TakeTimbre(in, ImageArea::MemoryTimbre, s, static_cast<uint8_t>(s));
  unsigned next = firstSlot;
  for (unsigned part = 1; part <= 8; ++part) {
    if (!in.memory.WrittenBytes(ImageArea::TimbreTemporary, part)) continue;
    const unsigned slot = firstSlot ? next++ : part;
    const size_t at = in.memory.FirstWriter(ImageArea::TimbreTemporary, part);
    const std::string what = TimbreName(ImageArea::TimbreTemporary, part);
    if (slot > kSlotsPerBank) {
      in.Note(at, what + " would go to slot " + std::to_string(slot) + ", past slot 64; left out",
              true);
    } else if (SlotInUse(2, static_cast<uint8_t>(slot))) {
      in.Note(at,
              what + " would go to slot " + std::to_string(slot) +
                  ", which holds a memory timbre; left out (--slot N puts it elsewhere)",
              true);
    } else if (TakeTimbre(in, ImageArea::TimbreTemporary, part, static_cast<uint8_t>(slot))) {
      in.Note(at, what + " goes to slot " + std::to_string(slot), false);
      ++placed;
    }
  }
  return placed;
}

// The set-up bytes the stream wrote, over the built-in set-up; true when any.
bool PlaceSetUp(const Importer& in) {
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
void ChoosePartPrograms(Importer& in) {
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
      in.Note(in.memory.FirstWriter(ImageArea::PartSetup, part),
              "part " + std::to_string(part) +
                  " holds a patch that is in no program of the patch memory: it " +
                  "keeps program " + std::to_string(image.partProgram[part - 1] + 1) +
                  ", whose patch the module takes when the set-up is sent",
              false);
    }
  }
}

}  // namespace

SyxOutcome ImportSyx(const uint8_t* bytes, size_t size, const SyxImportOptions& options) {
  // The module's memory is some 40 KB: on the heap, not the stack.
  const auto importer = std::make_unique<Importer>(options.into);
  Importer& in = *importer;
  ScanSyxInto(bytes, size, in);
  if (options.into == SyxFileKind::Bank) in.NoteSetUpWithoutPlace();

  // The module as it starts: the built-in set-up, no timbre in memory.
  StartToolImageAsModuleStarts();
  const unsigned timbres = PlaceTimbres(in, options.slot);

  SyxOutcome out;
  const std::string count = std::to_string(timbres) + (timbres == 1 ? " timbre" : " timbres");
  if (options.into == SyxFileKind::Bank) {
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
      in.Note(in.memory.FirstWriter(ImageArea::SystemArea, 0),
              "the partial reserves add up to " + std::to_string(reserves) + ", more than the " +
                  std::to_string(kModulePartials) +
                  " partials of the module: the program would not load the set-up; not converted");
    } else if (setUp || timbres) {
      out.file = SystemFileBytes(modelState.image, StoreBank(2));
    }
    out.summary = (setUp ? "the set-up and " : "the built-in set-up and ") + count;
  }
  // In the file's order; notes about no place in particular last.
  std::stable_sort(in.notes.begin(), in.notes.end(),
                   [](const SyxNote& a, const SyxNote& b) { return a.offset < b.offset; });
  out.notes = std::move(in.notes);
  return out;
}
