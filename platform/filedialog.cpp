#include "platform/filedialog.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace platform {

namespace {

// Icons and type names by the file's name: the folder's own listing, nothing read.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::icon(Folder);
        const QMimeType mime =
            m_mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        const QIcon themed =
            QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName()));
        return themed.isNull() ? QFileIconProvider::icon(File) : themed;
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType mime =
            m_mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        // A name that tells no type: its extension, as file managers name it.
        if (mime.isDefault())
            return info.suffix().isEmpty() ? QStringLiteral("Файл")
                                           : QStringLiteral("Файл %1").arg(info.suffix().toUpper());
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase m_mimes;
};

} // namespace

void prepareFileDialog(QFileDialog& dialog) {
    // Reachable to the end (the listing threads of a closing dialog may still ask it).
    static auto* provider = new NameOnlyIconProvider;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(provider);
}

} // namespace platform
