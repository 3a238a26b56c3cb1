/*
 * Converts deck files between bytes and word records. decodeText picks the encoding from a
 * byte-order mark and cuts the text at the first U+0000. parse walks the lines with forEachLine,
 * takes an optional leading position line, replaces fullwidth equals signs, hands each entry line
 * to parseEntry and sums the counts into the deck totals. encode does the reverse, always as
 * UTF-16LE with its mark. trimBlanks and parseInt32 serve the reading side.
 */
#include "model/deck/deckcodec.h"

#include "platform/codepage.h"

#include <QtEndian>

namespace deckcodec {

namespace {

// The fullwidth forms of '=', '*' and '#' are read like their ASCII forms.
constexpr char16_t kFullwidthEquals = 0xFF1D;
constexpr char16_t kFullwidthAsterisk = 0xFF0A;
constexpr char16_t kFullwidthNumberSign = 0xFF03;

// Reads 16-bit units in the requested byte order and stops at the first zero unit, matching
// decodeText's U+0000 cut. The string is sized for every unit and then truncated to what was read.
QString decodeUtf16(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2; // an odd last byte is no character
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const uchar* in = reinterpret_cast<const uchar*>(bytes.data());
    qsizetype n = 0;
    for (; n < units; ++n) {
        const char16_t c = bigEndian ? qFromBigEndian<quint16>(in + 2 * n)
                                     : qFromLittleEndian<quint16>(in + 2 * n);
        if (c == 0)
            break;
        out[n] = c;
    }
    text.truncate(n);
    return text;
}

// Reads the entry line (leading blanks removed, fullwidth separators already replaced) into rec;
// false when the entry is malformed.
bool parseEntry(QStringView line, TDictRec& rec) {
    rec.Active = true;
    // A leading '#' marks an inactive word. Any fullwidth '=' is already replaced by now, but the
    // fullwidth '#' is still checked here.
    if (!line.isEmpty() && (line.front() == u'#' || line.front() == kFullwidthNumberSign)) {
        rec.Active = false;
        line = line.mid(1);
    }
    // parse only passes lines containing an '=', so eq is found here. The kanji part may be empty,
    // as for a word without kanji.
    qsizetype eq = line.indexOf(u'=');
    rec.Kanji = trimBlanks(line.left(eq)).toString();
    QStringView rest = line.mid(eq + 1);

    eq = rest.indexOf(u'=');
    if (eq < 0)
        return false;
    rec.Kana = trimBlanks(rest.left(eq)).toString();
    rest = rest.mid(eq + 1);

    QStringView counts;
    eq = rest.indexOf(u'=');
    if (eq >= 0) {
        rec.Translation = trimBlanks(rest.left(eq)).toString();
        counts = rest.mid(eq + 1);
    } else {
        // Without a counts part the translation must be at least two characters, counted before
        // trimming: "a=b=c" fails.
        if (rest.size() < 2)
            return false;
        rec.Translation = trimBlanks(rest).toString();
    }

    // An entry written as "k=a=t=" has empty counts and reads as zero misses and attempts.
    if (counts.isEmpty()) {
        rec.Misses = 0;
        rec.Attempts = 0;
        return true;
    }
    eq = counts.indexOf(u'=');
    // Misses come before attempts, in the order encode writes them. A counts part without a second
    // '=' is malformed.
    if (eq < 0 || !parseInt32(counts.left(eq), &rec.Misses))
        return false;
    QStringView attempts = counts.mid(eq + 1);
    if (attempts.isEmpty()) {
        rec.Attempts = 0;
        return true;
    }
    // Anything after a further '=' is ignored.
    eq = attempts.indexOf(u'=');
    if (eq >= 0)
        attempts = attempts.left(eq);
    return parseInt32(attempts, &rec.Attempts);
}

void appendLine(QString& out, QStringView line) {
    out += line;
    out += u"\r\n";
}

} // namespace

// Only the byte-order marks are recognised. Without one, the bytes are taken as the platform's
// 8-bit text.
TextEncoding detectEncoding(QByteArrayView bytes) {
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        return TextEncoding::Utf16LE;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF)
        return TextEncoding::Utf16BE;
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB &&
        uchar(bytes[2]) == 0xBF)
        return TextEncoding::Utf8;
    return TextEncoding::EightBit;
}

QString decodeText(QByteArrayView bytes) {
    QString text;
    // The UTF-16 branches return at once because decodeUtf16 already stops at a zero unit. The
    // other two need the cut below.
    switch (detectEncoding(bytes)) {
    case TextEncoding::Utf16LE:
        return decodeUtf16(bytes.sliced(2), false);
    case TextEncoding::Utf16BE:
        return decodeUtf16(bytes.sliced(2), true);
    case TextEncoding::Utf8:
        text = QString::fromUtf8(bytes.sliced(3));
        break;
    case TextEncoding::EightBit:
        text = platform::decode8Bit(bytes);
        break;
    }
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QString cleanField(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Control here means C0 (tab included), DEL and C1, plus the Unicode line and paragraph
        // separators.
        const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
        if (control) {
            if (!inRun)
                out += u' ';
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    // A run at either end became a space, which the trim then removes: "\nab\r\n" gives "ab".
    return trimBlanks(out).toString();
}

QStringView trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    // Everything up to U+0020 counts as blank, so control characters are trimmed too.
    while (b < e && s[b].unicode() <= 0x20)
        ++b;
    while (e > b && s[e - 1].unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

bool parseInt32(QStringView text, qint32* value) {
    text = trimBlanks(text);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return false;
    // The value is accumulated in 64 bits and capped at 2^31, so it cannot overflow. 2147483648
    // gets through the loop, is accepted as -2147483648, and is rejected as a positive value.
    qint64 magnitude = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > 0x80000000LL)
            return false;
    }
    const qint64 v = negative ? -magnitude : magnitude;
    if (v > 0x7FFFFFFFLL)
        return false;
    *value = static_cast<qint32>(v);
    return true;
}

ParseResult parse(QByteArrayView bytes) {
    ParseResult result;
    // The encoding is detected here only to be reported; decodeText detects it again.
    result.encoding = detectEncoding(bytes);
    const QString text = decodeText(bytes);
    // One word a line at most: the list is made once, in proportion to the file.
    result.dict.Words.reserve(size_t(text.count(u'\n')) + 1);
    // first is cleared by the first line of any kind, even an empty one, so a position line counts
    // only as the file's very first line.
    bool first = true;
    bool success = false;
    bool malformed = false;
    bool otherLines = false; // any non-empty line but the position line
    QString buffer;          // a line with its fullwidth separators replaced
    forEachLine(text, [&](QStringView line) {
        if (malformed)
            return;
        if (first) {
            first = false;
            const QStringView t = trimBlanks(line);
            // "*12" gives position 12. A '*' with no valid number gives 0, so the file still
            // counts as having a position line.
            if (!t.isEmpty() && (t.front() == u'*' || t.front() == kFullwidthAsterisk)) {
                qint32 pos = 0;
                result.position = parseInt32(t.mid(1), &pos) ? pos : 0;
                return;
            }
        }
        if (line.isEmpty())
            return;
        otherLines = true;
        // success reflects only the latest non-empty line. A trailing line without '=' makes it
        // false again, so the file must end with an entry line to load.
        success = false;
        // The copy is made only when a fullwidth '=' is present. line then views buffer, which
        // lives until the next call replaces it.
        if (line.contains(kFullwidthEquals)) {
            buffer = line.toString();
            buffer.replace(QChar(kFullwidthEquals), u'=');
            line = buffer;
        }
        if (!line.contains(u'='))
            return;
        // Counted before parsing, so on failure entryCount is the number of the failing entry.
        ++result.entryCount;
        qsizetype lead = 0;
        while (lead < line.size() && line[lead].unicode() <= 0x20)
            ++lead;
        // The record is added before it is parsed. A failed parse leaves it in the list until the
        // failed result clears the whole deck below.
        TDictRec& rec = result.dict.Words.emplace_back();
        if (!parseEntry(line.mid(lead), rec)) {
            malformed = true;
            return;
        }
        result.dict.TotalAttempts = wrappingAdd(result.dict.TotalAttempts, rec.Attempts);
        result.dict.TotalMisses = wrappingAdd(result.dict.TotalMisses, rec.Misses);
        success = true;
    });
    // A deck of no words, as the program writes it when the last word is deleted, is its position
    // line alone; a file with anything else and no entry still fails.
    result.ok = (success && !malformed) || (result.position >= 0 && !otherLines);
    if (!result.ok)
        result.dict = TDict();
    return result;
}

// words is indexed without a check, so wordCount must not exceed words.size(). The estimate allows
// for the three fields plus 32 characters per word for separators and numbers.
QByteArray encode(const std::vector<TDictRec>& words, qsizetype wordCount, qint32 position) {
    QString text;
    qsizetype estimate = 16;
    for (qsizetype i = 0; i < wordCount; ++i) {
        const TDictRec& w = words[size_t(i)];
        estimate += w.Kanji.size() + w.Kana.size() + w.Translation.size() + 32;
    }
    text.reserve(estimate);
    text += u'*';
    text += QString::number(position);
    text += u"\r\n";
    for (qsizetype i = 0; i < wordCount; ++i) {
        const TDictRec& w = words[size_t(i)];
        // Inactive words get the '#' prefix that parseEntry reads back.
        if (!w.Active)
            text += u'#';
        text += w.Kanji;
        text += u'=';
        text += w.Kana;
        text += u'=';
        text += w.Translation;
        text += u'=';
        text += QString::number(w.Misses);
        text += u'=';
        appendLine(text, QString::number(w.Attempts));
    }
    // The buffer holds two bytes for the FF FE mark, then each UTF-16 unit in little-endian order.
    QByteArray bytes(2 + text.size() * 2, Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(bytes.data());
    out[0] = 0xFF;
    out[1] = 0xFE;
    qToLittleEndian<quint16>(text.utf16(), text.size(), out + 2);
    return bytes;
}

} // namespace deckcodec
