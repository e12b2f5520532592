// Printing: a QPrinter at 72 dots an inch, so that page coordinates are points; the page
// set-up and print dialogs; pages drawn as the program's pictures, text kept as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/quickdraw.h"
#include "platform/types.h"

// The page format as stored in 'Prnt' 1000 "PrintJob", big-endian, 54 bytes: u16 version 1,
// i16 orientation (0 portrait, 1 landscape), i16 page-size id (QPageSize::PageSizeId), then
// f64 points: paper width and height, margins left, top, right and bottom.
struct KWPageFormat {
    uint16_t version = 1;
    int16_t orientation = 0;
    int16_t pageSizeId = 0;
    double paperWidth = 0, paperHeight = 0;
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
};
constexpr size_t kPageFormatBytes = 54;
void KWFlattenPageFormat(const KWPageFormat& format, uint8_t out[kPageFormatBytes]);
// False for a record too short, of another version or with sizes no page can have.
Boolean KWUnflattenPageFormat(const uint8_t* in, size_t size, KWPageFormat* format);
void KWDefaultPageFormat(KWPageFormat* format);  // the default printer's page
// The printable part of the page: top, left, bottom, right in points from its top left.
void KWAdjustedPageRect(const KWPageFormat& format, double rect[4]);

// What the print dialog chose. The page range is 1-based and inclusive.
struct KWPrintSettings {
    int32_t minPage = 1, maxPage = 1;
    int32_t firstPage = 1, lastPage = 1;
};

struct KWPrintJob;  // a printer and, once begun, the painter of its document
KWPrintJob* KWNewPrintJob();
void KWDisposePrintJob(KWPrintJob* job);  // ends an open document first
// The page set-up dialog on the format: true on OK with the format changed.
Boolean KWPageSetupDialog(KWPrintJob* job, KWPageFormat* format);
// The print dialog over settings' page range: true on OK with the range chosen.
Boolean KWPrintDialog(KWPrintJob* job, const KWPageFormat& format, KWPrintSettings* settings);
[[nodiscard]] OSErr KWBeginPrintDocument(KWPrintJob* job);
[[nodiscard]] OSErr KWBeginPrintPage(KWPrintJob* job);
// Draws the picture into the page with its frame fitted onto dst (page coordinates), scaled
// when the two differ in size.
void KWPrintPicture(KWPrintJob* job, PicHandle picture, const Rect* dst);
[[nodiscard]] OSErr KWEndPrintPage(KWPrintJob* job);
[[nodiscard]] OSErr KWEndPrintDocument(KWPrintJob* job);
[[nodiscard]] OSErr KWPrintJobError(const KWPrintJob* job);
constexpr OSErr kPrintCancelled = 128, kPrintFailed = -30870;  // cancel; a page or document that failed

// Test hooks in place of the two dialogs: each answers OK (true) or cancel. The print hook
// may name a PDF file for the document to go to instead of the printer.
using KWPageSetupHook = std::function<bool(KWPageFormat* format)>;
using KWPrintDialogHook = std::function<bool(KWPrintSettings* settings, std::string* pdfPath)>;
void KWSetPrintHooks(KWPageSetupHook setup, KWPrintDialogHook print);  // nulls: the real dialogs
// The real dialogs shown on a page format, grabbed to PNG files and closed (tests).
Boolean KWGrabPrintDialogs(const KWPageFormat& format, const char* setupPath, const char* printPath);
