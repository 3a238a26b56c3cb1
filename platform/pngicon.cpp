/*
 * Decodes one narrow kind of PNG into a QImage without the toolkit's image plugins. readRgbaPng
 * walks the chunks and gathers the IDAT data. It inflates that data with qUncompress, then undoes
 * each row's filter into an ARGB32 image, and it returns a null image at the first thing it does
 * not accept. resourcePixmap first runs that decoder on a resource's bytes. It falls back to the
 * toolkit's PNG reader when the resource is missing or the decoder refuses it.
 */
#include "platform/pngicon.h"

#include <QResource>
#include <QtEndian>
#include <cstdlib>

namespace platform {

namespace {

// Icons are small; anything larger is not one of ours.
constexpr quint32 kMaxSide = 1024;

// The PNG Paeth predictor: of left a, above b and upper-left c, it picks the one nearest a + b -
// c, with ties going to a, then b. For example, a=10, b=20, c=15 gives p=15 and distances 5, 5 and
// 0, so c.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

} // namespace

QImage readRgbaPng(QByteArrayView bytes) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || bytes.first(8) != QByteArrayView(kSignature, 8))
        return {};
    quint32 width = 0, height = 0;
    QByteArray packed;
    bool header = false;
    qsizetype pos = 8;
    for (;;) {
        // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum,
        // which pos steps over. Running out of bytes before IEND fails.
        if (bytes.size() - pos < 12)
            return {};
        const quint32 length = qFromBigEndian<quint32>(bytes.data() + pos);
        const QByteArrayView type = bytes.sliced(pos + 4, 4);
        // The comparison is done in 64 bits so that a length near 2^32 cannot wrap; the data and
        // the checksum must both fit in what is left.
        if (length > quint64(bytes.size() - pos - 12))
            return {};
        const QByteArrayView data = bytes.sliced(pos + 8, length);
        pos += 12 + qsizetype(length);
        if (type == "IHDR") {
            if (length != 13)
                return {};
            width = qFromBigEndian<quint32>(data.data());
            height = qFromBigEndian<quint32>(data.data() + 4);
            // 8 bits per sample, RGBA, deflate, adaptive filters, no interlace.
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
                data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return {};
            header = true;
        } else if (type == "IDAT") {
            if (!header)
                return {};
            packed += data;
        } else if (type == "IEND") {
            break;
        } else if (!(type[0] & 0x20)) {
            return {}; // a critical chunk this reader does not know
        }
    }
    if (!header || packed.isEmpty())
        return {};
    const qsizetype stride = qsizetype(width) * 4;
    // Each row is one filter byte followed by width * 4 sample bytes. A 16 by 16 icon gives stride
    // 64 and expected 65 * 16 = 1040.
    const qsizetype expected = (stride + 1) * qsizetype(height);
    // qUncompress takes the expected length first, and stops at it.
    QByteArray framed(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(expected), framed.data());
    const QByteArray raw = qUncompress(framed + packed);
    // A short or damaged stream gives a size other than expected, and an empty array when
    // inflation fails, so both are refused here.
    if (raw.size() != expected)
        return {};

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    // Zeros stand for the row above the first row, as PNG requires.
    QByteArray previous(stride, '\0');
    QByteArray row(stride, Qt::Uninitialized);
    for (quint32 y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uchar*>(raw.constData()) + y * (stride + 1);
        const int filter = in[0];
        ++in;
        auto* cur = reinterpret_cast<uchar*>(row.data());
        const auto* up = reinterpret_cast<const uchar*>(previous.constData());
        for (qsizetype i = 0; i < stride; ++i) {
            // a and c are the same channel one pixel (4 bytes) back, and they are 0 in the first
            // pixel of a row.
            const int a = i >= 4 ? cur[i - 4] : 0;
            const int b = up[i];
            const int c = i >= 4 ? up[i - 4] : 0;
            int predictor = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predictor = a;
                break;
            case 2:
                predictor = b;
                break;
            case 3:
                // Integer division floors: a=3 and b=4 give 3.
                predictor = (a + b) / 2;
                break;
            case 4:
                predictor = paeth(a, b, c);
                break;
            default:
                return {};
            }
            // The sum wraps modulo 256: 250 + 10 stores 4.
            cur[i] = uchar(in[i] + predictor);
        }
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x)
            line[x] = qRgba(cur[4 * x], cur[4 * x + 1], cur[4 * x + 2], cur[4 * x + 3]);
        // Calling row.data() on the next row detaches it from this shared copy, so previous keeps
        // this row's decoded bytes.
        previous = row;
    }
    return image;
}

QPixmap resourcePixmap(const QString& path) {
    const QResource resource(path);
    if (resource.isValid()) {
        // uncompressedData gives the file's own bytes even when the resource is stored compressed.
        const QImage image = readRgbaPng(resource.uncompressedData());
        if (!image.isNull())
            return QPixmap::fromImage(image);
    }
    return QPixmap(path, "PNG");
}

} // namespace platform
