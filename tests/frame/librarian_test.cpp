// The timbre librarian: the bank view, copy and release, the insert question,
// audition, and the TIMBRE menu's keys that drive them, against the screen,
// the store and what the simulated module received.
#include "frame/librarian.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editing/system_editors.h"
#include "frame/menus.h"
#include "midi/exclusive.h"
#include "model/addresses.h"
#include "model/memory_image.h"
#include "screen/saved_areas.h"
#include "tests/editing/system_editors_harness.h"

namespace {

using sysedtest::NameMemorySlot;
using sysedtest::RunOnSystemScreen;
using sysedtest::Sent;
using sysedtest::TextAt;

// Slot `slot` of `bank` in use, named `name`, its other timbre bytes a
// pattern of the slot's own (so that a sent timbre tells where it came from).
void FillSlot(uint8_t bank, uint8_t slot, const std::string& name) {
  TimbreSlot& s = StoreSlot(bank, slot);
  for (int i = 0; i < kSlotBytes; ++i) s[i] = static_cast<uint8_t>((slot + i) & 0x3F);
  for (size_t i = 0; i < 10; ++i)
    s.timbre.common.name[i] = static_cast<uint8_t>(i < name.size() ? name[i] : ' ');
}

// The timbre bytes of a slot as a data set to `to`.
std::string TimbreSent(const TimbreSlot& slot, MtAddress to) {
  miditest::Bytes timbre;
  for (int i = 0; i < kTimbreBytes; ++i) timbre.push_back(slot[kSlotTimbreByte + i]);
  return edtest::Dt1Text(to.area, to.offset, timbre);
}

// The text of an entry of the bank view: bank b, row r.
std::string EntryText(int bank, int row) {
  return TextAt(20 * bank + 21, row, 14);
}

// The timbres page shown as the TIMBRE menu shows it, both views drawn.
void ShowBothViews() {
  ShowTimbresPage();
  for (uint8_t bank = 2; bank >= 1; --bank) {
    modelState.CurrentBank = bank;
    DrawBankView();
  }
}

TEST(Librarian, TheSlotUnderTheCursorAndTheEntriesItShows) {
  struct Case {
    uint8_t bank, page, row;
    uint16_t slot;
    const char* entry;
  };
  const Case cases[] = {
      {1, 2, 5, 35, "35. ----------"},  // an empty slot: its number and ten dashes
      {1, 0, 3, 1, " 1. Organ 1   "},
      {2, 3, 18, 64, "64. Last One  "},
  };
  for (const Case& c : cases) {
    std::string entry;
    uint16_t slot = 0;
    const auto run = RunOnSystemScreen("vga", "", [&] {
      FillSlot(1, 1, "Organ 1");
      FillSlot(2, 64, "Last One");
      ShowTimbresPage();
      modelState.CurrentBank = c.bank;
      modelState.BankPage[c.bank - 1] = c.page;
      librarianState.BankRow = c.row;
      DrawBankView();
      slot = modelState.CurrentSlot;
      entry = EntryText(c.bank, c.row);
    });
    SCOPED_TRACE("bank " + std::to_string(c.bank) + " page " + std::to_string(c.page) + " row " +
                 std::to_string(c.row));
    ASSERT_EQ(run.code, 0) << run.LogText();
    EXPECT_EQ(slot, c.slot);
    EXPECT_EQ(entry, c.entry);
  }
}

// Ins, Ins inserts the copy into the slot under the cursor, the whole slot;
// bank 2 is the module's timbre memory and gets it too, bank 1 sends nothing.
TEST(Librarian, InsertingIntoBank2SendsTheSlotToTimbreMemoryAndIntoBank1Nothing) {
  struct Case {
    const char* moveToTarget;  // from bank 1 row 3 (slot 1, the copied one)
    uint8_t bank, slot;
  };
  const Case cases[] = {
      {"key Right\nwait 100\nkey Down\nwait 100\nkey Down\n", 2, 3},
      {"key PgDn\nwait 100\nkey Down\n", 1, 18},
  };
  for (const Case& c : cases) {
    TimbreSlot copied{}, target{};
    uint8_t copiedAfter = 1;
    const auto run =
        RunOnSystemScreen("vga",
                          "wait 100\nkey Enter\nwait 200\n" + std::string(c.moveToTarget) +
                              "wait 100\nkey Ins\nwait 100\nkey Ins\nwait 500\nkey Esc\n",
                          [&] {
                            FillSlot(1, 1, "Strings");
                            librarianState.BankRow = kFirstBankRow;
                            TimbreMenu();
                            copied = StoreSlot(1, 1);
                            target = StoreSlot(c.bank, c.slot);
                            copiedAfter = modelState.TimbreCopied;
                          });
    SCOPED_TRACE("bank " + std::to_string(c.bank) + " slot " + std::to_string(c.slot));
    ASSERT_EQ(run.code, 0) << run.LogText();
    for (int i = 0; i < kSlotBytes; ++i) ASSERT_EQ(target[i], copied[i]) << "slot byte " << i;
    EXPECT_EQ(copiedAfter, 0);
    const std::string toMemory = TimbreSent(copied, MemoryAddress(ImageArea::MemoryTimbre, c.slot));
    const std::vector<std::string> sent = Sent(run);
    const bool memorySent = std::find(sent.begin(), sent.end(), toMemory) != sent.end();
    EXPECT_EQ(memorySent, c.bank == 2);
  }
}

// With audition on, the slot under the cursor goes to the current part as
// the cursor reaches it and its name shows in the parts list; the rhythm part
// has no timbre to be sent.
TEST(Librarian, AuditionSendsTheSlotToAMelodicPartOnly) {
  struct Case {
    uint8_t part;
    bool sent;
  };
  for (const Case& c : {Case{3, true}, Case{9, false}}) {
    std::string partName;
    TimbreSlot slot2{};
    const auto run = RunOnSystemScreen("vga", "", [&] {
      FillSlot(1, 2, "Brass Hit");
      modelState.CurrentPart = c.part;
      ShowBothViews();
      modelState.CurrentBank = 1;
      librarianState.AuditionOn = 1;
      librarianState.BankRow = 4;
      DrawBankEntry(kEntrySelect);
      slot2 = StoreSlot(1, 2);
      partName = TextAt(6, 2 * c.part + 1, 11);
    });
    SCOPED_TRACE("part " + std::to_string(c.part));
    ASSERT_EQ(run.code, 0) << run.LogText();
    const std::vector<std::string> sent = Sent(run);
    if (c.sent) {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], TimbreSent(slot2, MemoryAddress(ImageArea::TimbreTemporary, c.part)));
      EXPECT_EQ(partName, " Brass Hit ");
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_NE(partName, " Brass Hit ");
    }
  }
}

// While a copy is held the cursor's entry shows the copy's name; the slot's
// own name comes back when the cursor leaves it.
TEST(Librarian, TheCursorShowsTheCopysNameAndTheSlotsOwnComesBack) {
  std::string atCursor, afterLeaving;
  const auto run = RunOnSystemScreen("vga", "", [&] {
    FillSlot(1, 1, "Piano Copy");
    FillSlot(1, 2, "Other One");
    ShowBothViews();
    modelState.CurrentBank = 1;
    librarianState.BankRow = 3;
    CopyOrRelease();
    librarianState.BankRow = 4;
    DrawBankEntry(kEntrySelect);
    DrawBankEntry(kEntryDeselect);  // the cursor leaves row 4
    afterLeaving = EntryText(1, 4);
    DrawBankEntry(kEntrySelect);
    SelectWindow(kBankCursorWindow);
    InvertWindowArea();  // the cursor's inversion undone, to read the entry under it
    atCursor = EntryText(1, 4);
  });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(atCursor, " 2. Piano Copy");
  EXPECT_EQ(afterLeaving, " 2. Other One ");
  // The copy went to the current part at once.
  const std::vector<std::string> sent = Sent(run);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().substr(0, 23), "F0 41 10 16 12 04 00 00");
}

// The keys that must do nothing, and the question answered with Esc.
TEST(Librarian, EnterOnAnEmptySlotInsWithoutACopyAndEscAtTheQuestionChangeNothing) {
  struct Case {
    const char* name;
    const char* keys;
    uint8_t copiedAfter;
    size_t beeps;
  };
  const Case cases[] = {
      {"Enter on an empty slot", "key Down\nwait 100\nkey Enter\n", 0, 0},
      {"Ins with nothing copied", "key Ins\n", 0, 0},
      {"Esc at the insert question",
       "key Enter\nwait 200\nkey Down\nwait 100\nkey Ins\nwait 100\nkey Esc\n", 1, 1},
  };
  for (const Case& c : cases) {
    TimbreStoreBlock before{}, after{};
    uint8_t copied = 9;
    const auto run =
        RunOnSystemScreen("vga", "wait 100\n" + std::string(c.keys) + "wait 500\nkey Esc\n", [&] {
          FillSlot(1, 1, "Only One");
          librarianState.BankRow = kFirstBankRow;
          before = *modelState.TimbreStore;
          TimbreMenu();
          after = *modelState.TimbreStore;
          copied = modelState.TimbreCopied;
        });
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run.code, 0) << run.LogText();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the store is unchanged";
    EXPECT_EQ(copied, c.copiedAfter);
    size_t beeps = 0;
    for (const std::string& line : run.log) beeps += line.find(" beep") != std::string::npos;
    EXPECT_EQ(beeps, 2 * c.beeps) << run.LogText();  // a Beep is two tones
  }
}

// The copy is kept when the TIMBRE menu is left, and sent to the current
// part again when it is entered.
TEST(Librarian, TheCopySurvivesLeavingAndReenteringTheTimbreMenu) {
  uint8_t copied = 0;
  TimbreSlot slot1{};
  const auto run =
      RunOnSystemScreen("vga", "wait 100\nkey Enter\nwait 300\nkey Esc\nwait 300\nkey Esc\n", [&] {
        FillSlot(1, 1, "Keeper");
        librarianState.BankRow = kFirstBankRow;
        TimbreMenu();
        TimbreMenu();
        copied = modelState.TimbreCopied;
        slot1 = StoreSlot(1, 1);
      });
  ASSERT_EQ(run.code, 0) << run.LogText();
  EXPECT_EQ(copied, 1);
  const std::string toPart = TimbreSent(slot1, MemoryAddress(ImageArea::TimbreTemporary, 1));
  const std::vector<std::string> sent = Sent(run);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), toPart), 2) << "on the copy and on entering again";
}

}  // namespace

namespace {

// The timbres page with both views filled, the cursor and a copy, on the
// adapters whose geometry differs most; the entries read back on each.
TEST(Librarian, BothBankViewsWithACursorAndACopyOnEachAdapter) {
  const char* names[] = {"AcouPiano ", "Warm Pad  ", "Slap Bass ", "Brass Sect", "Marimba   ",
                         "Soft Flute", "Str Ensmbl", "Choir Aahs", "Synth Lead", "Tubular   "};
  for (const char* adapter : {"vga", "cga", "herc"}) {
    std::string firstBank1, firstBank2, emptyBank2;
    const auto run = RunOnSystemScreen(adapter, "", [&] {
      for (uint8_t s = 1; s <= 16; ++s) FillSlot(1, s, names[(s - 1) % 10]);
      for (uint8_t s = 1; s <= 3; ++s) FillSlot(2, s, names[(s + 4) % 10]);
      ShowBothViews();
      modelState.CurrentBank = 1;
      librarianState.BankRow = 5;
      CopyOrRelease();
      modelState.CurrentBank = 2;
      librarianState.BankRow = 6;
      DrawBankEntry(kEntrySelect);
      pagestest::Screenshot(std::string("librarian-") + adapter);
      firstBank1 = EntryText(1, 3);
      firstBank2 = EntryText(2, 3);
      emptyBank2 = EntryText(2, 10);
    });
    SCOPED_TRACE(adapter);
    ASSERT_EQ(run.code, 0) << run.LogText();
    EXPECT_EQ(firstBank1, " 1. AcouPiano ");
    EXPECT_EQ(firstBank2, " 1. Soft Flute");
    EXPECT_EQ(emptyBank2, " 8. ----------");
  }
}

}  // namespace
