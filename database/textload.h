// Loading a security's journal and a text file, each with its style resource, into a new
// styled text record of the window record (made in the current port).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory.h"
#include "platform/types.h"
#include "records/windowrec.h"

// 'text' 0 and 'styl' 0 of the record's fileSpec; -193 / -192 without a resource part.
[[nodiscard]] OSErr GetJournalData(KWWindowRec* textWindow);
// The file's first 32,767 bytes, styled by 'styl' 0 of its resource part when it has one.
[[nodiscard]] OSErr GetTextData(FSSpec file, KWWindowRec* textWindow);
// Applies 'styl' scrap bytes to the whole text and keeps them as the record's styleScrap;
// damaged bytes leave the text plain and styleScrap empty.
void KWApplyStyleResource(KWWindowRec* textWindow, const uint8_t* bytes, size_t size, bool redraw = true);
// A loaded resource's bytes as stored (empty when it cannot be read).
std::vector<uint8_t> KWWholeResource(Handle resource);
