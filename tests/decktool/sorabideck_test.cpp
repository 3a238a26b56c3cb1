// sorabi-deck run as a script runs it.
#include "model/deck/deckcodec.h"
#include "model/memory/history.h"
#include "platform/filelock.h"
#include "tests/support/tempdir.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int status;
    QString out;
    QString err;
};

Outcome run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(SORABI_DECK), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A deck file as the trainer writes it.
void writeDeck(const QString& path, const std::vector<TDictRec>& words) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(deckcodec::encode(words, qsizetype(words.size()), 0));
}

std::vector<TDictRec> readDeck(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return deckcodec::parse(f.readAll()).dict.Words;
}

TDictRec word(const char* kanji, const char* kana, const char* translation, int attempts = 0,
              int misses = 0) {
    TDictRec w;
    w.Kanji = s(kanji);
    w.Kana = s(kana);
    w.Translation = s(translation);
    w.Attempts = attempts;
    w.Misses = misses;
    return w;
}

class SorabiDeck : public testing::Test {
protected:
    QString deck() const { return dir.file(QStringLiteral("d.sb")); }
    QString file(const char* name) const { return dir.file(QString::fromUtf8(name)); }
    void write(const char* name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    TempDir dir;
};

} // namespace

TEST_F(SorabiDeck, ImportAddsOnceAndKeepsCounts) {
    writeDeck(deck(), {word("猫", "ねこ", "", 7, 2)});
    write("list.csv", "\xEF\xBB\xBF"
                      "Expression,Reading,Meaning\n犬,いぬ,собака\n猫,ねこ,кошка\n犬,いぬ,пёс\n");
    const Outcome first = run({QStringLiteral("import"), file("list.csv"), deck()});
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    // The header row names the columns; 犬 comes once, its second translation skipped.
    EXPECT_EQ(first.out, s("добавлено 1, обновлено 1, пропущено 1\n"));
    const std::vector<TDictRec> words = readDeck(deck());
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].Translation, s("собака"));
    EXPECT_EQ(words[0].Translation, s("кошка")); // filled in
    EXPECT_EQ(words[0].Attempts, 7);             // kept
    const Outcome again = run({QStringLiteral("import"), file("list.csv"), deck()});
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.out.startsWith(s("добавлено 0, обновлено 0,"))) << again.out.toStdString();
    EXPECT_EQ(readDeck(deck()).size(), words.size());
}

TEST_F(SorabiDeck, AnkiTextInAndOut) {
    writeDeck(deck(), {word("猫", "ねこ", "кошка")});
    write("anki.txt", "#separator:tab\n#html:true\n#columns:Front\tBack\n"
                      "日本[にほん]\t<b>Япония</b>\n犬[いぬ]\tсобака[sound:inu.mp3]\n");
    const Outcome in = run({QStringLiteral("import"), file("anki.txt"), deck()});
    ASSERT_EQ(in.status, 0) << in.err.toStdString();
    EXPECT_EQ(in.out, s("добавлено 2, обновлено 0, пропущено 0\n"));
    const std::vector<TDictRec> words = readDeck(deck());
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[1].Kanji, s("日本"));
    EXPECT_EQ(words[1].Kana, s("にほん"));
    EXPECT_EQ(words[1].Translation, s("Япония"));
    EXPECT_EQ(words[2].Translation, s("собака"));

    const Outcome out = run({QStringLiteral("export"), deck(), file("out.txt")});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    EXPECT_EQ(out.out, s("экспортировано 3\n"));
    QFile exported(file("out.txt"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(exported.readAll()),
        s("#separator:tab\n#html:false\n#columns:Kanji\tKana\tTranslation\tAttempts\t"
          "Misses\tTags\n#tags column:6\n猫\tねこ\tкошка\t0\t0\t\n日本\tにほん\tЯпония\t0\t0\t\n"
          "犬\tいぬ\tсобака\t0\t0\t\n"));
    const Outcome csv = run({QStringLiteral("export"), deck(), file("out.csv")});
    ASSERT_EQ(csv.status, 0);
    QFile spreadsheet(file("out.csv"));
    ASSERT_TRUE(spreadsheet.open(QIODevice::ReadOnly));
    EXPECT_TRUE(spreadsheet.readAll().startsWith("\xEF\xBB\xBF\xD0\x9A")); // BOM, "К"
}

// The order's next word from the deck and a history at a given time: a word missed eleven
// minutes earlier comes back first.
TEST_F(SorabiDeck, NextIsTheOrdersChoice) {
    writeDeck(deck(), {word("犬", "いぬ", "собака", 1, 0), word("猫", "ねこ", "кошка", 1, 1)});
    const qint64 at = QDateTime(QDate(2026, 12, 1), QTime(15, 0)).toMSecsSinceEpoch();
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(file("history.db")));
        Review r;
        r.kanji = s("犬");
        r.kana = s("いぬ");
        r.at = at - 3 * 24 * 3600 * 1000LL;
        r.remembered = true;
        ASSERT_TRUE(h.add(r));
        r.kanji = s("猫");
        r.kana = s("ねこ");
        r.at = at - 11 * 60 * 1000;
        r.remembered = false;
        ASSERT_TRUE(h.add(r));
    }
    const Outcome next =
        run({QStringLiteral("next"), deck(), QStringLiteral("--at"), QString::number(at),
             QStringLiteral("--history"), file("history.db")});
    EXPECT_EQ(next.status, 0) << next.err.toStdString();
    // One of the words, as the plan made for that time has it, the same each time.
    EXPECT_TRUE(next.out == s("猫=ねこ=кошка=1=1\n") || next.out == s("犬=いぬ=собака=0=1\n"))
        << next.out.toStdString();
    const Outcome iso = run({QStringLiteral("next"), deck(), QStringLiteral("--at"),
                             QStringLiteral("2026-12-01T15:00:00"), QStringLiteral("--history"),
                             file("history.db")});
    EXPECT_EQ(iso.out, next.out);
    // Without a history file none is made.
    const Outcome none =
        run({QStringLiteral("next"), deck(), QStringLiteral("--history"), file("none.db")});
    EXPECT_EQ(none.status, 0);
    EXPECT_FALSE(QFile::exists(file("none.db")));
}

// The model fitted to a history: too little history keeps the defaults; a learner's months of
// reviews give weights of their own that predict them better than the defaults.
TEST_F(SorabiDeck, ModelPrintsTheFittedWeightsAndHowWellTheyPredict) {
    const Outcome none = run({QStringLiteral("model"), QStringLiteral("--history"), file("h.db")});
    EXPECT_EQ(none.status, 0) << none.err.toStdString();
    EXPECT_TRUE(none.out.contains(s("пока мало повторений (0): параметры по умолчанию")))
        << none.out.toStdString();
    EXPECT_TRUE(none.out.contains(s("план (слов: 0, карточек в день: 160): ")));
    EXPECT_FALSE(QFile::exists(file("h.db")));

    // 300 words, each reviewed at doubling intervals; the learner forgets a third of the reviews
    // after more than a week (the defaults expect far fewer misses).
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(file("h.db")));
        std::vector<Review> reviews;
        const qint64 start = QDateTime(QDate(2026, 1, 5), QTime(12, 0)).toMSecsSinceEpoch();
        constexpr qint64 kDay = 24 * 3600 * 1000LL;
        for (int k = 0; k < 300; ++k) {
            qint64 day = k / 10;
            int interval = 1;
            for (int r = 0; r < 6; ++r) {
                Review review;
                review.kanji = QStringLiteral("字%1").arg(k);
                review.kana = QStringLiteral("じ%1").arg(k);
                review.at = start + day * kDay + r;
                review.remembered = r == 0 || interval <= 8 || (k + r) % 3 != 0;
                reviews.push_back(review);
                day += interval;
                interval *= 2;
            }
        }
        ASSERT_TRUE(h.addMany(reviews));
    }
    const Outcome fitted =
        run({QStringLiteral("model"), QStringLiteral("--history"), file("h.db")});
    EXPECT_EQ(fitted.status, 0) << fitted.err.toStdString();
    const QStringList lines = fitted.out.split(u'\n', Qt::SkipEmptyParts);
    // A line for the learner the plan simulates when their curve is steeper than the weights'.
    ASSERT_TRUE(lines.size() == 5 || lines.size() == 6) << fitted.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(s("веса: ")));
    EXPECT_EQ(lines[0].count(u','), 20);
    EXPECT_EQ(lines[1], s("подобраны по 1500 повторениям (слов: 300)"));
    const auto lossOf = [](const QString& line) {
        return line.section(s("log-loss "), 1).section(u',', 0, 0).toDouble();
    };
    EXPECT_TRUE(lines[2].startsWith(s("подобранные: log-loss ")));
    EXPECT_TRUE(lines[3].startsWith(s("по умолчанию: log-loss ")));
    EXPECT_LT(lossOf(lines[2]), lossOf(lines[3]));
    if (lines.size() == 6) {
        EXPECT_TRUE(lines[4].startsWith(s("для плана (затухание "))) << lines[4].toStdString();
        EXPECT_LT(lossOf(lines[4]), lossOf(lines[2]));
    }
    // The plan for the history's 300 words: none graded in the last two weeks, so the 8 hours a
    // day of the default interval.
    EXPECT_TRUE(
        lines.back().startsWith(s("план (слов: 300, карточек в день: 160): Новые слова: до ")))
        << lines.back().toStdString();
    // The command takes no file of its own.
    EXPECT_EQ(run({QStringLiteral("model"), deck()}).status, 2);
}

TEST_F(SorabiDeck, RefusalsAndWrongUse) {
    writeDeck(deck(), {word("犬", "いぬ", "собака")});
    write("list.txt", "猫\tねこ\tкошка\n");
    // A deck a running trainer holds.
    {
        platform::FileInUseLock trainer;
        if (trainer.lock(deck()) == platform::FileInUseLock::Result::Locked) {
            // The lock is this process's: a later process (the tool) finds it in use.
            const Outcome held = run({QStringLiteral("import"), file("list.txt"), deck()});
            EXPECT_EQ(held.status, 1);
            EXPECT_TRUE(held.err.contains(s("уже открыт другой копией программы!")))
                << held.err.toStdString();
            EXPECT_EQ(readDeck(deck()).size(), 1u);
        }
    }
    const Outcome missing = run({QStringLiteral("import"), file("list.txt"), file("no.sb")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(s("не существует!")));
    write("bad.sb", "not a deck");
    const Outcome bad = run({QStringLiteral("export"), file("bad.sb"), file("x.txt")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.err.contains(s("Файл не загружен!")));
    // Wrong use: what was wrong, in one line, and where the help is.
    const struct {
        QStringList args;
        const char* says;
    } wrongUses[] = {
        {{}, "не указана команда"},
        {{QStringLiteral("import"), deck()}, "import ждёт два файла, а дано 1"},
        {{QStringLiteral("export"), deck(), file("x"), QStringLiteral("--format"),
          QStringLiteral("kvtml2")},
         "неизвестный формат «kvtml2»"},
        {{QStringLiteral("next"), deck(), QStringLiteral("--at"), QStringLiteral("soon")},
         "время «soon» не понято"},
        {{QStringLiteral("frobnicate")}, "неизвестная команда «frobnicate»"},
        {{QStringLiteral("export"), deck(), file("x"), QStringLiteral("--new")},
         "ключ --new не относится к команде export"},
        {{QStringLiteral("import"), deck(), file("x"), QStringLiteral("--histroy"), file("h")},
         "неизвестный ключ --histroy"},
        {{QStringLiteral("next"), deck(), QStringLiteral("--at")}, "после --at нет значения"},
    };
    for (const auto& wrong : wrongUses) {
        const Outcome r = run(wrong.args);
        EXPECT_EQ(r.status, 2) << wrong.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(s("sorabi-deck: ") + s(wrong.says))) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(s("(справка: sorabi-deck --help)\n"))) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    EXPECT_EQ(run({QStringLiteral("--help")}).status, 0);
}

// A new deck is made for an import only when asked: a mistyped deck name makes nothing. The
// deck made is one of no words until the import fills it, and opens again.
TEST_F(SorabiDeck, ImportMakesANewDeckOnlyWhenAsked) {
    write("list.txt", "犬\tいぬ\tсобака\n");
    const Outcome mistyped = run({QStringLiteral("import"), file("list.txt"), file("new.sb")});
    EXPECT_EQ(mistyped.status, 1);
    EXPECT_FALSE(QFile::exists(file("new.sb")));
    const Outcome made =
        run({QStringLiteral("import"), file("list.txt"), file("new.sb"), QStringLiteral("--new")});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_EQ(made.out, s("добавлено 1, обновлено 0, пропущено 0\n"));
    EXPECT_EQ(readDeck(file("new.sb")), std::vector<TDictRec>{word("犬", "いぬ", "собака")});
    // A history in a folder that is not there is a mistake, not a new folder.
    const Outcome history = run({QStringLiteral("import"), file("list.txt"), file("new.sb"),
                                 QStringLiteral("--history"), file("nowhere/h.db")});
    EXPECT_EQ(history.status, 1);
    EXPECT_TRUE(history.err.contains(s("папки"))) << history.err.toStdString();
    EXPECT_FALSE(QFile::exists(file("nowhere")));
}

// A deck out as a KWordQuiz / Parley vocabulary and into another deck with its counts.
TEST_F(SorabiDeck, KvtmlOutAndIn) {
    std::vector<TDictRec> words = {word("犬", "いぬ", "собака", 5, 2),
                                   word("", "こんにちは", "привет")};
    words[1].Active = false;
    writeDeck(deck(), words);
    const Outcome out = run({QStringLiteral("export"), deck(), file("v.kvtml")});
    ASSERT_EQ(out.status, 0) << out.err.toStdString();
    writeDeck(file("other.sb"), {word("猫", "ねこ", "кошка")});
    const Outcome in = run({QStringLiteral("import"), file("v.kvtml"), file("other.sb")});
    ASSERT_EQ(in.status, 0) << in.err.toStdString();
    EXPECT_EQ(in.out, s("добавлено 2, обновлено 0, пропущено 0\n"));
    const std::vector<TDictRec> read = readDeck(file("other.sb"));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[1], words[0]);
    EXPECT_EQ(read[2], words[1]);
}

TEST_F(SorabiDeck, AnAnkiPackageBringsItsReviewsOnce) {
    writeDeck(deck(), {word("猫", "ねこ", "")});
    const QStringList args = {QStringLiteral("import"),
                              QStringLiteral(SORABI_TEST_DATA "/sample-anki21.apkg"), deck(),
                              QStringLiteral("--history"), file("h.db")};
    const Outcome first = run(args);
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, s("повторений в историю: 5\nдобавлено 2, обновлено 1, пропущено 1\n"));
    const Outcome again = run(args);
    EXPECT_EQ(again.out, s("повторений в историю: 0\nдобавлено 0, обновлено 0, пропущено 4\n"));
    ReviewHistory history;
    ASSERT_TRUE(history.open(file("h.db")));
    EXPECT_EQ(history.reviewsOf(s("猫"), s("ねこ")).size(), 3u);
    // A damaged package: the reason, nothing written.
    write("broken.apkg", QByteArray("PK\x03\x04 broken", 11));
    const Outcome broken = run({QStringLiteral("import"), file("broken.apkg"), deck()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(broken.err.contains(s("не является пакетом Anki"))) << broken.err.toStdString();
    EXPECT_EQ(readDeck(deck()).size(), 3u);
}

// A deck exported in each of the program's formats and imported into a new deck comes back
// whole: counts, a switched-off word, a word without kanji.
TEST_F(SorabiDeck, EveryExportImportsBackIntoTheSameDeck) {
    std::vector<TDictRec> words = {word("犬", "いぬ", "собака; \"пёс\"", 7, 2),
                                   word("", "ありがとう", "спасибо", 3, 0),
                                   word("日本", "にほん", "Япония, страна", 0, 0)};
    words[1].Active = false;
    writeDeck(deck(), words);
    for (const char* format : {"anki", "csv", "csv-comma", "kvtml"}) {
        SCOPED_TRACE(format);
        const QString out = file("out.") + (QString::fromLatin1(format) == s("kvtml")  ? s("kvtml")
                                            : QString::fromLatin1(format) == s("anki") ? s("txt")
                                                                                       : s("csv"));
        const Outcome exported = run({QStringLiteral("export"), deck(), out,
                                      QStringLiteral("--format"), QString::fromLatin1(format)});
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        const QString back = file("back-") + QString::fromLatin1(format) + s(".sb");
        const Outcome imported =
            run({QStringLiteral("import"), out, back, QStringLiteral("--new")});
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
        EXPECT_EQ(readDeck(back), words);
    }
}

// The dictionary beside the tool (the one the build wrote): entries one a line for scripts, and
// a deck completed with readings and Russian meanings.
TEST_F(SorabiDeck, LookupAndFillUseTheDictionary) {
    const struct {
        const char* word;
        const char* firstLine; // empty: nothing found
    } lookups[] = {
        {"猫", "猫\tねこ; ネコ\tкошка\t"},
        {"ネコ", "猫\tねこ; ネコ\tкошка\t"}, // katakana typed for hiragana
        {"кошка", "猫\tねこ; ネコ\tкошка\t"},
        {"勉強", "勉強\tべんきょう\tзанятия, учёба\tstudy; "},
        {"犬犬犬", ""},
    };
    for (const auto& l : lookups) {
        const Outcome r = run({QStringLiteral("lookup"), s(l.word)});
        if (*l.firstLine) {
            EXPECT_EQ(r.status, 0) << l.word << r.err.toStdString();
            EXPECT_TRUE(r.out.startsWith(s(l.firstLine))) << r.out.toStdString();
            EXPECT_TRUE(r.out.section(u'\n', 0, 0).endsWith(QStringLiteral("\tcommon")));
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, QString());
            EXPECT_TRUE(r.err.contains(s("в словаре нет"))) << r.err.toStdString();
        }
    }
    EXPECT_EQ(run({QStringLiteral("lookup")}).status, 2);

    writeDeck(deck(), {word("猫", "", "cat", 3, 1), word("水", "", ""),
                       word("勉強", "べんきょう", "study"), word("犬犬犬", "", "dogs")});
    const QStringList fill = {QStringLiteral("fill"), deck(), QStringLiteral("--history"),
                              file("h.db")};
    {
        platform::FileInUseLock trainer;
        if (trainer.lock(deck()) == platform::FileInUseLock::Result::Locked) {
            const Outcome held = run(fill);
            EXPECT_EQ(held.status, 1);
            EXPECT_TRUE(held.err.contains(s("уже открыт другой копией программы!")));
            EXPECT_EQ(readDeck(deck())[0].Kana, QString());
        }
    }
    const Outcome r = run(fill);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, s("дополнено 3: чтений 2, переводов 3\n"));
    const std::vector<TDictRec> words = readDeck(deck());
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], word("猫", "ねこ", "кошка", 3, 1));
    EXPECT_EQ(words[1], word("水", "みず", "вода"));
    EXPECT_EQ(words[2], word("勉強", "べんきょう", "занятия, учёба"));
    EXPECT_EQ(words[3], word("犬犬犬", "", "dogs"));
    EXPECT_EQ(run(fill).out, s("дополнено 0: чтений 0, переводов 0\n"));
}
