// Editing the newest bar of a list entry from the data-edit dialog (401). Until bar editing
// lands each does nothing.
#pragma once

#include <cstdint>

#include "records/securityrec.h"
#include "records/windowrec.h"

void SetDataForEdit(SecurityRec* entry);
void SwitchAddOrEdit(SecurityRec* entry, int16_t item);
void RecordTheChange(SecurityRec* entry);
void BumpSelectforEdit(KWWindowRec* mainRec);
