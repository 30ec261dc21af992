// The window's frame path.
#include "platform/hosts/host_window_frame.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

namespace {

// Each of `count` colours twice over: a window twice as wide as the picture.
void Doubled(const uint32_t* in, size_t count, uint32_t* out) {
  size_t i = 0;
#if defined(__SSE2__)
  // Colours a b c d become a a b b and c c d d, eight window pixels a pass. The loads and stores
  // are the unaligned kind, since `in` and `out` may start at any pixel.
  for (; i + 4 <= count; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi32(v, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 4), _mm_unpackhi_epi32(v, v));
  }
#endif
  // The rest after the groups of four, or the whole row without SSE2: of 6 colours, numbers 4 and
  // 5.
  for (; i < count; ++i) out[2 * i] = out[2 * i + 1] = in[i];
}

}  // namespace

void FramePainter::Prepare(int pictureWidth, int pictureHeight, const FrameRect& area) {
  // The tables count from the area's own corner, so an area that only moved keeps them; its
  // position comes from the target at each paint.
  if (pictureWidth == width_ && pictureHeight == height_ && area.w == area_.w && area.h == area_.h)
    return;
  width_ = pictureWidth;
  height_ = pictureHeight;
  area_ = area;
  // Window column wx shows picture column wx * w / W (rounded down), so
  // picture column x covers the window columns from ceil(x * W / w) on.
  columnOf_.resize(static_cast<size_t>(area.w));
  for (int wx = 0; wx < area.w; ++wx)
    columnOf_[wx] = static_cast<int>(int64_t{wx} * width_ / area.w);
  // One entry more than there are columns, so that firstColumn_[x + 1] ends column x even for the
  // last. With 640 columns in 960, entries 0, 1, 2 are 0, 2, 3: picture column 0 fills window
  // columns 0 and 1, column 1 fills column 2.
  firstColumn_.resize(static_cast<size_t>(width_) + 1);
  for (int x = 0; x <= width_; ++x)
    firstColumn_[x] = static_cast<int>((int64_t{x} * area.w + width_ - 1) / width_);
  firstRow_.resize(static_cast<size_t>(height_) + 1);
  for (int y = 0; y <= height_; ++y)
    firstRow_[y] = static_cast<int>((int64_t{y} * area.h + height_ - 1) / height_);
  row_.resize(static_cast<size_t>(width_));
}

void FramePainter::PaintRow(const Display& picture, int y, int first, int last,
                            const std::array<uint32_t, 16>& colours, const FrameTarget& target) {
  // Half-open ranges, in the area's coordinates. With 640 columns in 320, entries 1 and 2 are both
  // 1, so picture column 1 gets no window pixel.
  const int top = firstRow_[y], bottom = firstRow_[y + 1];
  const int left = firstColumn_[first], right = firstColumn_[last + 1];
  if (top >= bottom || left >= right) return;  // a picture pixel the smaller window skips
  auto windowRow = [&](int wy) {
    // The pitch is in bytes, so the row is found on the byte pointer, before the cast to 32-bit
    // pixels.
    return reinterpret_cast<uint32_t*>(target.pixels +
                                       static_cast<ptrdiff_t>(target.area.y + wy) * target.pitch) +
           target.area.x;
  };
  uint32_t* out = windowRow(top);
  const uint8_t* in = picture.Row(y) + first;
  const size_t count = static_cast<size_t>(last - first + 1);
  if (target.area.w == width_) {
    ConvertPixels(in, count, colours, out + first);
  } else if (target.area.w == 2 * width_) {
    ConvertPixels(in, count, colours, row_.data());
    Doubled(row_.data(), count, out + 2 * first);
  } else {
    ConvertPixels(in, count, colours, row_.data());
    const uint32_t* colour = row_.data() - first;
    const int* column = columnOf_.data();
    // From left up to right, columnOf_ stays within first..last, the colours row_ now holds.
    for (int wx = left; wx < right; ++wx) out[wx] = colour[column[wx]];
  }
  // The window rows below show the same picture row.
  for (int wy = top + 1; wy < bottom; ++wy)
    std::memcpy(windowRow(wy) + left, out + left, static_cast<size_t>(right - left) * 4);
}

void FramePainter::Paint(const Display& picture, bool everything,
                         const std::array<uint32_t, 16>& colours, const FrameTarget& target,
                         std::vector<FrameRect>& painted) {
  const int w = picture.width, h = picture.height;
  if (w <= 0 || h <= 0 || target.area.w <= 0 || target.area.h <= 0 ||
      picture.pixels.size() < static_cast<size_t>(w) * h)
    return;
  Prepare(w, h, target.area);
  // Without one entry for each row the marks cannot be looked up by y, so the whole picture is
  // painted.
  const bool all =
      everything || picture.allChanged || picture.changes.size() != static_cast<size_t>(h);
  auto changed = [&](int y) { return all || picture.changes[y].first <= picture.changes[y].last; };
  for (int y = 0; y < h;) {
    if (!changed(y)) {
      ++y;
      continue;
    }
    const int bandTop = y;
    int left = INT_MAX, right = -1;
    for (; y < h && changed(y); ++y) {
      const int first = all ? 0 : std::max<int>(picture.changes[y].first, 0);
      const int last = all ? w - 1 : std::min<int>(picture.changes[y].last, w - 1);
      PaintRow(picture, y, first, last, colours, target);
      // The band spans all its rows' changes: 10..20 and 15..40 give 10..40.
      left = std::min(left, first);
      right = std::max(right, last);
    }
    // y is now the row after the band, at most h, for which firstRow_ has an entry. With 200 rows
    // in 400, rows 10 and 11 give top 20 and height 24 - 20 = 4.
    const FrameRect band{target.area.x + firstColumn_[left], target.area.y + firstRow_[bandTop],
                         firstColumn_[right + 1] - firstColumn_[left],
                         firstRow_[y] - firstRow_[bandTop]};
    if (band.w > 0 && band.h > 0) painted.push_back(band);
  }
}

}  // namespace pc
