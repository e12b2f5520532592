// Where the toolbox services take their resources ('MENU', 'CURS', 'PAT#', 'snd ', ...):
// the Resource Manager's chain, or resources registered in memory by a program or a test.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory.h"
#include "platform/types.h"

// The resource of that type and id: a registered one first, then the open resource files.
// The handle stays owned by the layer; nullptr when there is none.
Handle KWToolboxGetResource(ResType type, int16_t id);

// Registers bytes as a resource the toolbox services find before any file (a copy is kept).
void KWRegisterToolboxResource(ResType type, int16_t id, const uint8_t* data, size_t size);
void KWForgetToolboxResources();
