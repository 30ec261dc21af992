// The file dialogs.
#include "files/file_dialogs.h"

#include <algorithm>
#include <span>
#include <string>

#include "editing/pages.h"
#include "files/directory.h"
#include "files/disk_errors.h"
#include "files/file_layouts.h"
#include "files/file_records.h"
#include "input/command_wait.h"
#include "model/memory_image.h"
#include "model/unsaved_work.h"
#include "platform/dos/key_codes.h"
#include "platform/pc.h"
#include "screen/message_line.h"
#include "toolkit/toolkit.h"

namespace {

// Where the dialogs put their name entry and their directory windows.
constexpr int16_t kEntryColumn = 66, kEntryRow = 22;
struct ListingPlace {
  int16_t left, top, right, bottom, first;  // text columns and rows
  const char* extension;
};
constexpr ListingPlace kBankListing = {38, 1, 77, 18, 39, "BNK"};
constexpr ListingPlace kSystemListing = {37, 1, 78, 19, 38, "MTS"};

constexpr uint8_t kSystemFill = 0xFF;  // record places behind the end of an .MTS
constexpr uint16_t kBankFileRecords = kBankFileBytes / pc::kRecordBytes;

void ShowListing(const ListingPlace& p) {
  DirectoryListing(p.left, RowY(p.top), p.right, RowY(p.bottom), p.first, p.extension);
}

std::span<const uint8_t> FileBufferBytes() {
  return std::span<const uint8_t>(modelState.FileBuffer, kFileBufferBytes);
}

// The file's bytes into the FileBuffer, as the dialogs' save writes them.
uint16_t PutInFileBuffer(const std::vector<uint8_t>& bytes) {
  std::copy(bytes.begin(), bytes.end(), modelState.FileBuffer);
  return static_cast<uint16_t>(bytes.size() / pc::kRecordBytes);
}

// A file the layout refused: reported like a disk error, and counted as one.
// A set-up with more partial reserves than the module has is a damaged file.
bool Accepted(LayoutCheck check) {
  if (check == LayoutCheck::kGood) return true;
  ReportError(check == LayoutCheck::kTooLong ? "FILE TOO LONG !" : "FILE IS DAMAGED !");
  filesState.DiskErrorFlag = 1;
  return false;
}

// Asks for a name; empty after Esc or Enter alone.
std::string AskName() {
  std::string name;
  FileNameEntry(name, kEntryColumn, kEntryRow);
  return name;
}

std::string BankDigit() {
  return std::to_string(modelState.CurrentBank);
}

// The dialog's prompt, again after each directory listing (D), until the
// other command key: false on Esc.
bool Command(std::string_view prompt, std::string_view keys, const ListingPlace& listing) {
  for (;;) {
    uint8_t choice = 0;
    PromptChoice(prompt, keys, choice);
    if (choice == keys::kEsc) return false;
    if (choice != 'D') return true;
    ShowListing(listing);
  }
}

// The name of a file to load, or empty after an empty name or a file that
// cannot be opened (told as missing).
std::string ExistingName(std::string_view extension) {
  const std::string name = AskName();
  if (name.empty()) return name;
  const std::string file = name + std::string(extension);
  if (FileExists(file)) return name;
  ReportError(file + " Does Not Exist !");
  return "";
}

}  // namespace

void LoadBankDialog() {
  while (Command("Disk Load : <D>ir,  <L>oad,  <Esc>", "DL\x1B", kBankListing)) {
    ShowMessage("LOAD BANK " + BankDigit());
    const std::string name = ExistingName(".BNK");
    if (name.empty()) continue;
    ShowMessage(name + ".BNK   Loading From Disk");
    if (!LoadBankFile(name + ".BNK", modelState.CurrentBank)) return;
    filesState.BankLoaded = 1;
    modelState.image.bankFileName[modelState.CurrentBank - 1].assign(name);
    return;
  }
}

void SaveBankDialog() {
  FillFileBuffer(kEmptySlotByte);
  while (Command("Disk Save : <D>ir,  <S>ave,  <Esc>", "DS\x1B", kBankListing)) {
    ShowMessage("SAVE BANK " + BankDigit());
    const std::string name = AskName();
    if (name.empty()) continue;
    ShowMessage(" " + name + ".BNK     Saving to disk");
    PutInFileBuffer(BankFileBytes(StoreBank(modelState.CurrentBank)));
    WriteFileRecords(name + ".BNK", kBankFileRecords);
    // The bank takes the name only of a file that now holds it whole: after
    // "DRIVE NOT READY !" it still carries the name it was loaded or saved as.
    if (!filesState.DiskErrorFlag) {
      modelState.image.bankFileName[modelState.CurrentBank - 1].assign(name);
      KeepBank(modelState.CurrentBank);
    }
    ShowBankName();
    return;
  }
}

void LoadSystemDialog() {
  modelState.SystemLoaded = 0;
  while (Command("Load System : <D>ir,  <L>oad,  <Esc>", "DL\x1B", kSystemListing)) {
    ShowMessage("LOAD SYSTEM ");
    FillFileBuffer(kEmptySlotByte);
    const std::string name = ExistingName(".MTS");
    if (name.empty()) continue;
    ShowMessage(name + ".MTS   Loading From Disk");
    if (!LoadSystemFile(name + ".MTS")) return;
    modelState.image.systemFileName.assign(name);
    modelState.SystemLoaded = 1;
    modelState.BankViewsStale = 1;
    return;
  }
}

void SaveSystemDialog() {
  FillFileBuffer(kEmptySlotByte);
  while (Command("Save System : <D>ir,  <S>ave,  <Esc>", "DS\x1B", kSystemListing)) {
    ShowMessage("SAVE SYSTEM ");
    const std::string name = AskName();
    if (name.empty()) continue;
    ShowMessage(name + ".MTS  Saving to disk");
    FillFileBuffer(kEmptySlotByte);
    const uint16_t records = PutInFileBuffer(SystemFileBytes(modelState.image, StoreBank(2)));
    WriteFileRecords(name + ".MTS", records);
    if (!filesState.DiskErrorFlag) {
      modelState.image.systemFileName.assign(name);
      KeepSetUp();
      KeepBank(2);
    }
    return;
  }
}

bool LoadBankFile(std::string_view file, uint8_t bank) {
  FillFileBuffer(kEmptySlotByte);  // slots behind the end of a short file read as unused
  ReadFileWhole(file);
  if (filesState.DiskErrorFlag || !Accepted(BankFromFileBytes(FileBufferBytes(), StoreBank(bank))))
    return false;
  KeepBank(bank);
  return true;
}

bool LoadSystemFile(std::string_view file) {
  FillFileBuffer(kSystemFill);
  ReadFileWhole(file);
  if (filesState.DiskErrorFlag ||
      !Accepted(SystemFromFileBytes(FileBufferBytes(), modelState.image, StoreBank(2))))
    return false;
  KeepSetUp();
  KeepBank(2);
  return true;
}

void LoadInitialBank() {
  ShowMessage("Initializing Librarian ....");
  if (!LoadBankFile("INITBANK.BNK", 1)) return;
  modelState.CurrentBank = 1;
  filesState.BankLoaded = 1;
  modelState.image.bankFileName[0].assign("INITBANK");
}
