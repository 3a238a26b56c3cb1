// The Japanese dictionary as the program reads it (sorabi-dict.bin beside the bench's build):
// its opening, and look-ups of 1,000 words (the sample deck's, then EDICT's common words) by
// kanji, by kana, by katakana for hiragana, by the prefix of one and two characters, and by a
// word of a Russian meaning. Medians and the slowest per kind, against the goals (2 ms a look-up,
// 100 ms the opening).
//   dictionary_bench [DICTIONARY] [EDICT]
#include "model/deck/deckcodec.h"
#include "model/dictionary/dictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using dictionary::Dictionary;
using Match = Dictionary::Match;

struct Word {
    QString kanji, kana, russian;
};

QString katakana(const QString& hiragana) {
    QString out = hiragana;
    for (QChar& c : out)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096)
            c = QChar(char16_t(c.unicode() + 0x60));
    return out;
}

std::vector<Word> words(const QString& edictPath) {
    std::vector<Word> out;
    QFile deck(QStringLiteral(SORABI_RESOURCES "/sample.sb"));
    if (deck.open(QIODevice::ReadOnly))
        for (const TDictRec& w : deckcodec::parse(deck.readAll()).dict.Words)
            out.push_back({w.Kanji.isEmpty() ? w.Kana : w.Kanji, w.Kana,
                           dictionary::russianWords(w.Translation).value(0)});
    QFile edict(edictPath);
    if (!edict.open(QIODevice::ReadOnly))
        return out;
    // EUC-JP through the C library would do as well; the toolkit's decoder reads it here.
    QStringDecoder decode("EUC-JP");
    const QString text = decode(edict.readAll());
    for (const QStringView line : QStringView(text).split(u'\n')) {
        if (out.size() >= 1000)
            break;
        if (!line.contains(QLatin1String("/(P)/")) || !line.contains(u'['))
            continue;
        const QString kanji = line.left(line.indexOf(u' ')).toString().section(u';', 0, 0);
        const qsizetype open = line.indexOf(u'[');
        const QString kana =
            line.mid(open + 1, line.indexOf(u']') - open - 1).toString().section(u';', 0, 0);
        out.push_back({kanji.section(u'(', 0, 0), kana.section(u'(', 0, 0), QString()});
    }
    return out;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1])
                 : QCoreApplication::applicationDirPath() + QStringLiteral("/../sorabi-dict.bin");
    const QString edict =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/usr/share/edict/edict");
    std::vector<double> opens;
    std::unique_ptr<Dictionary> d;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer t;
        t.start();
        QString error;
        d = Dictionary::open(path, &error);
        opens.push_back(t.nsecsElapsed() / 1e6);
        if (!d) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(error));
            return 1;
        }
    }
    std::printf("%s: %lld bytes, %d entries\n", qPrintable(path), QFile(path).size(), d->size());
    std::printf("opening: median %.1f ms, slowest %.1f ms (goal 100 ms)\n", median(opens),
                *std::max_element(opens.begin(), opens.end()));
    std::vector<Word> list = words(edict);
    // A Russian word to look back from: the sample deck's translation, else the first word of
    // the Russian meaning the dictionary gives the word.
    for (Word& w : list)
        if (w.russian.isEmpty())
            for (const dictionary::Entry& e : d->findJapanese(w.kanji, Match::Exact, 1))
                w.russian = dictionary::russianWords(e.russian.value(0)).value(0);
    std::printf("%zu words (the sample deck's, then EDICT's common words)\n", list.size());
    struct Kind {
        const char* name;
        std::function<size_t(const Word&)> look;
    };
    const Kind kinds[] = {
        {"kanji, exact",
         [&](const Word& w) {
             return d->findJapanese(w.kanji, Match::Exact, 10).size();
         }},
        {"kana, exact",
         [&](const Word& w) {
             return d->findJapanese(w.kana, Match::Exact, 10).size();
         }},
        {"katakana for hiragana",
         [&](const Word& w) {
             return d->findJapanese(katakana(w.kana), Match::Exact, 10).size();
         }},
        {"prefix, 1 character",
         [&](const Word& w) {
             return d->findJapanese(w.kanji.left(1), Match::Prefix, 10).size();
         }},
        {"prefix, 2 characters",
         [&](const Word& w) {
             return d->findJapanese(w.kana.left(2), Match::Prefix, 10).size();
         }},
        {"Russian word",
         [&](const Word& w) {
             return w.russian.isEmpty() ? size_t(0)
                                        : d->findRussian(w.russian, Match::Prefix, 10).size();
         }},
    };
    bool met = true;
    for (const Kind& k : kinds) {
        std::vector<double> ms;
        size_t found = 0;
        size_t asked = 0;
        for (const Word& w : list) {
            // Words with no Russian meaning have no Russian word to look back from.
            if (k.name == std::string("Russian word") && w.russian.isEmpty())
                continue;
            ++asked;
            QElapsedTimer t;
            t.start();
            found += k.look(w) > 0;
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        const double m = median(ms);
        met = met && m <= 2;
        std::printf("%-28s median %.3f ms, slowest %.2f ms, found for %zu of %zu\n", k.name, m,
                    *std::max_element(ms.begin(), ms.end()), found, asked);
    }
    std::printf("goal: every median within 2 ms: %s; the opening within 100 ms: %s\n",
                met ? "met" : "missed", median(opens) <= 100 ? "met" : "missed");
    return 0;
}
