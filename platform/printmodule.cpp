// QPrinter, QPageSetupDialog and QPrintDialog behind the print job's table, built as a module
// of its own that the print code loads the first time it needs a printer.
#include "platform/printmodule.h"

#include <QApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
constexpr int kDotsPerInch = 72;  // one dot a point

// Every printer argument must be a pointer that NewPrinter returned, since the cast cannot check
// it.
QPrinter* P(void* printer) { return static_cast<QPrinter*>(printer); }

void* NewPrinter() { return new QPrinter(QPrinter::ScreenResolution); }
void DeletePrinter(void* printer) { delete P(printer); }
// The conversion to the base class happens here, where QPrinter is a complete type; a caller must
// not cast the opaque pointer itself.
QPaintDevice* Device(void* printer) { return P(printer); }
QPageLayout PageLayout(const void* printer) { return static_cast<const QPrinter*>(printer)->pageLayout(); }

void Prepare(void* printer, const QPageLayout& layout) {
    P(printer)->setResolution(kDotsPerInch);
    // With full page off, the painter's origin is the corner of the printable area, not of the
    // paper.
    P(printer)->setFullPage(false);
    P(printer)->setPageLayout(layout);
}

void SetFromTo(void* printer, int from, int to) { P(printer)->setFromTo(from, to); }

void ToPdf(void* printer, const char* path, const QPageLayout& layout) {
    P(printer)->setOutputFormat(QPrinter::PdfFormat);
    P(printer)->setOutputFileName(QString::fromUtf8(path));
    // Set after the format, so that the layout lands on the PDF output just chosen.
    P(printer)->setPageLayout(layout);
}

bool PageSetupDialog(void* printer) {
    QPageSetupDialog dialog(P(printer));
    return dialog.exec() == QDialog::Accepted;
}

// The two page pointers carry the range in and out; on cancel they keep what the caller put there.
bool PrintDialog(void* printer, int minPage, int maxPage, int* firstPage, int* lastPage) {
    QPrintDialog dialog(P(printer));
    dialog.setMinMax(minPage, maxPage);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setFromTo(*firstPage, *lastPage);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Any choice but a page range gives the whole span: with 1 to 12 offered, 1 and 12 come back.
    if (P(printer)->printRange() == QPrinter::PageRange) {
        *firstPage = P(printer)->fromPage();
        *lastPage = P(printer)->toPage();
    } else {
        *firstPage = minPage;
        *lastPage = maxPage;
    }
    return true;
}

void BeginDocument(void* printer) {
    P(printer)->setResolution(kDotsPerInch);
    // The program picks the pages itself: the printer is given no range of its own.
    P(printer)->setPrintRange(QPrinter::AllPages);
    // Zero for both is Qt's mark for no range set.
    P(printer)->setFromTo(0, 0);
}

bool NewPage(void* printer) { return P(printer)->newPage(); }

bool GrabDialogs(void* printer, const char* setupPath, const char* printPath) {
    bool ok = true;
    {
        QPageSetupDialog setup(P(printer));
        setup.show();
        // show() does not block as exec() does, so pending events are run here to let the dialog
        // paint before the grab.
        QApplication::processEvents();
        ok &= setup.grab().save(QString::fromUtf8(setupPath), "PNG");
        setup.close();
    }
    {
        QPrintDialog print(P(printer));
        print.setMinMax(1, 5);
        print.setFromTo(1, 5);
        print.show();
        QApplication::processEvents();
        // The second grab is made even when the first failed; the result is true only if both
        // files were saved.
        ok &= print.grab().save(QString::fromUtf8(printPath), "PNG");
        print.close();
    }
    return ok;
}

// The order must match the fields of KWPrintModuleProcs: DeletePrinter and BeginDocument share a
// signature, so swapping them would still compile.
const KWPrintModuleProcs kProcs{NewPrinter, DeletePrinter,   Device,      PageLayout,    Prepare, SetFromTo,
                                ToPdf,      PageSetupDialog, PrintDialog, BeginDocument, NewPage, GrabDialogs};
}  // namespace

// C linkage keeps the name unmangled, so a lookup by KW_PRINT_MODULE_ENTRY finds it.
extern "C" __attribute__((visibility("default"))) const KWPrintModuleProcs* KWPrintModuleTable() { return &kProcs; }
