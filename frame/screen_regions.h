// The window slots and world rectangles that the pages and the envelope
// graphs rely on, defined once right after the graphics start.
#pragma once

#include <cstdint>

// The time-bar scale the envelope graphs start with (their world's right end).
inline constexpr int16_t kInitialTimeBarScale = 2048;

// Window 1 (the whole screen), window 32 (the envelope animation band), worlds
// 1 to 5; then world 1 and window 1 selected.
void SetUpScreenRegions();
