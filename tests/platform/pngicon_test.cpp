#include "platform/pngicon.h"
#include "tests/support/printers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

const QString kIcons = QStringLiteral(SORABI_RESOURCES "/icons");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The toolkit's own PNG decoder is the reference.
QImage reference(const QByteArray& png) {
    QImage image;
    image.loadFromData(png, "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Every picture the program ships reads exactly as the toolkit's decoder reads it.
TEST(PngIcon, EveryShippedPictureReadsAsTheToolkitReadsIt) {
    const QStringList files = QDir(kIcons).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_GE(files.size(), 10);
    for (const QString& name : files) {
        const QByteArray png = readFile(kIcons + u'/' + name);
        const QImage ours = platform::readRgbaPng(png);
        ASSERT_FALSE(ours.isNull()) << name.toStdString();
        EXPECT_EQ(ours, reference(png)) << name.toStdString();
    }
    // A file that is not a compiled-in resource goes to the toolkit's reader.
    const QPixmap file = platform::resourcePixmap(kIcons + QStringLiteral("/play.png"));
    EXPECT_EQ(file.size(), reference(readFile(kIcons + QStringLiteral("/play.png"))).size());
}

// PNGs written by the toolkit use every row filter; they read the same too.
TEST(PngIcon, AllRowFiltersOfAnotherWriterAreRead) {
    QImage picture(37, 23, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 7, y * 11, (x * y) & 255, 255 - x * 3));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setCompression(1);
    ASSERT_TRUE(writer.write(picture));
    const QImage ours = platform::readRgbaPng(buffer.data());
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours, reference(buffer.data()));
}

// Anything but the kind of PNG the program writes gives a null image, never a read past the data.
TEST(PngIcon, DamagedOrOtherPicturesGiveNothing) {
    const QByteArray good = readFile(kIcons + QStringLiteral("/tick.png"));
    ASSERT_FALSE(platform::readRgbaPng(good).isNull());
    for (qsizetype n = 0; n < good.size(); n += 7)
        EXPECT_TRUE(platform::readRgbaPng(good.left(n)).isNull()) << n;
    QByteArray huge = good;
    qToBigEndian<quint32>(100000, huge.data() + 16); // IHDR width
    EXPECT_TRUE(platform::readRgbaPng(huge).isNull());
    QByteArray longChunk = good;
    qToBigEndian<quint32>(0x7FFFFFF0, longChunk.data() + 8); // IHDR's length
    EXPECT_TRUE(platform::readRgbaPng(longChunk).isNull());
    QByteArray grey = good;
    grey[25] = 0; // colour type: greyscale
    EXPECT_TRUE(platform::readRgbaPng(grey).isNull());
    EXPECT_TRUE(platform::readRgbaPng("GIF89a").isNull());
}
