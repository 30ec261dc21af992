// The window's frame path: the picture scaled into the window's pixels, only
// the marked changes converted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hosts/host_window_frame.h"

namespace {

constexpr uint32_t kUntouched = 0xDEADBEEF;

// A picture whose every pixel differs from its neighbours' (colours 0..15).
pc::Display Picture(int w, int h) {
  pc::Display d;
  d.width = w;
  d.height = h;
  d.pixels.resize(size_t(w) * h);
  for (size_t i = 0; i < d.pixels.size(); ++i)
    d.pixels[i] = static_cast<uint8_t>((i * 7 + i / w * 3) & 0x1F);
  return d;
}

std::array<uint32_t, 16> Colours() {
  std::array<uint32_t, 16> c;
  for (int i = 0; i < 16; ++i) c[i] = 0xFF000000u | (0x0A0B0Cu * static_cast<uint32_t>(i + 1));
  return c;
}

// A window of w x h pixels with a pitch wider than a row, and the picture's
// rectangle in it.
struct Window {
  int w, h;
  pc::FrameRect area;
  std::vector<uint32_t> pixels;
  int pitchWords;
  Window(int w_, int h_, pc::FrameRect a) : w(w_), h(h_), area(a), pitchWords(w_ + 3) {
    pixels.assign(size_t(pitchWords) * h, kUntouched);
  }
  pc::FrameTarget Target() {
    return {reinterpret_cast<uint8_t*>(pixels.data()), pitchWords * 4, area};
  }
  uint32_t At(int x, int y) const { return pixels[size_t(y) * pitchWords + x]; }
};

// What window pixel (x, y) of the picture's rectangle shows.
uint32_t Expected(const pc::Display& d, const pc::FrameRect& a, int x, int y) {
  const int px = (x - a.x) * d.width / a.w, py = (y - a.y) * d.height / a.h;
  return Colours()[d.Row(py)[px] & 0x0F];
}

TEST(WindowFrame, AWholeFrameShowsEveryPixelScaled) {
  struct Case {
    int pw, ph;  // the picture
    int ww, wh;  // the window
    pc::FrameRect area;
  };
  const Case cases[] = {
      {640, 350, 1280, 960, {0, 0, 1280, 960}},   // twice across, 2.74 times down
      {640, 350, 1000, 600, {100, 0, 800, 600}},  // letterboxed
      {640, 200, 640, 480, {0, 0, 640, 480}},     // one to one across
      {720, 348, 400, 300, {0, 0, 400, 300}},     // smaller than the picture
      {640, 480, 1930, 1450, {5, 5, 1920, 1440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " in " +
                 std::to_string(c.area.w) + "x" + std::to_string(c.area.h));
    pc::Display d = Picture(c.pw, c.ph);
    Window window(c.ww, c.wh, c.area);
    pc::FramePainter painter;
    std::vector<pc::FrameRect> painted;
    painter.Paint(d, false, Colours(), window.Target(), painted);  // a new picture: all changed
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0].x, c.area.x);
    EXPECT_EQ(painted[0].y, c.area.y);
    EXPECT_EQ(painted[0].w, c.area.w);
    EXPECT_EQ(painted[0].h, c.area.h);
    int wrong = 0, outside = 0;
    for (int y = 0; y < c.wh; ++y)
      for (int x = 0; x < c.ww; ++x) {
        const bool in =
            x >= c.area.x && x < c.area.x + c.area.w && y >= c.area.y && y < c.area.y + c.area.h;
        if (!in)
          outside += window.At(x, y) != kUntouched;
        else
          wrong += window.At(x, y) != Expected(d, c.area, x, y);
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0) << "pixels painted beside the picture";
  }
}

// Two marked spans on distant rows: exactly the window pixels that show them
// are painted, as two bands.
TEST(WindowFrame, AChangeIsPaintedWhereItShowsAndNowhereElse) {
  struct Case {
    int ww, wh;
    pc::FrameRect area;
  };
  for (const Case& c : {Case{1280, 960, {0, 0, 1280, 960}}, Case{1000, 600, {100, 0, 800, 600}},
                        Case{640, 350, {0, 0, 640, 350}}, Case{400, 300, {0, 0, 400, 300}}}) {
    SCOPED_TRACE(std::to_string(c.area.w) + "x" + std::to_string(c.area.h));
    pc::Display d = Picture(640, 350);
    Window window(c.ww, c.wh, c.area);
    pc::FramePainter painter;
    std::vector<pc::FrameRect> painted;
    painter.Paint(d, false, Colours(), window.Target(), painted);
    d.ForgetChanges();
    std::fill(window.pixels.begin(), window.pixels.end(), kUntouched);
    painted.clear();
    // The time bar's rows and the message line's: two rows apart, one a few columns.
    d.Touch(100, 60, 131, 61);
    d.Touch(0, 340, 639, 340);
    painter.Paint(d, false, Colours(), window.Target(), painted);
    auto shows = [&](int x, int y) {  // the picture pixel window pixel (x, y) shows is marked
      if (x < c.area.x || x >= c.area.x + c.area.w || y < c.area.y || y >= c.area.y + c.area.h)
        return false;
      const int px = (x - c.area.x) * 640 / c.area.w, py = (y - c.area.y) * 350 / c.area.h;
      return ((py == 60 || py == 61) && px >= 100 && px <= 131) || py == 340;
    };
    int wrong = 0, extra = 0;
    pc::FrameRect box[2] = {{1 << 30, 1 << 30, -1, -1}, {1 << 30, 1 << 30, -1, -1}};
    for (int y = 0; y < c.wh; ++y)
      for (int x = 0; x < c.ww; ++x) {
        if (!shows(x, y)) {
          extra += window.At(x, y) != kUntouched;
          continue;
        }
        wrong += window.At(x, y) != Expected(d, c.area, x, y);
        pc::FrameRect& b = box[(y - c.area.y) * 350 / c.area.h == 340];
        b = {std::min(b.x, x), std::min(b.y, y), std::max(b.w, x), std::max(b.h, y)};  // corners
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(extra, 0) << "pixels painted that show no change";
    ASSERT_EQ(painted.size(), 2u);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE("band " + std::to_string(i));
      EXPECT_EQ(painted[i].x, box[i].x);
      EXPECT_EQ(painted[i].y, box[i].y);
      EXPECT_EQ(painted[i].x + painted[i].w - 1, box[i].w);
      EXPECT_EQ(painted[i].y + painted[i].h - 1, box[i].h);
    }
    // Marks forgotten: nothing to paint.
    d.ForgetChanges();
    painted.clear();
    painter.Paint(d, false, Colours(), window.Target(), painted);
    EXPECT_TRUE(painted.empty());
  }
}

}  // namespace
