// A test card drawn with every call of the graphics layer on each adapter
// family, written as PNG files for looking at (into $TIMBRIST_CARD_DIR when
// set, else the test's temporary folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/bgi/bgi.h"
#include "platform/bgi/display.h"
#include "platform/hosts/png_writer.h"
#include "platform/machine.h"

namespace {

using namespace bgi;

void DrawCard() {
  const int maxX = GetMaxX(), maxY = GetMaxY(), ink = GetMaxColor();
  const bool lowRes = maxY < 300 || GetMaxColor() == 3;
  const int cell = (maxY + 3) / 25;
  SetViewPort(0, 0, maxX, maxY, true);
  SetColor(ink);
  ClearDevice();
  SetTextJustify(LeftText, BottomText);
  SetLineStyle(SolidLn, 0, NormWidth);
  Rectangle(0, 0, maxX, maxY);

  // Title bar as the toolkit draws one.
  const int barH = lowRes ? 7 : 9;
  SetFillStyle(SolidFill, ink);
  Bar(10, 4, 300, 4 + barH - 1);
  SetColor(0);
  Rectangle(10, 4, 300, 4 + barH - 1);
  if (lowRes) {
    SetUserCharSize(4, 4, 3, 4);
    SetTextStyle(SmallFont, HorizDir, UserCharSize);
  } else {
    SetTextStyle(SmallFont, HorizDir, 4);
  }
  OutTextXY(14, 4 + barH - 2, "TIMBRE BANK 1 - Title Bar Text");
  SetColor(ink);

  // Default font rows: the whole character set in 8 rows of 32.
  SetTextStyle(DefaultFont, HorizDir, 1);
  OutTextXY(8, cell * 3 - 2,
            GetDriverName() + " mode " + std::to_string(GetGraphMode()) + "  " +
                GetModeName(GetGraphMode()));
  for (int row = 0; row < 8; ++row) {
    std::string s;
    for (int k = 0; k < 32; ++k) s += static_cast<char>(row * 32 + k == 0 ? ' ' : row * 32 + k);
    OutTextXY(8, cell * (4 + row) - 2, s);
  }
  MoveTo(300, cell * 4 - 2);
  OutText("OutText ");
  OutText("advances");
  SetTextStyle(DefaultFont, HorizDir, 2);
  OutTextXY(300, cell * 6 - 2, "Size 2 \x0E\x10\x18\x19\x1A\x1B");

  // Small font at 3, 4, 5 and at the toolkit's user sizes.
  int y = cell * 12 + 2;
  const int gap = lowRes ? 3 : 6;
  for (int size : {3, 4, 5}) {
    SetTextStyle(SmallFont, HorizDir, size);
    OutTextXY(8, y,
              "Size " + std::to_string(size) +
                  ": The quick brown fox jumps over the lazy dog 0123456789");
    y += TextHeight("Q") + gap;
  }
  SetTextStyle(SmallFont, HorizDir, 4);
  OutTextXY(8, y, "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  y += TextHeight("Q") + gap;
  // Fixed-pitch small text and a label, as the world drawing does them.
  for (int size : {4, 5}) {
    SetTextStyle(SmallFont, HorizDir, lowRes ? size - 1 : size);
    int x = 8;
    for (char ch : std::string("PITCH TVF-ENV 1234 wave")) {
      OutTextXY(x, y, std::string(1, ch));
      x += TextWidth("W") + 1;
    }
    if (lowRes) {
      SetUserCharSize(size, size - 1, size - 2, size - 1);
      SetTextStyle(SmallFont, HorizDir, UserCharSize);
    } else {
      SetTextStyle(SmallFont, HorizDir, size);
    }
    const int lx = 320;
    SetFillStyle(SolidFill, ink == 15 ? 4 : ink);
    Bar(lx - 1, y - TextHeight("Q"), lx + TextWidth("Label Pitch"), y + 1);
    SetColor(ink == 15 ? ink : 0);
    OutTextXY(lx, y, "Label Pitch");
    SetColor(ink);
    y += TextHeight("Q") + gap + 2;
  }

  // Fills, lines, pixels.
  const int fh = maxY < 300 ? 14 : 30;
  const int fy = maxY - fh - 8;
  const int fills[] = {EmptyFill, SolidFill, InterleaveFill, UserFill,
                       LineFill,  HatchFill, XHatchFill};
  const uint8_t checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  int x = 8;
  for (int f : fills) {
    if (f == UserFill)
      SetFillPattern(checker, ink);
    else
      SetFillStyle(f, ink);
    Bar(x, fy, x + 40, fy + fh);
    Rectangle(x - 1, fy - 1, x + 41, fy + fh + 1);
    x += 50;
  }
  SetLineStyle(SolidLn, 0, ThickWidth);
  Rectangle(x, fy, x + 60, fy + fh);
  Line(x + 70, fy, x + 130, fy + fh);
  SetLineStyle(SolidLn, 0, NormWidth);
  Line(x + 70, fy + fh, x + 130, fy);
  for (int c = 0; c <= ink; ++c) {
    SetFillStyle(SolidFill, c);
    Bar(x + 140 + c * 8, fy, x + 146 + c * 8, fy + fh);
    PutPixel(x + 140 + c * 8, fy - 3, GetPixel(x + 140, fy) == 0 ? ink : 0);
  }

  // Screen bytes: the title bar copied to the right and inverted there, and the
  // colour squares' row read back into a line of its own.
  const int columns = 300 / 8 + 1;
  std::vector<uint8_t> saved(static_cast<size_t>(columns) * BitsPerPixel());
  for (int row = 4; row < 4 + barH; ++row) {
    ReadScreenBytes(row, 1, columns, saved.data());
    WriteScreenBytes(row, 42, columns, saved.data());
    InvertScreenBytes(row, 42, columns);
  }
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(GetMaxColor());
  int driver = ATT400, mode = 0;
  InitGraph(driver, mode, "");  // fails, and leaves this screen alone
  MoveTo(300, cell * 9 - 2);
  OutText("ATT400: " + GraphErrorMsg(GraphResult()));
  MoveTo(300, cell * 10 - 2);
  OutText("colour " + std::to_string(GetColor()) + " at " + std::to_string(GetX()) + "," +
          std::to_string(GetY()));
}

TEST(BgiCard, DrawsATestCardOnEachAdapterFamily) {
  const char* env = std::getenv("TIMBRIST_CARD_DIR");
  const std::string dir = env != nullptr ? env : testing::TempDir();
  for (const char* adapter : {"cga", "mcga", "ega", "ega64", "egamono", "herc", "vga"}) {
    pc::TheMachine().options.adapter = adapter;
    for (int d : {int{CGA}, int{EGA}, int{HercMono}}) ASSERT_GE(RegisterBGIdriver(d), 0);
    ASSERT_GE(RegisterBGIfont(SmallFont), 0);
    int driver = Detect, mode = 0;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk) << adapter;
    if (driver == MCGA) SetGraphMode(MCGAMed);
    if (driver == VGA) SetGraphMode(VGAMed);
    DrawCard();
    EXPECT_TRUE(pc::WritePng(pc::TheDisplay(), dir + "/card_" + adapter + ".png")) << adapter;
    CloseGraph();
  }
  pc::TheMachine().options.adapter = "vga";
}

}  // namespace
