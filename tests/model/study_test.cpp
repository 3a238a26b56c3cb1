// Training on a deck without any window: a grading's counts, history row and memory together, the
// history failing under it, an import's words and reviews, a rename, Prev, another deck.
#include "model/dictionary/dictionary.h"
#include "model/study.h"
#include "tests/support/deckbytes.h"
#include "tests/support/printers.h"
#include "tests/support/tempdir.h"

#include <QDateTime>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using deckbytes::crlf;
using deckbytes::le;

QString s(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const qint64 kNoon = QDateTime(QDate(2026, 11, 2), QTime(12, 0)).toMSecsSinceEpoch();

class StudyFixture : public testing::Test {
protected:
    void SetUp() override {
        connect();
        dir.write(QStringLiteral("d.sb"),
                  le(crlf({"*0", "犬=いぬ=собака=0=0", "猫=ねこ=кошка=0=0", "鳥=とり=птица=0=0"})));
        load(QStringLiteral("d.sb"));
        study.setHistoryFile(historyFile());
    }
    void connect() {
        QObject::connect(&study, &Study::changed, [this](Study::Change c) { told.push_back(c); });
    }
    void load(const QString& name) {
        ASSERT_EQ(model.loadDeck(dir.file(name)).status, DeckLoadResult::Loaded);
        study.deckLoaded();
    }
    QString historyFile() const { return dir.file(QStringLiteral("history.db")); }
    QString onCard() const { return study.cardOnShow() ? study.cardWord().Kanji : QString(); }
    // Shows the next card at the given time, as the window does.
    void nextCard(qint64 at) {
        study.next(at);
        study.cardShown(at, wkKana);
    }

    TempDir dir;
    Study study;
    TrainerModel& model = study.model();
    std::vector<Study::Change> told;
};

TEST_F(StudyFixture, AGradingCountsRecordsAndRemembersInOneStep) {
    model.Style = 1;
    const struct {
        bool remembered;
        qint32 misses;
    } grades[] = {{false, 1}, {true, 1}};
    qint64 at = kNoon;
    nextCard(at); // 猫
    for (const auto& g : grades) {
        told.clear();
        study.cardShown(at, wkKana);
        // Twenty seconds on the card, ten of them paused under a dialog.
        study.pause(at + 5000);
        study.resume(at + 15000);
        const StudyResult result = study.grade(g.remembered, at + 20000);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        const TDictRec& w = model.Dict.Words[1];
        EXPECT_EQ(w.Misses, g.misses);
        EXPECT_TRUE(model.Graded);
        EXPECT_NE(std::find(told.begin(), told.end(), Study::Change::Deck), told.end());
        const std::vector<Review> rows = study.reviewsOf(w);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.back().remembered, g.remembered);
        EXPECT_EQ(rows.back().shown, int(wkKana));
        EXPECT_EQ(rows.back().answerMs, 10000);
        // The memory the order goes by is the history's own.
        const WordMemory kept = study.memories().value(wordKey(w.Kanji, w.Kana));
        const std::optional<WordMemory> stored = study.history()->memoryOf(w.Kanji, w.Kana);
        ASSERT_TRUE(stored);
        EXPECT_EQ(kept.reviews, stored->reviews);
        EXPECT_EQ(kept.state.stability, stored->state.stability);
        EXPECT_FALSE(study.isNew(w));
        at += 24 * 3600 * 1000;
    }
    EXPECT_EQ(model.Dict.Words[1].Attempts, 2);
    EXPECT_EQ(model.Dict.TotalAttempts, 2);
    EXPECT_EQ(model.Dict.TotalMisses, 1);
    EXPECT_TRUE(study.isNew(model.Dict.Words[0]));
}

TEST_F(StudyFixture, AHistoryThatCannotBeWrittenLeavesTheGradeInTheDeckAndIsToldOnce) {
    model.Style = 1;
    nextCard(kNoon);
    ASSERT_TRUE(study.openHistory().ok());
    // Another program holds the history's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(historyFile()).constData(), &other), SQLITE_OK);
    const auto block = [&] {
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    const auto release = [&] {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    block();
    const StudyResult first = study.grade(true, kNoon + 1000);
    EXPECT_TRUE(
        first.error.startsWith(s("Не удалось записать повторение в историю ") + historyFile()))
        << first.error.toStdString();
    EXPECT_TRUE(first.error.endsWith(s("Счётчики слова сохранены в словаре.")));
    EXPECT_TRUE(study.grade(false, kNoon + 2000).ok()); // told once
    EXPECT_EQ(model.Dict.Words[1].Attempts, 2);
    EXPECT_EQ(model.Dict.Words[1].Misses, 1);
    EXPECT_TRUE(study.reviewsOf(model.Dict.Words[1]).empty());
    // Written again once the lock is let go; a later failure is told again.
    release();
    EXPECT_TRUE(study.grade(true, kNoon + 3000).ok());
    EXPECT_EQ(study.reviewsOf(model.Dict.Words[1]).size(), 1u);
    block();
    EXPECT_FALSE(study.grade(true, kNoon + 4000).ok());
    release();
    sqlite3_close(other);
    EXPECT_EQ(model.Dict.TotalAttempts, 4);
}

TEST_F(StudyFixture, AHistoryThatCannotBeOpenedIsToldOnceAndGradesStillCount) {
    study.setHistoryFile(dir.path()); // a folder
    model.Style = 1;
    nextCard(kNoon);
    const StudyResult first = study.grade(true, kNoon);
    EXPECT_TRUE(first.error.startsWith(s("Не удалось открыть историю повторений ")));
    EXPECT_TRUE(first.error.endsWith(s("Тренировка продолжается без неё.")));
    EXPECT_TRUE(study.grade(true, kNoon).ok());
    EXPECT_EQ(study.history(), nullptr);
    EXPECT_EQ(model.Dict.TotalAttempts, 2);
}

// The sample package (tests/support/make_anki_package.py): 猫 with three gradings, 犬 suspended
// with two, 日本語 never reviewed.
TEST_F(StudyFixture, APackageImportAddsWordsAndReviewsOnceAndTheNextCardSeesThem) {
    dir.write(QStringLiteral("d.sb"), le(crlf({"*0", "山=やま=гора=0=0", "猫=ねこ==0=0"})));
    load(QStringLiteral("d.sb"));
    QFile package(QStringLiteral(SORABI_TEST_DATA "/sample-anki21.apkg"));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray bytes = package.readAll();
    ASSERT_TRUE(study.isNew(model.Dict.Words[1]));
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        const ImportPreview preview =
            Study::preview(bytes, package.fileName(), {}, model.Dict.Words);
        ASSERT_TRUE(preview.file) << preview.error.toStdString();
        EXPECT_EQ(preview.reviews.size(), 5u);
        const ImportDone done = study.applyImport(preview);
        EXPECT_TRUE(done.error.isEmpty());
        EXPECT_EQ(done.outcome.added, round == 1 ? 2 : 0);
        EXPECT_EQ(done.reviewsAdded, round == 1 ? 5 : 0); // never twice
    }
    ASSERT_EQ(model.WordCount, 4);
    EXPECT_EQ(model.ActiveCount, 3); // 犬 came suspended
    EXPECT_EQ(model.Dict.Words[1].Translation, s("кошка"));
    EXPECT_FALSE(study.isNew(model.Dict.Words[1]));
    EXPECT_EQ(study.memories().value(wordKey(s("猫"), s("ねこ"))).reviews, 3);
    // With no new word today the order takes the one word it has seen: 猫, known from the
    // package alone (its counts in the deck are still none).
    model.Style = 2;
    model.NewPerDay = 0;
    study.next(kNoon);
    EXPECT_EQ(onCard(), s("猫"));
    // The reviews brought in are planned for at once (a fit needs more than these).
    study.waitForPlanning();
    EXPECT_TRUE(study.planChoice());
}

TEST_F(StudyFixture, ARenameCarriesTheReviewsAndAnEditKeepsThem) {
    model.Style = 1;
    nextCard(kNoon);
    study.grade(false, kNoon + 1000);
    EXPECT_EQ(study.wordIndex(s("猫"), s("ねこ")), 1);
    EXPECT_EQ(study.wordIndex(s("猫"), s("ねこ"), 1), -1);
    const struct {
        const char* kanji;
        const char* kana;
        const char* translation;
    } edits[] = {{"猫", "ねこ", "кот"}, {"ネコ", "ねこ", "кот"}};
    for (const auto& e : edits) {
        EXPECT_TRUE(study.editWord(1, s(e.kanji), s(e.kana), s(e.translation)).ok());
        const TDictRec& w = model.Dict.Words[1];
        EXPECT_EQ(study.reviewsOf(w).size(), 1u) << e.kanji;
        EXPECT_EQ(study.memories().value(wordKey(w.Kanji, w.Kana)).misses, 1) << e.kanji;
    }
    EXPECT_FALSE(study.memories().contains(wordKey(s("猫"), s("ねこ"))));
    EXPECT_TRUE(study.history()->reviewsOf(s("猫"), s("ねこ")).empty());
}

// The word list's "Дополнить из словаря": a reading added renames the word, its reviews go with it; a
// reading that would make it another word of the deck is not added; only the words asked for.
TEST_F(StudyFixture, AFillFromTheDictionaryCarriesTheReviewsOfARenamedWord) {
    dir.write(QStringLiteral("f.sb"),
              le(crlf({"*0", "犬==dog=0=0", "猫==cat=0=0", "水==water=0=0", "水=みず==0=0"})));
    load(QStringLiteral("f.sb"));
    model.Style = 1;
    nextCard(kNoon); // 猫
    ASSERT_EQ(onCard(), s("猫"));
    study.grade(false, kNoon + 1000);
    const auto d = dictionary::Dictionary::fromBytes(
        dictionary::write({{{s("猫")}, {s("ねこ")}, {s("кошка")}, {s("cat")}, true},
                           {{s("水")}, {s("みず")}, {s("вода")}, {s("water")}, true},
                           {{s("犬")}, {s("いぬ")}, {s("собака")}, {s("dog")}, true}}));
    ASSERT_TRUE(d);
    const Study::DictionaryFill done = study.fillFromDictionary(*d, {1, 2, 3});
    EXPECT_TRUE(done.error.isEmpty()) << done.error.toStdString();
    EXPECT_EQ(done.words, 3);
    EXPECT_EQ(done.readings, 1);
    EXPECT_EQ(done.meanings, 3);
    const auto line = [&](int i) {
        const TDictRec& w = model.Dict.Words[size_t(i)];
        return w.Kanji + u'=' + w.Kana + u'=' + w.Translation;
    };
    EXPECT_EQ(line(0), s("犬==dog")); // not asked for
    EXPECT_EQ(line(1), s("猫=ねこ=кошка"));
    EXPECT_EQ(line(2), s("水==вода")); // 水=みず is there already
    EXPECT_EQ(line(3), s("水=みず=вода"));
    EXPECT_EQ(study.reviewsOf(model.Dict.Words[1]).size(), 1u);
    EXPECT_EQ(study.memories().value(wordKey(s("猫"), s("ねこ"))).misses, 1);
    EXPECT_TRUE(study.history()->reviewsOf(s("猫"), QString()).empty());
}

TEST_F(StudyFixture, PrevGoesBackAsTheOrderHasIt) {
    // In deck order Prev is the card before, round the deck.
    model.Style = 1;
    model.CurrentPos = -1;
    for (int i = 0; i < 3; ++i)
        nextCard(kNoon);
    EXPECT_EQ(model.CurrentPos, 2);
    study.prev();
    study.prev();
    EXPECT_EQ(model.CurrentPos, 0);
    study.prev();
    EXPECT_EQ(model.CurrentPos, 2);

    // In the order by memory Prev goes back through the cards shown in this run, and stops at
    // its first.
    model.Style = 2;
    std::vector<qint32> shown;
    for (int i = 0; i < 3; ++i) {
        nextCard(kNoon + i * 60000);
        shown.push_back(model.CurrentPos);
        study.grade(i != 1, kNoon + i * 60000 + 1000);
    }
    study.prev();
    EXPECT_EQ(model.CurrentPos, shown[1]);
    study.prev();
    EXPECT_EQ(model.CurrentPos, shown[0]);
    study.prev();
    EXPECT_EQ(model.CurrentPos, shown[0]);

    // Random order keeps no history: Prev leaves the card as it is.
    model.Style = 0;
    model.CurrentPos = 1;
    study.prev();
    EXPECT_EQ(model.CurrentPos, 1);
}

TEST_F(StudyFixture, AnotherDeckStartsTheRunAfresh) {
    model.Style = 2;
    nextCard(kNoon);
    nextCard(kNoon + 60000);
    dir.write(QStringLiteral("e.sb"), le(crlf({"*0", "山=やま=гора=0=0", "川=かわ=река=0=0"})));
    load(QStringLiteral("e.sb"));
    model.CurrentPos = 1;
    study.prev(); // the other deck's cards are not this one's
    EXPECT_EQ(model.CurrentPos, 1);
    nextCard(kNoon + 120000);
    EXPECT_EQ(onCard(), s("山")); // new words in deck order
}

TEST_F(StudyFixture, AnotherDeckIsReadWhileTheLoadedOneStays) {
    dir.write(QStringLiteral("zip.sb"), QByteArray("PK\x03\x04", 4) + QByteArray(60, '\0'));
    dir.write(QStringLiteral("bad.sb"), le(crlf({"*0", "no entry here"})));
    const struct {
        const char* name;
        const char* error; // %1: the path
    } cases[] = {
        {"none.sb", "Файла %1 не существует!"},
        {"zip.sb", "Файл %1 не является словарём или списком слов: это архив ZIP."},
        {"bad.sb", "Ошибка в строке 0! Файл не загружен!"},
    };
    for (const auto& c : cases) {
        const QString path = dir.file(QString::fromUtf8(c.name));
        EXPECT_EQ(study.readOtherDeck(path).error, s(c.error).arg(path)) << c.name;
        EXPECT_EQ(model.WordCount, 3) << c.name; // the loaded deck stays
    }
    model.Style = 2;
    nextCard(kNoon);
    nextCard(kNoon + 60000);
    dir.write(QStringLiteral("e.sb"), le(crlf({"*1", "山=やま=гора=0=0", "川=かわ=река=0=0"})));
    Study::OtherDeck other = study.readOtherDeck(dir.file(QStringLiteral("e.sb")));
    ASSERT_TRUE(other.error.isEmpty()) << other.error.toStdString();
    told.clear();
    study.adoptDeck(std::move(other.read), dir.file(QStringLiteral("e.sb")));
    EXPECT_EQ(model.Dictionary, dir.file(QStringLiteral("e.sb")));
    EXPECT_EQ(model.deckFile(), dir.file(QStringLiteral("e.sb")));
    EXPECT_EQ(model.WordCount, 2);
    EXPECT_EQ(told, std::vector<Study::Change>{Study::Change::Settings});
    study.prev(); // the run starts again on it
    EXPECT_EQ(onCard(), s("川"));
}

TEST_F(StudyFixture, WordsAddedAndDeletedKeepTheCardInsideTheDeck) {
    EXPECT_EQ(study.addWord(s("魚"), s("さかな"), s("рыба")), 3);
    EXPECT_EQ(model.WordCount, 4);
    model.CurrentPos = 3;
    study.wordsChanged();
    EXPECT_EQ(model.ActiveCount, 4);
    // Switched off: out of the run, the card kept inside it; the same switches again change
    // nothing to write.
    for (int round : {1, 2}) {
        told.clear();
        study.switchWords({true, false, true, false});
        EXPECT_EQ(model.ActiveList, (std::vector<qint32>{0, 2})) << round;
        EXPECT_EQ(model.CurrentPos, 0) << round;
        EXPECT_EQ(told.size(), round == 1 ? 1u : 0u) << round;
    }
    for (int i = 0; i < 4; ++i)
        study.deleteWord(0);
    study.wordsChanged();
    EXPECT_EQ(model.WordCount, 0);
    EXPECT_EQ(model.ActiveCount, 0);
    EXPECT_FALSE(study.cardOnShow());
    EXPECT_TRUE(study.grade(true, kNoon).ok()); // nothing to grade
    EXPECT_EQ(model.Dict.TotalAttempts, 0);
}

} // namespace

namespace {

// A history of words each reviewed five times over a month (at days 0, 1, 3, 7, 15), a quarter
// of the reviews missed, written as another tool would.
void manyReviews(const QString& file, int words, qint64 start) {
    ReviewHistory h;
    ASSERT_TRUE(h.open(file));
    std::vector<Review> reviews;
    constexpr qint64 kDay = 24 * 3600 * 1000LL;
    for (int k = 0; k < words; ++k)
        for (int r = 0, day = 0; r < 5; day += 1 << r, ++r) {
            Review review;
            review.kanji = QStringLiteral("字%1").arg(k);
            review.kana = QStringLiteral("じ%1").arg(k);
            review.at = start + day * kDay + k;
            review.remembered = (k + r) % 4 != 0;
            reviews.push_back(review);
        }
    ASSERT_TRUE(h.addMany(reviews));
}

TEST_F(StudyFixture, TheWeightsAreFittedOnAWorkerAndKeptForTheNextStart) {
    manyReviews(historyFile(), 40, kNoon - 60LL * 24 * 3600 * 1000);
    ASSERT_TRUE(study.openHistory().ok());
    ASSERT_TRUE(study.planning());
    study.waitForPlanning();
    ASSERT_TRUE(study.fit());
    EXPECT_EQ(study.fit()->targets, 160);
    EXPECT_NE(std::find(told.begin(), told.end(), Study::Change::Model), told.end());
    // The next start reads the stored fit rather than fitting again: no new reviews since.
    const qint64 stored = study.fit()->at;
    Study again;
    again.setHistoryFile(historyFile());
    ASSERT_TRUE(again.openHistory().ok());
    again.waitForPlanning();
    ASSERT_TRUE(again.fit());
    EXPECT_EQ(again.fit()->at, stored);
}

// Too few reviews for a fit: the plan is made with the default weights all the same.
TEST_F(StudyFixture, FewReviewsStartNoFitButAPlan) {
    manyReviews(historyFile(), 7, kNoon - 60LL * 24 * 3600 * 1000);
    ASSERT_TRUE(study.openHistory().ok());
    study.waitForPlanning();
    EXPECT_FALSE(study.fit());
    ASSERT_TRUE(study.planChoice());
    EXPECT_EQ(study.plan(), study.planChoice()->plan);
    EXPECT_EQ(study.memoryModel().weights(), fsrs::defaultWeights());
}

} // namespace
