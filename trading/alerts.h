// Alerts raised by live prices. The alert module is not here yet: its entry point records
// the call and raises nothing.
#pragma once

#include <cstdint>

#include "platform/types.h"

struct KWWindowRec;
struct SecurityRec;

// Raises alert kind for the entry; window is the chart that saw it, or null from the tick path.
void TriggerAlert(SecurityRec* entry, int16_t kind, WindowRef window);
// The alert and order dialog of the main list's current entry, opened from a chart's top band
// right of the plot. Nothing until the alert module lands.
void SetAlertsDialog();
// Writes the entry's position into the order-entry blocks of its data file (from the alerts
// dialog). Not here yet: nothing is written.
void RecordOEFromAlert(KWWindowRec* mainRecord, SecurityRec* entry);
