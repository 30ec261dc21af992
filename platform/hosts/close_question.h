// The question the window host asks when its window is closed while the
// program holds work that switching off would lose.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// The question's text for the bits of pc::UnsavedWorkNow (not 0): what is
// lost, one item a line, and how to keep it.
std::string CloseQuestionText(uint8_t lost);

}  // namespace pc
