// Reads a file of words as the importer does (columns guessed) and prints what it took: with
// --count only the number of words; else a line per word "kanji|kana|translation|attempts|
// misses|on" (on: 1 or 0), then "reviews N remembered M". "error: <why>" when it cannot be read.
#include "model/formats/wordfile.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    const bool countOnly = argc == 3 && QByteArray(argv[1]) == "--count";
    if (argc != 2 && !countOnly)
        return 2;
    QFile f(QString::fromLocal8Bit(argv[argc - 1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QString why;
    const auto file = importing::readWordFile(f.readAll(), f.fileName(), {}, &why);
    if (!file) {
        std::printf("error: %s\n", why.toUtf8().constData());
        return 1;
    }
    const std::vector<TDictRec> words =
        importing::wordsOf(*file, importing::guessRoles(file->table));
    if (countOnly) {
        std::printf("%zu\n", words.size());
        return 0;
    }
    for (const TDictRec& w : words)
        std::printf("%s|%s|%s|%d|%d|%d\n", w.Kanji.toUtf8().constData(),
                    w.Kana.toUtf8().constData(), w.Translation.toUtf8().constData(), w.Attempts,
                    w.Misses, int(w.Active));
    const std::vector<Review> reviews = importing::reviewsOf(*file, words);
    const auto remembered =
        std::count_if(reviews.begin(), reviews.end(), [](const Review& r) { return r.remembered; });
    std::printf("reviews %zu remembered %td\n", reviews.size(), remembered);
    return 0;
}
