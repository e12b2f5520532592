// The inspector's view of a security data file's data part: the header, and a range of
// bar records as text.
#pragma once

#include <cstdint>
#include <string>

// Prints the header and records first..last (clamped to the records the file holds) of the
// data part at `path`; returns the process exit code.
int InspectDataFile(const std::string& path, long first, long last);
// A price as the program shows it in the file's own price format ("24.19" for 2 decimals).
std::string PriceText(float value, int16_t storedFormat, int16_t kind, float tick);
