// Direct display access: screen bytes packed pixel by pixel, their round trip
// on every adapter depth, and the inversion that undoes itself.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/bgi/bgi_test_util.h"

namespace {

using namespace bgi;
using bgitest::Pixels;

// Checks that a screen byte, eight neighbouring pixels addressed by row and byte column, is read,
// written and inverted in the adapter's own pixel depth. Each test starts an adapter, draws with
// PutPixel, works on the byte columns, then compares pixels or buffers and closes graphics again
// before another adapter starts. The calls take the row first, then the column and the number of
// columns, and a column fills as many buffer bytes as a pixel has bits.
TEST(BgiScreen, AScreenBytePacksItsPixelsLeftmostFirst) {
  struct Case {
    const char* adapter;
    int colours[8];
    std::vector<uint8_t> packed;
  };
  const Case cases[] = {
      {"ega", {0, 1, 2, 3, 4, 8, 15, 9}, {0x01, 0x23, 0x48, 0xF9}},
      {"ega64", {0, 1, 2, 3, 3, 2, 1, 0}, {0b00011011, 0b11100100}},
      {"cga", {1, 0, 0, 1, 1, 1, 0, 1}, {0b10011101}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    ASSERT_EQ(bgitest::StartAdapter(c.adapter), grOk);
    // Byte column 1 covers pixels 8 to 15, so the eight colours fill exactly one screen byte.
    for (int x = 0; x < 8; ++x) PutPixel(8 + x, 5, c.colours[x]);
    std::vector<uint8_t> packed(c.packed.size());
    ReadScreenBytes(5, 1, 1, packed.data());
    EXPECT_EQ(packed, c.packed);
    CloseGraph();
  }
}

TEST(BgiScreen, ReadAndWriteRoundTripOnEveryDepth) {
  struct Case {
    const char* adapter;
    int bits;
  };
  for (const Case& c : {Case{"cga", 1}, Case{"herc", 1}, Case{"ega64", 2}, Case{"vga", 4}}) {
    SCOPED_TRACE(c.adapter);
    ASSERT_EQ(bgitest::StartAdapter(c.adapter), grOk);
    ASSERT_EQ(BitsPerPixel(), c.bits);
    const int maxColor = GetMaxColor();
    // A row of every colour in a changing order.
    for (int x = 0; x <= GetMaxX(); ++x) PutPixel(x, 7, (x * 7 + x / 3) % (maxColor + 1));
    const std::string before = Pixels(0, 7, GetMaxX(), 7);
    const int columns = (GetMaxX() + 1) / 8;
    // The extra last byte is a sentinel: a read that stores more than `bits` bytes per column
    // overwrites its 0xEE.
    std::vector<uint8_t> saved(static_cast<size_t>(columns) * c.bits + 1, 0xEE);
    ReadScreenBytes(7, 0, columns, saved.data());
    EXPECT_EQ(saved.back(), 0xEE) << "exactly BitsPerPixel bytes per screen byte";
    ClearDevice();
    // Row 9 instead of 7, after a clear, so the match can only come from the written bytes.
    WriteScreenBytes(9, 0, columns, saved.data());
    EXPECT_EQ(Pixels(0, 9, GetMaxX(), 9), before);
    // Part of a row, from a column inside it, leaves its neighbours alone.
    SetFillStyle(SolidFill, maxColor);
    Bar(0, 11, GetMaxX(), 11);
    // Column 3 begins at pixel 24 and its data at byte 3 * bits, which is byte 12 at 4 bits per
    // pixel. Two columns end at pixel 39.
    WriteScreenBytes(11, 3, 2, saved.data() + 3 * c.bits);
    EXPECT_EQ(Pixels(24, 11, 39, 11), before.substr(24, 16) + "\n");
    EXPECT_EQ(GetPixel(23, 11), maxColor);
    EXPECT_EQ(GetPixel(40, 11), maxColor);
    CloseGraph();
  }
}

TEST(BgiScreen, InvertingIsAnExclusiveOrWithTheHighestColourAndUndoesItself) {
  for (const char* adapter : {"cga", "ega64", "ega"}) {
    SCOPED_TRACE(adapter);
    ASSERT_EQ(bgitest::StartAdapter(adapter), grOk);
    const int maxColor = GetMaxColor();
    for (int x = 0; x < 32; ++x) PutPixel(x, 3, x % (maxColor + 1));
    const std::string before = Pixels(0, 3, 31, 3);
    // Columns 1 and 2 are pixels 8 to 23. With 16 colours, pixel 9 goes from 9 to 9 ^ 15 = 6.
    InvertScreenBytes(3, 1, 2);
    for (int x = 0; x < 32; ++x) {
      const int expected =
          (x >= 8 && x < 24) ? (x % (maxColor + 1)) ^ maxColor : x % (maxColor + 1);
      EXPECT_EQ(GetPixel(x, 3), expected) << x;
    }
    InvertScreenBytes(3, 1, 2);
    EXPECT_EQ(Pixels(0, 3, 31, 3), before);
    CloseGraph();
  }
}

TEST(BgiScreen, RequestsOffTheScreenTouchNothing) {
  ASSERT_EQ(bgitest::StartAdapter("herc"), grOk);
  uint8_t buffer[100];
  std::fill(std::begin(buffer), std::end(buffer), 0x5A);
  ReadScreenBytes(348, 0, 1, buffer);
  // Column 89 exists but 90 does not; the request is refused whole, not cut at the edge.
  ReadScreenBytes(0, 89, 2, buffer);
  ReadScreenBytes(-1, 0, 1, buffer);
  EXPECT_EQ(buffer[0], 0x5A);
  WriteScreenBytes(0, 90, 1, buffer);
  InvertScreenBytes(0, -1, 3);
  EXPECT_TRUE(bgitest::InkExtent().Empty());
  ReadScreenBytes(0, 89, 1, buffer);  // the last column of the 720-pixel row
  EXPECT_EQ(buffer[0], 0);
  CloseGraph();
}

}  // namespace
