// Stand-in until chart selection lands: there is no marquee to animate.
#include "charts/marquee.h"

void KWAnts(WindowRef) {}
