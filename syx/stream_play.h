// A stream of exclusive messages played into a model of the module's memory,
// as the module takes them: what the data sets wrote, and a note for each
// message or part of one that the module would not keep.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "syx/input_stream.h"
#include "syx/module_memory.h"
#include "syx/note_list.h"
#include "syx/syx_stream.h"

class StreamPlayer final : public SyxSink {
 public:
  // `bank`: the stream is read for a bank file, which keeps no set-up data.
  explicit StreamPlayer(bool bank) : bank_(bank) {}

  // Most messages of a file write only records of the kind the file keeps:
  // those take no note and no count but that of their device ID.
  [[gnu::always_inline]] void DataSet(const SyxDataSet& m) override {
    ++perDevice_[m.deviceId & 0x7F];
    if (m.address[0] != kAreaReset) {
      const ModuleMemory::Written w = memory.Write(m.address, m.data, m.count, m.offset);
      if (w.stored && !w.outside && !(w.setUp && bank_)) return;
      return Written(m, w);
    }
    Reset(m);
  }
  void Problem(const SyxProblem& p) override { notes.AddProblem(p); }

  // The notes about the whole stream, once it has been played: the set-up
  // data a bank cannot hold, the display, the device IDs.
  void Finish();

  ModuleMemory memory;
  NoteList notes;

 private:
  // By value, so that the data set of the common path needs no place in
  // memory.
  [[gnu::noinline]] void Reset(SyxDataSet m);
  // The notes and counts of a data set the memory has not wholly taken.
  [[gnu::noinline]] void Written(SyxDataSet m, ModuleMemory::Written w);

  bool bank_;
  size_t setUpMessages_ = 0, firstSetUp_ = 0;
  size_t displayMessages_ = 0, firstDisplay_ = 0;
  std::string firstDisplayText_;
  std::array<size_t, 128> perDevice_{};
};

// The timbres the parts' temporary areas held whole, in the order of the
// messages that completed them: those the memory kept aside, and the one an
// area holds at the end when it was changed since. The same timbre may be
// among them more than once.
std::vector<CompletedTimbre> HeldTimbres(const ModuleMemory& memory);
// For each of them, whether no timbre before it had its bytes.
std::vector<bool> FirstOfTheirBytes(const std::vector<CompletedTimbre>& held);

// "memory timbre 3", "the timbre of part 2"
std::string TimbreRecordName(ImageArea item, unsigned number);
// The note on a record the stream left incomplete; false when it is whole or
// untouched.
bool NoteIncomplete(const ModuleMemory& memory, ImageArea item, unsigned number, NoteList& notes);

// The input's stream played whole. The module's memory is some 40 KB: on
// the heap.
std::unique_ptr<StreamPlayer> PlayStream(const InputStream& in, bool bank);
