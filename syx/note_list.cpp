// The converter's notes, kept short and told in words when they are shown.
#include "syx/note_list.h"

#include <algorithm>

namespace {

template <class Entry>
bool Before(const Entry& a, const Entry& b) {
  return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
}

}  // namespace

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

void NoteList::Add(size_t offset, std::string text, bool skipped) {
  entries_.push_back({offset, 0, Next(), static_cast<uint32_t>(texts_.size()), {}, 0, 0, skipped});
  texts_.push_back(std::move(text));
}

void NoteList::Prepend(const std::vector<SyxNote>& notes) {
  int32_t first = 0;
  for (const Entry& e : entries_) first = std::min(first, e.order);
  first -= static_cast<int32_t>(notes.size());
  for (const SyxNote& n : notes) {
    entries_.push_back(
        {n.offset, 0, first++, static_cast<uint32_t>(texts_.size()), {}, 0, 0, n.skipped});
    texts_.push_back(n.text);
  }
}

void NoteList::SortByOffset() {
  // The notes of the messages come in order; the few about the whole
  // stream, added last, are sorted and merged in.
  const auto sorted = std::is_sorted_until(entries_.begin(), entries_.end(), Before<Entry>);
  if (sorted != entries_.end()) {
    std::sort(sorted, entries_.end(), Before<Entry>);
    std::inplace_merge(entries_.begin(), sorted, entries_.end(), Before<Entry>);
  }
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].order = static_cast<int32_t>(i);
}

void NoteList::Finish(size_t most, SyxOutcome& out) {
  const size_t made = std::min(most, entries_.size());
  if (made == entries_.size()) {
    SortByOffset();
  } else {
    std::partial_sort(entries_.begin(), entries_.begin() + static_cast<ptrdiff_t>(made),
                      entries_.end(), Before<Entry>);
  }
  out.notes.clear();
  out.notes.reserve(made);
  for (size_t i = 0; i < made; ++i) {
    Entry& e = entries_[i];
    std::string text;
    if (e.text != kProblemText)
      text = std::move(texts_[e.text]);
    else
      text = ProblemText({e.offset, e.fault, e.length, e.found, e.expected});
    out.notes.push_back({e.offset, std::move(text), e.skipped});
  }
  out.notesNotMade = entries_.size() - made;
  out.skippedNotMade = std::any_of(entries_.begin() + static_cast<ptrdiff_t>(made), entries_.end(),
                                   [](const Entry& e) { return e.skipped; });
  entries_.clear();
  texts_.clear();
}
