// Reads a .kvtml vocabulary as the importer does and prints how many entries it took, or
// "error: <why>".
#include "model/importtext.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QString why;
    const auto v = importing::readKvtml(f.readAll(), &why);
    if (!v) {
        std::printf("error: %s\n", why.toUtf8().constData());
        return 1;
    }
    const std::vector<TDictRec> words = importing::wordsOf(*v, importing::guessRoles(v->table));
    std::printf("%zu\n", words.size());
    return 0;
}
