// The window's picture: the 4:3 rectangle in a window of any shape, and the
// rows a change redraws (on SDL's dummy video driver, whose window surface is
// plain memory).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/hosts/host_window_picture.h"

namespace {

class WindowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* before = std::getenv("SDL_VIDEODRIVER")) driverBefore_ = before;
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    picture_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
    if (driverBefore_.empty()) {
      ::unsetenv("SDL_VIDEODRIVER");
    } else {
      ::setenv("SDL_VIDEODRIVER", driverBefore_.c_str(), 1);
    }
  }
  void Open(int w, int h) {
    window_ = SDL_CreateWindow("test", 0, 0, w, h, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    picture_ = std::make_unique<pc::WindowPicture>();
    std::string error;
    ASSERT_TRUE(picture_->Open(window_, error)) << error;
  }
  // The colour of window pixel (x, y), as 0xRRGGBB.
  uint32_t At(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    const uint32_t p = *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                          size_t(y) * s->pitch + size_t(x) * 4);
    uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  }
  SDL_Window* window_ = nullptr;
  std::unique_ptr<pc::WindowPicture> picture_;
  std::string driverBefore_;
};

pc::Display Picture(int w, int h, uint8_t colour) {
  pc::Display d;
  d.width = w;
  d.height = h;
  d.pixels.assign(size_t(w) * h, colour);
  d.palette[1] = 0x0000AA;
  d.palette[2] = 0x00AA00;
  d.graphicsOn = true;
  return d;
}

TEST_F(WindowPictureTest, StandsAt4To3InTheMiddleWithBlackBars) {
  Open(1000, 600);
  const SDL_Rect r = picture_->Rect();
  EXPECT_EQ(r.x, 100);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.w, 800);
  EXPECT_EQ(r.h, 600);
  pc::Display d = Picture(640, 200, 1);
  picture_->Draw(d, true);
  EXPECT_EQ(At(99, 300), 0u) << "the bar";
  EXPECT_EQ(At(100, 300), 0x0000AAu);
  EXPECT_EQ(At(899, 599), 0x0000AAu);
  EXPECT_EQ(At(900, 0), 0u) << "the bar";
  int px = 0, py = 0;
  picture_->ToPicture(500, 300, px, py);
  EXPECT_EQ(px, 320);
  EXPECT_EQ(py, 100);
  picture_->ToPicture(10, 599, px, py);
  EXPECT_EQ(px, 0) << "a point on a bar stays on the picture's edge";
  EXPECT_EQ(py, 199);
}

// The rows drawing marked are drawn, and only those (not the unchanged row
// between them): the rest of the window is left as it was, here painted over
// to tell.
TEST_F(WindowPictureTest, AChangeRedrawsTheRowsThatShowIt) {
  Open(800, 600);  // three window rows per picture row of 640 x 200
  pc::Display d = Picture(640, 200, 1);
  picture_->Draw(d, true);
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xFF, 0xFF, 0xFF));
  for (int x = 0; x < 640; ++x) d.Row(50)[x] = d.Row(52)[x] = 2;
  d.Touch(0, 50, 639, 50);
  d.Touch(0, 52, 639, 52);
  picture_->Draw(d, false);
  struct Expect {
    int y;
    uint32_t colour;
  };
  for (const Expect& e :
       {Expect{149, 0xFFFFFF}, Expect{150, 0x00AA00}, Expect{152, 0x00AA00}, Expect{153, 0xFFFFFF},
        Expect{155, 0xFFFFFF}, Expect{156, 0x00AA00}, Expect{158, 0x00AA00}, Expect{159, 0xFFFFFF}})
    EXPECT_EQ(At(400, e.y), e.colour) << "window row " << e.y;
  // Nothing changed: nothing drawn.
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xFF, 0xFF, 0xFF));
  picture_->Draw(d, false);
  EXPECT_EQ(At(400, 150), 0xFFFFFFu);
  // A new palette is a new picture.
  d.palette[1] = 0xAA0000;
  picture_->Draw(d, false);
  EXPECT_EQ(At(400, 0), 0xAA0000u);
}

}  // namespace
