// The file dialogs over QFileDialog with a proxy model that keeps folders and the files whose
// Finder type is offered (every file, to save); a scripted hook stands in for the dialog in tests.
#include "platform/navservices.h"
#include "platform/process.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QSettings>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <algorithm>
#include <filesystem>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/appevents.h"
#include "platform/files.h"
#include "platform/macroman.h"

namespace {
KWNavHook gHook;

// An open dialog lists the files of the kinds offered; a save dialog lists every file, so that
// the user sees what the folder holds and what a name would replace.
class TypeFilter : public QSortFilterProxyModel {
  public:
    TypeFilter(std::vector<OSType> types, bool save) : types_(std::move(types)), save_(save) {}

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!fs) return true;
        QModelIndex index = fs->index(row, 0, parent);
        if (fs->isDir(index)) return true;
        QString name = fs->fileName(index);
        if (name.startsWith(QStringLiteral("._"))) return false;  // sidecars never show
        return save_ || KWNavTypeMatches(fs->filePath(index).toStdString(), types_);
    }

  private:
    std::vector<OSType> types_;
    bool save_;
};

// The file dialog keeps its history, last folder and sizes in the toolkit's own settings file,
// which the program has no use for: while a dialog lives they go to a private folder removed
// with it, so that no such file appears beside the program's preferences.
struct ToolkitSettingsAside {
    std::string folder;
    ToolkitSettingsAside() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/orravel-dialog-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (::mkdtemp(buf.data())) folder = buf.data();
        // Without a folder of its own the file goes nowhere it could be written.
        const QString path = QString::fromStdString(folder.empty() ? std::string("/dev/null") : folder);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    }
    ~ToolkitSettingsAside() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};
}  // namespace

bool KWNavTypeMatches(const std::string& path, const std::vector<OSType>& types) {
    if (types.empty()) return true;
    // Programs carry no Finder info here: an executable file is an application.
    if (std::find(types.begin(), types.end(), FOUR_CC("APPL")) != types.end() && KWIsExecutableFile(path)) return true;
    FSSpec spec{};
    if (KWFSSpecFromPath(path, &spec) != noErr) return false;
    FInfo info{};
    if (FSpGetFInfo(&spec, &info) != noErr) return false;
    // A file without Finder info is plain text to this program.
    const OSType type = info.fdType ? info.fdType : FOUR_CC("TEXT");  // platform: below the catalogue
    return std::find(types.begin(), types.end(), type) != types.end();
}

void KWSetNavHook(KWNavHook hook) { gHook = std::move(hook); }

std::string KWDocumentsFolder() {
    struct stat st;
    auto isFolder = [&st](const std::string& p) {
        return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    if (xdg && xdg[0] == '/' && isFolder(xdg)) return xdg;
    const char* home = std::getenv("HOME");
    const std::string h = home && home[0] == '/' ? home : "/";
    return isFolder(h + "/Documents") ? h + "/Documents" : h;
}

bool KWNavChooseFile(const KWNavRequest& request, std::string* path) {
    if (gHook) return gHook(request, path);
    if (KWTerminating()) return false;  // the run is ending: nobody picks a file
    ToolkitSettingsAside aside;         // outlives the dialog, which writes its settings as it goes
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(QString::fromStdString(request.suggestedName));
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setDirectory(QString::fromStdString(request.folder.empty() ? KWDocumentsFolder() : request.folder));
    dialog.setProxyModel(new TypeFilter(request.types, request.save));  // the dialog owns it
    // The detail view's size, kind and date are shown whole, each column as wide as its widest
    // text; the names take the rest of a dialog wide enough for them.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        for (int c = 0; c < header->count(); ++c)
            header->setSectionResizeMode(c, c == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        dialog.resize(std::max(dialog.width(), 760), dialog.height());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    *path = dialog.selectedFiles().first().toStdString();
    return true;
}
