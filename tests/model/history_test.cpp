#include "model/memory/history.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/printers.h"
#include "tests/support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 kDay = 24 * 3600 * 1000;
// Noon of a day, so that local days and the 4:00 turn do not get in the way.
const qint64 kNoon = QDateTime(QDate(2026, 11, 2), QTime(12, 0)).toMSecsSinceEpoch();

Review review(const char* kanji, const char* kana, qint64 at, bool remembered) {
    Review r;
    r.at = at;
    r.kanji = QString::fromUtf8(kanji);
    r.kana = QString::fromUtf8(kana);
    r.remembered = remembered;
    r.shown = 0;
    r.answerMs = 1500;
    return r;
}

// Runs SQL through a connection of its own, as another tool would.
void otherTool(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

class HistoryFixture : public testing::Test {
protected:
    QString path() const { return dir.file(QStringLiteral("history.db")); }
    TempDir dir;
};

} // namespace

// Reviews are kept as the documented table has them, and each word's memory is the model's
// replay of its reviews, across closing and opening again.
TEST_F(HistoryFixture, ReviewsAreKeptAndEachWordsMemoryIsTheirReplay) {
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(path())) << h.error().toStdString();
        EXPECT_TRUE(h.movedAside().isEmpty());
        for (const Review& r :
             {review("犬", "いぬ", kNoon, true), review("猫", "ねこ", kNoon, false),
              review("犬", "いぬ", kNoon + kDay, true),
              review("犬", "いぬ", kNoon + 4 * kDay, false)})
            ASSERT_TRUE(h.add(r)) << h.error().toStdString();
    }
    ReviewHistory h;
    ASSERT_TRUE(h.open(path()));
    const std::vector<Review> dog = h.reviewsOf(QStringLiteral("犬"), QStringLiteral("いぬ"));
    ASSERT_EQ(dog.size(), 3u);
    EXPECT_EQ(dog[0].id.size(), 32);
    EXPECT_NE(dog[0].id, dog[1].id);
    EXPECT_EQ(dog[2].at, kNoon + 4 * kDay);
    EXPECT_FALSE(dog[2].remembered);
    EXPECT_EQ(dog[0].shown, 0);
    EXPECT_EQ(dog[0].answerMs, 1500);
    EXPECT_EQ(dog[0].source, QString());

    const fsrs::Model model;
    fsrs::State expected = model.next({}, 0, fsrs::Good);
    expected = model.next(expected, 1, fsrs::Good);
    expected = model.next(expected, 3, fsrs::Again);
    const auto memory = h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"));
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->state, expected);
    EXPECT_EQ(memory->reviews, 3);
    EXPECT_EQ(memory->misses, 1);
    EXPECT_EQ(memory->lastAt, kNoon + 4 * kDay);
    EXPECT_EQ(h.memories().size(), 2);
    EXPECT_FALSE(h.memoryOf(QStringLiteral("鳥"), QStringLiteral("とり")));

    // The documented interface: the table, its columns, the schema version.
    otherTool(path(), "CREATE TEMP TABLE probe AS SELECT id, at, kanji, kana, remembered, shown, "
                      "answer_ms, source FROM reviews");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(q, 0), ReviewHistory::kSchemaVersion);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

// Rows another tool adds, changes or deletes are taken into account at the next opening; a word
// renamed takes its rows along.
TEST_F(HistoryFixture, OtherToolsRowsAndRenamedWords) {
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(path()));
        ASSERT_TRUE(h.add(review("犬", "いぬ", kNoon, true)));
    }
    const QByteArray sql = "INSERT INTO reviews(id, at, kanji, kana, remembered) VALUES "
                           "('a1', " +
                           QByteArray::number(kNoon + 2 * kDay) +
                           ", '犬', 'いぬ', 1), "
                           "('a2', " +
                           QByteArray::number(kNoon) + ", '鳥', 'とり', 0)";
    otherTool(path(), sql.constData());
    ReviewHistory h;
    ASSERT_TRUE(h.open(path()));
    EXPECT_EQ(h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"))->reviews, 2);
    EXPECT_EQ(h.memoryOf(QStringLiteral("鳥"), QStringLiteral("とり"))->misses, 1);
    h.close();
    otherTool(path(), "DELETE FROM reviews WHERE id = 'a2'");
    ASSERT_TRUE(h.open(path()));
    EXPECT_FALSE(h.memoryOf(QStringLiteral("鳥"), QStringLiteral("とり")));

    const auto before = h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"));
    ASSERT_TRUE(h.rename(QStringLiteral("犬"), QStringLiteral("いぬ"), QStringLiteral("狗"),
                         QStringLiteral("いぬ")));
    EXPECT_FALSE(h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ")));
    EXPECT_EQ(h.memoryOf(QStringLiteral("狗"), QStringLiteral("いぬ"))->state, before->state);
    EXPECT_EQ(h.reviewsOf(QStringLiteral("狗"), QStringLiteral("いぬ")).size(), 2u);
    // A review older than the word's last one is put in its place.
    ASSERT_TRUE(h.add(review("狗", "いぬ", kNoon + kDay, false)));
    EXPECT_EQ(h.memoryOf(QStringLiteral("狗"), QStringLiteral("いぬ"))->lastAt, kNoon + 2 * kDay);
    EXPECT_EQ(h.memoryOf(QStringLiteral("狗"), QStringLiteral("いぬ"))->misses, 1);
}

// Derived tables in another shape (another tool, another version) are made anew from "reviews".
TEST_F(HistoryFixture, DerivedTablesOfAnotherShapeAreRebuilt) {
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(path()));
        ASSERT_TRUE(h.add(review("犬", "いぬ", kNoon, true)));
    }
    otherTool(path(), "DROP TABLE memory; CREATE TABLE memory(kanji TEXT, x INTEGER); "
                      "DROP TABLE meta; CREATE TABLE meta(k TEXT)");
    ReviewHistory h;
    ASSERT_TRUE(h.open(path())) << h.error().toStdString();
    EXPECT_EQ(h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"))->reviews, 1);
    EXPECT_TRUE(h.add(review("犬", "いぬ", kNoon + kDay, true)));
    EXPECT_EQ(h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"))->reviews, 2);
}

// What a word's reviews tell of the learner (the first review on a later day than the word's
// first, reviews four or more days after the one before) is kept with its memory, the same when
// added one by one, rebuilt after another tool's change, and made anew from a memory table of the
// earlier shape that had no such columns.
TEST_F(HistoryFixture, TheChecksOfTheModelAreKeptWithEachWordsMemory) {
    const std::pair<qint64, bool> dog[] = {{kNoon, false},
                                           {kNoon + 3600 * 1000, true},
                                           {kNoon + kDay, true},      // the next day: a check
                                           {kNoon + 6 * kDay, false}, // five days on: a long check
                                           {kNoon + 7 * kDay, true}};
    WordMemory replayed;
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(path()));
        for (const auto& [at, remembered] : dog) {
            ASSERT_TRUE(h.add(review("犬", "いぬ", at, remembered)));
            replayed = ReviewHistory::replay(replayed, at, remembered);
        }
    }
    const fsrs::Model model;
    const fsrs::State first = model.next(model.next({}, 0, fsrs::Again), 0, fsrs::Good);
    EXPECT_EQ(replayed.nextDay,
              (RecallChecks{1, 1, model.retrievability(23.0 / 24, first.stability)}));
    ASSERT_EQ(replayed.longAfter.count, 1);
    EXPECT_EQ(replayed.longAfter.remembered, 0);
    EXPECT_GT(replayed.longAfter.predicted, 0.3);
    EXPECT_LT(replayed.longAfter.predicted, 1);

    const auto expectKept = [&](const char* when) {
        ReviewHistory h;
        ASSERT_TRUE(h.open(path())) << when;
        const auto m = h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"));
        ASSERT_TRUE(m) << when;
        EXPECT_EQ(m->nextDay, replayed.nextDay) << when;
        EXPECT_EQ(m->longAfter, replayed.longAfter) << when;
        EXPECT_EQ(h.memories().value(wordKey(QStringLiteral("犬"), QStringLiteral("いぬ"))).nextDay,
                  replayed.nextDay)
            << when;
    };
    expectKept("added one by one");
    otherTool(path(), "UPDATE reviews SET source = 'x'");
    expectKept("rebuilt after another tool's change");
    otherTool(path(), "DROP TABLE memory; CREATE TABLE memory(kanji TEXT NOT NULL, kana TEXT NOT "
                      "NULL, stability REAL NOT NULL, difficulty REAL NOT NULL, first_at INTEGER "
                      "NOT NULL, last_at INTEGER NOT NULL, reviews INTEGER NOT NULL, misses "
                      "INTEGER NOT NULL, last_remembered INTEGER NOT NULL, PRIMARY KEY(kanji, "
                      "kana)) WITHOUT ROWID");
    expectKept("made anew from the earlier shape");
}

// Files the fuzzer found trouble in: a memory table of another shape (a crash), a connection
// left open (a leak, seen under the sanitizers). Each opens or is refused, reads and takes a
// review without either.
TEST_F(HistoryFixture, FilesTheFuzzerFoundTroubleIn) {
    for (const char* name : {"history-old-memory-shape.db", "history-left-open.db"}) {
        SCOPED_TRACE(name);
        QFile::remove(path());
        ASSERT_TRUE(QFile::copy(QStringLiteral(SORABI_TEST_DATA "/fuzz-regressions/") +
                                    QString::fromLatin1(name),
                                path()));
        QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ReviewHistory h;
        if (h.open(path())) {
            (void)h.memories();
            EXPECT_TRUE(h.add(review("犬", "いぬ", kNoon, true))) << h.error().toStdString();
        }
        h.close();
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.file(f));
    }
}

// A grading survives the program being killed right after it.
TEST_F(HistoryFixture, AReviewSurvivesSigkillRightAfterIt) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReviewHistory h;
        if (!h.open(path()) || !h.add(review("犬", "いぬ", kNoon, true)))
            _exit(3);
        raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ReviewHistory h;
    ASSERT_TRUE(h.open(path()));
    EXPECT_EQ(h.reviewsOf(QStringLiteral("犬"), QStringLiteral("いぬ")).size(), 1u);
}

// Any code of the program that opens and closes the history's files (a file dialog guessing
// their types, the history chosen as a word list) drops the process's SQLite locks. Another
// program that reads the history meanwhile must still not take it for unused: its closing would
// checkpoint and delete the write-ahead log the trainer goes on writing into, and the trainer's
// next grading would be lost when it is killed.
TEST_F(HistoryFixture, AGradingAfterTheFilesWereTouchedSurvivesAnotherReaderAndSigkill) {
    int toParent[2], toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReviewHistory h;
        if (!h.open(path()) || !h.add(review("犬", "いぬ", kNoon, true)))
            _exit(3);
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile touched(path() + QString::fromLatin1(suffix));
            if (!touched.open(QIODevice::ReadOnly))
                _exit(5);
            touched.read(64);
        } // each closed here
        // A second connection of the process (the statistics read on one) comes and goes; the
        // first keeps the file held.
        {
            ReviewHistory second;
            if (!second.open(path()) || !second.holdsLocks())
                _exit(8);
        }
        if (!h.holdsLocks())
            _exit(9);
        char c = 0;
        if (write(toParent[1], "t", 1) != 1 || read(toChild[0], &c, 1) != 1)
            _exit(6);
        if (!h.add(review("猫", "ねこ", kNoon + 1000, false)))
            _exit(7);
        raise(SIGKILL);
        _exit(4);
    }
    // The ends the child writes to are closed here, so a child that ended early is seen.
    ::close(toParent[1]);
    ::close(toChild[0]);
    char c = 0;
    ASSERT_EQ(read(toParent[0], &c, 1), 1);
    // Another program reads the history and closes it.
    otherTool(path(), "SELECT count(*) FROM reviews");
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral("-wal")))
        << "the log was taken from under the trainer";
    ASSERT_EQ(write(toChild[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ::close(toParent[0]);
    ::close(toChild[1]);
    ReviewHistory h;
    ASSERT_TRUE(h.open(path()));
    EXPECT_EQ(h.reviewsOf(QStringLiteral("犬"), QStringLiteral("いぬ")).size(), 1u);
    EXPECT_EQ(h.reviewsOf(QStringLiteral("猫"), QStringLiteral("ねこ")).size(), 1u);
}

// When the log was removed under it all the same (a program that ignores the locks), the
// trainer notices after its commit and makes the grading again in a new log.
TEST_F(HistoryFixture, AGradingIsMadeAgainWhenItsLogWasRemovedUnderIt) {
    ReviewHistory h;
    ASSERT_TRUE(h.open(path()));
    ASSERT_TRUE(h.add(review("犬", "いぬ", kNoon, true)));
    otherTool(path(), "PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_TRUE(QFile::remove(path() + QStringLiteral("-wal")));
    ASSERT_TRUE(QFile::remove(path() + QStringLiteral("-shm")));
    ASSERT_TRUE(h.add(review("猫", "ねこ", kNoon + 1000, false))) << h.error().toStdString();
    EXPECT_TRUE(QFile::exists(path() + QStringLiteral("-wal")));
    h.abandon();
    ReviewHistory again;
    ASSERT_TRUE(again.open(path()));
    EXPECT_EQ(again.reviewsOf(QStringLiteral("犬"), QStringLiteral("いぬ")).size(), 1u);
    EXPECT_EQ(again.reviewsOf(QStringLiteral("猫"), QStringLiteral("ねこ")).size(), 1u);
}

// A file that is not a history is moved aside and a new history starts.
TEST_F(HistoryFixture, ADamagedFileIsMovedAsideAndANewOneStarts) {
    const QByteArray garbage(8192, '\x5a');
    dir.write(QStringLiteral("history.db"), garbage);
    ReviewHistory h;
    ASSERT_TRUE(h.open(path())) << h.error().toStdString();
    ASSERT_FALSE(h.movedAside().isEmpty());
    EXPECT_TRUE(h.movedAside().startsWith(path() + QStringLiteral(".damaged-")));
    QFile aside(h.movedAside());
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), garbage);
    EXPECT_TRUE(h.add(review("犬", "いぬ", kNoon, true)));
}

// A full disk and a file held by another program fail the write with a reason; the next write
// after the trouble has gone succeeds.
TEST_F(HistoryFixture, FullDiskAndALockedFileFailTheWriteUntilTheyAreGone) {
    ReviewHistory h;
    ASSERT_TRUE(h.open(path()));
    ASSERT_TRUE(h.add(review("犬", "いぬ", kNoon, true)));
    {
        FileSizeLimit full(1);
        EXPECT_FALSE(h.add(review("犬", "いぬ", kNoon + kDay, true)));
        EXPECT_FALSE(h.error().isEmpty());
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    EXPECT_FALSE(h.add(review("犬", "いぬ", kNoon + kDay, true)));
    EXPECT_LT(QDateTime::currentMSecsSinceEpoch() - started, 1000);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(h.add(review("犬", "いぬ", kNoon + kDay, true))) << h.error().toStdString();
    EXPECT_EQ(h.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"))->reviews, 2);
}

// A folder where no file can be made: no history, with a reason (permissions do not bind root).
TEST_F(HistoryFixture, AReadOnlyFolderGivesNoHistory) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ro")));
    QFile::setPermissions(dir.file(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ReviewHistory h;
    EXPECT_FALSE(h.open(dir.file(QStringLiteral("ro/history.db"))));
    EXPECT_FALSE(h.error().isEmpty());
    EXPECT_FALSE(h.add(review("犬", "いぬ", kNoon, true)));
    QFile::setPermissions(dir.file(QStringLiteral("ro")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The fitted weights are kept across openings; a row another tool or a damaged file left is no
// fit (it is fitted again), and a table of another shape is made anew.
TEST_F(HistoryFixture, TheFittedWeightsAreKeptAndAForeignRowIsNeverTrusted) {
    StoredFit fit;
    fit.weights = fsrs::defaultWeights();
    fit.weights[20] = 0.5;
    fit.targets = 1234;
    fit.logLoss = 0.37;
    fit.at = kNoon;
    fit.learner = fit.weights;
    (*fit.learner)[20] = 2.5; // steeper than the weights may be
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(path()));
        EXPECT_FALSE(h.storedFit());
        ASSERT_TRUE(h.storeFit(fit));
    }
    {
        ReviewHistory h;
        ASSERT_TRUE(h.open(path()));
        const std::optional<StoredFit> kept = h.storedFit();
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->weights, fit.weights);
        EXPECT_EQ(kept->targets, 1234);
        EXPECT_DOUBLE_EQ(kept->logLoss, 0.37);
        EXPECT_EQ(kept->at, kNoon);
        EXPECT_EQ(kept->learner, fit.learner);
    }
    const char* const foreign[] = {
        "UPDATE fitted SET weights = '1,2,3'",                         // too few
        "UPDATE fitted SET weights = weights || ',0.5'",               // too many
        "UPDATE fitted SET weights = replace(weights, '0.5', 'x')",    // not a number
        "UPDATE fitted SET weights = replace(weights, '0.5', '0.95')", // outside its bounds
        "UPDATE fitted SET weights = replace(weights, '0.5', 'nan')",  // not finite
        "UPDATE fitted SET log_loss = -1",                             // no loss is negative
        "UPDATE fitted SET targets = -5",                              //
        "UPDATE fitted SET targets = 99999999999",                     // beyond any count
        "UPDATE fitted SET learner = replace(learner, '2.5', '50')",   // beyond the search
        "UPDATE fitted SET learner = '1,2'",                           //
    };
    for (const char* sql : foreign) {
        {
            ReviewHistory h;
            ASSERT_TRUE(h.open(path()));
            ASSERT_TRUE(h.storeFit(fit));
        }
        otherTool(path(), sql);
        ReviewHistory h;
        ASSERT_TRUE(h.open(path()));
        EXPECT_FALSE(h.storedFit()) << sql;
    }
    // A table of another shape (a foreign one; the earlier one without the learner's decay):
    // made anew, and a fit is stored in it.
    for (const char* sql :
         {"DROP TABLE fitted; CREATE TABLE fitted(x TEXT)",
          "DROP TABLE fitted; CREATE TABLE fitted(id INTEGER PRIMARY KEY CHECK (id = 1), weights "
          "TEXT NOT NULL, targets INTEGER NOT NULL, log_loss REAL NOT NULL, at INTEGER NOT NULL); "
          "INSERT INTO fitted VALUES(1, '1,2', 5, 0.3, 1)"}) {
        otherTool(path(), sql);
        ReviewHistory h;
        ASSERT_TRUE(h.open(path())) << sql;
        EXPECT_FALSE(h.storedFit()) << sql;
        EXPECT_TRUE(h.storeFit(fit)) << sql;
        EXPECT_TRUE(h.storedFit()) << sql;
    }
}

// The reviews as the fit reads them: whole days between them as the model counts days.
TEST_F(HistoryFixture, TheFitReadsEachWordsReviewsInDays) {
    ReviewHistory h;
    ASSERT_TRUE(h.open(path()));
    ASSERT_TRUE(h.addMany(
        {review("犬", "いぬ", kNoon, false), review("犬", "いぬ", kNoon + 600000, true),
         review("犬", "いぬ", kNoon + 3 * kDay, true), review("猫", "ねこ", kNoon + kDay, true)}));
    bool whole = false;
    const std::vector<fsrs::WordReviews> words = h.wordReviews(&whole);
    EXPECT_TRUE(whole);
    ASSERT_EQ(words.size(), 2u);
    // Ordered by kanji: 犬 (U+72AC) before 猫 (U+732B).
    const fsrs::WordReviews& dog = words[0];
    ASSERT_EQ(dog.size(), 3u);
    EXPECT_EQ(dog[0].grade, 1);
    EXPECT_EQ(dog[1].elapsedDays, 0);
    EXPECT_EQ(dog[1].grade, 3);
    EXPECT_EQ(dog[2].elapsedDays, 3);
    EXPECT_EQ(dog[2].order, kNoon + 3 * kDay);
    EXPECT_EQ(words[1].size(), 1u);
}

// The memory table is replayed with the stored fit's weights: at once when the fit is stored,
// on another connection's next write (its word replayed with the same weights), and with the
// defaults again when the stored row no longer checks out.
TEST_F(HistoryFixture, MemoriesAreReplayedWithTheStoredFitsWeights) {
    const std::vector<Review> reviews = {
        review("犬", "いぬ", kNoon, false), review("犬", "いぬ", kNoon + 3 * kDay, true),
        review("猫", "ねこ", kNoon, true), review("猫", "ねこ", kNoon + 2 * kDay, true)};
    StoredFit fit;
    fit.weights = fsrs::defaultWeights();
    fit.weights[0] = 1.5; // a first miss keeps far longer
    fit.weights[8] = 2.5;
    fit.targets = 100;
    fit.logLoss = 0.4;
    fit.at = kNoon + 5 * kDay;
    const fsrs::Model fitted(fit.weights);
    const auto replayed = [&](const char* kanji, const fsrs::Model& model,
                              const std::vector<Review>& all) {
        WordMemory m;
        for (const Review& r : all)
            if (r.kanji == QString::fromUtf8(kanji))
                m = ReviewHistory::replay(m, r.at, r.remembered, model);
        return m.state;
    };
    ReviewHistory writer, other;
    ASSERT_TRUE(writer.open(path()));
    ASSERT_TRUE(writer.addMany(reviews));
    ASSERT_TRUE(other.open(path()));
    ASSERT_NE(replayed("犬", fitted, reviews), replayed("犬", fsrs::defaultModel(), reviews));

    ASSERT_TRUE(writer.storeFit(fit));
    EXPECT_EQ(writer.memoryOf(QStringLiteral("犬"), QStringLiteral("いぬ"))->state,
              replayed("犬", fitted, reviews));
    EXPECT_EQ(writer.model().weights(), fit.weights);

    // The other connection adds a review: its word is replayed with the stored weights too.
    std::vector<Review> more = reviews;
    more.push_back(review("猫", "ねこ", kNoon + 9 * kDay, false));
    WordMemory cat;
    ASSERT_TRUE(other.add(more.back(), &cat));
    EXPECT_EQ(cat.state, replayed("猫", fitted, more));
    EXPECT_EQ(other.model().weights(), fit.weights);

    // A start replays nothing again; a damaged fit row brings the defaults back.
    {
        ReviewHistory reopened;
        ASSERT_TRUE(reopened.open(path()));
        EXPECT_EQ(reopened.memoryOf(QStringLiteral("猫"), QStringLiteral("ねこ"))->state,
                  replayed("猫", fitted, more));
    }
    writer.close();
    other.close();
    otherTool(path(), "UPDATE fitted SET weights = '1,2,3'");
    ReviewHistory reopened;
    ASSERT_TRUE(reopened.open(path()));
    EXPECT_EQ(reopened.memoryOf(QStringLiteral("猫"), QStringLiteral("ねこ"))->state,
              replayed("猫", fsrs::defaultModel(), more));
    EXPECT_EQ(reopened.model().weights(), fsrs::defaultWeights());
}
