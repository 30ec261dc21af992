// The printed set-up report, line by line, to the print file.
#include "files/print_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/files/files_harness.h"

namespace {

using filestest::Beeps;
using filestest::Disk;
using filestest::MessageLineShows;
using filestest::RunOnDisk;

// The report of the built-in set-up, checked by hand against the report's
// rules: program n + 1 names preset n (97 is "Br Sect 2 "), part 1 is on
// channel 2 with volume 80, pan 7 and reserve 3, the master line 440.0,
// "Room ", time 6 and level 4.
const char* const kDefaultReport = R"(***  SYSTEM  *** ....... DEFAULT

***  TIMBRES  ***  ( MIDI Program #`s  1 to 128 )

  1.AcouPiano1     33.Fantasy        65.Acou Bass1     97.Br Sect 2     
  2.AcouPiano2     34.Harmo Pan      66.Acou Bass2     98.Vibe 1        
  3.AcouPiano3     35.Chorale        67.Elec Bass1     99.Vibe 2        
  4.ElecPiano1     36.Glasses        68.Elec Bass2    100.Syn Mallet    
  5.ElecPiano2     37.SoundTrack     69.Slap Bass1    101.Wind Bell     
  6.ElecPiano3     38.Atmosphere     70.Slap Bass2    102.Glock         
  7.ElecPiano4     39.Warm Bell      71.Fretless 1    103.Tube Bell     
  8.Honkytonk      40.Funny Vox      72.Fretless 2    104.Xylophone     
  9.Elec Org 1     41.Echo Bell      73.Flute 1       105.Marimba       
 10.Elec Org 2     42.Ice Rain       74.Flute 2       106.Koto          
 11.Elec Org 3     43.Oboe 2001      75.Piccolo 1     107.Sho           
 12.Elec Org 4     44.Echo Pan       76.Piccolo 2     108.Shakuhachi    
 13.Pipe Org 1     45.DoctorSolo     77.Recorder      109.Whistle 1     
 14.Pipe Org 2     46.Schooldaze     78.Pan Pipes     110.Whistle 2     
 15.Pipe Org 3     47.BellSinger     79.Sax 1         111.BottleBlow    
 16.Accordian      48.SquareWave     80.Sax 2         112.BreathPipe    
 17.Harpsi 1       49.Str Sect 1     81.Sax 3         113.Timpani       
 18.Harpsi 2       50.Str Sect 2     82.Sax 4         114.MelodicTom    
 19.Harpsi 3       51.Str Sect 3     83.Clarinet 1    115.Deep Snare    
 20.Clavinet 1     52.Pizzicato      84.Clarinet 2    116.Elec Perc1    
 21.Clavinet 2     53.Violin 1       85.Oboe          117.Elec Perc2    
 22.Clavinet 3     54.Violin 2       86.Engl Horn     118.Taiko         
 23.Celesta 1      55.Cello 1        87.Bassoon       119.Taiko Rim     
 24.Celesta 2      56.Cello 2        88.Harmonica     120.Cymbal        
 25.Syn Brass1     57.Contrabass     89.Trumpet 1     121.Castanets     
 26.Syn Brass2     58.Harp 1         90.Trumpet 2     122.Triangle      
 27.Syn Brass3     59.Harp 2         91.Trombone 1    123.Orche Hit     
 28.Syn Brass4     60.Guitar 1       92.Trombone 2    124.Telephone     
 29.Syn Bass 1     61.Guitar 2       93.Fr Horn 1     125.Bird Tweet    
 30.Syn Bass 2     62.Elec Gtr 1     94.Fr Horn 2     126.OneNoteJam    
 31.Syn Bass 3     63.Elec Gtr 2     95.Tuba          127.WaterBells    
 32.Syn Bass 4     64.Sitar          96.Brs Sect 1    128.JungleTune    


***  PARTS  ***  MIDI CH   VOLUME    PAN    RESERVE
       1            2       80        7        3
       2            3       80        8       10
       3            4       80        7        6
       4            5       80        8        4
       5            6       80        4        3
       6            7       80       10        0
       7            8       80        0        0
       8            9       80       14        0
     Rhythm        10       80                 6


***  MASTER  ***  TUNE     REVERB MODE    TIME    LEVEL
                 440.0     Room           6          4
)";

// The print file's text after `body` has changed the defaults and printed,
// and the message line then.
struct Printed {
  // The print file's raw bytes, CR LF included, and empty when no such file could be opened.
  std::string text;
  // Whether the message line showed the message that PrintAfter expects for its printer argument,
  // read while the run is still on.
  bool messageShown = false;
  size_t beeps = 0;
};
Printed PrintAfter(const std::function<void()>& change, const std::string& printer = "") {
  Disk disk;
  const std::string path = printer.empty() ? (disk.path() / "LPT1.PRN").string() : printer;
  Printed out;
  const auto run = RunOnDisk(
      disk, "",
      [&] {
        // The reset comes first, since after `change` it would undo the values under test.
        ResetToDefaults();
        change();
        PrintSetUp();
        out.messageShown =
            MessageLineShows(printer.empty() ? "Printing Set-Up ....." : "PRINTER NOT READY !");
      },
      "vga", {"--printer", path});
  out.beeps = Beeps(run);
  // Binary, so that the CR LF pairs come through as written. If the open fails, nothing is
  // inserted into `s` and the text stays empty.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  out.text = s.str();
  return out;
}

// The report's lines without their CR LF; "(no CR LF)" for a line without.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // A blank line comes out as an empty string and so keeps its index, while the CR LF that ends
  // the text adds no line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // The rest of the text has no CR LF at all, so it is the last line; the prefix makes it
      // differ from the expected text and shows the reason in the failure message.
      lines.push_back("(no CR LF) " + text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(PrintSetUp, TheDefaultSetUpPrintsAsCheckedByHand) {
  const Printed printed = PrintAfter([] {});
  std::string expected;
  std::istringstream in(kDefaultReport);
  // The literal has bare line feeds, which getline takes off; the report must end each line, the
  // last one too, with CR LF.
  for (std::string line; std::getline(in, line);) expected += line + "\r\n";
  EXPECT_EQ(printed.text, expected);
  EXPECT_TRUE(printed.messageShown);
  const std::vector<std::string> lines = Lines(printed.text);
  // Heading 0, timbre heading 2, timbres 4 to 35, part heading 38, parts 39 to 47, master heading
  // 50 and values 51, with the blank lines between them counted: 52. It is an ASSERT because the
  // checks below index into the lines.
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[2].size(), 49u);
  // Four columns of 18: a three-digit number, a point, ten characters of name and four blanks. The
  // blanks after the last column are printed too.
  for (int i = 4; i < 36; ++i) EXPECT_EQ(lines[i].size(), 72u) << "timbre line " << i - 3;
}

// Alters one setting per case and compares only the piece of the report where it shows. Line and
// column count from 0, as in the result of Lines.
TEST(PrintSetUp, ValuesAtTheEdgesOfTheirRanges) {
  struct Case {
    const char* what;
    std::function<void()> change;
    size_t line;
    size_t column;
    const char* text;
  };
  const Case cases[] = {
      {"master tune 0", [] { modelState.image.systemArea.masterTune = 0; }, 51, 17, "427.4"},
      {"master tune 127", [] { modelState.image.systemArea.masterTune = 127; }, 51, 17, "452.8"},
      {"a part switched off", [] { modelState.image.systemArea.midiChannel[3] = 16; }, 42, 18,
       " 17"},
      {"the rhythm part switched off", [] { modelState.image.systemArea.midiChannel[8] = 16; }, 47,
       18, " 17"},
      {"an unused bank 2 slot",
       [] { modelState.image.patchMemory[0] = PatchRecord{2, 4, 24, 50, 12, 0, 1, 0}; }, 4, 4,
       "          "},
      {"group 3 number 4: bank 2 slot 5",
       [] {
         // The second value of the record counts from 0, so number 4 takes its name from slot 5.
         modelState.image.patchMemory[33] = PatchRecord{3, 4, 24, 50, 12, 0, 1, 0};
         const char name[] = "My Strings";
         // The ten name bytes start at byte 8 of the slot; the literal's closing null is not
         // copied.
         for (int i = 0; i < 10; ++i) StoreSlot(2, 5)[8 + i] = static_cast<uint8_t>(name[i]);
       },
       5, 22, "My Strings"},
      {"name bytes of 7Fh and more",
       [] {
         modelState.image.patchMemory[127] = PatchRecord{2, 0, 24, 50, 12, 0, 1, 0};
         // The bytes 7Fh, 80h and FFh must each print as one blank, so that the characters after
         // them keep their columns.
         const uint8_t name[] = {'A', 0x7F, 'B', 0x80, 0xFF, 'C', ' ', ' ', ' ', 'D'};
         for (int i = 0; i < 10; ++i) StoreSlot(2, 1)[8 + i] = name[i];
       },
       35, 58, "A B  C   D"},
      {"a wide number is written whole", [] { modelState.image.partSetup[0].outputLevel = 127; },
       39, 27, "127"},
      {"the system's name", [] { modelState.image.systemFileName.assign("MY-SET"); }, 0, 16,
       " ....... MY-SET"},
  };
  // PrintAfter gives each case a new disk and resets the set-up, so the cases don't build on one
  // another's changes.
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Lines(PrintAfter(c.change).text);
    // Guards the index below; a report that is too short ends the whole test here, while a wrong
    // text only fails its own case.
    ASSERT_GT(lines.size(), c.line) << c.what;
    EXPECT_EQ(lines[c.line].substr(c.column, std::string(c.text).size()), c.text)
        << c.what << ": " << lines[c.line];
  }
}

// The folder in the path is never made, so the print file cannot be created. A single beep shows
// that the report stops at the first failure instead of complaining again for later lines.
TEST(PrintSetUp, APrinterThatCannotBeWrittenIsToldAndTheReportAbandoned) {
  Disk elsewhere;
  const Printed printed =
      PrintAfter([] {}, (elsewhere.path() / "no-such-folder" / "LPT1.PRN").string());
  EXPECT_TRUE(printed.messageShown);
  EXPECT_EQ(printed.beeps, 1u);
  EXPECT_EQ(printed.text, "");
}

// A FIFO that nobody reads at the printer's name (planted after the start,
// which refuses one) is a printer that is not ready: the PC does not wait on
// it. Should it wait, a watchdog opens the FIFO's other end after 10 s to
// let the run go on, and the test fails.
TEST(PrintSetUp, AFifoWithoutAReaderIsAPrinterThatIsNotReady) {
  Disk elsewhere;
  const std::string fifo = (elsewhere.path() / "LPT1.PRN").string();
  std::mutex mutex;
  std::condition_variable changed;
  // Both flags are shared with the watchdog and guarded by `mutex` while it runs.
  bool printed = false, released = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    // True as soon as the report is through, and then the FIFO is never opened for reading; false
    // only when 10 s have passed without it.
    if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return printed; })) return;
    // The reader stays until the report is through (the printer opens the
    // file for each line).
    released = true;
    // With O_NONBLOCK this open returns at once, writer or not, and its being open lets a writer
    // blocked in its own open go on.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    char drain[4096];
    // The wait gives up the lock for its millisecond, which is when the test can set `printed`.
    // Draining in between keeps the pipe from filling up and blocking the writer again.
    while (!changed.wait_for(lock, std::chrono::milliseconds(1), [&] { return printed; }))
      while (::read(reader, drain, sizeof drain) > 0) {
      }
    ::close(reader);
  });
  bool notReady = false;
  const auto run = RunOnDisk(elsewhere, "",
                             [&] {
                               ResetToDefaults();
                               // A failed ASSERT leaves only this lambda, so nothing is printed
                               // and `notReady` stays false; the test still goes on to stop the
                               // watchdog.
                               ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
                               PrintSetUp();
                               notReady = MessageLineShows("PRINTER NOT READY !");
                             },
                             "vga", {"--printer", fifo});
  {
    // Set under the lock, so the change cannot fall between the watchdog's check and its sleep and
    // be missed.
    std::lock_guard<std::mutex> lock(mutex);
    printed = true;
  }
  changed.notify_all();
  // Joined before `released` is read, which makes that read without the lock sound, and before the
  // mutex and the flags go out of scope.
  watchdog.join();
  EXPECT_FALSE(released) << "the PC waited for a reader of the FIFO";
  EXPECT_TRUE(notReady);
  EXPECT_EQ(Beeps(run), 1u);
  // The failed printing must leave the FIFO in place, neither removed nor replaced by a plain
  // file.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
