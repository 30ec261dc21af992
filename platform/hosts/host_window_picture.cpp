// Drawing the monitor's picture into the window.
#include "platform/hosts/host_window_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// The largest 4:3 rectangle in w x h, centred.
SDL_Rect FourByThree(int w, int h) {
  // Full width is tried first, then full height if that is too tall: 1000 x 600 would need 750
  // rows, so the rectangle is 800 x 600 at x = 100.
  SDL_Rect r{0, 0, w, w * 3 / 4};
  if (r.h > h) r = SDL_Rect{0, 0, h * 4 / 3, h};
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

}  // namespace

WindowPicture::~WindowPicture() {
  // The texture goes first, since destroying a renderer frees its textures too. The surface
  // belongs to the window and is not freed here.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

bool WindowPicture::Open(SDL_Window* window, std::string& error) {
  window_ = window;
  // The window's surface straight into the X server's shared memory, not an
  // OpenGL texture (which on a machine without a graphics card is drawn by
  // the processor, a frame at a time).
  if (!std::getenv("SDL_RENDER_DRIVER")) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    surface_ = SDL_GetWindowSurface(window_);
    // FramePainter writes 32-bit pixels, so a surface of another depth is given up for the
    // renderer.
    if (surface_ && surface_->format->BytesPerPixel == 4) return true;
    // Draw and OutputSize choose their path by these pointers; a surface left set here would keep
    // Draw from the renderer.
    surface_ = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
  }
  // SDL reads this when a texture is created, so it has to be set before DrawWithRenderer makes
  // one.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

void WindowPicture::Resized() {
  // With a renderer there is nothing to fetch again: DrawWithRenderer asks for the output size at
  // each draw.
  if (surface_) surface_ = SDL_GetWindowSurface(window_);  // the old one is gone
}

void WindowPicture::OutputSize(int& w, int& h) const {
  w = h = 0;
  if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else if (surface_) {
    w = surface_->w;
    h = surface_->h;
  }
}

SDL_Rect WindowPicture::Rect() const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  return FourByThree(ww, wh);
}

void WindowPicture::ToPicture(int wx, int wy, int& px, int& py) const {
  const SDL_Rect r = Rect();
  // A point in the bars gives the nearest edge pixel. The maxima keep the divisor above 0 and the
  // range valid before the first picture. With 640 columns drawn 800 wide at x = 100, wx = 500
  // gives 400 * 640 / 800 = 320.
  px = std::clamp((wx - r.x) * width_ / std::max(r.w, 1), 0, std::max(width_ - 1, 0));
  py = std::clamp((wy - r.y) * height_ / std::max(r.h, 1), 0, std::max(height_ - 1, 0));
}

void WindowPicture::ToWindow(int px, int py, int& wx, int& wy) const {
  const SDL_Rect r = Rect();
  // The middle of the picture's pixel.
  wx = r.x + (2 * px + 1) * r.w / std::max(2 * width_, 1);
  wy = r.y + (2 * py + 1) * r.h / std::max(2 * height_, 1);
}

void WindowPicture::Draw(Display& picture, bool everything) {
  // Pixels in the window keep the colours of the palette they were converted with, and another
  // picture's marks do not tell how it differs from what is shown, so these cases repaint
  // everything.
  if (&picture != lastPicture_ || picture.width != width_ || picture.height != height_ ||
      picture.palette != lastPalette_)
    everything = true;
  lastPicture_ = &picture;
  width_ = picture.width;
  height_ = picture.height;
  lastPalette_ = picture.palette;
  if (surface_) {
    DrawOnSurface(picture, everything);
  } else if (renderer_) {
    DrawWithRenderer(picture);
  }
  // The next draw on the surface converts just what is marked from here on, unless it repaints
  // everything.
  picture.ForgetChanges();
}

void WindowPicture::DrawOnSurface(const Display& picture, bool everything) {
  const SDL_Rect r = FourByThree(surface_->w, surface_->h);
  if (r.w <= 0 || r.h <= 0) return;
  // The painter stays inside the 4:3 rectangle, so the bars around it are blackened here.
  if (everything) SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = picture.palette[i];
    colours[i] = SDL_MapRGB(surface_->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  // Paint appends, so the last draw's rectangles have to go first.
  painted_.clear();
  painter_.Paint(picture, everything, colours,
                 FrameTarget{static_cast<uint8_t*>(surface_->pixels), surface_->pitch,
                             FrameRect{r.x, r.y, r.w, r.h}},
                 painted_);
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  // painted_ leaves out the bars just filled, so the whole window is sent.
  if (everything) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  if (painted_.empty()) return;
  rects_.clear();
  for (const FrameRect& p : painted_) rects_.push_back(SDL_Rect{p.x, p.y, p.w, p.h});
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void WindowPicture::DrawWithRenderer(const Display& picture) {
  int tw = 0, th = 0;
  if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
  // A texture cannot change its size, so a new picture size needs a new one. If creating it fails,
  // texture_ is null and the next draw tries again.
  if (!texture_ || tw != picture.width || th != picture.height) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 picture.width, picture.height);
    if (!texture_) return;
  }
  rgb_.resize(static_cast<size_t>(picture.width) * picture.height);
  ConvertToRgb(picture, rgb_.data());
  SDL_UpdateTexture(texture_, nullptr, rgb_.data(), picture.width * 4);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The back buffer's contents are not kept after a present, so the bars are cleared for each
  // frame.
  SDL_RenderClear(renderer_);
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  const SDL_Rect r = FourByThree(ow, oh);
  SDL_RenderCopy(renderer_, texture_, nullptr, &r);
  SDL_RenderPresent(renderer_);
}

}  // namespace pc
