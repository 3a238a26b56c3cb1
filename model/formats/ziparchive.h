#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

struct zip;

// A zip archive read from memory (libzip), its entries unpacked up to a cap. The bytes are not
// copied: they must outlive the archive.
class ZipArchive {
public:
    explicit ZipArchive(QByteArrayView bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString& name) const;
    // The entry unpacked; nullopt when it is missing, damaged or larger than cap (*tooLarge).
    std::optional<QByteArray> read(const QString& name, qint64 cap, bool* tooLarge = nullptr) const;

private:
    zip* m_zip = nullptr;
};

// A zstd frame (or frames) unpacked, streaming, into at most cap bytes; nullopt when damaged or
// larger (*tooLarge).
std::optional<QByteArray> unzstd(QByteArrayView bytes, qint64 cap, bool* tooLarge = nullptr);
