// Menu records and their Qt views: each window's QMenuBar shows the bar's records, each menu
// filled from its record when it opens, so enabling and marks are always current.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWidgetAction>
#include <algorithm>
#include <string>

#include "platform/appevents.h"
#include "platform/macroman.h"
#include "platform/bigendian.h"
#include "platform/menus.h"
#include "platform/toolboxres.h"
#include "platform/windowwidget.h"

// Keeps menus as plain records in two lists, one for the bar and one for submenus found by id, and
// builds Qt menus from them on demand. Records are filled from resource bytes, from classic item
// strings or by single calls. DrawMenuBar brings the windows' titles up to date, and Populate
// fills a QMenu when it is about to show. A triggered item goes through Choose into one pending
// value, menu id in the high word and item number in the low, which MenuSelect hands out once and
// clears. Pop-ups share that path unless the menu has a definition procedure.
int32_t KWPopUpDefinedMenu(MenuRef menu, int16_t top, int16_t left, int16_t popUpItem);  // menupopup.cpp

// One item of a menu. Its number is its place in the vector plus 1, so inserting or deleting
// renumbers the items after it.
struct MenuItemRec {
    std::string text;  // Mac Roman; "-" is a separator line
    // A cmd above 0x20 is a key. When cmd is kMenuHierarchicalCmd, mark is read as a submenu's id
    // if submenu is 0.
    uint8_t icon = 0, cmd = 0, mark = 0, style = 0;
    bool enabled = true;
    // Id of a menu in gHier, 0 for none; it is looked up before the id in mark.
    int16_t submenu = 0;
};

struct MenuRecord {
    MenuID id = 0;
    std::string title;
    std::vector<MenuItemRec> items;
    // Separate from the items' own flags, which keep their values while the whole menu is
    // disabled.
    bool enabled = true;
    // When set, items other than separators and submenus show as pictures of itemWidth by
    // itemHeight instead of text.
    KWMenuDrawProc drawProc = nullptr;
    int16_t itemWidth = 0, itemHeight = 0;
    KWMenuDefProc defProc = nullptr;
    int16_t menuWidth = 0, menuHeight = 0;  // set by the definition procedure's size message
};

namespace {
// gBar is in display order. Both lists hold plain pointers to records that DisposeMenu frees after
// taking them out of here.
std::vector<MenuRef> gBar, gHier;
// 0 means that no choice is waiting.
int32_t gPendingChoice = 0;

QString Q(const std::string& mr) {
    return QString::fromStdString(MacRomanToUtf8(reinterpret_cast<const uint8_t*>(mr.data()), mr.size()));
}
// Qt reads '&' as a mnemonic mark: a list's or a font's name shows as it stands.
QString Shown(const std::string& mr) { return Q(mr).replace(QLatin1Char('&'), QStringLiteral("&&")); }
// Takes the length from the first byte; null gives an empty string.
std::string P(ConstStr255Param s) {
    return s ? std::string(reinterpret_cast<const char*>(s + 1), s[0]) : std::string();
}
// Maps a 1-based item number to its record, or null for a null menu or a number out of range,
// which the callers test. The pointer goes into the vector, so it must not be kept across an
// insertion or deletion.
MenuItemRec* Item(MenuRef m, int16_t item) {
    return (m && item >= 1 && size_t(item) <= m->items.size()) ? &m->items[size_t(item - 1)] : nullptr;
}
MenuRef Find(const std::vector<MenuRef>& list, MenuID id) {
    for (MenuRef m : list)
        if (m->id == id) return m;
    return nullptr;
}

// Classic item strings: ';' or CR separate items, '(' disables, '/' gives the key, '!' the
// mark, '<' a style letter, '^' an icon; a leading '-' is a separator line.
void ParseItems(MenuRef m, const std::string& s, std::vector<MenuItemRec>* out) {
    size_t i = 0;
    // The <= lets a last, possibly empty, item through: "A;B" gives two items, "A;" gives two with
    // the second empty, and an empty string gives one.
    while (i <= s.size()) {
        MenuItemRec it;
        while (i < s.size() && s[i] != ';' && s[i] != '\r') {
            char c = s[i];
            if (c == '(') it.enabled = false;
            else if ((c == '/' || c == '!' || c == '^' || c == '<') && i + 1 < s.size()) {
                // The byte after a mark character is taken whatever it is, so a ';' after '/' is a
                // key and not a separator. A mark character at the very end has no operand and
                // stays as text.
                uint8_t v = uint8_t(s[++i]);
                if (c == '/') it.cmd = v;
                else if (c == '!') it.mark = v;
                else if (c == '^') it.icon = uint8_t(v - '0');
                else
                    it.style |= v == 'B'   ? bold
                                : v == 'I' ? italic
                                : v == 'U' ? underline
                                : v == 'O' ? outline
                                : v == 'S' ? shadow
                                           : 0;
            } else it.text.push_back(c);
            ++i;
        }
        // Tested after the marks are stripped, so "(-" is a separator too. The text is cut to "-"
        // because Populate compares with exactly that.
        if (!it.text.empty() && it.text[0] == '-') {
            it.text = "-";
            it.enabled = false;
        }
        out->push_back(it);
        ++i;
    }
    (void)m;
}

void Choose(OpaqueWindowPtr* w, MenuID id, int item) {
    // Menu 129, item 3 gives 0x00810003. The mask keeps the item from spilling into the id's half.
    gPendingChoice = (int32_t(id) << 16) | (item & 0xFFFF);
    // For a window with a bar the choice is announced as a hit in the menu bar, and the value
    // waits for MenuSelect. A pop-up passes a null w and reads the value itself.
    if (w && w->widget->menuBar) KWPostPartHit(w, inMenuBar, KWMenuBarPoint(w));
}

// An item the program draws: the picture of its draw procedure, clickable as the item.
class DrawnItem : public QLabel {
  public:
    DrawnItem(QAction* action, QMenu* menu) : action_(action), menu_(menu) {}

  protected:
    // A click on the label does not reach the action by itself, so the menu is closed and the
    // action triggered here, which leads to Choose as for a text item.
    void mouseReleaseEvent(QMouseEvent*) override {
        menu_->close();
        action_->trigger();
    }

  private:
    QAction* action_;
    QMenu* menu_;
};

// Runs the draw procedure in an off-screen port the size of one item; a null pixmap comes back
// when the port cannot be made.
QPixmap DrawItemImage(MenuRef m, int16_t item, bool hilited) {
    GWorldPtr world = nullptr;
    Rect r{0, 0, m->itemHeight, m->itemWidth};
    if (NewGWorld(&world, 32, &r, nullptr, nullptr, 0) != noErr) return QPixmap();
    {
        KWPortKeeper keep(world);
        m->drawProc(m, item, &r, hilited);
    }
    // The drawing has to be flushed before the port's image is read.
    KWPortFlush(world);
    QPixmap pm = QPixmap::fromImage(world->image);
    DisposeGWorld(world);
    return pm;
}

// Rebuilds qm from the record. When given, actions gets one entry for each item, separators
// included, so that entry n - 1 is item n.
void Populate(QMenu* qm, MenuRef m, OpaqueWindowPtr* w, std::vector<QAction*>* actions = nullptr) {
    // clear() leaves the submenus made by addMenu, which are the menu's children: without this
    // every opening of a menu with submenus would keep the last ones' widgets for good.
    for (QAction* a : qm->actions())
        if (QMenu* sm = a->menu(); sm && sm->parent() == qm) sm->deleteLater();
    qm->clear();
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItemRec& it = m->items[i];
        // Counted from the record and not from the actions made, so a separator uses up a number
        // as well.
        int item = int(i + 1);
        if (it.text == "-") {
            QAction* sep = qm->addSeparator();
            if (actions) actions->push_back(sep);
            continue;
        }
        // An id with no menu in gHier leaves sub null, and the item then shows as an ordinary one.
        MenuRef sub = it.submenu ? Find(gHier, it.submenu) : nullptr;
        if (!sub && it.cmd == kMenuHierarchicalCmd) sub = Find(gHier, it.mark);
        QAction* a = nullptr;
        if (sub) {
            QMenu* sm = qm->addMenu(Shown(it.text));
            // The submenu is filled when it opens, not now, so a menu that names itself as its
            // submenu does not recurse without end.
            QObject::connect(sm, &QMenu::aboutToShow, sm, [sm, sub, w] { Populate(sm, sub, w); });
            a = sm->menuAction();
        } else if (m->drawProc) {
            auto* wa = new QWidgetAction(qm);
            auto* label = new DrawnItem(wa, qm);
            label->setPixmap(DrawItemImage(m, int16_t(item), false));
            wa->setDefaultWidget(label);
            qm->addAction(wa);
            a = wa;
        } else {
            QString text = Shown(it.text);
            // The tab puts the key in the menu's shortcut column: "Save" with cmd 'S' becomes
            // "Save", tab, "Ctrl+S". The 0x20 limit is the one MenuKey uses.
            if (it.cmd > 0x20) text += QStringLiteral("\tCtrl+") + QChar(it.cmd);  // shown only: no Qt shortcut
            a = qm->addAction(text);
            // Any mark character shows as a check; which one it was is kept in the record alone.
            if (it.mark) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            if (it.style) {
                QFont f = a->font();
                // Outline and shadow stay in the record but are not shown.
                f.setBold(it.style & bold);
                f.setItalic(it.style & italic);
                f.setUnderline(it.style & underline);
                a->setFont(f);
            }
        }
        a->setEnabled(m->enabled && it.enabled);
        a->setData(item);
        // The id is copied so that the handler need not read the record when the item is
        // triggered.
        MenuID id = m->id;
        // An item with a submenu is not connected: opening it is not a choice.
        if (!sub) QObject::connect(a, &QAction::triggered, qm, [w, id, item] { Choose(w, id, item); });
        if (actions) actions->push_back(a);
    }
}

// Whether the title shows menu m.
bool Shows(QAction* title, MenuRef m) {
    // Compares the stored pointer without following it, as its record may be gone. The title text
    // is compared too, which catches a renamed menu or another record at the same address.
    return title->menu() && title->data().value<quintptr>() == quintptr(m) && title->text() == Shown(m->title);
}

// A title for m, before `before` (at the end when null).
void AddTitle(QMenuBar* bar, MenuRef m, OpaqueWindowPtr* w, QAction* before) {
    auto* qm = new QMenu(Shown(m->title), bar);
    if (before) bar->insertMenu(before, qm);
    else bar->addMenu(qm);
    // The record's address, kept for Shows to compare.
    qm->menuAction()->setData(QVariant::fromValue(quintptr(m)));
    QObject::connect(qm, &QMenu::aboutToShow, qm, [qm, m, w] { Populate(qm, m, w); });
}

// Brings the bar's titles to the menu list by adding the menus added to it since, when every
// title the bar has still shows its menu in the list's order; false (nothing done) otherwise.
bool AddNewTitles(QMenuBar* bar, OpaqueWindowPtr* w) {
    // A first pass only checks that the titles are a subsequence of gBar, so a false return leaves
    // the bar untouched. With File and View shown and File, Edit, View in the list, it passes;
    // with View before File it fails.
    const QList<QAction*> titles = bar->actions();
    if (size_t(titles.size()) > gBar.size()) return false;
    size_t at = 0;
    for (QAction* a : titles) {
        while (at < gBar.size() && !Shows(a, gBar[at])) ++at;
        if (at == gBar.size()) return false;
        ++at;
    }
    // The second pass walks the list again, next being the first old title not yet reached. In the
    // example, Edit does not match View and so is inserted before it.
    qsizetype next = 0;
    for (MenuRef m : gBar) {
        if (next < titles.size() && Shows(titles[next], m)) {
            ++next;
            continue;
        }
        AddTitle(bar, m, w, next < titles.size() ? titles[next] : nullptr);
    }
    return true;
}
}  // namespace

// The bar holds one QMenu per menu record, made again only when the bar's menus change other
// than by additions; each menu is filled from its record when it opens (aboutToShow), so a
// redraw of the bar costs no items, and the windows' old menus go with their titles instead of
// piling up under the bar.
void KWBuildMenuBar(OpaqueWindowPtr* w) {
    QMenuBar* bar = w->widget->menuBar;
    if (!bar) return;
    // Titles already there stay as they are; a menu added to the bar comes in at its place.
    if (!AddNewTitles(bar, w)) {
        // Clearing the bar does not delete the menus that are its children. Deletion is deferred
        // because one of them may still be on the call stack.
        for (QAction* a : bar->actions())
            if (QMenu* old = a->menu(); old && old->parent() == bar) old->deleteLater();
        bar->clear();
        for (MenuRef m : gBar) AddTitle(bar, m, w, nullptr);
    }
    // Read again, since titles may have been added. On either path there is now one title for each
    // gBar entry in the same order, which the shared index relies on.
    const QList<QAction*> titles = bar->actions();
    for (size_t i = 0; i < gBar.size(); ++i) titles[qsizetype(i)]->setEnabled(gBar[i]->enabled);
}

// The record is in neither list until InsertMenu puts it there, and lives until DisposeMenu.
MenuRef NewMenu(MenuID id, ConstStr255Param title) {
    auto* m = new MenuRecord;
    m->id = id;
    m->title = P(title);
    return m;
}

// Reads the id at byte 0, the enable flags at 10 to 13, the title's length at 14, then the title
// and the items up to a zero length byte. Lengths are checked before use, and damaged data frees
// the record and gives null.
MenuRef KWDecodeMenu(const uint8_t* d, size_t size) {
    if (!d || size < 15) return nullptr;
    auto* m = new MenuRecord;
    m->id = int16_t(GetU16BE(d));
    uint32_t flags = (uint32_t(GetU16BE(d + 10)) << 16) | GetU16BE(d + 12);
    m->enabled = flags & 1;
    size_t p = 14, tl = d[p++];
    if (p + tl > size) {
        delete m;
        return nullptr;
    }
    m->title.assign(reinterpret_cast<const char*>(d + p), tl);
    p += tl;
    for (int item = 1; p < size && d[p] != 0; ++item) {
        size_t len = d[p++];
        // The 4 are the icon, key, mark and style bytes that follow each item's text.
        if (p + len + 4 > size) {
            delete m;
            return nullptr;
        }
        MenuItemRec it;
        it.text.assign(reinterpret_cast<const char*>(d + p), len);
        p += len;
        it.icon = d[p];
        it.cmd = d[p + 1];
        it.mark = d[p + 2];
        it.style = d[p + 3];
        p += 4;
        // The mark byte is the submenu's id here, so it is moved out and does not show as a check.
        if (it.cmd == kMenuHierarchicalCmd) it.submenu = it.mark, it.mark = 0;
        // Bit 0 is the menu's and bit n is item n's: flags of 5 enable the menu and item 2 but not
        // item 1. Items past 31 have no bit, and a shift by 32 or more would be undefined, so they
        // start enabled.
        it.enabled = item > 31 || (flags & (1u << item));
        if (it.text == "-" || (!it.text.empty() && it.text[0] == '-')) {
            it.text = "-";
            it.enabled = false;
        }
        m->items.push_back(it);
    }
    if (p >= size) {
        delete m;
        return nullptr;
    }  // no terminating zero: damaged
    return m;
}

bool KWDecodeMenuBar(const uint8_t* d, size_t size, std::vector<int16_t>* ids) {
    if (!d || size < 2 || !ids) return false;
    size_t n = GetU16BE(d);
    // Checked before ids is cleared, so a failure leaves the caller's list as it was.
    if (size < 2 + n * 2) return false;
    ids->clear();
    for (size_t i = 0; i < n; ++i) ids->push_back(int16_t(GetU16BE(d + 2 + i * 2)));
    return true;
}

// Decodes a new record at each call; GetMenuHandle finds one that is already in the lists.
MenuRef GetMenu(int16_t resID) {
    Handle h = KWToolboxGetResource(FOUR_CC("MENU"), resID);
    return h ? KWDecodeMenu(h->data.data(), h->data.size()) : nullptr;
}
void DisposeMenu(MenuRef m) {
    if (!m) return;
    gBar.erase(std::remove(gBar.begin(), gBar.end(), m), gBar.end());
    gHier.erase(std::remove(gHier.begin(), gHier.end(), m), gHier.end());
    delete m;
}

// Loads the bar's menus and returns their ids as a handle of big-endian 16-bit numbers, the form
// SetMenuBar reads. The menus are also inserted in gBar on the way, since SetMenuBar finds them by
// id there.
Handle GetNewMBar(int16_t id) {
    Handle h = KWToolboxGetResource(FOUR_CC("MBAR"), id);
    std::vector<int16_t> ids;
    if (!h || !KWDecodeMenuBar(h->data.data(), h->data.size(), &ids)) return nullptr;
    Handle list = NewHandle(0);
    for (int16_t mid : ids) {
        // A menu already in the lists is used again, with its present marks and enabling.
        MenuRef m = GetMenuHandle(mid);
        if (!m) m = GetMenu(mid);
        if (!m) continue;
        InsertMenu(m, 0);
        // High byte first: id 128 is stored as 00 80.
        uint8_t b[2] = {uint8_t(uint16_t(mid) >> 8), uint8_t(mid)};
        (void)PtrAndHand(b, list, 2);  // fails only out of memory: the list goes without the menu
    }
    return list;
}
void SetMenuBar(Handle list) {
    if (!list) return;
    // Collected apart because GetMenuHandle searches gBar itself, which must stay whole until the
    // last id is found. Ids without a menu are skipped.
    std::vector<MenuRef> next;
    for (size_t i = 0; i + 1 < list->data.size(); i += 2) {
        MenuRef m = GetMenuHandle(int16_t(GetU16BE(list->data.data() + i)));
        if (m) next.push_back(m);
    }
    gBar = next;
    DrawMenuBar();
}
// Frees the id list alone; the menus stay.
void DisposeMenuBar(Handle list) { DisposeHandle(list); }

// Does nothing when either list already has the id, so inserting twice is harmless. The windows'
// titles change at the next DrawMenuBar.
void InsertMenu(MenuRef m, MenuID beforeID) {
    if (!m || Find(gBar, m->id) || Find(gHier, m->id)) return;
    if (beforeID == hierMenu) {
        gHier.push_back(m);
        return;
    }
    auto at = std::find_if(gBar.begin(), gBar.end(), [&](MenuRef x) { return x->id == beforeID; });
    // An id that is not on the bar makes find_if return the end, so the menu is appended just as
    // for 0.
    gBar.insert(beforeID == 0 ? gBar.end() : at, m);
}
// Takes the menu out of the lists without freeing its record; whoever holds it can insert it
// again.
void DeleteMenu(MenuID id) {
    auto pred = [&](MenuRef x) { return x->id == id; };
    gBar.erase(std::remove_if(gBar.begin(), gBar.end(), pred), gBar.end());
    gHier.erase(std::remove_if(gHier.begin(), gHier.end(), pred), gHier.end());
}
MenuRef GetMenuHandle(MenuID id) {
    MenuRef m = Find(gBar, id);
    return m ? m : Find(gHier, id);
}
MenuID GetMenuID(MenuRef m) { return m ? m->id : 0; }
void DrawMenuBar() {
    for (WindowRef w = KWFirstWindow(); w; w = KWNextWindowAny(w)) KWBuildMenuBar(w);
}
void InvalMenuBar() { DrawMenuBar(); }
void HiliteMenu(MenuID) {}

// The text goes through ParseItems, so one string can add several items; KWAppendMenuItemText
// takes text as it stands.
void AppendMenu(MenuRef m, ConstStr255Param items) {
    if (m) ParseItems(m, P(items), &m->items);
}
void InsertMenuItem(MenuRef m, ConstStr255Param s, int16_t after) {
    if (!m) return;
    std::vector<MenuItemRec> parsed;
    ParseItems(m, P(s), &parsed);
    // 0 puts the items first, and a number past the end appends: with 3 items, 5 becomes 3.
    size_t at = size_t(std::clamp<int>(after, 0, int(m->items.size())));
    m->items.insert(m->items.begin() + long(at), parsed.begin(), parsed.end());
}
void KWAppendMenuItemText(MenuRef m, ConstStr255Param text) {
    if (!m) return;
    MenuItemRec it;
    it.text = P(text);
    // An empty text becomes a space, so the item still has something to show.
    if (it.text.empty()) it.text = " ";
    m->items.push_back(it);
}
void DeleteMenuItem(MenuRef m, int16_t item) {
    if (Item(m, item)) m->items.erase(m->items.begin() + (item - 1));
}
int16_t CountMenuItems(MenuRef m) { return m ? int16_t(m->items.size()) : 0; }
void SetMenuItemText(MenuRef m, int16_t item, ConstStr255Param t) {
    if (auto* it = Item(m, item)) it->text = P(t);
}
void GetMenuItemText(MenuRef m, int16_t item, Str255 t) {
    if (!t) return;
    t[0] = 0;
    if (auto* it = Item(m, item)) {
        // The length must fit in one byte, so longer text is cut at 255; t needs room for 256
        // bytes.
        t[0] = uint8_t(std::min<size_t>(it->text.size(), 255));
        std::copy(it->text.begin(), it->text.begin() + t[0], t + 1);
    }
}
void EnableMenuItem(MenuRef m, int16_t item) {
    // Item 0 stands for the menu itself, here and in the two functions below.
    if (m && item == 0) m->enabled = true;
    else if (auto* it = Item(m, item)) it->enabled = true;
}
void DisableMenuItem(MenuRef m, int16_t item) {
    if (m && item == 0) m->enabled = false;
    else if (auto* it = Item(m, item)) it->enabled = false;
}
Boolean IsMenuItemEnabled(MenuRef m, int16_t item) {
    // A disabled menu makes its items count as disabled whatever their own flags say.
    if (!m || !m->enabled) return false;
    if (item == 0) return true;
    auto* it = Item(m, item);
    return it && it->enabled;
}
void CheckMenuItem(MenuRef m, int16_t item, Boolean on) {
    if (auto* it = Item(m, item)) it->mark = on ? checkMark : 0;
}
void SetItemMark(MenuRef m, int16_t item, int16_t mark) {
    // Cut to one byte. On an item whose cmd is kMenuHierarchicalCmd this changes the submenu's id,
    // not a check.
    if (auto* it = Item(m, item)) it->mark = uint8_t(mark);
}
void GetItemMark(MenuRef m, int16_t item, int16_t* mark) {
    auto* it = Item(m, item);
    if (mark) *mark = it ? it->mark : 0;
}
void SetItemCmd(MenuRef m, int16_t item, int16_t cmd) {
    if (auto* it = Item(m, item)) it->cmd = uint8_t(cmd);
}
void GetItemCmd(MenuRef m, int16_t item, int16_t* cmd) {
    auto* it = Item(m, item);
    if (cmd) *cmd = it ? it->cmd : 0;
}
void SetItemStyle(MenuRef m, int16_t item, int16_t s) {
    if (auto* it = Item(m, item)) it->style = uint8_t(s);
}
OSErr SetMenuItemHierarchicalID(MenuRef m, int16_t item, MenuID id) {
    auto* it = Item(m, item);
    if (!it) return paramErr;
    // The id is not looked up until Populate runs, so the submenu may be inserted later; 0 removes
    // the link.
    it->submenu = id;
    return noErr;
}
OSErr GetMenuItemHierarchicalID(MenuRef m, int16_t item, MenuID* id) {
    auto* it = Item(m, item);
    if (!it || !id) return paramErr;
    *id = it->submenu;
    return noErr;
}
void KWSetMenuDrawProc(MenuRef m, KWMenuDrawProc proc, int16_t w, int16_t h) {
    if (!m) return;
    m->drawProc = proc;
    // At least 1 by 1, so that DrawItemImage never asks for an empty port.
    m->itemWidth = std::max<int16_t>(w, 1);
    m->itemHeight = std::max<int16_t>(h, 1);
}

// Finds the item for a key without regard to ASCII case, the bar's menus before the submenus, and
// the first match wins. It returns the packed choice directly, 0 for none, and leaves the pending
// value alone.
int32_t MenuKey(int16_t ch) {
    auto up = [](int c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; };
    int want = up(ch & 0xFF);
    for (const auto* list : {&gBar, &gHier})
        for (MenuRef m : *list) {
            // Disabled menus and items are passed over, so a later enabled item with the same key
            // can still match.
            if (!m->enabled) continue;
            for (size_t i = 0; i < m->items.size(); ++i) {
                const MenuItemRec& it = m->items[i];
                if (it.enabled && it.cmd > 0x20 && up(it.cmd) == want) return (int32_t(m->id) << 16) | int32_t(i + 1);
            }
        }
    return 0;
}

Boolean KWMenuChoicePending() { return gPendingChoice != 0; }

// The point is ignored, as Qt has already tracked the mouse. Reading clears the value, so a choice
// is delivered once.
int32_t MenuSelect(Point) {
    int32_t c = gPendingChoice;
    gPendingChoice = 0;
    return c;
}

// With a procedure set, PopUpMenuSelect hands the menu to KWPopUpDefinedMenu instead of filling a
// QMenu.
void KWSetMenuDefProc(MenuRef m, KWMenuDefProc proc) {
    if (m) m->defProc = proc;
}
KWMenuDefProc KWGetMenuDefProc(MenuRef m) { return m ? m->defProc : nullptr; }
int16_t GetMenuWidth(MenuRef m) { return m ? m->menuWidth : 0; }
int16_t GetMenuHeight(MenuRef m) { return m ? m->menuHeight : 0; }
// For the definition procedure to call on its size message; KWPopUpDefinedMenu reads the width and
// height back right after it.
void SetMenuWidth(MenuRef m, int16_t w) {
    if (m) m->menuWidth = w;
}
void SetMenuHeight(MenuRef m, int16_t h) {
    if (m) m->menuHeight = h;
}

int32_t PopUpMenuSelect(MenuRef m, int16_t top, int16_t left, int16_t popUpItem) {
    if (!m || KWTerminating()) return 0;  // the run is ending: nothing is chosen
    if (m->defProc) return KWPopUpDefinedMenu(m, top, left, popUpItem);
    QMenu qm;
    std::vector<QAction*> actions;
    Populate(&qm, m, nullptr, &actions);
    // Cleared before the menu opens, so closing it without a choice returns 0 and not an earlier
    // one.
    gPendingChoice = 0;
    // Qt places this action at the given point, so the menu opens with the wanted item there; a
    // number out of range leaves the menu's corner at the point.
    QAction* at = (popUpItem >= 1 && size_t(popUpItem) <= actions.size()) ? actions[size_t(popUpItem - 1)] : nullptr;
    qm.exec(QPoint(left, top), at);
    // exec returns after the chosen action has triggered, so Choose has already stored the value.
    return MenuSelect(Point{0, 0});
}
