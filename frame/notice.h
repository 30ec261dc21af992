// The start-up notice: the program's title and what it is, then who may copy
// it, each page held 10 seconds and then until a key is pressed.
#pragma once

#include <string_view>

#include "timbrist_version.h"

// The name and version, with one blank on each side.
inline constexpr std::string_view ProgramTitle = " Timbrist v" TIMBRIST_VERSION " ";

void ShowNotice();
