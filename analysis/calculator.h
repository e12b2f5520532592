// The calculator window.
#pragma once

// Opens the calculator or brings it forward; does nothing until the analysis tools land.
void Calculator();
