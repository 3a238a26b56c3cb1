/*
 * Encodes a deck's words into byte formats for other programs: tab-separated notes text with a
 * six-column header, CSV with a chosen separator and a byte order mark, or a kvtml 2.0 XML
 * vocabulary. formatForFile picks a format from a file name's ending, and encode sends the words
 * to the matching writer. The usual path is name, then format, then bytes. The two text writers
 * share quoted() and line(), which quote a field only when it needs quoting.
 */
#include "model/formats/exporttext.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamWriter>

namespace exporting {

namespace {

// A field quoted when it holds the separator, a line break or a quote (quotes doubled).
QString quoted(const QString& field, QString separator) {
    // The separator is a QString, so the same check works for any separator string; in the
    // tab-separated output a field holding a tab gets quoted.
    if (!field.contains(separator) && !field.contains(u'\n') && !field.contains(u'\r') &&
        !field.contains(u'"'))
        return field;
    QString q = field;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString line(const QStringList& fields, const QString& separator) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << quoted(f, separator);
    return out.join(separator);
}

} // namespace

QByteArray toAnkiText(const std::vector<TDictRec>& words) {
    const QString tab = QStringLiteral("\t");
    QString text = QStringLiteral("#separator:tab\n#html:false\n"
                                  "#columns:Kanji\tKana\tTranslation\tAttempts\tMisses\tTags\n"
                                  "#tags column:6\n");
    // Attempts and Misses are written as decimal numbers in columns 4 and 5, which moves the tags
    // to column 6 in the header above.
    for (const TDictRec& w : words)
        text += line({w.Kanji, w.Kana, w.Translation, QString::number(w.Attempts),
                      QString::number(w.Misses),
                      w.Active ? QString() : QString::fromUtf8(kSwitchedOffTag)},
                     tab) +
                u'\n';
    return text.toUtf8();
}

QByteArray toCsv(const std::vector<TDictRec>& words, QChar separator) {
    // Format::Csv reaches this with the default ';', and Format::CsvComma passes ','.
    const QString sep(separator);
    QString text =
        line({QStringLiteral("Кандзи"), QStringLiteral("Кана"), QStringLiteral("Перевод"),
              QStringLiteral("Попыток"), QStringLiteral("Ошибок"), QStringLiteral("Отключено")},
             sep) +
        QStringLiteral("\r\n");
    for (const TDictRec& w : words)
        text +=
            line({w.Kanji, w.Kana, w.Translation, QString::number(w.Attempts),
                  QString::number(w.Misses), w.Active ? QStringLiteral("0") : QStringLiteral("1")},
                 sep) +
            QStringLiteral("\r\n");
    // An empty deck gives the mark and the header row only.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

QByteArray toKvtml(const std::vector<TDictRec>& words, const QString& title) {
    QByteArray bytes;
    // QXmlStreamWriter writes to a QByteArray as UTF-8 by default.
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral(
        "<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("Sorabi"));
    xml.writeTextElement(QStringLiteral("title"), title);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identifiers"));
    const std::pair<const char16_t*, const char16_t*> languages[] = {{u"Японский", u"ja"},
                                                                     {u"Русский", u"ru"}};
    // Identifier 0 is Japanese and 1 is Russian; the translation ids of each entry below refer to
    // these numbers.
    for (int id = 0; id < 2; ++id) {
        xml.writeStartElement(QStringLiteral("identifier"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(id));
        xml.writeTextElement(QStringLiteral("name"), QString::fromUtf16(languages[id].first));
        xml.writeTextElement(QStringLiteral("locale"), QString::fromUtf16(languages[id].second));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("entries"));
    for (size_t i = 0; i < words.size(); ++i) {
        const TDictRec& w = words[i];
        xml.writeStartElement(QStringLiteral("entry"));
        // Each entry's id is the word's index in the list, counted from 0.
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        if (!w.Active)
            xml.writeTextElement(QStringLiteral("deactivated"), QStringLiteral("true"));
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
        // A word without kanji puts its kana here and writes no pronunciation, so the kana is not
        // repeated.
        xml.writeTextElement(QStringLiteral("text"), w.Kanji.isEmpty() ? w.Kana : w.Kanji);
        if (!w.Kanji.isEmpty())
            xml.writeTextElement(QStringLiteral("pronunciation"), w.Kana);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("text"), w.Translation);
        // A grade is written only for a word asked at least once; its fromid points at identifier
        // 0.
        if (w.Attempts > 0) {
            xml.writeStartElement(QStringLiteral("grade"));
            xml.writeAttribute(QStringLiteral("fromid"), QStringLiteral("0"));
            xml.writeTextElement(QStringLiteral("count"), QString::number(w.Attempts));
            xml.writeTextElement(QStringLiteral("errorcount"), QString::number(w.Misses));
            xml.writeEndElement();
        }
        // Closes the second translation, then the entry.
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // Closes entries, then the kvtml root.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

Format formatForFile(const QString& path) {
    // The match ignores case, so NAME.CSV is CSV too; no file name maps to CsvComma, which only a
    // caller can ask for.
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        return Format::Csv;
    if (path.endsWith(QStringLiteral(".kvtml"), Qt::CaseInsensitive))
        return Format::Kvtml;
    return Format::AnkiText;
}

QByteArray encode(Format format, const std::vector<TDictRec>& words, const QString& title) {
    switch (format) {
    case Format::Csv:
        return toCsv(words);
    case Format::CsvComma:
        return toCsv(words, u',');
    case Format::Kvtml:
        return toKvtml(words, title);
    case Format::AnkiText:
        // AnkiText falls through to the return below, which also catches any value outside the
        // enum.
        break;
    }
    return toAnkiText(words);
}

} // namespace exporting
