// The timbres of files of exclusive messages, for the library.
#include "files/file_timbres.h"
#include "syx/library_cli_parts.h"
#include "syx/syx_cli.h"

bool ExclusiveFileTimbres(const std::string& path, std::span<const uint8_t> bytes,
                          std::vector<TimbreAt>& found, std::string& error) {
  SyxOutcome outcome;
  const std::vector<uint8_t> input(bytes.begin(), bytes.end());
  if (!ImportInput(path, input, {SyxFileKind::Bank, 0}, outcome, error)) return false;
  found.clear();
  if (outcome.file.empty()) return true;
  return BankFileTimbres(outcome.file, found) == LayoutCheck::kGood;
}
