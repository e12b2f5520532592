// Report headers. A general-market entry carries its exchange's breadth in the quote fields:
// open the advances, high the declines, last the up volume and volume the down volume.
#include "analysis/headers.h"

#include <initializer_list>

#include "analysis/reportfiles.h"
#include "foundation/strings.h"

namespace {
bool SymbolIs(const SecurityRec& e, std::initializer_list<const char*> symbols) {
    for (const char* s : symbols) {
        Str255 x;
        RSet(x, s);
        if (EqualString(e.symbol, x, false, false)) return true;
    }
    return false;
}
}  // namespace

void WriteHeaderInfo(SecurityRec e, int16_t refNum) {
    const int16_t pf = e.priceFormat;
    Str255 s;
    s[0] = 0;
    RAddP(s, e.name);
    RAdd(s, "(");
    RAddP(s, e.symbol);
    if (e.contractMonth[0]) {
        RAdd(s, " ");
        RAddP(s, e.contractMonth);
    }
    RAdd(s, ") Last ");
    RAddPrice(s, e.last, pf);
    if (e.netChange > 0) {
        RAdd(s, " UP ");
        RAddPrice(s, e.netChange, pf);
    } else if (e.netChange < 0) {
        RAdd(s, " DOWN ");
        RAddPrice(s, e.netChange, pf);
    } else {
        RAdd(s, " Unch");
    }
    // A report line that fails to write is let go, here and below: the writers have no status to pass on and the
    // report is shown as it came out.
    (void)WritePString(s, refNum);

    s[0] = 0;
    RAddDate(s, e.lastDate);
    RAdd(s, " C/");
    RAddPrice(s, e.last, pf);
    RAdd(s, " H/");
    RAddPrice(s, e.high, pf);
    RAdd(s, " L/");
    RAddPrice(s, e.low, pf);
    RAdd(s, " O/");
    RAddPrice(s, e.open, pf);
    if (e.volume > 0) {
        RAdd(s, " V/");
        RAddInt(s, e.volume);
    }
    if (e.openInterest > 0) {
        RAdd(s, " I/");
        RAddInt(s, e.openInterest);
    }
    (void)WritePString(s, refNum);
}

void WriteGMHeaderInfo(SecurityRec e, int16_t refNum) {
    Str255 s;
    s[0] = 0;
    RAddP(s, e.name);
    // Breadth series come in several notations: the exchange codes, the advances symbols
    // ("*OADV", shown as OADV) and those of the "$" series ("$ADVQ", shown as ADVQ); any other
    // symbol is the New York exchange's.
    if (SymbolIs(e, {"AM", "*AADV", "AADV", "$ADVA", "ADVA"})) RAdd(s, "  American Stock Exchange ");
    else if (SymbolIs(e, {"OT", "*OADV", "OADV", "$ADVQ", "ADVQ"})) RAdd(s, "  NASDAQ OTC Exchange ");
    else RAdd(s, "  New York Stock Exchange ");
    RAddDate(s, e.lastDate);
    (void)WritePString(s, refNum);

    const double advances = e.open, declines = e.high, upVolume = e.last, downVolume = double(e.volume);
    RSet(s, "   Advances ");
    RAddFixed(s, advances, 0);
    RAdd(s, "   Declines ");
    RAddFixed(s, declines, 0);
    (void)WritePString(s, refNum);

    RSet(s, "   Up Volume ");
    RAddFixed(s, double(int64_t(upVolume)), 0);
    RAdd(s, "   Dn Volume ");
    RAddInt(s, e.volume);
    (void)WritePString(s, refNum);

    if (downVolume != 0 && upVolume / downVolume != 0 && declines != 0) {
        RSet(s, "   Trader's Index ");
        RAddFixed(s, (advances / declines) / (upVolume / downVolume), 2);
        (void)WritePString(s, refNum);
    }
    Str255 empty = {0};
    (void)WritePString(empty, refNum);
}
