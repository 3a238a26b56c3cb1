/*
 * Works out where the program's files lie. The layout is chosen by whether <prefix>/share/sorabi
 * exists beside the program folder, and then portable() or installedAt() fills in every path. The
 * file also resolves paths to their canonical form and names per-key files in the session's
 * runtime folder.
 */
#include "platform/paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform::paths {

QString canonical(const QString& path) {
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the absolute path is used
    // instead.
    return c.isEmpty() ? info.absoluteFilePath() : c;
}

QString runtimeFolder() {
    // The toolkit makes the folder (mode 0700) when the session gives none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString runtimeFile(const QString& prefix, const QString& key, const QString& suffix) {
    // Takes the first 20 hex digits of the SHA-256 of the key's UTF-8. With prefix "lock-" and
    // suffix ".lock", the name is lock-, then 20 hex digits, then .lock, and it is the same for
    // the same key in any copy of the program.
    const QByteArray digest =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return runtimeFolder() + u'/' + prefix + QString::fromLatin1(digest) + suffix;
}

namespace {

const QString kTableName = QStringLiteral("kanjivg-strokes.qz");
const QString kDictionaryName = QStringLiteral("sorabi-dict.bin");
const QString kSampleName = QStringLiteral("sample.sb");

QString withDelimiter(const QString& folder) {
    // A slash is added only when one is missing, so a folder that already ends in one is not
    // doubled.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// <prefix>/share/sorabi for a program in <prefix>/bin, without a delimiter at the end.
QString installedDataFolder(const QString& programFolder) {
    // For a program in /usr/bin, "/usr/bin/../share/sorabi" cleans to /usr/share/sorabi.
    return QDir::cleanPath(withDelimiter(programFolder) + QStringLiteral("../share/sorabi"));
}

// The user's cache of pictures made by the program: $XDG_CACHE_HOME/sorabi/pics (by default
// ~/.cache/sorabi/pics). May not exist yet.
QString pictureCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/sorabi/pics");
}

} // namespace

Layout Layout::forProgram(const QString& programFolder) {
    // Only the existence of that folder decides the layout, not what the folder contains.
    return QFileInfo(installedDataFolder(programFolder)).isDir() ? installedAt(programFolder)
                                                                 : portable(programFolder);
}

Layout Layout::portable(const QString& programFolder) {
    Layout l;
    l.installed = false;
    l.programFolder = withDelimiter(programFolder);
    l.settingsFile = l.programFolder + QStringLiteral("sorabi.ini");
    l.deckFolder = l.programFolder;
    l.pictureFolders = {l.programFolder + QStringLiteral("pics")};
    l.pictureCache = pictureCacheFolder();
    l.strokeTable = l.programFolder + kTableName;
    l.dictionary = l.programFolder + kDictionaryName;
    l.sampleDeck = l.programFolder + kSampleName;
    l.historyFile = l.programFolder + QStringLiteral("history.db");
    return l;
}

Layout Layout::installedAt(const QString& programFolder) {
    Layout l;
    l.installed = true;
    l.programFolder = withDelimiter(programFolder);
    // programFolder already ends in a slash here, and installedDataFolder copes with either form.
    const QString data = installedDataFolder(l.programFolder);
    l.settingsFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/sorabi/sorabi.ini");
    l.deckFolder =
        withDelimiter(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                      QStringLiteral("/sorabi"));
    l.pictureFolders = {data + QStringLiteral("/pics")};
    // The installed pics folder comes first, then each XDG data folder's sorabi/pics in the
    // toolkit's order. A folder already in the list is skipped, such as the installed one when a
    // data folder is <prefix>/share.
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString pics = QDir::cleanPath(folder + QStringLiteral("/sorabi/pics"));
        if (!l.pictureFolders.contains(pics))
            l.pictureFolders << pics;
    }
    l.pictureCache = pictureCacheFolder();
    l.strokeTable = data + u'/' + kTableName;
    l.dictionary = data + u'/' + kDictionaryName;
    l.sampleDeck = data + u'/' + kSampleName;
    // deckFolder already ends in a slash, so none is added here.
    l.historyFile = l.deckFolder + QStringLiteral("history.db");
    return l;
}

QString Layout::sampleDeckName() {
    return kSampleName;
}

} // namespace platform::paths
