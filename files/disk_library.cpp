// The disk's banks into a new library, read through the PC's directory search
// and record files as the program reads its files.
#include "files/disk_library.h"

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_timbres.h"
#include "library/library.h"
#include "platform/pc.h"

namespace {

// The largest file the program loads: its FileBuffer, 144 records.
constexpr uint16_t kMostRecords = 144;

// A whole file of drive C:, with the host's path to it; false when it cannot
// be read or is longer than the program would load.
bool ReadDiskFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& hostPath) {
  pc::RecordFile file;
  pc::Assign(file, name);
  pc::Reset(file);
  const int32_t records = pc::FileSize(file);
  const bool fits = pc::IoResult() == 0 && records <= kMostRecords;
  bytes.assign(static_cast<size_t>(fits ? records : 0) * pc::kRecordBytes, 0);
  if (fits) pc::BlockRead(file, bytes.data(), static_cast<uint16_t>(records));
  const bool read = fits && pc::IoResult() == 0;
  hostPath = file.hostPath;
  pc::Close(file);
  pc::IoResult();
  return read;
}

// The names of drive C: that match `pattern`, in the directory's order.
std::vector<std::string> DiskNames(const char* pattern) {
  std::vector<std::string> names;
  pc::SearchRec rec;
  for (int found = pc::FindFirst(pattern, 0, rec); found == 0; found = pc::FindNext(rec))
    names.push_back(rec.name);
  return names;
}

}  // namespace

void AddDiskToNewLibrary() {
  const std::string path = pc::LibraryFile();
  if (path.empty() || Library::Exists(path)) return;
  Library library;
  std::string error;
  if (!library.Open(path, Library::Mode::kWrite, error)) return;
  for (const char* pattern : {"????????.BNK", "????????.MTS"}) {
    const bool bank = pattern[9] == 'B';
    for (const std::string& name : DiskNames(pattern)) {
      std::vector<uint8_t> bytes;
      std::string hostPath;
      std::vector<TimbreAt> found;
      if (!ReadDiskFile(name, bytes, hostPath) || hostPath.empty()) continue;
      const LayoutCheck check =
          bank ? BankFileTimbres(bytes, found) : SystemFileTimbres(bytes, found);
      if (check != LayoutCheck::kGood) continue;
      // The path as timbrist-syx library add keeps it, so that adding the
      // disk again later finds these files known.
      std::error_code ec;
      const std::string kept = std::filesystem::weakly_canonical(hostPath, ec).string();
      AddResult added;
      library.AddFile(FileFacts{ec ? hostPath : kept, bytes.size(), 0}, bytes, found, added, error);
    }
  }
}
