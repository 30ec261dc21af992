// Reading and writing whole files through the FileBuffer.
#include "files/file_records.h"

#include <algorithm>

#include "files/disk_errors.h"
#include "model/memory_image.h"
#include "platform/pc.h"

static_assert(kFileBufferRecords * pc::kRecordBytes == kFileBufferBytes);

namespace {

constexpr const char* kTooLongText = "FILE TOO LONG !";

// A check of its own for each step; `failed` remembers any failure, so that
// a failed step followed by a clean close still counts as a failure.
void Check(bool& failed) {
  CheckDiskError();
  failed = failed || filesState.DiskErrorFlag;
}

}  // namespace

void FillFileBuffer(uint8_t value) {
  std::fill(std::begin(modelState.FileBuffer), std::end(modelState.FileBuffer), value);
}

void ReadFileWhole(std::string_view name) {
  bool failed = false;
  pc::RecordFile file;
  pc::Assign(file, name);
  pc::Reset(file);
  const int32_t count = pc::FileSize(file);
  Check(failed);
  if (!failed && count > kFileBufferRecords) {
    pc::Close(file);
    pc::IoResult();
    ReportError(kTooLongText);
    filesState.DiskErrorFlag = 1;
    return;
  }
  pc::BlockRead(file, modelState.FileBuffer, static_cast<uint16_t>(std::max(count, 0)));
  Check(failed);
  pc::Close(file);
  Check(failed);
  filesState.DiskErrorFlag = failed;
}

void WriteFileRecords(std::string_view name, uint16_t count) {
  bool failed = false;
  pc::RecordFile file;
  pc::Assign(file, name);
  Check(failed);
  pc::Rewrite(file);
  Check(failed);
  if (failed) return;
  pc::BlockWrite(file, modelState.FileBuffer, std::min(count, kFileBufferRecords));
  Check(failed);
  pc::Close(file);
  Check(failed);
  filesState.DiskErrorFlag = failed;
}
