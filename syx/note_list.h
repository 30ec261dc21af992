// The notes gathered while a file is read. A file of another instrument's
// messages gives one for each of thousands of messages, of which the report
// shows the first hundred: a note about a message is kept as the few numbers
// that tell it and made into text only when it is shown.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "syx/syx_notes.h"
#include "syx/syx_stream.h"

class NoteList {
 public:
  // A note told in words now.
  void Add(size_t offset, std::string text, bool skipped = true);
  // A message that is no data set for the module; skipped.
  void AddProblem(const SyxProblem& p) {
    entries_.push_back({p.offset, static_cast<uint32_t>(std::min<size_t>(p.length, UINT32_MAX)),
                        Next(), kProblemText, p.fault, p.found, p.expected, true});
  }
  // Room for `notes` notes, where a stream may give about as many: the list
  // then grows without copying what it holds (the room is touched only as
  // it is used).
  void Reserve(size_t notes) { entries_.reserve(notes); }
  // Notes that go before all the list holds where offsets are equal.
  void Prepend(const std::vector<SyxNote>& notes);

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // Every offset replaced by what `map` makes of it (kWholeFile stays), for
  // offsets counted in another stream than the file's. `map` is called in
  // the order of the offsets, lowest first.
  template <class Map>
  void MapOffsets(Map map);

  // The notes in the order of their offsets (those about no place in
  // particular last), the first `most` made into text in `out`; the rest only
  // counted.
  void Finish(size_t most, SyxOutcome& out);

 private:
  static constexpr uint32_t kProblemText = UINT32_MAX;
  // 24 bytes: a file of thousands of foreign messages keeps as many.
  struct Entry {
    size_t offset;
    uint32_t length;  // of a problem's stretch (the input is 16 MiB at the most)
    int32_t order;    // among notes of the same offset
    uint32_t text;    // an index in texts_, or kProblemText: the problem's fields tell it
    SyxFault fault;
    uint8_t found, expected;
    bool skipped;
  };
  int32_t Next() const { return static_cast<int32_t>(entries_.size()); }
  // By offset, then order; the orders numbered afresh.
  void SortByOffset();

  std::vector<Entry> entries_;
  std::vector<std::string> texts_;
};

// What a message that is no data set for the module was, in words.
std::string ProblemText(const SyxProblem& p);

template <class Map>
void NoteList::MapOffsets(Map map) {
  SortByOffset();
  for (Entry& e : entries_)
    if (e.offset != kWholeFile) e.offset = map(e.offset);
}
