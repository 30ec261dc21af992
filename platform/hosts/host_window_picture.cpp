// Drawing the monitor's picture into the window.
#include "platform/hosts/host_window_picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

// The largest 4:3 rectangle in w x h, centred.
SDL_Rect FourByThree(int w, int h) {
  SDL_Rect r{0, 0, w, w * 3 / 4};
  if (r.h > h) r = SDL_Rect{0, 0, h * 4 / 3, h};
  r.x = (w - r.w) / 2;
  r.y = (h - r.h) / 2;
  return r;
}

}  // namespace

WindowPicture::~WindowPicture() {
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
    if (surface_ && surface_->format->BytesPerPixel == 4) return true;
    surface_ = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, nullptr);
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  return true;
}

void WindowPicture::Resized() {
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
  px = std::clamp((wx - r.x) * width_ / std::max(r.w, 1), 0, std::max(width_ - 1, 0));
  py = std::clamp((wy - r.y) * height_ / std::max(r.h, 1), 0, std::max(height_ - 1, 0));
}

void WindowPicture::ToWindow(int px, int py, int& wx, int& wy) const {
  const SDL_Rect r = Rect();
  // The middle of the picture's pixel.
  wx = r.x + (2 * px + 1) * r.w / std::max(2 * width_, 1);
  wy = r.y + (2 * py + 1) * r.h / std::max(2 * height_, 1);
}

void WindowPicture::Draw(const Display& picture, bool everything) {
  if (picture.width != width_ || picture.height != height_ || picture.palette != lastPalette_)
    everything = true;
  width_ = picture.width;
  height_ = picture.height;
  lastPalette_ = picture.palette;
  if (surface_) {
    DrawOnSurface(picture, everything);
  } else if (renderer_) {
    DrawWithRenderer(picture);
  }
}

void WindowPicture::DrawOnSurface(const Display& picture, bool everything) {
  const int w = picture.width, h = picture.height;
  const size_t size = static_cast<size_t>(w) * h;
  if (last_.size() != size) everything = true;
  // The band of rows that changed.
  int first = 0, last = h - 1;
  if (!everything) {
    while (first < h && std::memcmp(picture.Row(first), last_.data() + size_t(first) * w, w) == 0)
      ++first;
    if (first == h) return;
    while (last > first && std::memcmp(picture.Row(last), last_.data() + size_t(last) * w, w) == 0)
      --last;
  }
  last_.assign(picture.pixels.begin(), picture.pixels.begin() + static_cast<std::ptrdiff_t>(size));

  const SDL_Rect r = FourByThree(surface_->w, surface_->h);
  if (r.w <= 0 || r.h <= 0) return;
  if (everything) SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  uint32_t colour[16];
  for (int i = 0; i < 16; ++i) {
    const uint32_t c = picture.palette[i];
    colour[i] = SDL_MapRGB(surface_->format, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
  columnOf_.resize(static_cast<size_t>(r.w));
  for (int x = 0; x < r.w; ++x) columnOf_[x] = x * w / r.w;
  // The window's rows that show picture rows first..last.
  const int top = (first * r.h + h - 1) / h, bottom = ((last + 1) * r.h + h - 1) / h;
  if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* pixels = static_cast<uint8_t*>(surface_->pixels);
  int previous = -1;
  for (int y = top; y < bottom && y < r.h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(pixels + size_t(r.y + y) * surface_->pitch) + r.x;
    const int source = y * h / r.h;
    if (source == previous) {
      std::memcpy(out, reinterpret_cast<const uint8_t*>(out) - surface_->pitch, size_t(r.w) * 4);
      continue;
    }
    const uint8_t* in = picture.Row(source);
    for (int x = 0; x < r.w; ++x) out[x] = colour[in[columnOf_[x]] & 0x0F];
    previous = source;
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (everything) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect band{r.x, r.y + top, r.w, std::min(bottom, r.h) - top};
    SDL_UpdateWindowSurfaceRects(window_, &band, 1);
  }
}

void WindowPicture::DrawWithRenderer(const Display& picture) {
  int tw = 0, th = 0;
  if (texture_) SDL_QueryTexture(texture_, nullptr, nullptr, &tw, &th);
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
  SDL_RenderClear(renderer_);
  int ow = 0, oh = 0;
  OutputSize(ow, oh);
  const SDL_Rect r = FourByThree(ow, oh);
  SDL_RenderCopy(renderer_, texture_, nullptr, &r);
  SDL_RenderPresent(renderer_);
}

}  // namespace pc
