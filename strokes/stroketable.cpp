/*
 * Reads the kanji stroke table from a compressed file into one text buffer, indexing each code
 * point's line by byte offsets rather than copying strokes. load checks the file size, fromPacked
 * checks the declared length and decompresses, and fromText checks every line and builds the
 * index. shared loads each path once under a lock and keeps the table or the error for the rest of
 * the run. strokesOf cuts a line's span into per-stroke views on the fly.
 */
#include "strokes/stroketable.h"

#include "platform/hexdigit.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace strokes {

namespace {

// The packed table is about 2.5 MB and its text about 6.5 MB; a file that claims far more is
// damaged, and is not unpacked into memory.
constexpr qsizetype kMaxPacked = 64 * 1024 * 1024;
constexpr quint32 kMaxText = 256 * 1024 * 1024;

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Accepts 1 to 6 hex digits, so the value stays below 16^6 and cannot overflow; values past
// U+10FFFF and surrogates are rejected.
std::optional<char32_t> hexCodePoint(QByteArrayView text) {
    if (text.isEmpty() || text.size() > 6)
        return std::nullopt;
    char32_t value = 0;
    for (const char c : text) {
        const int digit = platform::hexDigit(char16_t(uchar(c)));
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + char32_t(digit);
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

} // namespace

// Spans are offsets into m_text, which the table owns, so they stay right however the table is
// moved or copied.
std::optional<StrokeTable> StrokeTable::fromText(QByteArray text, QString* error) {
    StrokeTable table;
    table.m_text = std::move(text);
    const QByteArray& t = table.m_text;
    qsizetype pos = 0;
    int lineNo = 0;
    while (pos < t.size()) {
        // Counted before comment and empty lines are skipped, so error messages give the line's
        // place in the file.
        ++lineNo;
        qsizetype end = t.indexOf('\n', pos);
        if (end < 0)
            end = t.size();
        const QByteArrayView line(t.constData() + pos, end - pos);
        const qsizetype lineStart = pos;
        // The last line may lack an LF; pos then passes t.size() and ends the loop.
        pos = end + 1;
        if (line.isEmpty() || line.front() == '#')
            continue;
        const qsizetype tab = line.indexOf('\t');
        const auto code = hexCodePoint(tab < 0 ? line : line.first(tab));
        auto fail = [&](const QString& what) {
            setError(error, QStringLiteral("stroke table, line %1: %2").arg(lineNo).arg(what));
            return std::nullopt;
        };
        if (!code)
            return fail(QStringLiteral("no code point"));
        // A code point alone, or a code point and a tab with nothing after, has no strokes.
        if (tab < 0 || tab + 1 == line.size())
            return fail(QStringLiteral("no strokes"));
        // Every stroke has data: no tab right after another, none at the end. One pass over the
        // line's tabs.
        if (line.back() == '\t')
            return fail(QStringLiteral("an empty stroke"));
        for (const char* at = line.data() + tab + 1; at < line.data() + line.size();) {
            const auto* next = static_cast<const char*>(
                std::memchr(at, '\t', size_t(line.data() + line.size() - at)));
            if (!next)
                break;
            if (next == at)
                return fail(QStringLiteral("an empty stroke"));
            at = next + 1;
        }
        if (table.m_index.contains(*code))
            return fail(QStringLiteral("the code point is given twice"));
        // From the first stroke's first byte to the line's end (its LF or the end of the text),
        // exclusive.
        table.m_index.insert(*code, Span{lineStart + tab + 1, end});
    }
    if (table.m_index.isEmpty()) {
        setError(error, QStringLiteral("stroke table: no kanji"));
        return std::nullopt;
    }
    return table;
}

// The first four bytes are the big-endian text length as qUncompress reads it; checking it first
// keeps a damaged header from asking for a huge buffer.
std::optional<StrokeTable> StrokeTable::fromPacked(const QByteArray& packed, QString* error) {
    if (packed.size() < 4 || packed.size() > kMaxPacked) {
        setError(error, QStringLiteral("stroke table: not a packed table"));
        return std::nullopt;
    }
    const auto* b = reinterpret_cast<const uchar*>(packed.constData());
    const quint32 length = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
    if (length == 0 || length > kMaxText) {
        setError(error, QStringLiteral("stroke table: not a packed table"));
        return std::nullopt;
    }
    QByteArray text = qUncompress(packed);
    // A size other than the declared one, including the empty result of a failed decompression,
    // counts as damage.
    if (text.size() != qsizetype(length)) {
        setError(error, QStringLiteral("stroke table: the packed data is damaged"));
        return std::nullopt;
    }
    return fromText(std::move(text), error);
}

// Uses the same size limits as load and fromPacked, so a file that passes here is not turned away
// by them for size.
bool StrokeTable::headerLooksPacked(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 6 || file.size() > kMaxPacked)
        return false;
    const QByteArray head = file.read(6);
    if (head.size() != 6)
        return false;
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    const quint32 length = quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
    // The length of the text, then a zlib stream: deflate, a window of at most 32 KiB, and a
    // header whose check bits add up.
    return length > 0 && length <= kMaxText && (b[4] & 0x0F) == 8 && (b[4] >> 4) <= 7 &&
           (quint32(b[4]) << 8 | b[5]) % 31 == 0;
}

std::optional<StrokeTable> StrokeTable::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, path + QStringLiteral(": ") + file.errorString());
        return std::nullopt;
    }
    // Checked before readAll, so a large file is never read into memory.
    if (file.size() > kMaxPacked) {
        setError(error, path + QStringLiteral(": not a packed table"));
        return std::nullopt;
    }
    QString why;
    auto table = fromPacked(file.readAll(), &why);
    if (!table)
        setError(error, path + QStringLiteral(": ") + why);
    return table;
}

// The lock is held during the load, so a second caller for the same path waits and gets the same
// table, or the same error.
const StrokeTable* StrokeTable::shared(const QString& path, QString* error) {
    struct Loaded {
        std::optional<StrokeTable> table;
        QString error;
    };
    // Tables are kept for the program's run, so the pointers handed out stay valid.
    static std::mutex lock;
    static std::map<QString, std::unique_ptr<Loaded>> loaded;
    const std::lock_guard guard(lock);
    // operator[] adds an empty entry on first sight of a path; the load below fills it.
    auto& entry = loaded[path];
    if (!entry) {
        entry = std::make_unique<Loaded>();
        entry->table = load(path, &entry->error);
    }
    if (!entry->table)
        setError(error, entry->error);
    return entry->table ? &*entry->table : nullptr;
}

// Stroke views end at each tab and at the span's end; fromText already rejected empty strokes, so
// none come back empty.
QList<QByteArrayView> StrokeTable::strokesOf(char32_t codePoint) const {
    QList<QByteArrayView> result;
    const auto it = m_index.constFind(codePoint);
    if (it == m_index.cend())
        return result;
    qsizetype pos = it->begin;
    // The last piece ends at it->end, and pos then passes it, ending the loop.
    while (pos <= it->end) {
        qsizetype tab = m_text.indexOf('\t', pos);
        if (tab < 0 || tab > it->end)
            tab = it->end;
        result.append(QByteArrayView(m_text.constData() + pos, tab - pos));
        pos = tab + 1;
    }
    return result;
}

// Sorted because QHash order is unspecified.
QList<char32_t> StrokeTable::codePoints() const {
    QList<char32_t> codes = m_index.keys();
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace strokes
