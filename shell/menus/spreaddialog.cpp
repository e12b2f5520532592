// Defining a spread: legs chosen with the file dialog, their codes stepped by clicks and
// their multipliers typed; the chosen legs close up in order before the definition is stored.
#include "shell/menus/spreaddialog.h"

#include <cstring>

#include "database/spread.h"
#include "foundation/apptexts.h"
#include "foundation/prices.h"
#include "platform/dialogs.h"
#include "platform/pstring.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/resourceids.h"
#include "shell/menus/handlers.h"
#include "shell/menus/filecommands.h"
#include "ui/dialogkit.h"
#include "ui/errors.h"
#include "ui/maintdialogs.h"

namespace {
constexpr int16_t kLegButton = 5, kCodeFirst = 8, kCodeLast = 12, kLegName = 13, kMultiplier = 16, kFrameFirst = 19,
                  kFrameLast = 23;

struct Choice {
    bool chosen[kMaxSpreadLegs] = {};
    SpreadDefinition def{};
};

// Item 8 is leg 1's adjustment; 9 and 10 leg 2's operator and adjustment; 11 and 12 leg 3's.
int16_t* CodeOf(Choice* c, int16_t item) {
    switch (item) {
        case 8: return &c->def.adjust[0];
        case 9: return &c->def.op[1];
        case 10: return &c->def.adjust[1];
        case 11: return &c->def.op[2];
        default: return &c->def.adjust[2];
    }
}

void ShowCode(DialogRef d, int16_t item, int16_t code) {
    Str255 text;
    GetAppIndString(text, kSpreadCodeNamesList, int16_t(code + 1));
    SetDialogItemText(d, item, text);
}

void PickLeg(DialogRef d, Choice* c, int k) {
    g.navTypeList.types[0] = kDataFileType;
    Str255 name = {0};
    FSSpec spec{};
    c->chosen[k] = FilePicker2(&spec, name, 1);
    if (c->chosen[k]) c->def.legs[k] = spec;
    const uint8_t none[] = {0};
    SetDialogItemText(d, int16_t(kLegName + k), c->chosen[k] ? spec.name : none);
    SetPortWindowPort(d);
}

// The chosen legs moved together in order, each with its own codes and multiplier.
SpreadDefinition Compact(const Choice& c) {
    SpreadDefinition out{};
    for (int k = 0; k < kMaxSpreadLegs; ++k) {
        if (!c.chosen[k]) continue;
        int n = out.legCount++;
        out.legs[n] = c.def.legs[k];
        out.op[n] = c.def.op[k];
        out.adjust[n] = c.def.adjust[k];
        out.multiplier[n] = c.def.multiplier[k];
    }
    out.op[0] = kSpreadCopy;
    return out;
}
}  // namespace

int16_t DefineSpread(FSSpec spreadFile) {
    KWPortKeeper keep;
    DialogRef d = GetNewDialog(kSpreadDialogID, nullptr, reinterpret_cast<WindowRef>(-1));
    if (!d) return 2;
    (void)SetDialogDefaultItem(d, 1);
    Choice c;
    for (int k = 0; k < kMaxSpreadLegs; ++k) c.def.adjust[k] = kSpreadMultiply;
    for (int16_t item = kCodeFirst; item <= kCodeLast; ++item) ShowCode(d, item, *CodeOf(&c, item));
    pMinField = kMultiplier;
    pMaxField = int16_t(kMultiplier + 2);
    pCurrentField = kMultiplier;
    ShowWindow(d);
    for (int16_t item = kFrameFirst; item <= kFrameLast; ++item) KWDrawBoxButton(d, item);
    DialogItemIndex hit = KWModalUntil(-1, KWEndOnItems(2, [&](DialogItemIndex item) {
        if (item >= kLegButton && item < kLegButton + kMaxSpreadLegs) {
            PickLeg(d, &c, item - kLegButton);
        } else if (item >= kCodeFirst && item <= kCodeLast) {
            int16_t* code = CodeOf(&c, item);
            *code = int16_t(*code >= 3 ? 0 : *code + 1);
            ShowCode(d, item, *code);
        }
    }));
    int16_t result = 2;
    if (hit == 1) {
        for (int k = 0; k < kMaxSpreadLegs; ++k) c.def.multiplier[k] = FieldPrice(d, int16_t(kMultiplier + k));
        SpreadDefinition def = Compact(c);
        if (def.legCount > 0) {
            OSErr err = StoreSpreadDefinition(spreadFile, def);
            if (!err) err = BuildSpread(spreadFile);
            // A leg of under two bars is silent elsewhere; here the user just chose it.
            if (err == errNoBars) {
                const char* m = "A leg of the spread has fewer than two bars.";
                Str255 text;
                SetPString(text, m);
                KWStopMessage(text);
            } else {
                ErrorHandler(err);
            }
            result = 1;
        }
    }
    DisposeDialog(d);
    return result;
}
