// Whole files in and out of the FileBuffer (model/memory_image.h), in records
// of 128 bytes, every step checked by CheckDiskError.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint16_t kFileBufferRecords = 144;

// Reads every whole record of the file into the FileBuffer from its start.
// Afterwards DiskErrorFlag is 1 when any step failed (each failure has been
// reported in turn) or when the file holds more records than the buffer:
// such a file is refused before anything is read, with "FILE TOO LONG !".
void ReadFileWhole(std::string_view name);

// Creates the file, or writes it anew, from the first `count` records of the
// FileBuffer. A failed create stops before anything is written; a failed
// write or close is reported and the old file, if any, stays as it was.
// DiskErrorFlag is 1 when any step failed.
void WriteFileRecords(std::string_view name, uint16_t count);

// Every byte of the FileBuffer := value.
void FillFileBuffer(uint8_t value);
