// The program's entry point: start-up wiring only.
#include "platform/application.h"

int main(int argc, char** argv) {
    KWPlatformInit(argc, argv);
    return KWPlatformShowNotice("Orravel", "Orravel is being built: this window stands in for the program.");
}
