// Symbol notations: the stored symbols of the data files and the feed's symbols, converted
// in place both ways. A rule that cannot apply to a symbol leaves it as it was.
#pragma once

#include "platform/types.h"
#include "records/resourceids.h"

constexpr int16_t kFeedSymbolCount = 36;

// Item k of STR# 146 along the resource chain, else the built-in text of item k.
void GetFeedSymbol(int16_t k, Str255 out);

void ConvertVQToAmbrel(Str255 symbol);                         // stored symbols beginning with "*"
void ConvertSignalToAmbrel(Str255 symbol);                     // stored symbols beginning with "$"
void ConvertVQOptionToAmbrel(Str255 symbol);                   // kind 6
void ConvertVQFToAmbrel(Str255 symbol, Str255 contractMonth);  // kind 2; contractMonth "mm/yy"
// Kinds 6 and 4 back to the stored notation; contractMonth is not used.
void ConvertAmbrelToVQ(Str255 symbol, Str255 contractMonth, int16_t kind);
