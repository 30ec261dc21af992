// The timbres of files of exclusive messages, for the library: what the
// converter finds in them (syx/found_timbres.h), each at its place.
#include <algorithm>

#include "syx/found_timbres.h"
#include "syx/library_cli_parts.h"

bool ExclusiveFileTimbres(const std::string& path, std::span<const uint8_t> bytes,
                          std::vector<TimbreAt>& found, size_t& unused, std::string& error) {
  FoundTimbres timbres;
  if (!FindTimbres(path, bytes.data(), bytes.size(), timbres, error)) return false;
  found.clear();
  for (const FoundTimbre& t : timbres.timbres) {
    // A memory slot by its number; a timbre of a part's temporary area by
    // the message that completed it.
    if (t.place == TimbrePlace::MemorySlot)
      found.push_back(TimbreAt{t.bytes, PlaceKind::kSlot, t.slot});
    else
      found.push_back(TimbreAt{t.bytes, PlaceKind::kOffset, t.offset});
  }
  unused = static_cast<size_t>(std::count_if(timbres.notes.begin(), timbres.notes.end(),
                                             [](const SyxNote& n) { return n.skipped; }));
  return true;
}
