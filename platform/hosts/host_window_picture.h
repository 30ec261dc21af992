// The window host's picture: the monitor's picture drawn into the SDL window
// at a monitor's 4:3 shape, letterboxed. Only the window host includes this.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bgi/display.h"
#include "platform/hosts/host_window_frame.h"

namespace pc {

// Draws on X into the window's own surface (shared memory with the server),
// converting and sending only what drawing has marked as changed since the
// last picture (host_window_frame.h): a blinking field cursor costs a few
// rows, not a frame. Where there is no such surface, and when the
// SDL_RENDER_DRIVER variable asks for a renderer, it draws whole frames
// through an SDL renderer (a texture scaled by the graphics card).
class WindowPicture {
 public:
  WindowPicture() = default;
  WindowPicture(const WindowPicture&) = delete;
  WindowPicture& operator=(const WindowPicture&) = delete;
  ~WindowPicture();

  // False with `error` set when the window cannot be drawn in at all.
  bool Open(SDL_Window* window, std::string& error);
  // Shows what has changed in the picture, and then forgets its changes;
  // `everything` after the window changed size or was uncovered.
  void Draw(Display& picture, bool everything);
  // The window changed its size.
  void Resized();
  // Where the picture stands, in window coordinates (the largest 4:3 rectangle, centred).
  SDL_Rect Rect() const;
  // Window coordinates to a pixel of the last picture drawn, and back.
  void ToPicture(int wx, int wy, int& px, int& py) const;
  void ToWindow(int px, int py, int& wx, int& wy) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void DrawOnSurface(const Display& picture, bool everything);
  void DrawWithRenderer(const Display& picture);
  // The size the picture is drawn at, in the drawing's own pixels (which may
  // differ from window coordinates on a high-density screen with a renderer).
  void OutputSize(int& w, int& h) const;

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's surface, or none: the renderer
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0, height_ = 0;            // of the last picture
  const Display* lastPicture_ = nullptr;  // the console's picture or the graphics screen
  std::array<uint32_t, 16> lastPalette_{};
  FramePainter painter_;
  std::vector<FrameRect> painted_;
  std::vector<SDL_Rect> rects_;
  std::vector<uint32_t> rgb_;
};

}  // namespace pc
