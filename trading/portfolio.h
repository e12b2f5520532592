// The portfolio manager's live row. Not here yet: the call is recorded.
#pragma once

struct SecurityRec;

// Updates the entry's position row and the totals after a trade.
void UpdatePMRow(SecurityRec* entry);
