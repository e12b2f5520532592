// Stand-ins for the data-edit dialog's bar routines: nothing is filled, switched or written
// until bar editing lands.
#include "database/baredit.h"

void SetDataForEdit(SecurityRec*) {}
void SwitchAddOrEdit(SecurityRec*, int16_t) {}
void RecordTheChange(SecurityRec*) {}
void BumpSelectforEdit(KWWindowRec*) {}
