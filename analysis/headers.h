// The lines that open each security in a report: the quote header of a security and the
// breadth header of a general-market entry.
#pragma once

#include <cstdint>

#include "records/securityrec.h"

void WriteHeaderInfo(SecurityRec entry, int16_t refNum);
void WriteGMHeaderInfo(SecurityRec entry, int16_t refNum);
