// The file dialogs over QFileDialog with a proxy model that keeps folders and the files whose
// Finder type is offered; a scripted hook stands in for the dialog in tests.
#include "platform/navservices.h"
#include "platform/process.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <algorithm>

#include "platform/files.h"
#include "platform/macroman.h"

namespace {
KWNavHook gHook;

class TypeFilter : public QSortFilterProxyModel {
public:
    explicit TypeFilter(std::vector<OSType> types) : types_(std::move(types)) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!fs) return true;
        QModelIndex index = fs->index(row, 0, parent);
        if (fs->isDir(index)) return true;
        QString name = fs->fileName(index);
        if (name.startsWith(QStringLiteral("._"))) return false;  // sidecars never show
        return KWNavTypeMatches(fs->filePath(index).toStdString(), types_);
    }

private:
    std::vector<OSType> types_;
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

bool KWNavChooseFile(const KWNavRequest& request, std::string* path) {
    if (gHook) return gHook(request, path);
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
    if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
    dialog.setProxyModel(new TypeFilter(request.types));  // the dialog owns it
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    *path = dialog.selectedFiles().first().toStdString();
    return true;
}
