// The program's page format and print job over the printer module (QPrinter and its dialogs,
// loaded on the first print or page set-up); a page is the program's picture replayed onto the
// printer, so text stays text.
#include "platform/print.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/appevents.h"
#include "platform/bigendian.h"
#include "platform/modules.h"
#include "platform/printmodule.h"
#include "platform/qdport.h"

namespace {
// The printer module, beside the program or in the build's program folder (where the tests find
// it); loaded once. Without it there is no printer: nothing prints and the dialogs answer cancel.
const KWPrintModuleProcs* Module() {
    // The static's initialiser runs once, so a failed load is remembered as well and not tried
    // again.
    static const KWPrintModuleProcs* procs = []() -> const KWPrintModuleProcs* {
        auto entry = reinterpret_cast<KWPrintModuleEntry>(KWModuleSymbol(ORRAVEL_PRINT_MODULE, KW_PRINT_MODULE_ENTRY));
        return entry ? entry() : nullptr;
    }();
    return procs;
}
}  // namespace

// One printer and the document being printed on it. The job owns the printer, so copying is
// deleted: two copies would delete it twice. The module must be declared before the printer, whose
// initialiser uses it.
struct KWPrintJob {
    const KWPrintModuleProcs* module = Module();
    void* printer = module ? module->newPrinter() : nullptr;
    std::unique_ptr<QDPainter> out;  // while the document is open
    bool pageOpen = false, firstPage = true;
    // The first failure of a document is kept here and returned by the later page calls until a
    // new document begins.
    OSErr error = noErr;
    KWPrintJob() = default;
    KWPrintJob(const KWPrintJob&) = delete;
    KWPrintJob& operator=(const KWPrintJob&) = delete;
    ~KWPrintJob() {
        out.reset();  // the painter ends before its printer goes
        if (printer) module->deletePrinter(printer);
    }
};

namespace {
// When set, the hooks answer in place of the module's dialogs.
KWPageSetupHook gSetupHook;
KWPrintDialogHook gPrintHook;

void PutF64BE(uint8_t* p, double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    PutU32BE(p, uint32_t(u >> 32));
    PutU32BE(p + 4, uint32_t(u));
}
double GetF64BE(const uint8_t* p) {
    uint64_t u = uint64_t(GetU32BE(p)) << 32 | GetU32BE(p + 4);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

QPageLayout LayoutOf(const KWPageFormat& f) {
    auto id = QPageSize::PageSizeId(f.pageSizeId);
    // A standard size is taken by its id, and the stored width and height are then ignored. Custom
    // or out-of-range ids fall back to those measures in points.
    const bool known = f.pageSizeId >= 0 && id <= QPageSize::LastPageSize && id != QPageSize::Custom;
    QPageSize size = known ? QPageSize(id) : QPageSize(QSizeF(f.paperWidth, f.paperHeight), QPageSize::Point);
    QPageLayout layout(size, f.orientation ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(f.marginLeft, f.marginTop, f.marginRight, f.marginBottom), QPageLayout::Point);
    layout.setMode(QPageLayout::StandardMode);
    return layout;
}

KWPageFormat FormatOf(const QPageLayout& layout) {
    KWPageFormat f;
    f.orientation = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    // A custom sheet keeps the Custom id, which sends LayoutOf back to the width and height saved
    // below.
    f.pageSizeId = int16_t(layout.pageSize().id());
    QSizeF paper = layout.pageSize().size(QPageSize::Point);  // the sheet itself, upright
    f.paperWidth = paper.width();
    f.paperHeight = paper.height();
    QMarginsF m = layout.margins(QPageLayout::Point);
    f.marginLeft = m.left(), f.marginTop = m.top(), f.marginRight = m.right(), f.marginBottom = m.bottom();
    return f;
}

void Prepare(KWPrintJob* job, const KWPageFormat& f) { job->module->prepare(job->printer, LayoutOf(f)); }

// The finite test matters for the checks in KWUnflattenPageFormat: comparisons with a NaN are
// false, so it would pass them all.
bool Sane(double points) { return std::isfinite(points) && points >= 0 && points <= 14400; }  // 200 inches
}  // namespace

// Writes three 16-bit fields and six doubles, 6 + 48 = 54 bytes. The order of the values must
// match KWUnflattenPageFormat.
void KWFlattenPageFormat(const KWPageFormat& f, uint8_t out[kPageFormatBytes]) {
    PutU16BE(out, f.version);
    PutU16BE(out + 2, uint16_t(f.orientation));
    PutU16BE(out + 4, uint16_t(f.pageSizeId));
    const double values[6] = {f.paperWidth, f.paperHeight, f.marginLeft, f.marginTop, f.marginRight, f.marginBottom};
    for (int i = 0; i < 6; ++i) PutF64BE(out + 6 + 8 * i, values[i]);
}

Boolean KWUnflattenPageFormat(const uint8_t* in, size_t size, KWPageFormat* f) {
    if (!in || !f || size < kPageFormatBytes || GetU16BE(in) != 1) return false;
    // Filled aside and copied at the end, so a refused format leaves the caller's one as it was.
    KWPageFormat r;
    r.orientation = GetI16BE(in + 2) ? 1 : 0;
    // Any id is accepted here, since LayoutOf deals with unknown ones.
    r.pageSizeId = GetI16BE(in + 4);
    double* values[6] = {&r.paperWidth, &r.paperHeight, &r.marginLeft, &r.marginTop, &r.marginRight, &r.marginBottom};
    for (int i = 0; i < 6; ++i) {
        *values[i] = GetF64BE(in + 6 + 8 * i);
        if (!Sane(*values[i])) return false;
    }
    // The margins lie on the page as it is turned: across a landscape page runs the paper's height.
    const double across = r.orientation ? r.paperHeight : r.paperWidth,
                 down = r.orientation ? r.paperWidth : r.paperHeight;
    // The sheet must be at least an inch each way and more than half an inch must remain between
    // the margins. On a 612 by 792 sheet, left plus right must stay under 576 upright and under
    // 756 in landscape.
    if (r.paperWidth < 72 || r.paperHeight < 72 || r.marginLeft + r.marginRight >= across - 36 ||
        r.marginTop + r.marginBottom >= down - 36)
        return false;
    *f = r;
    return true;
}

// Uses a short-lived job to ask the printer; without a printer the format is left untouched.
void KWDefaultPageFormat(KWPageFormat* f) {
    KWPrintJob job;
    if (job.printer) *f = FormatOf(job.module->pageLayout(job.printer));
}

// Gives top, left, bottom, right of the area inside the margins, with its own corner as origin. A
// 612 by 792 sheet in landscape with 36-point margins gives 0, 0, 540, 720.
void KWAdjustedPageRect(const KWPageFormat& f, double rect[4]) {
    const bool landscape = f.orientation != 0;
    const double w = landscape ? f.paperHeight : f.paperWidth, h = landscape ? f.paperWidth : f.paperHeight;
    rect[0] = 0;
    rect[1] = 0;
    rect[2] = h - f.marginTop - f.marginBottom;
    rect[3] = w - f.marginLeft - f.marginRight;
}

KWPrintJob* KWNewPrintJob() { return new KWPrintJob; }

void KWDisposePrintJob(KWPrintJob* job) {
    if (!job) return;
    if (job->out) (void)KWEndPrintDocument(job);  // the job is given up
    delete job;
}

Boolean KWPageSetupDialog(KWPrintJob* job, KWPageFormat* format) {
    if (!job || !format || KWTerminating()) return false;  // the run is ending: nobody answers
    // Asked before the printer test, so a hook works on a machine without a printer.
    if (gSetupHook) return gSetupHook(format);
    if (!job->printer) return false;
    // The printer takes on the caller's format first, so the dialog opens with it; a cancelled
    // dialog leaves the format unchanged.
    Prepare(job, *format);
    if (!job->module->pageSetupDialog(job->printer)) return false;
    *format = FormatOf(job->module->pageLayout(job->printer));
    return true;
}

// Unlike the page set-up, this needs a printer even when a hook answers, because the chosen output
// is set on it.
Boolean KWPrintDialog(KWPrintJob* job, const KWPageFormat& format, KWPrintSettings* s) {
    if (!job || !s || !job->printer || KWTerminating()) return false;
    Prepare(job, format);
    job->module->setFromTo(job->printer, s->firstPage, s->lastPage);
    if (gPrintHook) {
        std::string pdf;
        if (!gPrintHook(s, &pdf)) return false;
        // A path from the hook sends the job to a PDF file; an empty one leaves the printer's
        // output as it is.
        if (!pdf.empty()) job->module->toPdf(job->printer, pdf.c_str(), LayoutOf(format));
        return true;
    }
    // The dialog works on copies, so cancelling keeps the caller's page range.
    int first = s->firstPage, last = s->lastPage;
    if (!job->module->printDialog(job->printer, s->minPage, s->maxPage, &first, &last)) return false;
    s->firstPage = first;
    s->lastPage = last;
    return true;
}

OSErr KWBeginPrintDocument(KWPrintJob* job) {
    if (!job || !job->printer) return kPrintFailed;
    job->module->beginDocument(job->printer);
    // The painter is made here but begins with the first page, so a document may be opened and
    // ended without any page.
    job->out = std::make_unique<QDPainter>();
    job->firstPage = true;
    job->pageOpen = false;
    job->error = noErr;
    return noErr;
}

OSErr KWBeginPrintPage(KWPrintJob* job) {
    if (!job || !job->out) return kPrintFailed;
    // After a failure no further page starts; the caller gets the same error again.
    if (job->error) return job->error;
    // Beginning the painter opens the first page by itself, so newPage is asked for the second and
    // later pages only.
    if (job->firstPage) {
        if (!job->out->painter.begin(job->module->device(job->printer))) return job->error = kPrintFailed;
        job->out->painter.setPen(Qt::NoPen);  // the fills expect no pen, as on a port
        job->firstPage = false;
    } else if (!job->module->newPage(job->printer)) {
        return job->error = kPrintFailed;
    }
    job->pageOpen = true;
    return noErr;
}

void KWPrintPicture(KWPrintJob* job, PicHandle pic, const Rect* dst) {
    if (!job || !job->out || !job->pageOpen || !pic || !dst) return;
    QDPainter& p = *job->out;
    p.painter.save();
    // The clip is set before the transforms below, because the destination is in page coordinates.
    p.painter.setClipRect(KWQRect(*dst));
    // As DrawPicture does: the picture's frame is fitted onto the destination.
    const Rect& f = pic->frame;
    // The transforms apply to a point in reverse order: with a frame from 10 to 110 and a
    // destination from 50 to 250, x = 60 becomes 50, then 100, then 150. An empty frame is moved
    // but not scaled, which avoids dividing by zero.
    p.painter.translate(dst->left, dst->top);
    if (f.right > f.left && f.bottom > f.top)
        p.painter.scale(double(dst->right - dst->left) / (f.right - f.left),
                        double(dst->bottom - dst->top) / (f.bottom - f.top));
    p.painter.translate(-f.left, -f.top);
    // There is no port whose pixels could be filled directly, so everything goes through the
    // painter and the offset is not used.
    KWReplayPictureParts(p, *pic, nullptr, QPoint());
    p.painter.restore();
    // restore() brought back the old brush and the empty pen, so the remembered brush key is
    // voided and the pen flag cleared to match.
    p.brushKey = ~0ull;
    p.hasPen = false;
}

// Only closes the page to further drawing; the sheet itself ends with the next newPage or with the
// document.
OSErr KWEndPrintPage(KWPrintJob* job) {
    if (!job || !job->pageOpen) return kPrintFailed;
    job->pageOpen = false;
    return job->error;
}

OSErr KWEndPrintDocument(KWPrintJob* job) {
    if (!job || !job->out) return kPrintFailed;
    // A painter that was not begun, as in a document without pages, counts as success and end() is
    // not called on it.
    bool ok = !job->out->painter.isActive() || job->out->painter.end();
    job->out.reset();
    job->pageOpen = false;
    // An earlier error is kept, since it tells more than the failed end that may follow from it.
    if (!ok && !job->error) job->error = kPrintFailed;
    return job->error;
}

OSErr KWPrintJobError(const KWPrintJob* job) { return job ? job->error : kPrintFailed; }

// Empty hooks bring the module's own dialogs back.
void KWSetPrintHooks(KWPageSetupHook setup, KWPrintDialogHook print) {
    gSetupHook = std::move(setup);
    gPrintHook = std::move(print);
}

Boolean KWGrabPrintDialogs(const KWPageFormat& format, const char* setupPath, const char* printPath) {
    // The dialogs are widgets and need a QApplication; a plain core or GUI application, or none at
    // all, gives false.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    KWPrintJob job;
    if (!job.printer) return false;
    Prepare(&job, format);
    return job.module->grabDialogs(job.printer, setupPath, printPath);
}
