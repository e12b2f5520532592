// Recent lists and layouts. An item's text is its file's name, or name-folder where another
// remembered file has the same name; its alias lives in the preferences under that text.
#include "database/recent.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "database/listfile.h"
#include "foundation/memory.h"
#include "foundation/resfile.h"
#include "foundation/strings.h"
#include "platform/aliases.h"
#include "platform/files.h"
#include "platform/resources.h"
#include "records/globals.h"
#include "records/resourceids.h"

namespace {

// Item i of a table belongs to slots[i], which holds a copy of the alias stored under aliasID.
// Both sequences must be moved, filled and emptied in step.
struct Item {
    std::array<uint8_t, 256> text;
    int16_t aliasID;
};
// Keyed by the address of the first slot, so callers must pass the same address each time; one not
// met before gets an empty table.
std::map<Handle*, std::vector<Item>> gItems;

std::vector<Item>& ItemsOf(Handle slots[]) { return gItems[slots]; }

// False for a null alias too. The changed flag is dropped, so the alias of a moved file is not
// rewritten here.
bool Resolve(Handle alias, FSSpec* target) {
    Boolean changed = false;
    return alias && ResolveAlias(nullptr, alias, target, &changed) == noErr;
}
bool SameFolder(const FSSpec& a, const FSSpec& b) { return a.vRefNum == b.vRefNum && a.parID == b.parID; }
bool SameName(ConstStr255Param a, ConstStr255Param b) { return EqualString(a, b, false, false); }

void MakeText(const FSSpec& file, bool withParent, Str255 out) {
    CopyPStrings(file.name, out);
    if (!withParent) return;
    Str255 parent;
    int32_t grand = 0;
    uint32_t date = 0;
    if (KWGetFolderInfo(file.vRefNum, file.parID, parent, &grand, &date) == noErr) CatDelimitPStrings(out, parent, '-');
}

// The lowest free 'alis' id above the fixed ones, in the current file (the preferences).
int16_t NewRecentID() {
    // The int counter can pass 32767 without wrapping, which ends the search with 0: no id is
    // left. The preferences must be made current first, since Get1Resource looks in the current
    // file alone.
    for (int id = kFirstRecentID; id <= 32767; ++id) {
        Handle h = Get1Resource(kAlisType, int16_t(id));
        if (!h) return int16_t(id);
        ReleaseResource(h);
    }
    return 0;
}

// Alias i of the current file in its order and its id; null when there is none.
Handle IndAlias(int16_t i, int16_t* id) {
    Handle h = Get1IndResource(kAlisType, i);
    if (!h) return nullptr;
    ResType type;
    Str255 name;
    GetResInfo(h, id, &type, name);
    return h;
}

// HandToHand puts a new handle in copy and leaves h to the Resource Manager; the caller owns the
// result and must dispose of it.
Handle CopyOf(Handle h) {
    Handle copy = h;
    return HandToHand(&copy) == noErr ? copy : nullptr;
}
}  // namespace

int16_t CountRecentItems(Handle slots[]) { return int16_t(ItemsOf(slots).size()); }

void GetRecentItemText(Handle slots[], int16_t item, Str255 out) {
    auto& items = ItemsOf(slots);
    out[0] = 0;
    if (item >= 1 && item <= int16_t(items.size())) CopyPStrings(items[size_t(item - 1)].text.data(), out);
}

int16_t GetRecentItemAliasID(Handle slots[], int16_t item) {
    auto& items = ItemsOf(slots);
    return (item >= 1 && item <= int16_t(items.size())) ? items[size_t(item - 1)].aliasID : 0;
}

void ForgetRecentItems() {
    // The slots are nulled because their arrays outlive the tables. The aliases in the preferences
    // stay, so LoadRecentMenus can build the tables again.
    for (auto& [slots, items] : gItems)
        for (size_t i = 0; i < items.size(); ++i) {
            DisposeHandle(slots[i]);
            slots[i] = nullptr;
        }
    gItems.clear();
}

void LoadRecentMenus() {
    if (g.prefsResFile == kNoResFile) return;
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    Handle* lists = g.recentListAliases + 1;
    Handle* layouts = g.recentLayoutAliases + 1;
    int16_t lostID = 0;
    bool lost = false;
    int16_t count = Count1Resources(kAlisType);
    for (int16_t i = 1; i <= count; ++i) {
        int16_t id = 0;
        Handle h = IndAlias(i, &id);
        if (!h) continue;
        FSSpec target;
        if (!Resolve(h, &target)) {
            // Removal waits until after the loop, since it would shift the positions IndAlias
            // counts by. One id is kept, so a load removes just the last such alias.
            lost = true;
            lostID = id;
            continue;
        }
        FInfo info{};
        (void)FSpGetFInfo(&target, &info);  // a kind that cannot be read is none: the item is left out
        Handle* slots = nullptr;
        int16_t max = 0;
        if (info.fdType == kListFileType) slots = lists, max = kRecentListMax;
        else if (info.fdType == kLayoutFileType) slots = layouts, max = kRecentLayoutMax;
        if (!slots) continue;
        auto& items = ItemsOf(slots);
        if (int16_t(items.size()) >= max) continue;
        bool present = false, sameText = false;
        for (size_t k = 0; k < items.size(); ++k) {
            FSSpec other;
            // A second alias to the same file is skipped, which also keeps a repeated load from
            // doubling the items.
            if (Resolve(slots[k], &other) && SameName(other.name, target.name) && SameFolder(other, target))
                present = true;
            // The first "Tech" keeps its plain name; one from another folder "Funds" finds that
            // text taken and becomes "Tech-Funds".
            if (SameName(items[k].text.data(), target.name)) sameText = true;
        }
        if (present) continue;
        Item item{};
        MakeText(target, sameText, item.text.data());
        item.aliasID = id;
        slots[items.size()] = CopyOf(h);
        items.push_back(item);
    }
    if (lost) (void)RemoveAResource(g.prefsResFile, kAlisType, lostID);
    for (Handle* slots : {lists, layouts}) {
        int16_t max = slots == lists ? kRecentListMax : kRecentLayoutMax;
        for (int16_t k = int16_t(ItemsOf(slots).size()); k < max; ++k) slots[k] = nullptr;
    }
    if (previous != kNoResFile) UseResFile(previous);
}

// Puts file at the front of its table. The alias handle passes to this function: each return after
// the null test has disposed of it, and the slot gets a copy.
OSErr UpdateRecentMenu(Handle alias, FSSpec file, Handle slots[], MenuRef, int16_t maxItems) {
    if (!alias) return noErr;
    auto& items = ItemsOf(slots);
    int n = int(items.size());
    bool needParent = false;
    for (int i = 0; i < n && slots[i]; ++i) {
        FSSpec other;
        if (!Resolve(slots[i], &other)) {
            DisposeHandle(alias);
            return noErr;  // unreadable alias information: nothing is added
        }
        if (!SameName(other.name, file.name)) continue;
        if (SameFolder(other, file)) {
            // Entry i comes to the front and those before it move down one: with i = 2, A B C
            // becomes C A B. The stored alias and its id stay as they are.
            std::rotate(items.begin(), items.begin() + i, items.begin() + i + 1);
            std::rotate(slots, slots + i, slots + i + 1);
            DisposeHandle(alias);
            return noErr;
        }
        needParent = true;
    }
    Item item{};
    MakeText(file, needParent, item.text.data());
    // The alias is stored first: when that fails the table stays as it was.
    Handle slotCopy = CopyOf(alias);
    int16_t id = g.prefsResFile == kNoResFile ? 0 : (UseResFile(g.prefsResFile), NewRecentID());
    OSErr err = id ? RandRResource(g.prefsResFile, kAlisType, id, alias, item.text.data()) : OSErr(addResFailed);
    KWDisposeHandle(&alias);
    if (err || !slotCopy) {
        DisposeHandle(slotCopy);
        return err ? err : OSErr(memFullErr);
    }
    item.aliasID = id;
    if (n >= maxItems && n > 0) {
        int drop = n - 1;
        // The item stored under kPrefsAutoListAlias is passed over when another can go: if it is
        // last in a full table of 5, entry 3 is dropped and it moves from 4 to 3.
        if (items[size_t(drop)].aliasID == kPrefsAutoListAlias && drop > 0) drop -= 1;
        if (items[size_t(drop)].aliasID > kPrefsAutoListAlias)
            (void)RemoveAResource(g.prefsResFile, kAlisType, items[size_t(drop)].aliasID);
        DisposeHandle(slots[drop]);
        for (int k = drop; k < n - 1; ++k) slots[k] = slots[k + 1];
        slots[n - 1] = nullptr;
        items.erase(items.begin() + drop);
        n -= 1;
    }
    // Runs from the end so that no handle is overwritten before it has moved; slot n is free
    // because a full table has just lost an entry.
    for (int k = n; k > 0; --k) slots[k] = slots[k - 1];
    slots[0] = slotCopy;
    items.insert(items.begin(), item);
    return noErr;
}

void ClearRecentMenu(MenuRef, OSType fileType) {
    if (g.prefsResFile == kNoResFile) return;
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    std::vector<int16_t> ids;
    int16_t count = Count1Resources(kAlisType);
    // Ids are collected first, as each removal renumbers the positions. The search begins at
    // position 2 and ends at 20 ids.
    for (int16_t i = 2; i <= count && ids.size() < 20; ++i) {
        int16_t id = 0;
        Handle h = IndAlias(i, &id);
        if (!h) continue;
        FSSpec target;
        FInfo info{};
        // An alias that does not resolve goes whatever its id, its kind being unknown; a readable
        // one must be of the asked type with an id above kPrefsLastListAlias.
        if (!Resolve(h, &target)) ids.push_back(id);
        else if (FSpGetFInfo(&target, &info) == noErr && info.fdType == fileType && id > kPrefsLastListAlias)
            ids.push_back(id);
    }
    for (int16_t id : ids) (void)RemoveAResource(g.prefsResFile, kAlisType, id);
    Handle* slots = fileType == kLayoutFileType ? g.recentLayoutAliases + 1 : g.recentListAliases + 1;
    auto& items = ItemsOf(slots);
    for (size_t i = 0; i < items.size(); ++i) {  // the items' alias copies go with them
        DisposeHandle(slots[i]);
        slots[i] = nullptr;
    }
    items.clear();
    if (previous != kNoResFile) UseResFile(previous);
}

// Frees a resource id held by a recent item by moving the alias to a new id; the item keeps its
// place and text. If no item holds the id, nothing moves and the result is noErr.
OSErr MoveRecentAliasFrom(int16_t id) {
    if (g.prefsResFile == kNoResFile) return noErr;
    Item* owner = nullptr;
    for (auto& [slots, items] : gItems)
        for (Item& item : items)
            if (item.aliasID == id) owner = &item;
    if (!owner) return noErr;
    int16_t previous = CurResFile();
    UseResFile(g.prefsResFile);
    OSErr err = noErr;
    Handle h = Get1Resource(kAlisType, id);
    Handle copy = h ? CopyOf(h) : nullptr;
    if (h) ReleaseResource(h);
    const int16_t to = copy ? NewRecentID() : int16_t(0);
    if (!copy) err = h ? OSErr(memFullErr) : OSErr(noErr);
    else if (!to) err = addResFailed;
    // Stored at its new id before the old one goes: a failure loses nothing.
    else if (!(err = RandRResource(g.prefsResFile, kAlisType, to, copy, owner->text.data()))) {
        err = RemoveAResource(g.prefsResFile, kAlisType, id);
        // Set even when the removal failed, since the copy at the new id exists by then.
        owner->aliasID = to;
    }
    DisposeHandle(copy);
    if (previous != kNoResFile) UseResFile(previous);
    return err;
}
