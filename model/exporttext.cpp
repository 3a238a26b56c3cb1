/*
 * Writes a deck's words either as tab-separated notes text under a header or as comma-separated
 * values with a byte order mark. Both writers build one QString row by row through line() and
 * quoted() and return it as UTF-8 bytes.
 */
#include "model/exporttext.h"

#include <QString>
#include <QStringList>

namespace exporting {

namespace {

// A field quoted when it holds the separator, a line break or a quote (quotes doubled).
QString quoted(const QString& field, QChar separator) {
    // Example: the field a"b becomes "a""b", and x,y becomes "x,y" when the separator is a comma;
    // a field needing none of this is returned unchanged.
    if (!field.contains(separator) && !field.contains(u'\n') && !field.contains(u'\r') &&
        !field.contains(u'"'))
        return field;
    QString q = field;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString line(const QStringList& fields, QChar separator) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << quoted(f, separator);
    return out.join(separator);
}

} // namespace

QByteArray toAnkiText(const std::vector<TDictRec>& words) {
    QString text = QStringLiteral("#separator:tab\n#html:false\n"
                                  "#columns:Kanji\tKana\tTranslation\tTags\n#tags column:4\n");
    // An active word gets an empty tags field; a switched-off one gets kSwitchedOffTag.
    for (const TDictRec& w : words)
        text += line({w.Kanji, w.Kana, w.Translation,
                      w.Active ? QString() : QString::fromUtf8(kSwitchedOffTag)},
                     u'\t') +
                u'\n';
    return text.toUtf8();
}

QByteArray toCsv(const std::vector<TDictRec>& words) {
    QString text =
        line({QStringLiteral("Кандзи"), QStringLiteral("Кана"), QStringLiteral("Перевод"),
              QStringLiteral("Попыток"), QStringLiteral("Ошибок"), QStringLiteral("Отключено")},
             u',') +
        QStringLiteral("\r\n");
    for (const TDictRec& w : words)
        text +=
            line({w.Kanji, w.Kana, w.Translation, QString::number(w.Attempts),
                  QString::number(w.Misses), w.Active ? QStringLiteral("0") : QStringLiteral("1")},
                 u',') +
            QStringLiteral("\r\n");
    // The mark is prepended to the bytes already encoded, before the header row; an empty word
    // list gives just the mark and the header.
    return "\xEF\xBB\xBF" + text.toUtf8();
}

} // namespace exporting
