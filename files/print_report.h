// The printed set-up report: the system's name, the timbre behind each of the
// 128 programs, each part's channel, volume, pan and reserve, and the master
// settings, as text lines to the printer on LPT1.
#pragma once

#include <string>
#include <vector>

// The report's lines, from the memory image only (no line ends).
std::vector<std::string> SetUpReportLines();

// Writes the report to the printer, "Printing Set-Up ....." on the message
// line meanwhile. A printer that cannot be written abandons the report with
// "PRINTER NOT READY !" on the message line; nothing else changes.
void PrintSetUp();
