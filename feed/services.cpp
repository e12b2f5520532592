// The feed's services to the shell: the trade time is whole; the sequencer stands in until
// the feed client's modules replace it.
#include "feed/services.h"

#include "records/globals.h"
