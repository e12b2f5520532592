// The printer module's entry table: the QPrinter and its dialogs live in a module of their own
// (Qt Print Support), loaded the first time the program prints or sets up a page, so start-up
// never maps the print library. Only Qt GUI types cross: the printer is an opaque pointer that
// paints as a QPaintDevice.
#pragma once

#include <QPageLayout>
#include <QPaintDevice>

struct KWPrintModuleProcs {
    void* (*newPrinter)();  // at screen resolution
    void (*deletePrinter)(void* printer);
    QPaintDevice* (*device)(void* printer);
    QPageLayout (*pageLayout)(const void* printer);
    // The resolution of one dot a point, the printable part only, the layout.
    void (*prepare)(void* printer, const QPageLayout& layout);
    void (*setFromTo)(void* printer, int from, int to);
    // The document goes to a PDF file at path, on pages of the layout.
    void (*toPdf)(void* printer, const char* path, const QPageLayout& layout);
    bool (*pageSetupDialog)(void* printer);  // true on OK
    // True on OK with the pages chosen, of minPage..maxPage (all of them without a range).
    bool (*printDialog)(void* printer, int minPage, int maxPage, int* firstPage, int* lastPage);
    // A document of all the pages the program sends, at one dot a point.
    void (*beginDocument)(void* printer);
    bool (*newPage)(void* printer);
    // The two dialogs shown, grabbed to PNG files and closed.
    bool (*grabDialogs)(void* printer, const char* setupPath, const char* printPath);
};

// The module's one entry, found by name.
using KWPrintModuleEntry = const KWPrintModuleProcs* (*)();
#define KW_PRINT_MODULE_ENTRY "KWPrintModuleTable"
