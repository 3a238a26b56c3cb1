// sorabi-dictbuild: writes the program's Japanese dictionary from the Japanese-Russian data (dictd:
// an index of headwords with base64 offsets into a gzip-compressed text) and the Japanese-English
// data (one EUC-JP line an entry). Run by the build:
//   sorabi-dictbuild JPN-RUS.index JPN-RUS.dict.dz EDICT OUTPUT
#include "model/dictionary/dictionary.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <cstdio>
#include <iconv.h>
#include <zlib.h>

namespace {

using dictionary::Entry;

// English glosses kept of an entry at most: the first ones, the commonest senses.
constexpr int kMaxEnglish = 10;

[[noreturn]] void die(const QString& why) {
    std::fprintf(stderr, "sorabi-dictbuild: %s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        die(path + QStringLiteral(": ") + f.errorString());
    return f.readAll();
}

QByteArray gunzip(const QByteArray& packed) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        die(QStringLiteral("zlib"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    QByteArray out;
    char buffer[1 << 16];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            die(QStringLiteral("the dictd text is not gzip data"));
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    }
    inflateEnd(&z);
    return out;
}

QString fromEucJp(const QByteArray& bytes) {
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == iconv_t(-1))
        die(QStringLiteral("no EUC-JP converter"));
    QByteArray out(bytes.size() * 2 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* to = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &to, &outLeft) == size_t(-1)) {
            if (errno != EILSEQ && errno != EINVAL)
                die(QStringLiteral("EUC-JP conversion"));
            ++in; // a byte the table lacks: skipped
            --inLeft;
        }
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

qint64 base64Number(const QString& s) {
    static const QString digits =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    qint64 v = 0;
    for (const QChar c : s) {
        const qsizetype d = digits.indexOf(c);
        if (d < 0)
            die(QStringLiteral("a bad dictd index number: ") + s);
        v = v * 64 + d;
    }
    return v;
}

// The notes the Japanese-Russian data glues in front of a meaning ("Note: abbreviationсокр.").
const QStringList& notes() {
    static const QStringList list = {
        QStringLiteral("word usually written using kana alone"),
        QStringLiteral("word usually written using kanji alone"),
        QStringLiteral("honorific or respectful (sonkeigo) language"),
        QStringLiteral("onomatopoeic or mimetic word"),
        QStringLiteral("humble (kenjougo) language"),
        QStringLiteral("polite (teineigo) language"),
        QStringLiteral("familiar language"),
        QStringLiteral("female term or language"),
        QStringLiteral("male term or language"),
        QStringLiteral("children's language"),
        QStringLiteral("idiomatic expression"),
        QStringLiteral("vulgar expression or word"),
        QStringLiteral("jocular, humorous term"),
        QStringLiteral("obsolete term"),
        QStringLiteral("poetical term"),
        QStringLiteral("abbreviation"),
        QStringLiteral("archaism"),
        QStringLiteral("yojijukugo"),
        QStringLiteral("sensitive"),
        QStringLiteral("derogatory"),
        QStringLiteral("colloquialism"),
        QStringLiteral("proverb"),
        QStringLiteral("slang"),
        QStringLiteral("rare"),
    };
    return list;
}

// The Russian meaning of one entry: its line with Cyrillic letters, less the cross-references,
// field tags and notes in front of it.
QString russianMeaning(const QStringList& lines) {
    QString line;
    for (const QString& l : lines)
        if (dictionary::isRussian(l))
            line = l;
    static const QRegularExpression ref(QStringLiteral("\\{[^}]*\\}"));
    static const QRegularExpression field(QStringLiteral("\\[[a-zA-Z ,.]*\\]"));
    line.remove(ref);
    line.remove(field);
    for (;;) {
        const qsizetype at = line.indexOf(QStringLiteral("Note: "));
        if (at < 0)
            break;
        qsizetype length = 6;
        for (const QString& n : notes())
            if (QStringView(line).mid(at + 6).startsWith(n)) {
                length += n.size();
                break;
            }
        line.remove(at, length);
    }
    line = line.trimmed();
    // What stays in front: separators left by the references, and the marks "(MA)" of a field.
    static const QRegularExpression lead(QStringLiteral("^(?:[,\\s]+|\\((?:MA|X)\\)\\s*)+"));
    line.remove(lead);
    // The source word of a loanword glued to the meaning: "pãoхлеб", "coffeekoffieкофе".
    static const QRegularExpression origin(QStringLiteral("^\\p{Latin}+(?=\\p{Cyrillic})"));
    line.remove(origin);
    return line.trimmed();
}

// The headword line: "[ichi1]  猫 /IPA/,  [ichi1]  ねこ /IPA/,  () ネコ /IPA/".
void headwords(const QString& line, Entry& e) {
    QString s = line;
    static const QRegularExpression ipa(QStringLiteral("/[^/]*/"));
    static const QRegularExpression tag(QStringLiteral("\\[[^\\]]*\\]"));
    // Restrictions and notes in parentheses, which nest: "(gikun (meaning as reading) or ...)".
    static const QRegularExpression paren(QStringLiteral("\\([^()]*\\)"));
    s.remove(ipa);
    s.remove(tag);
    while (s.contains(paren))
        s.remove(paren);
    for (QString w : s.split(QLatin1Char(','))) {
        w = w.trimmed();
        if (w.isEmpty())
            continue;
        QStringList& list = dictionary::isKana(w) ? e.readings : e.writings;
        if (!list.contains(w))
            list.append(w);
    }
}

std::vector<Entry> readRussian(const QString& indexPath, const QString& dictPath) {
    const QByteArray text = gunzip(readFile(dictPath));
    const QStringList index = QString::fromUtf8(readFile(indexPath)).split(QLatin1Char('\n'));
    QSet<QPair<qint64, qint64>> done;
    std::vector<Entry> out;
    for (const QString& row : index) {
        const QStringList f = row.split(QLatin1Char('\t'));
        if (f.size() != 3 || f[0].startsWith(QStringLiteral("00database")))
            continue;
        const qint64 at = base64Number(f[1]), length = base64Number(f[2]);
        if (at < 0 || length < 0 || at + length > text.size())
            die(QStringLiteral("a dictd index entry past the text: ") + f[0]);
        if (done.contains({at, length}))
            continue;
        done.insert({at, length});
        const QStringList lines = QString::fromUtf8(text.mid(at, length)).split(QLatin1Char('\n'));
        Entry e;
        headwords(lines.value(0), e);
        const QString meaning = russianMeaning(lines.mid(1));
        if (meaning.isEmpty() || (e.writings.isEmpty() && e.readings.isEmpty()))
            continue;
        e.russian.append(meaning);
        static const QRegularExpression common(QStringLiteral("\\[(?:ichi1|news1|spec1|gai1)\\]"));
        e.common = common.match(lines.value(0)).hasMatch();
        out.push_back(std::move(e));
    }
    return out;
}

// "漢字(P);異体 [かな(P);かな] /(n) (1) gloss/gloss/(P)/"
std::vector<Entry> readEnglish(const QString& path) {
    const QString text = fromEucJp(readFile(path));
    std::vector<Entry> out;
    static const QRegularExpression marks(QStringLiteral("\\([^)]*\\)"));
    // Leading tags of a gloss: parts of speech, sense numbers, fields ("(n) (1) (abbr)").
    static const QRegularExpression tags(QStringLiteral("^(?:\\([A-Za-z0-9,\\-:]+\\)\\s*)+"));
    const auto items = [](QString s) {
        s.remove(marks);
        QStringList list;
        for (QString w : s.split(QLatin1Char(';'))) {
            w = w.trimmed();
            if (!w.isEmpty() && !list.contains(w))
                list.append(w);
        }
        return list;
    };
    bool first = true;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (first) { // the file's own description
            first = false;
            continue;
        }
        const qsizetype slash = line.indexOf(QLatin1String(" /"));
        if (slash < 0)
            continue;
        const QStringView head = line.left(slash);
        Entry e;
        const qsizetype open = head.indexOf(QLatin1Char('['));
        if (open >= 0) {
            e.writings = items(head.left(open).toString());
            e.readings = items(
                head.mid(open + 1).left(head.mid(open + 1).indexOf(QLatin1Char(']'))).toString());
        } else {
            e.readings = items(head.toString());
            // A head of other letters than kana is a writing without a reading of its own.
            if (!e.readings.isEmpty() && !dictionary::isKana(e.readings.front()))
                std::swap(e.writings, e.readings);
        }
        for (QStringView g : line.mid(slash + 2).split(QLatin1Char('/'))) {
            if (g == QLatin1String("(P)")) {
                e.common = true;
                continue;
            }
            QString gloss = g.toString();
            gloss.remove(tags);
            gloss = gloss.trimmed();
            if (!gloss.isEmpty() && e.english.size() < kMaxEnglish)
                e.english.append(gloss);
        }
        if (!e.english.isEmpty() && !(e.writings.isEmpty() && e.readings.isEmpty()))
            out.push_back(std::move(e));
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: sorabi-dictbuild JPN-RUS.index JPN-RUS.dict.dz EDICT OUTPUT\n");
        return 2;
    }
    const auto arg = [argv](int i) {
        return QString::fromLocal8Bit(argv[i]);
    };
    std::vector<Entry> entries = readEnglish(arg(3));
    const std::vector<Entry> russian = readRussian(arg(1), arg(2));

    // A Russian entry joins the English entry with a writing and a reading of its own (a word in
    // kana alone: a reading), the common one first; else it stands alone.
    QHash<QString, std::vector<size_t>> byPair;
    const auto pairs = [](const Entry& e) {
        QStringList keys;
        for (const QString& r : e.readings) {
            if (e.writings.isEmpty())
                keys.append(QLatin1Char('\t') + r);
            for (const QString& w : e.writings)
                keys.append(w + QLatin1Char('\t') + r);
        }
        return keys;
    };
    for (size_t i = 0; i < entries.size(); ++i)
        for (const QString& k : pairs(entries[i]))
            byPair[k].push_back(i);
    int joined = 0;
    for (const Entry& r : russian) {
        std::optional<size_t> into;
        for (const QString& k : pairs(r)) {
            for (const size_t i : byPair.value(k))
                if (entries[i].russian.isEmpty() &&
                    (!into || (entries[i].common && !entries[*into].common)))
                    into = i;
            if (into)
                break;
        }
        if (into) {
            Entry& e = entries[*into];
            e.russian = r.russian;
            e.common = e.common || r.common;
            for (const QString& w : r.writings)
                if (!e.writings.contains(w))
                    e.writings.append(w);
            for (const QString& w : r.readings)
                if (!e.readings.contains(w))
                    e.readings.append(w);
            ++joined;
        } else {
            entries.push_back(r);
        }
    }
    // The words with a Russian meaning first among the common ones and among the rest.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::pair(!a.common, a.russian.isEmpty()) <
               std::pair(!b.common, b.russian.isEmpty());
    });
    QSaveFile out(arg(4));
    if (!out.open(QIODevice::WriteOnly) || out.write(dictionary::write(entries)) < 0 ||
        !out.commit())
        die(arg(4) + QStringLiteral(": ") + out.errorString());
    std::printf("%zu entries, %zu with Russian meanings (%d joined to English ones)\n",
                entries.size(), russian.size(), joined);
    return 0;
}
