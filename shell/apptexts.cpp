// The built-in wording is used only where the application's resources give no text, so a
// resource file compiled later overrides every item.
#include "shell/apptexts.h"

#include <cstring>

#include "platform/resources.h"

namespace {
// One fallback string, keyed by the same pair of string-list ID and item number that the resource
// lookup takes.
struct BuiltInText {
    int16_t list;
    int16_t index;
    // Keep each text to 255 bytes at most: its length must fit the single length byte of a Str255,
    // and the copy below does not check it.
    const char* text;  // ASCII, so Mac Roman as it stands
};

// The numbers have gaps, and an item absent here has no fallback: kErrorTextList 3, for example,
// comes back empty if the resources lack it too. Order does not matter to the search, but if a
// pair were entered twice only the first would be used. Trailing spaces, as in item 26, are copied
// as part of the text.
const BuiltInText kTexts[] = {
    {kAppNamesList, 5, "Orravel Server"},
    {kAppNamesList, 41, "Kestrelwave"},
    {kAppNamesList, 42, "Kestrelwave/Orravel Preferences"},
    {kAppNamesList, 43, "Kestrelwave/Orravel Sectors"},
    {kAppNamesList, 44, "No Sector"},
    {kErrorTextList, 2, "There is not enough memory to complete this operation."},
    {kErrorTextList, 4, "This system is too old, or its number formats are missing."},
    {kErrorTextList, 6, "A list may not be named \"Intraday\"."},
    {kErrorTextList, 7, "There is nothing to do."},
    {kErrorTextList, 8, "A resource could not be found or the resources of a file could not be opened."},
    {kErrorTextList, 9, "That information text does not exist."},
    {kErrorTextList, 10, "The default settings could not be copied into the preferences file."},
    {kErrorTextList, 12, "The disk is full."},
    {kErrorTextList, 13, "The disk is locked."},
    {kErrorTextList, 14, "The file is locked."},
    {kErrorTextList, 15, "The file could not be found."},
    {kErrorTextList, 16, "An input/output error occurred."},
    {kErrorTextList, 20, "Some of the documents could not be opened."},
    {kErrorTextList, 24, "Stopped."},
    {kErrorTextList, 26, "An error occurred. Error number: "},
    {kErrorTextList, 27, "That command is not available."},
    {kErrorTextList, 29, "The server's name could not be found."},
    {kErrorTextList, 30, "The account name and password must each have at least 2 characters."},
    {kErrorTextList, 31, "The connection to the server could not be made."},
    {kErrorTextList, 32, "This security has no intraday slot."},
    {kErrorTextList, 33, "The logon could not be sent."},
    {kErrorTextList, 34, "This file is not a layout of this program, or has another version."},
    {kErrorTextList, 35, "Some files could not be found."},
    {kErrorTextList, 36, "None of the charts could be opened."},
    {kErrorTextList, 38, "The program's folder in the preferences folder could not be found or made."},
    {kErrorTextList, 39, "A text window could not be made."},
    {kErrorTextList, 40, "The main window could not be made."},
    {kErrorTextList, 41, "The list is full."},
    {kErrorTextList, 44, "A resource file is not open."},
    {kErrorTextList, 47, "The server did not answer the logon in time."},
    {kErrorTextList, 48, "A chart cannot be opened while the automatic update runs."},
    {kErrorTextList, 50, "The alert test did not run."},
    {kErrorTextList, 51, "The AutoPilot list could not be made the current list."},
    {kErrorTextList, 52, "A file of that name already exists."},
    {kErrorTextList, 53, "This is not available for market-breadth securities."},
    {kErrorTextList, 57, "This command needs a general-market security."},
    {kErrorTextList, 58, "That item can no longer be found."},
    {kErrorTextList, 59, "The list file's resources could not be opened."},
    {kErrorTextList, 60, "Some records dated after today or long ago were skipped."},
};
}  // namespace

// Leaves a Pascal string in `out`, which must have room for a full Str255. There is no error
// result, so a caller can recognise an unknown item only by a zero length byte.
void GetAppIndString(Str255 out, int16_t listId, int16_t index) {
    GetIndString(out, listId, index);
    // The length byte decides, so a resource item that is present but empty also gets the built-in
    // text; a resource file cannot blank a message this way.
    if (out[0] != 0) return;
    for (const BuiltInText& t : kTexts)
        if (t.list == listId && t.index == index) {
            // For "Stopped." n is 8: out[0] becomes 8 and the characters fill out[1] to out[8].
            // The terminating zero is not copied, so `out` must not be read as a C string.
            size_t n = std::strlen(t.text);
            out[0] = uint8_t(n);
            std::memcpy(out + 1, t.text, n);
            return;
        }
}
