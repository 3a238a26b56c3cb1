// Writes small dictionary files of the program's shape: the seeds of the dictionary's fuzz target.
//   dictionary_seed FOLDER
#include "model/dictionary/dictionary.h"
#include "tests/support/text.h"

#include <QFile>
#include <QString>

namespace {

bool save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]) + u'/';
    const std::vector<dictionary::Entry> few = {
        {l({"猫"}), l({"ねこ", "ネコ"}), l({"кошка"}), l({"cat"}), true},
        {l({"猫舌"}), l({"ねこじた"}), {}, l({"sensitivity to hot food"}), false},
        {{}, l({"テレビ"}), l({"телевизор"}), l({"television"}), true},
    };
    // Enough entries for the shared zstd dictionary and several blocks of each kind.
    std::vector<dictionary::Entry> many;
    for (int i = 0; i < 1200; ++i) {
        const QString n = QString::number(i);
        many.push_back({{QString(QChar(0x4e00 + i)) + QChar(0x732b)},
                        {QString(QChar(0x3042 + i % 80)) + QChar(0x306d) + QChar(0x3053)},
                        i % 3 ? QStringList() : QStringList{QStringLiteral("слово ") + n},
                        {QStringLiteral("word ") + n},
                        i % 7 == 0});
    }
    return save(folder + QStringLiteral("few.bin"), dictionary::write(few)) &&
                   save(folder + QStringLiteral("many.bin"), dictionary::write(many))
               ? 0
               : 1;
}
