// The Edit, Size, Font and Style menus: edit commands on text windows, charts and modeless
// dialogs, and font, size and face on text windows and on the main list.
#include <algorithm>

#include "database/dataload.h"
#include "database/listwindow.h"
#include "feed/news.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/sound.h"
#include "platform/textedit.h"
#include "platform/windows.h"
#include "records/globals.h"
#include "records/menuitems.h"
#include "records/studyrec.h"
#include "shell/menus/handlers.h"
#include "shell/mainlist/mainlist.h"
#include "shell/menus/menubar.h"
#include "ui/textwindows.h"
#include "ui/windows.h"

namespace {
// The longest a text may become through a paste, in characters; TextEdit keeps its lengths and
// offsets in 16 bits.
constexpr int32_t kPasteLimit = 32766;

bool IsTextKind(const KWWindowRec* rec) { return rec->windowKind == kindText || rec->windowKind == kindStatistics; }

// The modifier mode decides what goes: none clears the studies, Shift the manual lines, Control
// the drop lines, and Option-Shift both sorts of line but no studies. With another mode the chart
// is neither changed nor redrawn.
void ClearChart(WindowRef w, KWWindowRec* rec) {
    const int16_t mode = g.modifierMode;
    const bool studies = mode == modeNone, manual = mode == modeShift || mode == modeOptionShift,
               drops = mode == modeControl || mode == modeOptionShift;
    if (!studies && !manual && !drops) return;
    if (studies) {
        // This loop starts at 1, so slot 0 of underStudies stays; overStudies is emptied from slot
        // 0.
        for (int k = 1; k < kPaneSlots; ++k) {
            ClearAPointers(rec->underStudies[k]);
            rec->underStudies[k] = nullptr;
        }
        for (int k = 0; k < kPaneSlots; ++k) {
            ClearAPointers(rec->overStudies[k]);
            rec->overStudies[k] = nullptr;
        }
        rec->paneCount = 0;
    }
    if (manual)
        while (ManualLineNode* n = rec->manualLines) {
            // The head moves on before the node is deleted, since n->next cannot be read
            // afterwards; the list ends up null and ready for new lines.
            rec->manualLines = n->next;
            delete n;
        }
    if (drops)
        while (DropLineNode* n = rec->dropLines) {
            rec->dropLines = n->next;
            delete n;
        }
    ForceRedraw(w);
}

// The info window and statistics windows are read-only here: Cut, Paste and Clear return before
// touching the text, while Copy and Select All still work.
void TextEdit(WindowRef w, KWWindowRec* rec, int16_t item) {
    TEHandle te = rec->textEdit;
    if (!te) return;
    const bool info = w == g.infoTextWindow, stats = rec->windowKind == kindStatistics;
    SetPortWindowPort(w);
    switch (item) {
        case kEditCutItem:
            if (info || stats) return;
            rec->modified = 1;
            TECut(te);
            AdjustTextDocument(w);
            break;
        case kEditCopyItem:
            TECopy(te);
            NewsCopyMade(w);
            break;
        case kEditPasteItem: {
            if (info || stats) return;
            rec->modified = 1;
            // A paste replaces the selection, so the selected length is taken off. With 32000
            // characters and 1500 on the scrap, 1000 selected gives 32500 and fits; nothing
            // selected gives 33500 and is refused with a beep.
            if (te->teLength + TEGetScrapLength() - (te->selEnd - te->selStart) > kPasteLimit) {
                SysBeep(30);
                return;
            }
            TEStylePaste(te);
            AdjustTextDocument(w);
            break;
        }
        case kEditClearItem:
            if (info || stats) return;
            rec->modified = 1;
            TEDelete(te);
            AdjustTextDocument(w);
            break;
        // TextEdit stops an end beyond the text at its last character, so the maximum selects
        // everything.
        case kEditSelectAllItem: TESetSelect(0, kTEMaxLength, te); break;
        default: break;
    }
}

void DialogEdit(WindowRef w, KWWindowRec* rec, int16_t item) {
    switch (item) {
        case kEditCutItem: DialogCut(w); break;
        case kEditCopyItem: DialogCopy(w); break;
        case kEditPasteItem: DialogPaste(w); break;
        case kEditClearItem: DialogDelete(w); break;
        case kEditSelectAllItem:
            // The record's active item is used when it has one, otherwise the field that has the
            // keyboard focus.
            SelectDialogItemText(w, rec->activeItem > 0 ? rec->activeItem : GetDialogKeyboardFocusItem(w), 0,
                                 kTEMaxLength);
            break;
        default: break;
    }
}

// The main list's font and size on its port, and its rows, header and baseline measured in it.
void SetListMetrics(WindowRef main) {
    // Font, size and GetFontInfo all work on the current port, so the list's port must be set
    // first.
    SetPortWindowPort(main);
    if (g.menuFont && g.listFontItem > 0) {
        Str255 name;
        GetMenuItemText(g.menuFont, g.listFontItem, name);
        // An empty menu name leaves the port's font as it is.
        if (name[0]) KWTextFontByName(name);
    }
    TextSize(MenuItemToSize(g.listSizeItem));
    FontInfo fi;
    GetFontInfo(&fi);
    // The row is ascent plus descent plus one pixel; the font's leading is not used. Ascent 9 and
    // descent 3 give a row of 13, baseline 12, header height 28, label rule 17 and body top 18.
    const int16_t row = int16_t(fi.ascent + fi.descent + 1);
    g.listMetrics[kListRowHeight] = row;
    g.listMetrics[kListBaseline] = int16_t(row - 1);
    g.listMetrics[kListHeaderHeight] = int16_t(2 * row + 2);
    g.listMetrics[kListLabelRule] = int16_t(row + 4);
    g.listMetrics[kListBodyTop] = int16_t(g.listMetrics[kListLabelRule] + 1);
    KWFitMainColumns(GetKWWindowPtr(main));  // the texts as this font draws them
}

// A new font or size chosen for the list: measured, and the list drawn in it at once.
void ApplyListMetrics(WindowRef main) {
    KWWindowRec* rec = GetKWWindowPtr(main);
    if (!rec) return;
    SetListMetrics(main);
    ForceRedraw(main);
    MainColumnRects(rec)[kRowsRect].top = g.listMetrics[kListBodyTop];
}

// Leaves at most one item checked; an item of 0 or less leaves none.
void Mark(MenuRef menu, int16_t item) {
    ClearMenuChecks(menu);
    if (item > 0) CheckMenuItem(menu, item, true);
}

// Smaller and Larger: one step of the size table from the size in use.
int16_t SteppedItem(int16_t item, int16_t currentPoints) {
    int16_t at = SizeToMenuItem(currentPoints);
    if (!at) {  // a size between the items: the nearest item on the chosen side
        at = item == kSizeSmallerItem ? kSizeLastItem + 1 : kSizeFirstItem - 1;
        // The return steps once more, so the loop stops one item short of the goal. If the items
        // were 10, 12 and 14 points and the text 13, Smaller would end on 14 and step back to 12,
        // Larger on 12 and step up to 14. This relies on sizes rising with the item numbers.
        for (int16_t i = kSizeFirstItem; i <= kSizeLastItem; ++i) {
            if (item == kSizeSmallerItem && MenuItemToSize(i) < currentPoints) at = int16_t(i + 1);
            if (item == kSizeLargerItem && MenuItemToSize(i) < currentPoints) at = i;
        }
    }
    // Larger on the last item and Smaller on the first stay where they are.
    return int16_t(std::clamp<int>(item == kSizeSmallerItem ? at - 1 : at + 1, kSizeFirstItem, kSizeLastItem));
}

void FontOrSize(int16_t item, bool font) {
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!w || !rec) return;
    if (!font && (item == kSizeSmallerItem || item == kSizeLargerItem)) {
        // The list's size is the starting point unless a text window is in front, whose selection
        // then supplies it.
        int16_t points = MenuItemToSize(g.listSizeItem);
        if (IsTextKind(rec) && rec->textEdit) {
            int16_t mode = doSize;
            TextStyle s{};
            TEContinuousStyle(&mode, &s, rec->textEdit);
            points = s.tsSize;
        } else if (rec->windowKind != kindMainList) {
            return;
        }
        // From here on item is an ordinary size item, so the lookup and the check mark need no
        // special case.
        item = SteppedItem(item, points);
    }
    if (IsTextKind(rec) && rec->textEdit) {
        rec->modified = 1;
        SetPortWindowPort(w);
        TextStyle s{};
        // The mode tells TextEdit which field of the style to apply; the zeroed others are
        // ignored.
        int16_t mode;
        if (font) {
            Str255 name;
            GetMenuItemText(g.menuFont, item, name);
            GetFNum(name, &s.tsFont);
            mode = doFont;
        } else {
            s.tsSize = MenuItemToSize(item);
            mode = doSize;
        }
        Mark(font ? g.menuFont : g.menuSize, item);
        TESetStyle(mode, &s, true, rec->textEdit);
        // With an empty selection TESetStyle has no characters to restyle, so the same style also
        // goes to KWTESetFirstStyle.
        if (rec->textEdit->selStart == rec->textEdit->selEnd) KWTESetFirstStyle(mode, &s, rec->textEdit);
        AdjustTextDocument(w);
    } else if (rec->windowKind == kindMainList) {
        // The choice is kept in the preferences too, and must be stored before ApplyListMetrics,
        // which measures from these globals.
        if (font) g.listFontItem = g.generalPrefs.listFontChoice = item;
        else g.listSizeItem = g.generalPrefs.listSizeChoice = item;
        Mark(font ? g.menuFont : g.menuSize, item);
        ApplyListMetrics(w);
    }
}
}  // namespace

// The front window's kind decides who handles the item; a chart answers only Clear, and the main
// list ignores the menu.
void HandleEditMenu(int16_t item) {
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!w || !rec) return;
    switch (rec->windowKind) {
        case kindText:
        case kindStatistics: TextEdit(w, rec, item); break;
        case kindChart:
            if (item == kEditClearItem) ClearChart(w, rec);
            break;
        case kindModeless: DialogEdit(w, rec, item); break;
        default: break;
    }
}

void HandleSizeMenu(int16_t item) { FontOrSize(item, false); }
void HandleFontsMenu(int16_t item) { FontOrSize(item, true); }

void HandleStyleMenu(int16_t item) {
    WindowRef w = FrontWindow();
    KWWindowRec* rec = GetKWWindowPtr(w);
    if (!w || !rec || !IsTextKind(rec) || !rec->textEdit) return;
    rec->modified = 1;
    SetPortWindowPort(w);
    // Indexed by distance from the Bold item, so the order must match the menu's: two items after
    // Bold is underline.
    static constexpr uint8_t kFaces[] = {bold, italic, underline, outline, shadow, condense, extend};
    TextStyle s{};
    if (item == kStylePlainItem) {
        // A zero face without doToggle removes every face from the selection at once.
        TESetStyle(doFace, &s, true, rec->textEdit);
    } else if (item >= kStyleBoldItem && item <= kStyleExtendItem) {
        s.tsFace = kFaces[item - kStyleBoldItem];
        // With doToggle, a face that the whole selection already has is taken off; otherwise it is
        // added.
        TESetStyle(int16_t(doFace | doToggle), &s, true, rec->textEdit);
    }
    TEUpdate(&rec->textEdit->viewRect, rec->textEdit);
}

// Start-up, and opening a list or adding to it, need the font and the measures only: each of
// them draws the whole list itself once the rows are in.
void KWApplyListSizeAndFont(WindowRef main) {
    KWWindowRec* rec = GetKWWindowPtr(main);
    if (!rec) return;
    SetListMetrics(main);
    // The rows rectangle holds its own top, so it has to follow the body top after each measuring.
    MainColumnRects(rec)[kRowsRect].top = g.listMetrics[kListBodyTop];
}
