// Errors the user must see: a beep, the message on the message line, a pause.
#pragma once

#include <string_view>

// Beep, the text (up to 80 characters) on the message line, 2 seconds'
// pause. The message stays until the next message replaces it.
void ReportError(std::string_view text);
