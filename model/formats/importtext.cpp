/*
 * Reads word lists from other programs into deck words. Bytes are decoded by their byte order
 * mark, else as UTF-8, else with whichever Japanese code page reads better. The text is split into
 * a Table of rows using a separator taken from the header lines, from the caller, or from a guess.
 * guessRoles then gives each column a Role, by its name and by the script of its text, and wordsOf
 * turns each row into a TDictRec using those roles. merge adds the words to a deck, or only counts
 * what it would do.
 */
#include "model/formats/importtext.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <array>

namespace importing {

namespace {

// Besides Han characters, the iteration and abbreviation marks used inside kanji writings count as
// kanji.
bool isHan(QChar c) {
    return c.script() == QChar::Script_Han || c == u'々' || c == u'〆' || c == u'ヶ';
}
// ー is not classed as either kana script, so it is added by hand.
bool isKana(QChar c) {
    return c.script() == QChar::Script_Hiragana || c.script() == QChar::Script_Katakana ||
           c == u'ー';
}

// When faults is given it receives the number of replacement characters in the result; decode uses
// this count to compare code pages.
QString decodeWith(QByteArrayView bytes, Encoding encoding, int* faults = nullptr) {
    QStringDecoder decoder;
    switch (encoding) {
    case Encoding::Utf8:
        decoder = QStringDecoder(QStringConverter::Utf8);
        break;
    case Encoding::Utf16LE:
        decoder = QStringDecoder(QStringConverter::Utf16LE);
        break;
    case Encoding::Utf16BE:
        decoder = QStringDecoder(QStringConverter::Utf16BE);
        break;
    case Encoding::ShiftJis:
        // Windows code page 932: Shift_JIS with the vendor rows, Cyrillic among them.
        decoder = QStringDecoder("windows-31j");
        break;
    case Encoding::EucJp:
        decoder = QStringDecoder("EUC-JP");
        break;
    }
    // A codec the platform lacks leaves the decoder invalid, and UTF-8 is used instead.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    if (faults)
        *faults = int(text.count(QChar::ReplacementCharacter));
    return text;
}

// Counts characters of either Japanese script; decode uses it to break a tie between two
// decodings.
int japanese(const QString& text) {
    int n = 0;
    for (const QChar c : text)
        n += isHan(c) || isKana(c);
    return n;
}

// Accepts a known name in any case, the two characters \t, or any single character; anything else
// gives an empty string, which parseDelimited ignores. Example: " Semicolon " gives ";".
QString separatorNamed(QString value) {
    value = value.trimmed();
    const QString name = value.toLower();
    static const QHash<QString, QString> names = {
        {QStringLiteral("tab"), QStringLiteral("\t")},
        {QStringLiteral("comma"), QStringLiteral(",")},
        {QStringLiteral("semicolon"), QStringLiteral(";")},
        {QStringLiteral("space"), QStringLiteral(" ")},
        {QStringLiteral("pipe"), QStringLiteral("|")},
        {QStringLiteral("colon"), QStringLiteral(":")}};
    if (names.contains(name))
        return names.value(name);
    if (value == QStringLiteral("\\t"))
        return QStringLiteral("\t");
    return value.size() == 1 ? value : QString();
}

// How often sep stands in line outside quotes.
int countOutsideQuotes(QStringView line, QStringView sep) {
    int n = 0;
    bool quoted = false;
    // Each quote flips quoted, so a doubled quote inside a field flips it twice and leaves the
    // state right. After a match, i skips the rest of the separator so its characters are not
    // matched again.
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (!quoted && line.sliced(i).startsWith(sep)) {
            ++n;
            i += sep.size() - 1;
        }
    }
    return n;
}

// The separator found the same number of times (at least once) outside quotes on most of the
// first lines; on a tie the one earlier in separators().
QString guessSeparator(const QStringList& lines) {
    // Tab is the answer when no separator appears on any line.
    QString best = QStringLiteral("\t");
    int bestScore = 0;
    for (const QString& sep : separators()) {
        QHash<int, int> counts; // occurrences per line -> lines
        // Example: if lines hold 2, 2, 2 and 0 commas, counts is {2:3, 0:1} and the comma scores
        // 3; lines without the separator are never counted in its favour.
        for (const QString& line : lines)
            ++counts[countOutsideQuotes(line, sep)];
        int score = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.key() > 0)
                score = std::max(score, it.value());
        // Strictly greater, so when scores are equal the separator earlier in separators() keeps
        // the lead.
        if (score > bestScore) {
            bestScore = score;
            best = sep;
        }
    }
    return best;
}

// Text without & is returned as it is.
QString decodeEntities(const QString& text) {
    if (!text.contains(u'&'))
        return text;
    static const QHash<QString, QString> named = {{QStringLiteral("amp"), QStringLiteral("&")},
                                                  {QStringLiteral("lt"), QStringLiteral("<")},
                                                  {QStringLiteral("gt"), QStringLiteral(">")},
                                                  {QStringLiteral("quot"), QStringLiteral("\"")},
                                                  {QStringLiteral("apos"), QStringLiteral("'")},
                                                  {QStringLiteral("nbsp"), QStringLiteral(" ")}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype end = text[i] == u'&' ? text.indexOf(u';', i) : -1;
        // An & with no ; after it, or with its ; more than 12 characters away, is kept as a plain
        // character.
        if (end < 0 || end - i > 12) {
            out += text[i];
            continue;
        }
        const QString name = text.mid(i + 1, end - i - 1);
        QString value;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Zero, values beyond Unicode and surrogate code points are rejected, and the & then
            // stays literal.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                value = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else {
            value = named.value(name);
        }
        if (value.isEmpty()) {
            out += text[i];
            continue;
        }
        out += value;
        // i jumps to the ; so reading goes on after the entity. Example: "a &amp; b" becomes "a &
        // b", while "&foo;" stays as it is.
        i = end;
    }
    return out;
}

} // namespace

// This order is also guessSeparator's tie order, with tab first.
const QStringList& separators() {
    // A spaced dash is rarer inside a field than a comma: it goes before "," and ";".
    static const QStringList list = {
        QStringLiteral("\t"), QStringLiteral(" — "), QStringLiteral(" – "), QStringLiteral(";"),
        QStringLiteral(","),  QStringLiteral("|"),   QStringLiteral(" - "), QStringLiteral("=")};
    return list;
}

// True only when at least one kana appears and every other character is one of the listed marks or
// spaces; a kanji, any other letter or empty text gives false.
bool kanaOnly(const QString& field) {
    bool kana = false;
    for (const QChar c : field) {
        if (isHan(c))
            return false;
        if (isKana(c))
            kana = true;
        else if (c != u'・' && c != u'〜' && c != u'～' && c != u' ' && c != QChar(0x3000))
            return false;
    }
    return kana;
}

QString encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case Encoding::ShiftJis:
        return QStringLiteral("Shift_JIS");
    case Encoding::EucJp:
        return QStringLiteral("EUC-JP");
    }
    // Reached only for a value outside the enum.
    return {};
}

Decoded decode(QByteArrayView bytes, std::optional<Encoding> forced) {
    Decoded d;
    // A byte order mark is stripped and sets the encoding, but a forced encoding still overrides
    // that below.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        d.encoding = Encoding::Utf8;
        bytes = bytes.sliced(3);
    } else if (bytes.startsWith("\xFF\xFE")) {
        d.encoding = Encoding::Utf16LE;
        bytes = bytes.sliced(2);
    } else if (bytes.startsWith("\xFE\xFF")) {
        d.encoding = Encoding::Utf16BE;
        bytes = bytes.sliced(2);
    } else if (!forced) {
        QStringDecoder utf8(QStringConverter::Utf8);
        d.text = utf8.decode(bytes);
        // Valid UTF-8 returns here, with d.encoding left at Decoded's default.
        if (!utf8.hasError())
            return d;
        // Not UTF-8: the Japanese code page that reads with fewer faults and more Japanese.
        int sjisFaults = 0, eucFaults = 0;
        const QString sjis = decodeWith(bytes, Encoding::ShiftJis, &sjisFaults);
        const QString euc = decodeWith(bytes, Encoding::EucJp, &eucFaults);
        // Example: with 0 faults each, 40 Japanese characters from EUC-JP against 12 from
        // Shift_JIS picks EUC-JP; on a full tie Shift_JIS wins.
        const bool eucBetter =
            eucFaults < sjisFaults || (eucFaults == sjisFaults && japanese(euc) > japanese(sjis));
        d.encoding = eucBetter ? Encoding::EucJp : Encoding::ShiftJis;
        d.text = eucBetter ? euc : sjis;
        return d;
    }
    if (forced)
        d.encoding = *forced;
    // Reached with a byte order mark or a forced encoding.
    d.text = decodeWith(bytes, d.encoding);
    return d;
}

Table parseDelimited(const QString& text, std::optional<QString> separator,
                     const CancelCheck& cancelled) {
    Table t;
    // The header: Anki's "#key:value" lines and comments, before the first row.
    qsizetype pos = 0;
    std::optional<QString> headerSeparator;
    QString columns;
    // Blank lines and lines starting with # are consumed up to the first other line, and pos ends
    // at that line's start.
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        QString line = text.mid(pos, end - pos);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.trimmed().isEmpty() && !line.startsWith(u'#'))
            break;
        pos = end + 1;
        const qsizetype colon = line.indexOf(u':');
        // A # line without a colon is a plain comment.
        if (colon < 0)
            continue;
        // The key skips the leading # and is lower-cased; for example "#Tags Column:4" gives "tags
        // column".
        const QString key = line.mid(1, colon - 1).trimmed().toLower();
        const QString value = line.mid(colon + 1);
        if (key == QStringLiteral("separator")) {
            const QString sep = separatorNamed(value);
            if (!sep.isEmpty())
                headerSeparator = sep;
        } else if (key == QStringLiteral("html")) {
            // Any value but false, an empty one included, turns HTML cleaning on.
            t.html = value.trimmed().toLower() != QStringLiteral("false");
        } else if (key == QStringLiteral("columns")) {
            columns = value;
        } else if (key == QStringLiteral("notetype")) {
            t.notetype = value.trimmed();
        } else if (key == QStringLiteral("deck")) {
            t.deck = value.trimmed();
        } else if (key.endsWith(QStringLiteral(" column"))) {
            // Columns that hold no field of the note: its tags, id, note type and deck.
            int* const which = key == QStringLiteral("tags column")       ? &t.tagsColumn
                               : key == QStringLiteral("guid column")     ? &t.guidColumn
                               : key == QStringLiteral("notetype column") ? &t.notetypeColumn
                               : key == QStringLiteral("deck column")     ? &t.deckColumn
                                                                          : nullptr;
            bool ok = false;
            const int column = value.trimmed().toInt(&ok);
            // Header columns count from 1 and are stored from 0, so 4 becomes 3; values that are
            // not numbers or lie outside 1…kMaxFields are ignored.
            if (which && ok && column >= 1 && column <= kMaxFields)
                *which = column - 1;
        }
    }
    // The header's separator comes first, then the caller's, then a guess from at most 20 lines
    // within the first 64 KiB after the header.
    if (headerSeparator)
        t.separator = *headerSeparator;
    else if (separator)
        t.separator = *separator;
    else
        t.separator =
            guessSeparator(text.mid(pos, std::min<qsizetype>(text.size() - pos, 64 * 1024))
                               .split(u'\n')
                               .mid(0, 20));
    // Column names are split by the chosen separator, trimmed, and capped at kMaxFields.
    if (!columns.isEmpty())
        t.columnNames = columns.split(t.separator).mid(0, kMaxFields);
    for (QString& name : t.columnNames)
        name = name.trimmed();

    // The rows: quoted fields may hold the separator, line breaks and doubled quotes.
    const QString sep = t.separator.isEmpty() ? QStringLiteral("\t") : t.separator;
    const QStringView textView(text);
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false, atLineStart = true;
    // Fields past kMaxFields are dropped while the row goes on.
    const auto endField = [&] {
        if (row.size() < kMaxFields)
            row << field;
        field.clear();
        fieldStarted = false;
    };
    const auto endRow = [&] {
        endField();
        // A line of nothing but spaces yields a single blank field and is not kept as a row.
        const bool blank = row.size() == 1 && row.front().trimmed().isEmpty();
        if (!blank) {
            // Once kMaxRows rows are held, the next row sets truncated, which also stops the main
            // loop.
            if (int(t.rows.size()) >= kMaxRows)
                t.truncated = true;
            else
                t.rows.push_back(row);
        }
        row.clear();
        atLineStart = true;
    };
    // The loop also ends once truncated is set. The cancel callback is asked only when the low 12
    // bits of i are zero, that is once per 4096 characters.
    for (qsizetype i = pos; i < text.size() && !t.truncated; ++i) {
        // A cancelled reading stops within a few thousand characters.
        if (cancelled && (i & 0xFFF) == 0 && cancelled())
            break;
        const QChar c = text[i];
        // Inside quotes, separators and line breaks are taken as text; a doubled quote gives one
        // quote, and a single quote ends the quoted part.
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        // Only a # at a line's start begins a comment. i lands on the line break, which the loop's
        // ++i skips, so no row ends there.
        if (atLineStart && c == u'#') {
            // A comment line.
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? text.size() : end;
            continue;
        }
        atLineStart = false;
        // A quote opens a quoted field only as the field's first character; anywhere else it is
        // kept as text.
        if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == sep.front() && (sep.size() == 1 || textView.sliced(i).startsWith(sep))) {
            endField();
            // i skips the rest of a separator of several characters, and the loop's ++i moves past
            // its last one.
            i += sep.size() - 1;
        } else if (c == u'\n') {
            endRow();
        } else if (c == u'\r') {
            // A lone \r ends a row; in \r\n the \r is dropped and the \n ends the row.
            if (i + 1 >= text.size() || text[i + 1] != u'\n')
                endRow();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    // The last line without a line break still becomes a row, and so does an unclosed quoted
    // field.
    if (!field.isEmpty() || !row.isEmpty() || quoted)
        endRow();
    // When the header lines named a separator the first row stays data; otherwise takeHeaderRow
    // may turn it into column names.
    if (!headerSeparator)
        takeHeaderRow(t);
    return t;
}

// With html on, each tag becomes one space and entities are decoded; then [sound:…] references are
// cut, and simplified() trims and collapses white space. Example: "<b>猫</b>[sound:x.mp3]" gives
// "猫".
QString cleanField(const QString& field, bool html) {
    QString text = field;
    if (html) {
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'<') {
                const qsizetype end = text.indexOf(u'>', i);
                // A < with no > after it is kept as text.
                if (end > i) {
                    // A line break or a block between words leaves a space.
                    out += u' ';
                    i = end;
                    continue;
                }
            }
            out += text[i];
        }
        text = decodeEntities(out);
    }
    // Sounds are not words.
    for (qsizetype at = text.indexOf(QStringLiteral("[sound:")); at >= 0;
         at = text.indexOf(QStringLiteral("[sound:"), at)) {
        // An unclosed [sound: removes everything to the end; the next search restarts at the same
        // position, since the text there has changed.
        const qsizetype end = text.indexOf(u']', at);
        text.remove(at, end < 0 ? text.size() - at : end - at + 1);
    }
    return text.simplified();
}

// Text without [ comes back as the writing with an empty reading.
Furigana splitFurigana(const QString& field) {
    if (!field.contains(u'['))
        return {field, QString()};
    Furigana f;
    qsizetype baseStart = 0; // in f.kana: where the current ruby base begins
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == u'[') {
            const qsizetype end = field.indexOf(u']', i);
            // An unclosed bracket is copied into both parts as plain text, and reading stops
            // there.
            if (end < 0) {
                f.kanji += field.mid(i);
                f.kana += field.mid(i);
                break;
            }
            // The bracketed reading replaces, in kana, what was copied since the current base
            // began; kanji keeps the base. Example: "日本[にほん] 語[ご]" gives 日本語 and にほんご.
            f.kana.truncate(baseStart);
            f.kana += field.mid(i + 1, end - i - 1);
            baseStart = f.kana.size();
            i = end;
            continue;
        }
        if (c == u' ') {
            // A space that only marks where the next ruby base begins is dropped.
            const qsizetype bracket = field.indexOf(u'[', i + 1);
            const qsizetype space = field.indexOf(u' ', i + 1);
            // The space is dropped when a [ comes before any further space, as in the example
            // above; otherwise it is kept in both parts.
            if (bracket >= 0 && (space < 0 || bracket < space)) {
                baseStart = f.kana.size();
                continue;
            }
            f.kanji += c;
            f.kana += c;
            baseStart = f.kana.size();
            continue;
        }
        f.kanji += c;
        f.kana += c;
    }
    return f;
}

namespace {

// A column's kind by its name: Skip for columns known to hold no word (sounds, ids), nothing
// for a name that tells nothing.
std::optional<Role> roleByName(const QString& columnName) {
    // The tests are substring checks in a fixed order and the first match wins: "Kanji reading" is
    // Kana, because reading is tested before kanji.
    const QString name = columnName.toLower();
    const auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (name.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    if (has({"tags", "метки"}))
        return Role::Tags;
    if (has({"попыток", "attempts"}))
        return Role::Attempts;
    if (has({"ошибок", "misses", "lapses"}))
        return Role::Misses;
    if (has({"отключено", "switched off", "suspended"}))
        return Role::SwitchedOff;
    if (has({"guid", "audio", "sound", "image", "notetype", "note type"}))
        return Role::Skip;
    if (has({"reading", "kana", "furigana", "かな", "読み", "чтение", "кана"}))
        return Role::Kana;
    if (has({"meaning", "english", "translation", "definition", "back", "перевод", "значение"}))
        return Role::Translation;
    if (has({"expression", "kanji", "word", "vocab", "front", "漢字", "слово", "кандзи"}))
        return Role::Kanji;
    return std::nullopt;
}

// A field whose letters are mostly Cyrillic or Latin rather than Japanese.
bool mostlyForeign(const QString& text) {
    // Equal counts, including text with no letters at all, give false.
    int japaneseChars = 0, otherLetters = 0;
    for (const QChar ch : text) {
        if (isHan(ch) || isKana(ch))
            ++japaneseChars;
        else if (ch.isLetter())
            ++otherLetters;
    }
    return otherLetters > japaneseChars;
}

// A count as a column holds it; 0 when it is not a number.
qint32 countOf(const QString& field) {
    bool ok = false;
    const qint32 n = field.trimmed().toInt(&ok);
    // A negative number is passed through as it stands.
    return ok ? n : 0;
}

bool isYes(const QString& field) {
    static const QStringList yes = {
        QStringLiteral("1"), QStringLiteral("да"), QStringLiteral("yes"),   QStringLiteral("true"),
        QStringLiteral("x"), QStringLiteral("+"),  QStringLiteral("истина")};
    // Compared trimmed and lower-cased; anything not listed, empty text included, counts as no.
    return yes.contains(field.trimmed().toLower());
}

// The same word without kanji when the kanji field holds kana alone and the reading agrees
// (or there is none): "ありがとう", "ありがとう" is the word "", "ありがとう".
void dropKanaKanji(TDictRec& w) {
    // An empty kanji field is not kana only, so a word that already has no kanji is left alone.
    if (!kanaOnly(w.Kanji))
        return;
    if (w.Kana.isEmpty())
        w.Kana = w.Kanji;
    else if (w.Kana != w.Kanji)
        return; // a writing in kana with another reading: both kept
    w.Kanji.clear();
}

} // namespace

// The first row becomes the column names only when no names are known yet, none of its fields
// holds a Japanese character, and at least one field is a name roleByName knows. Example:
// "Front,Back" qualifies, "猫,cat" does not.
bool takeHeaderRow(Table& table) {
    if (!table.columnNames.isEmpty() || table.rows.empty())
        return false;
    const QStringList& first = table.rows.front();
    bool named = false;
    for (const QString& field : first) {
        for (const QChar c : field)
            if (isHan(c) || isKana(c))
                return false; // a word, not a name
        named = named || roleByName(field.trimmed()).has_value();
    }
    if (!named)
        return false;
    for (const QString& field : first)
        table.columnNames << field.trimmed();
    table.rows.erase(table.rows.begin());
    return true;
}

std::vector<Role> guessRoles(const Table& table) {
    // The column count is the widest of the names and of the first 200 rows.
    int columns = int(table.columnNames.size());
    for (size_t r = 0; r < table.rows.size() && r < 200; ++r)
        columns = std::max(columns, int(table.rows[r].size()));
    std::vector<Role> guessed(size_t(columns), Role::Skip);
    std::vector<bool> known(size_t(columns), false);
    // A reading column named "…-Furigana" (kanji with readings in brackets) gives way to a
    // plain kana column.
    std::vector<int> rank(size_t(columns), 0);
    // By name.
    for (int c = 0; c < int(table.columnNames.size()) && c < columns; ++c) {
        if (const std::optional<Role> role = roleByName(table.columnNames[c])) {
            guessed[size_t(c)] = *role;
            known[size_t(c)] = true;
            // A reading column whose name mentions furigana gets rank 1, so a plain kana column of
            // rank 0 wins the Kana role in the final pass.
            if (*role == Role::Kana &&
                table.columnNames[c].contains(QStringLiteral("furigana"), Qt::CaseInsensitive))
                rank[size_t(c)] = 1;
        }
    }
    // Anki's header names the columns that hold no field.
    for (const int c : {table.guidColumn, table.notetypeColumn, table.deckColumn})
        if (c >= 0 && c < columns) {
            // Column settings from the header override any guess made by name.
            guessed[size_t(c)] = Role::Skip;
            known[size_t(c)] = true;
        }
    if (table.tagsColumn >= 0 && table.tagsColumn < columns) {
        guessed[size_t(table.tagsColumn)] = Role::Tags;
        known[size_t(table.tagsColumn)] = true;
    }
    // By the script of the text in the first rows.
    for (int c = 0; c < columns; ++c) {
        // Over the first 50 rows: han counts fields with any kanji, kana those with kana but no
        // kanji, letters those with other letters only, and foreign those mostly Cyrillic or
        // Latin.
        int han = 0, kana = 0, letters = 0, foreign = 0, filled = 0;
        for (size_t r = 0; r < table.rows.size() && r < 50; ++r) {
            if (c >= table.rows[r].size())
                continue;
            const QString text = cleanField(table.rows[r][c], table.html);
            if (text.isEmpty())
                continue;
            ++filled;
            bool anyHan = false, anyKana = false, anyLetter = false;
            for (const QChar ch : text) {
                anyHan = anyHan || isHan(ch);
                anyKana = anyKana || isKana(ch);
                anyLetter = anyLetter || (ch.isLetter() && !isHan(ch) && !isKana(ch));
            }
            han += anyHan;
            kana += anyKana && !anyHan;
            letters += anyLetter && !anyHan && !anyKana;
            foreign += mostlyForeign(text);
        }
        if (filled == 0)
            continue;
        // Text that is mostly Cyrillic or Latin is never a writing or a reading.
        const bool foreignText = 2 * foreign >= filled;
        // A column known by name keeps its role, except that a writing or reading column of mostly
        // foreign text is skipped.
        if (known[size_t(c)]) {
            if (foreignText &&
                (guessed[size_t(c)] == Role::Kanji || guessed[size_t(c)] == Role::Kana))
                guessed[size_t(c)] = Role::Skip;
            continue;
        }
        // Otherwise the first half-or-more majority in this order decides, and a column matching
        // none stays Skip. Example: 6 of 10 filled fields with kanji gives Kanji.
        if (foreignText)
            guessed[size_t(c)] = Role::Translation;
        else if (2 * han >= filled)
            guessed[size_t(c)] = Role::Kanji;
        else if (2 * kana >= filled)
            guessed[size_t(c)] = Role::Kana;
        else if (2 * letters >= filled)
            guessed[size_t(c)] = Role::Translation;
    }
    // Each kind once: the best-ranked column guessed for it keeps it, the first among equals.
    std::vector<Role> roles(size_t(columns), Role::Skip);
    // Each role goes to at most one column, and the other columns guessed for it become Skip. The
    // lower rank wins; on equal ranks the strict test keeps the first column.
    for (const Role kind : {Role::Kanji, Role::Kana, Role::Translation, Role::Attempts,
                            Role::Misses, Role::SwitchedOff, Role::Tags}) {
        int best = -1;
        for (int c = 0; c < columns; ++c)
            if (guessed[size_t(c)] == kind && (best < 0 || rank[size_t(c)] < rank[size_t(best)]))
                best = c;
        if (best >= 0)
            roles[size_t(best)] = kind;
    }
    return roles;
}

std::vector<TDictRec> wordsOf(const Table& table, const std::vector<Role>& roles) {
    // A deck line holds its fields between "=": the character cannot be part of one.
    const auto deckField = [&](const QString& raw) {
        QString text = cleanField(raw, table.html);
        // Both the ASCII and the full-width equals sign become a dash, and the ASCII and
        // full-width # and * are stripped from the front.
        text.replace(u'=', u'-');
        text.replace(QChar(0xFF1D), u'-');
        // "#" and "*" at a line's start mean a switched-off word and the stored position.
        while (!text.isEmpty() && (text.front() == u'#' || text.front() == u'*' ||
                                   text.front() == QChar(0xFF03) || text.front() == QChar(0xFF0A)))
            text.remove(0, 1);
        return text.trimmed();
    };
    std::vector<TDictRec> words;
    words.reserve(table.rows.size());
    for (const QStringList& row : table.rows) {
        TDictRec w;
        // Cells beyond the roles or beyond the row are ignored, and the columns are read left to
        // right.
        for (size_t c = 0; c < roles.size() && c < size_t(row.size()); ++c) {
            switch (roles[c]) {
            case Role::Kanji: {
                const Furigana f = splitFurigana(cleanField(row[qsizetype(c)], table.html));
                w.Kanji = deckField(f.kanji);
                // A Kanji column fills the reading only while it is still empty, whereas a Kana
                // column below always overwrites it when non-empty.
                if (w.Kana.isEmpty())
                    w.Kana = deckField(f.kana);
                break;
            }
            case Role::Kana: {
                const QString kana = deckField(row[qsizetype(c)]);
                if (!kana.isEmpty()) {
                    // Plain kana has no bracket, so splitFurigana returns an empty reading and the
                    // field is used as it stands.
                    const QString reading = splitFurigana(kana).kana;
                    w.Kana = reading.isEmpty() ? kana : reading;
                }
                break;
            }
            case Role::Translation:
                w.Translation = deckField(row[qsizetype(c)]);
                break;
            case Role::Attempts:
                w.Attempts = countOf(cleanField(row[qsizetype(c)], table.html));
                break;
            case Role::Misses:
                w.Misses = countOf(cleanField(row[qsizetype(c)], table.html));
                break;
            case Role::SwitchedOff:
                w.Active = !isYes(cleanField(row[qsizetype(c)], table.html));
                break;
            case Role::Tags:
                // Tags are split on spaces; a tag equal to the switched-off tag, in any case,
                // turns the word off, and other tags are ignored.
                if (cleanField(row[qsizetype(c)], table.html)
                        .split(u' ', Qt::SkipEmptyParts)
                        .contains(QStringLiteral("отключено"), Qt::CaseInsensitive))
                    w.Active = false;
                break;
            case Role::Skip:
                break;
            }
        }
        // A word of kana alone in the kanji column (こんにちは) is a word without kanji.
        dropKanaKanji(w);
        // Rows that give empty words are kept here; merge counts them as skipped.
        words.push_back(std::move(w));
    }
    return words;
}

// With apply false the deck is left untouched and the counts show what an import would do. An
// incoming word is skipped when it has neither kanji nor kana, or repeats an earlier incoming key.
// A deck word is updated only when its translation is empty and the new one is not. Any other word
// is appended.
Outcome merge(std::vector<TDictRec>& deck, const std::vector<TDictRec>& incoming, bool apply) {
    Outcome o;
    // Words are matched as words without kanji when their kanji field holds kana alone.
    const auto keyOf = [](const TDictRec& w) {
        TDictRec k;
        k.Kanji = w.Kanji;
        k.Kana = w.Kana;
        dropKanaKanji(k);
        // Kanji and kana are joined by a unit-separator character, so "ab" with "c" and "a" with
        // "bc" give different keys.
        return k.Kanji + u'\x1f' + k.Kana;
    };
    QHash<QString, size_t> existing;
    // If the deck holds duplicate keys, the later index replaces the earlier one.
    for (size_t i = 0; i < deck.size(); ++i)
        existing.insert(keyOf(deck[i]), i);
    QSet<QString> seen;
    for (const TDictRec& w : incoming) {
        const QString key = keyOf(w);
        // seen also records words that only update or are skipped, so a second copy of the same
        // word is skipped.
        if ((w.Kanji.isEmpty() && w.Kana.isEmpty()) || seen.contains(key)) {
            ++o.skipped;
            continue;
        }
        seen.insert(key);
        const auto it = existing.constFind(key);
        if (it != existing.cend()) {
            TDictRec& there = deck[*it];
            if (there.Translation.isEmpty() && !w.Translation.isEmpty()) {
                ++o.updated;
                if (apply)
                    there.Translation = w.Translation;
            } else {
                ++o.skipped;
            }
            continue;
        }
        ++o.added;
        // Appended words are not added to existing; seen keeps their repeats out instead.
        if (apply)
            deck.push_back(w);
    }
    return o;
}

} // namespace importing
