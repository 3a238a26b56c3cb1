/*
 * Draws a kanji's stroke order as an animated GIF. Each stroke's path data is parsed, scaled into
 * picture pixels as polylines and measured. A base image shows every stroke pale inside an
 * outline, and each stroke is then inked in several steps with a dot at its moving end. FrameMaker
 * turns each drawn image into a palette-indexed frame that covers only the rectangle changed since
 * the previous frame, and writeGif packs the frames. The shared Palette is built once, and its
 * colour lookup table fills in as pictures on any thread meet new colours.
 */
#include "strokes/renderer.h"

#include "strokes/gifwriter.h"
#include "strokes/pathdata.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace strokes {

namespace {

constexpr double kBox = 109.0; // the stroke table's units
constexpr QRgb kBackground = 0xFFDCDCFF;
constexpr QRgb kOutline = 0xFF9A9AB4;
constexpr QRgb kPale = 0xFFFFFFFF;
constexpr QRgb kInk = 0xFF1E1E28;
constexpr QRgb kTip = 0xFFDC1E1E;
constexpr double kOutlineWidth = 7.0;
constexpr double kStrokeWidth = 5.0;
constexpr double kInkWidth = 6.5; // covers the pale form and most of its outline
constexpr double kTipRadius = 4.0;

// The palette: the five colours and 11 blends between each pair of them (antialiased edges lie
// between two colours), 115 entries, then one that stands for "unchanged" in the frames after
// the first: runs of it pack far better than the pixels they leave alone.
constexpr std::array<QRgb, 5> kBase = {kBackground, kOutline, kPale, kInk, kTip};
// Twelve steps give the eleven blends at t = 1/12 … 11/12; t = 0 and t = 1 are the base colours
// themselves, which already have entries.
constexpr int kBlendSteps = 12;

// One table shared by every picture: the frames' indices and the colour list given to writeGif
// must agree entry for entry.
struct Palette {
    QList<QRgb> colours;
    // 15-bit colour (5 bits per channel) -> palette index, found on a colour's first use: a
    // picture meets a few hundred of the 32,768 keys, so the table costs in proportion to the
    // colours drawn, not to its size. Atomic because pictures are drawn on several threads at
    // once; every thread finds the same index, so any of their writes is right.
    static constexpr uchar kUnknown = 0xFF;
    std::unique_ptr<std::atomic<uchar>[]> nearest;

    // The order of appends fixes the indices: base colours 0 to 4, then the blends pair by pair (a
    // before b), 10 pairs × 11 = 110 entries, so the unchanged entry lands at index 115.
    Palette() : nearest(new std::atomic<uchar>[1 << 15]) {
        for (QRgb c : kBase)
            colours.append(c);
        for (size_t a = 0; a < kBase.size(); ++a)
            for (size_t b = a + 1; b < kBase.size(); ++b)
                for (int s = 1; s < kBlendSteps; ++s) {
                    // For s = 6, t = 0.5, and each channel is the rounded midpoint of the pair's
                    // values.
                    const double t = double(s) / kBlendSteps;
                    auto mix = [&](int x, int y) {
                        return int(std::lround(x + (y - x) * t));
                    };
                    colours.append(qRgb(mix(qRed(kBase[a]), qRed(kBase[b])),
                                        mix(qGreen(kBase[a]), qGreen(kBase[b])),
                                        mix(qBlue(kBase[a]), qBlue(kBase[b]))));
                }
        // Every key starts unknown; indexOf fills a slot on that colour's first use.
        for (int key = 0; key < (1 << 15); ++key)
            nearest[size_t(key)].store(kUnknown, std::memory_order_relaxed);
        // Its colour is never chosen by nearestTo, whose search stops before this index.
        unchanged = uchar(colours.size());
        colours.append(kBackground);
    }
    uchar unchanged = 0;

    // Spreads each 5-bit channel back over 0–255 (31 → 255, 16 → 16·255/31 = 131) and picks the
    // entry with the least weighted squared distance, green weighing most; a tie keeps the lower
    // index, so a base colour wins over a blend just as close.
    uchar nearestTo(int key) const {
        const int r = ((key >> 10) & 31) * 255 / 31;
        const int g = ((key >> 5) & 31) * 255 / 31;
        const int b = (key & 31) * 255 / 31;
        int best = 0;
        int bestDistance = INT32_MAX;
        // The drawing colours only: the last entry stands for "unchanged".
        for (int i = 0; i < int(unchanged); ++i) {
            const int dr = qRed(colours[i]) - r, dg = qGreen(colours[i]) - g,
                      db = qBlue(colours[i]) - b;
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestDistance)
                bestDistance = d, best = i;
        }
        return uchar(best);
    }

    // Exact base colours are matched first, so they keep their own indices even where dropping the
    // low bits would make another entry nearest.
    uchar indexOf(QRgb c) const {
        for (int i = 0; i < int(kBase.size()); ++i)
            if (c == kBase[size_t(i)])
                return uchar(i);
        // Keeps the top 5 bits of each channel: red in bits 10–14, green in 5–9, blue in 0–4.
        const int key = (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
        std::atomic<uchar>& slot = nearest[size_t(key)];
        uchar index = slot.load(std::memory_order_relaxed);
        // kUnknown (255) can never be a real index, since the palette has 116 entries.
        if (index == kUnknown) {
            index = nearestTo(key);
            slot.store(index, std::memory_order_relaxed);
        }
        return index;
    }
};

// A function-local static, so the first call builds it and concurrent first calls wait for that
// one construction.
const Palette& palette() {
    static const Palette p;
    return p;
}

// A stroke as a polyline in picture pixels, with its length.
struct Polyline {
    QList<QPolygonF> parts;
    double length = 0;
};

// Path coordinates are in the 109-unit box, scaled to kPictureSize. The length sums segments
// within each subpath only: the jump from one subpath to the next is not counted.
Polyline flatten(const QPainterPath& path) {
    const double scale = kPictureSize / kBox;
    Polyline line;
    line.parts = path.toSubpathPolygons(QTransform::fromScale(scale, scale));
    for (const QPolygonF& part : std::as_const(line.parts))
        for (qsizetype i = 1; i < part.size(); ++i)
            line.length += QLineF(part[i - 1], part[i]).length();
    return line;
}

// The first `length` pixels of a polyline, and the point where they end.
QList<QPolygonF> headOf(const Polyline& line, double length, QPointF& tip) {
    // Walks the parts in order, spending `left` on whole segments and cutting the segment it runs
    // out in; a length at or beyond the total returns every part whole, with tip at the last
    // point.
    QList<QPolygonF> head;
    double left = length;
    for (const QPolygonF& part : line.parts) {
        if (part.isEmpty())
            continue;
        // Setting tip here gives a one-point part, or a zero length, a tip at that point.
        QPolygonF piece{part.front()};
        tip = part.front();
        for (qsizetype i = 1; i < part.size() && left > 0; ++i) {
            const QLineF segment(part[i - 1], part[i]);
            const double d = segment.length();
            if (d <= left) {
                piece.append(part[i]);
                left -= d;
            } else {
                // A 10-pixel segment with 4 pixels left ends at pointAt(0.4), 40% along it.
                piece.append(segment.pointAt(left / d));
                left = 0;
            }
            tip = piece.back();
        }
        head.append(piece);
        // Parts after the one where the length runs out are not drawn at all.
        if (left <= 0)
            break;
    }
    return head;
}

// A one-point part is drawn as a point, which the round cap turns into a dot as wide as the pen.
void drawPolylines(QPainter& p, const QList<QPolygonF>& parts, QRgb colour, double width) {
    p.setPen(QPen(QColor::fromRgb(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    for (const QPolygonF& part : parts) {
        if (part.size() == 1)
            p.drawPoint(part.front());
        else
            p.drawPolyline(part);
    }
}

// Keeps the previous image in m_last so each frame can be cut down to what changed and filled with
// the unchanged index where pixels match.
class FrameMaker {
public:
    // Sized now but not read by the first add, which takes the whole image and then replaces it.
    FrameMaker() : m_last(kPictureSize, kPictureSize, QImage::Format_RGB32) {}

    // Adds a frame showing image: the whole picture the first time, then the rectangle that
    // differs from the previous frame (a frame that changes nothing lengthens the one before).
    void add(const QImage& image, int delay) {
        QRect changed;
        if (m_frames.empty()) {
            changed = image.rect();
        } else {
            int top = -1, bottom = -1, left = kPictureSize, right = -1;
            for (int y = 0; y < kPictureSize; ++y) {
                const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                const auto* b = reinterpret_cast<const QRgb*>(m_last.constScanLine(y));
                int x0 = 0;
                while (x0 < kPictureSize && a[x0] == b[x0])
                    ++x0;
                if (x0 == kPictureSize)
                    continue;
                int x1 = kPictureSize - 1;
                // No bound check is needed: row y differs at x0, so this scan stops there at the
                // latest.
                while (a[x1] == b[x1])
                    --x1;
                if (top < 0)
                    top = y;
                bottom = y;
                left = std::min(left, x0);
                right = std::max(right, x1);
            }
            if (top < 0) {
                m_frames.back().delay += delay;
                return;
            }
            changed = QRect(QPoint(left, top), QPoint(right, bottom));
        }
        IndexedFrame frame;
        frame.rect = changed;
        frame.delay = delay;
        const Palette& pal = palette();
        // The first frame has no transparent index, so every pixel gets a real colour.
        if (!m_frames.empty())
            frame.transparent = pal.unchanged;
        frame.indices.resize(qsizetype(changed.width()) * changed.height());
        uchar* out = reinterpret_cast<uchar*>(frame.indices.data());
        for (int y = changed.top(); y <= changed.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto* before = reinterpret_cast<const QRgb*>(m_last.constScanLine(y));
            // Pixels are forced to full alpha before lookup, so only colour decides the match
            // against the base colours.
            for (int x = changed.left(); x <= changed.right(); ++x)
                *out++ = frame.transparent >= 0 && row[x] == before[x]
                             ? uchar(frame.transparent)
                             : pal.indexOf(row[x] | 0xFF000000u);
        }
        m_frames.push_back(std::move(frame));
        // A copy with its own pixels, so later painting into the caller's image cannot change the
        // reference.
        m_last = image.copy();
    }

    std::vector<IndexedFrame>& frames() { return m_frames; }

private:
    QImage m_last;
    std::vector<IndexedFrame> m_frames;
};

} // namespace

QByteArray pictureComment() {
    return QByteArrayLiteral("Stroke order from KanjiVG, Copyright (C) 2009-2011 Ulrich Apel, "
                             "http://kanjivg.tagaini.net, licensed under CC BY-SA 3.0 "
                             "(http://creativecommons.org/licenses/by-sa/3.0/). Drawn by Sorabi.");
}

// Fails with a message, and an empty result, on too many strokes, on the first stroke that does
// not parse (counted from 1) and on none at all.
QByteArray makePicture(const QList<QByteArrayView>& strokeData, QString* error) {
    if (strokeData.size() > kMaxStrokes) {
        if (error)
            *error = QStringLiteral("too many strokes");
        return {};
    }
    std::vector<Polyline> strokes;
    strokes.reserve(size_t(strokeData.size()));
    for (qsizetype i = 0; i < strokeData.size(); ++i) {
        PathParse parsed = parsePath(strokeData[i]);
        if (!parsed.ok()) {
            if (error)
                *error = QStringLiteral("stroke %1: %2").arg(i + 1).arg(parsed.error);
            return {};
        }
        strokes.push_back(flatten(parsed.path));
    }
    if (strokes.empty()) {
        if (error)
            *error = QStringLiteral("no strokes");
        return {};
    }

    QImage base(kPictureSize, kPictureSize, QImage::Format_RGB32);
    base.fill(kBackground);
    {
        QPainter p(&base);
        p.setRenderHint(QPainter::Antialiasing);
        // All outlines go down before any pale fill, so an outline never covers the pale inside of
        // a stroke it crosses.
        for (const Polyline& s : strokes)
            drawPolylines(p, s.parts, kOutline, kOutlineWidth);
        for (const Polyline& s : strokes)
            drawPolylines(p, s.parts, kPale, kStrokeWidth);
    }
    FrameMaker maker;
    maker.add(base, kFirstFrameDelay);

    QImage frame(kPictureSize, kPictureSize, QImage::Format_RGB32);
    for (const Polyline& s : strokes) {
        // A stroke of length L gets ceil(L / kStepLength) steps within the limits; step k draws
        // the first L·k/steps pixels, so the last step draws it whole.
        const int steps = std::clamp(int(std::ceil(s.length / kStepLength)), kMinStepsPerStroke,
                                     kMaxStepsPerStroke);
        for (int step = 1; step <= steps; ++step) {
            QPointF tip;
            const QList<QPolygonF> head = headOf(s, s.length * step / steps, tip);
            frame = base;
            // Gives frame its own pixels, so painting the step leaves base as it was.
            frame.detach();
            QPainter p(&frame);
            p.setRenderHint(QPainter::Antialiasing);
            drawPolylines(p, head, kInk, kInkWidth);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromRgb(kTip));
            p.drawEllipse(tip, kTipRadius, kTipRadius);
            p.end();
            maker.add(frame, kStepDelay);
        }
        // The stroke stays drawn for the rest of the picture.
        QPainter p(&base);
        // Ink now goes into base itself, so each later stroke's steps show the earlier ones
        // finished, without their tip dots.
        p.setRenderHint(QPainter::Antialiasing);
        drawPolylines(p, s.parts, kInk, kInkWidth);
    }
    // Held for kFinalDelay; it differs from the last step only where the last tip dot was.
    maker.add(base, kFinalDelay);

    // The whole palette, the unchanged entry included, goes with the frames, since later frames
    // use its index for unchanged pixels.
    return writeGif(QSize(kPictureSize, kPictureSize), palette().colours, maker.frames(),
                    pictureComment(), error);
}

} // namespace strokes
