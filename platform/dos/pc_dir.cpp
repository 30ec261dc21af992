// Directory search (DOS functions 4Eh and 4Fh into the transfer area, here the
// SearchRec) over the disk folder, drive C:.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

namespace {

constexpr int kNoMoreFiles = 18, kPathNotFound = 3;

// The entry's DOS attributes; false when DOS would not see it (a FIFO, a
// device, a socket, a link that leads out of the disk folder or nowhere:
// dos_names.h). A folder of the disk folder itself is a directory entry, as
// DOS lists a subdirectory: searched for with the directory bit, never opened
// as a file (opening it is refused with access denied).
bool EntryAttributes(const std::string& hostName, uint8_t& attr, uint32_t& size) {
  std::string target;
  const std::string path = DiskPath(hostName);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    attr = kAttrDirectory;
    size = 0;
    return true;
  }
  if (ResolveDiskEntry(TheMachine().options.disk, path, target) != DiskEntry::File) return false;
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  attr = kAttrArchive;
  size = static_cast<uint32_t>(std::min<off_t>(st.st_size, UINT32_MAX));
  // Read-only to root too when it has no write permission at all.
  if (::access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0) attr |= kAttrReadOnly;
  return true;
}

// Fills the record with the next match that still exists.
int GiveNext(SearchRec& rec) {
  while (rec.next < rec.matches.size()) {
    const std::string& host = rec.matches[rec.next++];
    uint8_t attr = 0;
    uint32_t size = 0;
    if (!EntryAttributes(host, attr, size)) continue;
    const std::string name = DosNameOf(host);
    rec.attr = attr;
    rec.size = size;
    std::memset(rec.name, 0, sizeof rec.name);
    std::memcpy(rec.name, name.data(), std::min(name.size(), sizeof rec.name - 1));
    return 0;
  }
  std::memset(rec.name, 0, sizeof rec.name);
  return kNoMoreFiles;
}

}  // namespace

int FindFirst(std::string_view pattern, uint8_t attributes, SearchRec& rec) {
  rec = SearchRec{};
  DosPath parsed;
  if (const int error = ParseDosPath(pattern, true, parsed))
    return error == 15 ? kPathNotFound : error;
  if (parsed.name.empty()) parsed.name = "*.*";
  DIR* dir = opendir(TheMachine().options.disk.c_str());
  if (!dir) return kPathNotFound;
  // DOS name -> the host spelling that stands for it (see FindHostName).
  std::vector<std::pair<std::string, std::string>> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string host = entry->d_name;
    const std::string name = DosNameOf(host);
    if (name.empty() || !DosNameMatches(parsed.name, name)) continue;
    uint8_t attr = 0;
    uint32_t size = 0;
    if (!EntryAttributes(host, attr, size)) continue;
    const uint8_t special = attr & (kAttrHidden | kAttrSystem | kAttrDirectory);
    if ((special & attributes) != special) continue;
    found.emplace_back(name, host);
  }
  closedir(dir);
  // One entry per DOS name: the upper-case spelling, else the first in byte order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    if ((a.second == a.first) != (b.second == b.first)) return a.second == a.first;
    return a.second < b.second;
  });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              found.end());
  for (auto& [name, host] : found) rec.matches.push_back(std::move(host));
  return GiveNext(rec);
}

int FindNext(SearchRec& rec) {
  return GiveNext(rec);
}

}  // namespace pc
