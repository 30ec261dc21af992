// The window slots and world rectangles that the pages and the envelope
// graphs rely on, defined once right after the graphics start.
#pragma once

// Window 1 (the whole screen), window 32 (the envelope animation band), worlds
// 1 to 5; then world 1 and window 1 selected.
void SetUpScreenRegions();
