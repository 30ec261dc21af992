// The file dialogs end to end: keys typed by a script, files on the PC's
// disk, the image and the message line afterwards.
#include "files/file_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "editing/pages.h"
#include "files/file_layouts.h"
#include "files/file_records.h"
#include "input/command_wait.h"
#include "tests/editing/golden_harness.h"
#include "tests/files/files_harness.h"

namespace {

using filestest::Beeps;
using filestest::Disk;
using filestest::FillBank;
using filestest::MessageLineShows;
using filestest::Pattern;
using filestest::RunOnDisk;
using filestest::TextAt;

// The text at a text cell of a screenshot the script took: the picture is
// put on the (idle) display and read as the screen is read.
std::string ScreenshotTextAt(const std::filesystem::path& png, int column, int row, int length) {
  // The picture replaces what the display held, so call this only after the run, when everything
  // wanted from the live screen has been read.
  const golden::Picture picture = golden::LoadPng(png.string());
  // A missing picture comes back as a text with its path, so the caller's comparison fails and
  // says which screenshot was not taken.
  if (picture.rgb.empty()) return "(no screenshot " + png.string() + ")";
  pc::Display& d = pc::TheDisplay();
  d.width = picture.width;
  d.height = picture.height;
  d.pixels.assign(picture.rgb.size(), 0);
  // TextAt needs only lit and unlit pixels: black becomes 0 and every other colour 1.
  for (size_t i = 0; i < d.pixels.size(); ++i) d.pixels[i] = picture.rgb[i] != 0;
  return TextAt(column, row, length);
}

// Compares all 256 bytes of each slot, header bytes included. The store counts slots from 1 and
// the snapshot from 0, hence s - 1.
bool SameSlots(uint8_t bank, const std::vector<TimbreSlot>& before) {
  for (int s = 1; s <= kSlotsPerBank; ++s)
    for (int i = 0; i < kSlotBytes; ++i)
      if (StoreSlot(bank, static_cast<uint8_t>(s))[i] != before[s - 1][i]) return false;
  return true;
}
// Copies the bank's slots out of the store, so that the snapshot keeps its bytes when a later load
// writes to the bank.
std::vector<TimbreSlot> Slots(uint8_t bank) {
  const BankSlots slots = StoreBank(bank);
  return std::vector<TimbreSlot>(slots.begin(), slots.end());
}

// The script serves two dialogs in one run: S, a name and Enter for the save, then L and the same
// name for the load. The longer wait between them gives the save time to finish and the second
// dialog time to open before its key arrives.
TEST(BankDialogs, Bank1SavedAndLoadedIntoBank2KeepsBank2sHeaderBytes) {
  Disk disk;
  bool bytesAsSaved = false, headersKept = false;
  std::string names[2];
  uint8_t loaded = 0;
  const auto run = RunOnDisk(disk,
                             "wait 100\nkey S\nwait 100\ntype my-bank\nkey Enter\n"
                             "wait 500\nkey L\nwait 100\ntype my-bank\nkey Enter\n",
                             [&] {
                               // The banks get different patterns, so each byte of bank 2 tells
                               // afterwards whether it came from the file or was there before.
                               FillBank(1, 1);
                               FillBank(2, 2);
                               modelState.CurrentBank = 1;
                               SaveBankDialog();
                               modelState.CurrentBank = 2;
                               LoadBankDialog();
                               // Both start true and are narrowed byte by byte; a single wrong
                               // byte in any of the 64 slots turns its flag false for good.
                               bytesAsSaved = headersKept = true;
                               for (int s = 1; s <= kSlotsPerBank; ++s)
                                 for (int i = 0; i < kSlotBytes; ++i) {
                                   const uint8_t got = StoreSlot(2, static_cast<uint8_t>(s))[i];
                                   // Only bytes 8 to 254, the timbre and its checksum, travel
                                   // through a bank file. Bytes 0 to 7 and byte 255 are not in it
                                   // and must still be bank 2's.
                                   if (i >= 8 && i <= 254)
                                     bytesAsSaved = bytesAsSaved && got == Pattern(1, s, i);
                                   else
                                     headersKept = headersKept && got == Pattern(2, s, i);
                                 }
                               // The names are indexed from 0, so entry 0 belongs to bank 1, named
                               // by the save, and entry 1 to bank 2, named by the load.
                               names[0] = modelState.image.bankFileName[0].text();
                               names[1] = modelState.image.bankFileName[1].text();
                               loaded = filesState.BankLoaded;
                             });
  EXPECT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"MY-BANK.BNK"});
  EXPECT_EQ(disk.Read("MY-BANK.BNK").size(), 16384u);
  EXPECT_TRUE(bytesAsSaved);
  EXPECT_TRUE(headersKept);
  EXPECT_EQ(names[0], "MY-BANK");
  EXPECT_EQ(names[1], "MY-BANK");
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(Beeps(run), 0u);
}

TEST(BankDialogs, AShortBankLeavesTheSlotsBehindItsEndUnused) {
  Disk disk;
  std::vector<uint8_t> file(10 * 256 + 128);  // slots 1..10 and half of 11
  // The remainder is at most 60h, so every byte is a 7-bit data byte and none equals 7Fh, the
  // value that marks an unused slot.
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i % 0x61);
  disk.Write("SHORT.BNK", file);
  std::vector<uint8_t> unusedFrom11;
  uint8_t slot10Last = 0, slot11Half = 0, slot11Rest = 0;
  RunOnDisk(disk, "wait 100\nkey L\nwait 100\ntype short\nkey Enter\n", [&] {
    FillBank(1, 3);
    LoadBankDialog();
    // Slot byte 254 is the last one taken from the file: 8 header bytes plus record offset 246.
    // For slot 10 that is file byte 9 * 256 + 246 = 2550.
    slot10Last = StoreSlot(1, 10)[254];
    // The file's last byte, 2687, is offset 127 of slot 11's record and lands in slot byte 135.
    // Byte 136 is the first one without file data and must be 7Fh.
    slot11Half = StoreSlot(1, 11)[8 + 127];
    slot11Rest = StoreSlot(1, 11)[8 + 128];
    // Byte 9 is the one that tells whether a slot is in use. Slots 12 to 64 are 53 slots, the
    // count expected below.
    for (int s = 12; s <= kSlotsPerBank; ++s)
      unusedFrom11.push_back(StoreSlot(1, static_cast<uint8_t>(s))[9]);
  });
  EXPECT_EQ(slot10Last, file[9 * 256 + 246]);
  EXPECT_EQ(slot11Half, file[10 * 256 + 127]);
  EXPECT_EQ(slot11Rest, 0x7F);
  EXPECT_EQ(unusedFrom11, std::vector<uint8_t>(53, 0x7F));
}

// A missing file is told with its name, held two seconds, and the prompt
// comes back; Esc then leaves the dialog.
TEST(FileDialogs, AMissingFileIsToldAndThePromptComesBack) {
  struct Case {
    const char* what;
    void (*dialog)();
    const char* message;
  };
  const Case cases[] = {
      {"bank", LoadBankDialog, "NONE.BNK Does Not Exist !"},
      {"system", LoadSystemDialog, "NONE.MTS Does Not Exist !"},
  };
  for (const Case& c : cases) {
    Disk disk;
    // The message is gone again when the dialog returns, so the script must photograph it while it
    // is held; this directory takes the picture.
    std::filesystem::create_directory(disk.path() / "shots");
    std::filesystem::create_directory(disk.path() / "NONE.BNK");  // a directory is no file
    bool prompt = false;
    // The screenshot is taken one second after Enter, in the middle of the two-second hold.
    // Another two seconds pass before Esc, so that the key meets the prompt and not the message.
    const auto run = RunOnDisk(disk,
                               "wait 100\nkey L\nwait 100\ntype none\nkey Enter\nwait "
                               "1000\nscreenshot missing\nwait 2000\nkey Esc\n",
                               [&] {
                                 c.dialog();
                                 // The prompt is read as soon as the dialog has returned, before
                                 // the screenshot is loaded over the display. The std::string
                                 // makes the comparison one of text and not of pointers.
                                 prompt =
                                     MessageLineShows(c.what == std::string("bank")
                                                          ? "Disk Load : <D>ir,  <L>oad,  <Esc>"
                                                          : "Load System : <D>ir,  <L>oad,  <Esc>");
                               },
                               "vga", {"--screens", (disk.path() / "shots").string()});
    EXPECT_EQ(run.code, 0) << c.what;
    EXPECT_EQ(Beeps(run), 1u) << c.what;
    EXPECT_TRUE(prompt) << c.what;
    // Both messages are 25 characters long, from NONE to the exclamation mark, so the whole text
    // is compared.
    EXPECT_EQ(ScreenshotTextAt(disk.path() / "shots" / "missing.png", 39, 22, 25), c.message)
        << c.what;
  }
}

// Four dialogs run in the order of the script: save EMPTY, save SET, load SET, load EMPTY. The
// calls in the body must keep that order, or the keys reach the wrong dialog.
TEST(SystemDialogs, TimbresOfSlots3And60ComeBackToTheirSlots) {
  Disk disk;
  bool sameSetUp = false, slotsBack = false, othersUnused = false, emptyUnused = false;
  std::string name;
  uint8_t loaded = 0;
  const auto run = RunOnDisk(
      disk,
      "wait 100\nkey S\nwait 100\ntype empty\nkey Enter\n"
      "wait 500\nkey S\nwait 100\ntype set\nkey Enter\n"
      "wait 500\nkey L\nwait 100\ntype set\nkey Enter\n"
      "wait 500\nkey L\nwait 100\ntype empty\nkey Enter\n",
      [&] {
        ResetToDefaults();
        SaveSystemDialog();  // bank 2 empty
        for (uint8_t s : {3, 60})
          for (int i = 0; i < kSlotBytes; ++i) StoreSlot(2, s)[i] = Pattern(4, s, i);
        // The expected bytes are built straight from memory before the save, so the load is
        // checked against the set-up itself and not against the file on the disk.
        const std::vector<uint8_t> saved = SystemFileBytes(modelState.image, StoreBank(2));
        SaveSystemDialog();
        // A patch, the master tune and all of bank 2 are changed after the save; a load that
        // skipped one of these parts would leave the change standing.
        modelState.image.patchMemory[5].timbreNumber = 9;
        modelState.image.systemArea.masterTune = 0;
        FillBank(2, 5);
        LoadSystemDialog();
        // Comparing file bytes works although the load makes byte 0 of a slot F0h: in a record
        // that byte holds the slot number, so the change does not appear in them.
        sameSetUp = SystemFileBytes(modelState.image, StoreBank(2)) == saved;
        slotsBack = StoreSlot(2, 3)[0] == 0xF0 && StoreSlot(2, 60)[0] == 0xF0 &&
                    StoreSlot(2, 60)[255] == Pattern(4, 60, 255);
        othersUnused = true;
        // FillBank had put a timbre in every slot, so the 62 slots the file does not name count as
        // unused only if the load cleared them.
        for (int s = 1; s <= kSlotsPerBank; ++s)
          if (s != 3 && s != 60)
            othersUnused = othersUnused && !SlotInUse(2, static_cast<uint8_t>(s));
        // The name and the flag are taken before the next load, which brings in a file of another
        // name.
        name = modelState.image.systemFileName.text();
        loaded = modelState.SystemLoaded;
        // The file without timbre records must clear slots 3 and 60 as well, which the load before
        // had just filled.
        LoadSystemDialog();
        emptyUnused = true;
        for (int s = 1; s <= kSlotsPerBank; ++s)
          emptyUnused = emptyUnused && !SlotInUse(2, static_cast<uint8_t>(s));
      });
  EXPECT_EQ(run.code, 0) << run.LogText();
  // The header alone is 1536 bytes. Each timbre adds a record of 256, so the two slots make 2048.
  EXPECT_EQ(disk.Read("EMPTY.MTS").size(), 1536u);
  EXPECT_EQ(disk.Read("SET.MTS").size(), 2048u);
  EXPECT_TRUE(sameSetUp);
  EXPECT_TRUE(slotsBack);
  EXPECT_TRUE(othersUnused);
  EXPECT_TRUE(emptyUnused);
  EXPECT_EQ(name, "SET");
  EXPECT_EQ(loaded, 1);
}

TEST(FileDialogs, AnEmptyNameOrEscGoesBackToThePrompt) {
  Disk disk;
  uint8_t systemLoaded = 1;
  // The first L is answered with Enter alone, the second with a name given up by Esc. Each time
  // the prompt must be back to take the next key; the last Esc leaves the dialog.
  const auto run = RunOnDisk(disk,
                             "wait 100\nkey L\nwait 100\nkey Enter\nwait 100\nkey L\nwait 100\n"
                             "type abc\nkey Esc\nwait 100\nkey Esc\n",
                             [&] {
                               // The flag is set first so that its clearing shows, even though no
                               // file is loaded in this run.
                               modelState.SystemLoaded = 1;
                               LoadSystemDialog();
                               systemLoaded = modelState.SystemLoaded;
                             });
  EXPECT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(systemLoaded, 0) << "cleared when the dialog opens";
  EXPECT_EQ(Beeps(run), 0u) << run.LogText();
}

// Files the loads refuse: the message stays on the line and nothing changes.
TEST(FileDialogs, DamagedAndOversizeFilesChangeNothing) {
  std::vector<uint8_t> damagedBank(16384, 0x20);
  // This is byte 100 of slot 8's record, inside the timbre. 80h has the top bit set and so is no
  // data byte.
  damagedBank[256 * 7 + 100] = 0x80;
  std::vector<uint8_t> damagedSystem(1536 + 256, 0x10);
  damagedSystem[1536] = 5;
  damagedSystem[1536 + 9] = 0x20;
  damagedSystem[1536 + 40] = 0xF7;
  // Every byte a data byte, but the partial reserves add up to 33: the
  // built-in 3 10 6 4 3 0 0 0 6 with part 1's one higher.
  std::vector<uint8_t> greedySystem(1536, 0x01);
  const uint8_t reserves33[] = {4, 10, 6, 4, 3, 0, 0, 0, 6};
  // The system area starts at file byte 256 and the reserves four bytes into it, so the nine
  // values cover file bytes 260 to 268.
  std::copy(std::begin(reserves33), std::end(reserves33), greedySystem.begin() + 256 + 4);
  struct Case {
    const char* what;
    const char* file;
    std::vector<uint8_t> bytes;
    bool system;
    const char* message;
  };
  // The dialogs have one text for a bad byte and for reserves that ask for too many partials. The
  // oversize files have 18560 bytes, one record of 128 more than the buffer holds.
  const Case cases[] = {
      {"damaged bank", "BAD.BNK", damagedBank, false, "FILE IS DAMAGED !"},
      {"oversize bank", "BAD.BNK", std::vector<uint8_t>(145 * 128, 0x20), false, "FILE TOO LONG !"},
      {"damaged system", "BAD.MTS", damagedSystem, true, "FILE IS DAMAGED !"},
      {"33 partials reserved", "BAD.MTS", greedySystem, true, "FILE IS DAMAGED !"},
      {"oversize system", "BAD.MTS", std::vector<uint8_t>(145 * 128, 0x10), true,
       "FILE TOO LONG !"},
  };
  for (const Case& c : cases) {
    Disk disk;
    disk.Write(c.file, c.bytes);
    bool unchanged = false, shown = false;
    uint8_t loaded = 1;
    std::string name;
    // No Esc follows the name: unlike a missing file, a refused one ends the dialog by itself and
    // leaves its message standing.
    const auto run = RunOnDisk(disk, "wait 100\nkey L\nwait 100\ntype bad\nkey Enter\n", [&] {
      ResetToDefaults();
      FillBank(1, 6);
      FillBank(2, 7);
      const std::vector<TimbreSlot> bank1 = Slots(1), bank2 = Slots(2);
      const std::vector<uint8_t> setUp = SystemFileBytes(modelState.image, StoreBank(2));
      // The bank gets a name of its own to keep. The set-up already has one from ResetToDefaults,
      // DEFAULT, which is expected below.
      modelState.image.bankFileName[0].assign("KEPT");
      if (c.system) {
        LoadSystemDialog();
        loaded = modelState.SystemLoaded;
        name = modelState.image.systemFileName.text();
      } else {
        LoadBankDialog();
        loaded = filesState.BankLoaded;
        name = modelState.image.bankFileName[0].text();
      }
      shown = MessageLineShows(c.message);
      // Both banks are compared in every case, because a bank load writes to bank 1 here and a
      // system load to bank 2.
      unchanged = SameSlots(1, bank1) && SameSlots(2, bank2) &&
                  SystemFileBytes(modelState.image, StoreBank(2)) == setUp;
    });
    EXPECT_EQ(run.code, 0) << c.what;
    EXPECT_TRUE(shown) << c.what;
    EXPECT_TRUE(unchanged) << c.what;
    EXPECT_EQ(loaded, 0) << c.what;
    EXPECT_EQ(name, c.system ? "DEFAULT" : "KEPT") << c.what;
  }
}

TEST(BankDialogs, ASaveOnAFullDiskLeavesTheOldFile) {
  Disk disk;
  const std::vector<uint8_t> old(16384, 0x33);
  disk.Write("SONG.BNK", old);
  bool shown = false;
  const auto run = RunOnDisk(disk, "wait 100\nkey S\nwait 100\ntype song\nkey Enter\n", [&] {
    FillBank(1, 8);
    // A bank file needs 16384 bytes, so the room runs out about half way. The limit is set after
    // the old file has been stored.
    pc::TheMachine().diskFreeBytes = 8000;
    SaveBankDialog();
    shown = MessageLineShows("DISK WRITE ERROR ! ( Disk Full ?)");
  });
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Beeps(run), 1u);
  EXPECT_EQ(disk.Read("SONG.BNK"), old);
  EXPECT_EQ(disk.Names(), std::vector<std::string>{"SONG.BNK"});
}

// A save that did not write its file whole leaves the bank or the set-up with
// the name it had; only a written file gives its name.
TEST(FileDialogs, OnlyAWrittenFileGivesItsName) {
  struct Case {
    const char* what;
    bool system;
    const char* typed;
    uint32_t freeBytes;   // 0: the disk's room is not limited
    const char* message;  // nullptr: the save succeeds
    const char* name;
  };
  // Each kind of save is tried three ways: the file cannot be created, it runs out of room, or it
  // is written. A system file is at least 1536 bytes long, so 700 free bytes are too few for its
  // header.
  const Case cases[] = {
      {"bank to drive A:", false, "a:x", 0, "DRIVE NOT READY !", "KEPT"},
      {"bank on a full disk", false, "song", 8000, "DISK WRITE ERROR ! ( Disk Full ?)", "KEPT"},
      {"bank written", false, "song", 0, nullptr, "SONG"},
      {"set-up to drive A:", true, "a:x", 0, "DRIVE NOT READY !", "KEPT"},
      {"set-up on a full disk", true, "song", 700, "DISK WRITE ERROR ! ( Disk Full ?)", "KEPT"},
      {"set-up written", true, "song", 0, nullptr, "SONG"},
  };
  for (const Case& c : cases) {
    Disk disk;
    bool shown = false;
    std::string name;
    const auto run = RunOnDisk(
        disk, std::string("wait 100\nkey S\nwait 100\ntype ") + c.typed + "\nkey Enter\n", [&] {
          FillBank(1, 8);
          modelState.CurrentBank = 1;
          modelState.image.bankFileName[0].assign("KEPT");
          modelState.image.systemFileName.assign("KEPT");
          // A 0 in the table leaves the machine's limit as it is; it must not be passed on, where
          // it would mean a full disk.
          if (c.freeBytes) pc::TheMachine().diskFreeBytes = c.freeBytes;
          if (c.system) {
            SaveSystemDialog();
            name = modelState.image.systemFileName.text();
          } else {
            SaveBankDialog();
            name = modelState.image.bankFileName[0].text();
          }
          // Without an expected message there is nothing to look for, and the null pointer must
          // not reach MessageLineShows; the beep count covers that case.
          shown = !c.message || MessageLineShows(c.message);
        });
    EXPECT_EQ(run.code, 0) << c.what;
    EXPECT_TRUE(shown) << c.what;
    EXPECT_EQ(name, c.name) << c.what;
    EXPECT_EQ(Beeps(run), c.message ? 1u : 0u) << c.what << "\n" << run.LogText();
  }
}

TEST(InitialBank, AShortFileFillsTheRestOfBank1WithUnusedSlots) {
  Disk disk;
  // The file holds slots 1 and 2 only, so from slot 3 on the bank must get 7Fh, neither the old
  // pattern nor the 11h waiting in the buffer.
  disk.Write("INITBANK.BNK", std::vector<uint8_t>(2 * 256, 0x41));
  bool rest = false;
  uint8_t bank = 0, loaded = 0, flag = 1;
  std::string name;
  RunOnDisk(disk, "", [&] {
    FillBank(1, 9);
    // Bank 2 is made current to show that the initial load always goes to bank 1 and makes it the
    // current one.
    modelState.CurrentBank = 2;
    FillFileBuffer(0x11);  // what an earlier file left in the buffer
    LoadInitialBank();
    rest = true;
    for (int s = 3; s <= kSlotsPerBank; ++s)
      for (int i = 8; i <= 254; ++i)
        rest = rest && StoreSlot(1, static_cast<uint8_t>(s))[i] == 0x7F;
    bank = modelState.CurrentBank;
    loaded = filesState.BankLoaded;
    flag = filesState.DiskErrorFlag;
    name = modelState.image.bankFileName[0].text();
  });
  EXPECT_TRUE(rest);
  EXPECT_EQ(bank, 1);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(name, "INITBANK");
}

TEST(InitialBank, AMissingFileLeavesTheFlagForTheCaller) {
  Disk disk;
  bool unchanged = false;
  uint8_t flag = 0, loaded = 1;
  const auto run = RunOnDisk(disk, "", [&] {
    // Bank 1 is filled so that a load which cleared the slots before finding the file missing
    // would be noticed.
    FillBank(1, 10);
    const std::vector<TimbreSlot> before = Slots(1);
    LoadInitialBank();
    unchanged = SameSlots(1, before);
    flag = filesState.DiskErrorFlag;
    loaded = filesState.BankLoaded;
  });
  EXPECT_TRUE(unchanged);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(Beeps(run), 3u) << "not found, then not open twice";
}

// The shipped disk's INITBANK.BNK is what the bank save writes for a bank
// of 64 unused slots. TIMBRIST_UPDATE_DISK=1 writes it so.
TEST(InitialBank, TheShippedFileIsAnEmptyBankAsTheSaveWritesIt) {
  Disk disk;
  // Nothing is put in the bank before the save: it is written as the run starts out, with all
  // slots unused.
  RunOnDisk(disk, "wait 100\nkey S\nwait 100\ntype initbank\nkey Enter\n",
            [&] { SaveBankDialog(); });
  const std::string path = std::string(TIMBRIST_TEST_DATA) + "/../../disk/INITBANK.BNK";
  // With the variable set the file is replaced before it is read, so the comparison below then
  // passes on the new copy.
  if (std::getenv("TIMBRIST_UPDATE_DISK"))
    std::filesystem::copy_file(disk.path() / "INITBANK.BNK", path,
                               std::filesystem::copy_options::overwrite_existing);
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector here and fails the comparison.
  const std::vector<uint8_t> shipped(std::istreambuf_iterator<char>(in), {});
  ASSERT_EQ(disk.Read("INITBANK.BNK").size(), 16384u);
  // The vectors are compared inside EXPECT_TRUE, so a difference prints the file's name and not
  // 16384 bytes.
  EXPECT_TRUE(shipped == disk.Read("INITBANK.BNK")) << "disk/INITBANK.BNK";
}

// The directory window and the name entry as the dialogs show them, for
// looking at: the PNGs go to $TIMBRIST_PAGES_DIR when it is set.
TEST(FileDialogs, Screens) {
  for (const std::string adapter : {"vga", "cga"}) {
    Disk disk;
    for (const char* name :
         {"SONG.BNK", "ORGANS.BNK", "init.bnk", "STRINGS.BNK", "PADS-2.BNK", "A:B.BNK"})
      if (std::string(name).find(':') == std::string::npos) disk.Write(name, {});
    std::filesystem::create_directory(disk.path() / "OLD.BNK");
    const char* env = std::getenv("TIMBRIST_PAGES_DIR");
    // Without the variable the pictures go into the test's own disk directory.
    const std::string shots = env ? env : (disk.path() / "shots").string();
    std::string listed;
    // The name is left half typed for the second picture. The first Esc gives it up and returns to
    // the prompt, the second leaves the dialog.
    const auto run = RunOnDisk(disk,
                               "wait 100\nkey D\nwait 300\nscreenshot files-" + adapter +
                                   "-directory\nkey L\nwait 100\n"
                                   "type my-ban\nwait 300\nscreenshot files-" +
                                   adapter + "-name-entry\nkey Esc\nwait 100\nkey Esc\n",
                               [&] {
                                 ShowTimbresPage();
                                 LoadBankDialog();
                                 // Names stand ten columns apart, so 38 characters take in the
                                 // first row of four: three full columns and eight more. They come
                                 // sorted, in capitals and without their extension, so init.bnk is
                                 // listed first as INIT.
                                 listed = TextAt(39, 3, 38);
                               },
                               adapter, {"--screens", shots});
    EXPECT_EQ(run.code, 0) << adapter;
    EXPECT_EQ(listed, "INIT      OLD       ORGANS    PADS-2  ") << adapter << ": the folder too";
  }
}

}  // namespace
