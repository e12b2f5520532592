// The feed's services to the shell: the trade time is whole; the sequencer and the hot-list
// removal stand in until the feed client's modules replace them.
#include "feed/services.h"

#include "records/globals.h"

void DeleteXRHotList(WindowRef) {}
