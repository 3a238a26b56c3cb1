#include "model/memory/history.h"

#include "model/sqlitestatement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qplatformdefs.h>
#include <sqlite3.h>
#include <tuple>

namespace {

using sqlite::Statement;

// A review, unless its id is there already (a transaction made again adds nothing twice).
constexpr const char* kInsertReview = "INSERT OR IGNORE INTO reviews(id, at, kanji, kana, "
                                      "remembered, shown, answer_ms, source) "
                                      "VALUES(?, ?, ?, ?, ?, ?, ?, ?)";

// A review's columns of kInsertReview but the word's (3 and 4), which the callers bind as suits
// them.
Statement& bindReview(Statement& insert, const Review& r) {
    insert.bind(1, r.id.isEmpty() ? ReviewHistory::newId() : r.id).bind(2, r.at);
    insert.bind(5, qint64(r.remembered));
    if (r.shown)
        insert.bind(6, qint64(*r.shown));
    else
        insert.bindNull(6);
    if (r.answerMs)
        insert.bind(7, *r.answerMs);
    else
        insert.bindNull(7);
    return insert.bind(8, r.source);
}

// What SQLite's result code means, in Russian, with SQLite's own words after it.
QString sqliteText(int rc, const char* message) {
    static const std::pair<int, const char*> meanings[] = {
        {SQLITE_CANTOPEN, "не удалось открыть файл базы данных"},
        {SQLITE_READONLY, "файл базы данных доступен только для чтения"},
        {SQLITE_PERM, "нет прав на доступ к файлу"},
        {SQLITE_AUTH, "нет прав на доступ к файлу"},
        {SQLITE_FULL, "диск заполнен"},
        {SQLITE_BUSY, "файл занят другой программой"},
        {SQLITE_LOCKED, "файл занят другой программой"},
        {SQLITE_IOERR, "ошибка чтения или записи файла"},
        {SQLITE_CORRUPT, "файл повреждён"},
        {SQLITE_NOTADB, "файл не является базой данных"},
        {SQLITE_NOMEM, "не хватает памяти"},
    };
    QString what = QStringLiteral("ошибка базы данных");
    for (const auto& [code, meaning] : meanings)
        if ((rc & 0xFF) == code)
            what = QString::fromUtf8(meaning);
    const QString detail = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
    return detail.isEmpty() ? what : what + QStringLiteral(" (") + detail + u')';
}

bool damagedCode(int rc) {
    return (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB;
}

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reviews(
    id TEXT PRIMARY KEY,
    at INTEGER NOT NULL,
    kanji TEXT NOT NULL,
    kana TEXT NOT NULL,
    remembered INTEGER NOT NULL,
    shown INTEGER,
    answer_ms INTEGER,
    source TEXT NOT NULL DEFAULT '');
-- Holds every column the replay reads, in its order: a word's reviews (or all of them) are
-- read from this index alone. It replaced an index of the first three columns.
DROP INDEX IF EXISTS reviews_by_word;
CREATE INDEX IF NOT EXISTS reviews_in_replay_order ON reviews(kanji, kana, at, id, remembered);
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO meta(key, value) VALUES('changes', 0), ('derived', -1), ('weights', 0);
CREATE TABLE IF NOT EXISTS memory(
    kanji TEXT NOT NULL,
    kana TEXT NOT NULL,
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    first_at INTEGER NOT NULL,
    last_at INTEGER NOT NULL,
    reviews INTEGER NOT NULL,
    misses INTEGER NOT NULL,
    last_remembered INTEGER NOT NULL,
    next_day_checks INTEGER NOT NULL,
    next_day_remembered INTEGER NOT NULL,
    next_day_predicted REAL NOT NULL,
    long_checks INTEGER NOT NULL,
    long_remembered INTEGER NOT NULL,
    long_predicted REAL NOT NULL,
    PRIMARY KEY(kanji, kana)) WITHOUT ROWID;
-- The memory model's weights fitted to the reviews: derived, read only when it checks out.
CREATE TABLE IF NOT EXISTS fitted(
    id INTEGER PRIMARY KEY CHECK (id = 1),
    weights TEXT NOT NULL,
    targets INTEGER NOT NULL,
    log_loss REAL NOT NULL,
    at INTEGER NOT NULL,
    learner TEXT);
CREATE TRIGGER IF NOT EXISTS reviews_inserted AFTER INSERT ON reviews
    BEGIN UPDATE meta SET value = value + 1 WHERE key = 'changes'; END;
CREATE TRIGGER IF NOT EXISTS reviews_updated AFTER UPDATE ON reviews
    BEGIN UPDATE meta SET value = value + 1 WHERE key = 'changes'; END;
CREATE TRIGGER IF NOT EXISTS reviews_deleted AFTER DELETE ON reviews
    BEGIN UPDATE meta SET value = value + 1 WHERE key = 'changes'; END;
)sql";

// The count of changes to "reviews", the count the memory table is up to date with, and the
// weights it was replayed with (the time of the stored fit; 0 the defaults).
bool readMarks(sqlite3* db, qint64* changes, qint64* derived, qint64* weightsAt = nullptr) {
    Statement q(db, "SELECT (SELECT value FROM meta WHERE key = 'changes'), "
                    "(SELECT value FROM meta WHERE key = 'derived'), "
                    "(SELECT value FROM meta WHERE key = 'weights')");
    if (q.step() != SQLITE_ROW)
        return false;
    *changes = q.integer(0);
    *derived = q.integer(1);
    if (weightsAt)
        *weightsAt = q.integer(2);
    return true;
}

constexpr const char* kInsertMemory =
    "INSERT INTO memory VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr const char* kMemoryColumns =
    "stability, difficulty, first_at, last_at, reviews, misses, last_remembered, "
    "next_day_checks, next_day_remembered, next_day_predicted, long_checks, long_remembered, "
    "long_predicted";

// One row of the memory table, written through a statement of kInsertMemory.
bool insertMemory(Statement& insert, const QString& kanji, const QString& kana,
                  const WordMemory& m) {
    insert.reset();
    insert.bind(1, kanji).bind(2, kana).bindDouble(3, m.state.stability);
    insert.bindDouble(4, m.state.difficulty).bind(5, m.firstAt).bind(6, m.lastAt);
    insert.bind(7, qint64(m.reviews)).bind(8, qint64(m.misses)).bind(9, qint64(m.lastRemembered));
    int column = 10;
    for (const RecallChecks* c : {&m.nextDay, &m.longAfter}) {
        insert.bind(column, qint64(c->count)).bind(column + 1, qint64(c->remembered));
        insert.bindDouble(column + 2, c->predicted);
        column += 3;
    }
    return insert.step() == SQLITE_DONE;
}

// A word's memory from the kMemoryColumns of a row, starting at column first.
WordMemory memoryFrom(const Statement& row, int first) {
    WordMemory m;
    m.state = {row.real(first), row.real(first + 1)};
    m.firstAt = row.integer(first + 2);
    m.lastAt = row.integer(first + 3);
    m.reviews = int(row.integer(first + 4));
    m.misses = int(row.integer(first + 5));
    m.lastRemembered = row.integer(first + 6) != 0;
    int column = first + 7;
    for (RecallChecks* c : {&m.nextDay, &m.longAfter}) {
        c->count = int(row.integer(column));
        c->remembered = int(row.integer(column + 1));
        c->predicted = row.real(column + 2);
        column += 3;
    }
    return m;
}

} // namespace

ReviewHistory::ReviewHistory() = default;

ReviewHistory::~ReviewHistory() {
    close();
}

QString ReviewHistory::newId() {
    quint64 parts[2];
    QRandomGenerator::system()->fillRange(parts);
    return QStringLiteral("%1%2")
        .arg(parts[0], 16, 16, QLatin1Char('0'))
        .arg(parts[1], 16, 16, QLatin1Char('0'));
}

WordMemory ReviewHistory::replay(const WordMemory& before, qint64 at, bool remembered,
                                 const fsrs::Model& model) {
    WordMemory after = before;
    const qint64 days = before.reviews > 0 ? fsrs::dayOf(at) - fsrs::dayOf(before.lastAt) : 0;
    if (before.reviews > 0) {
        // The model's prediction for this review, and what came of it.
        constexpr double kDayMs = 24.0 * 3600 * 1000;
        const double elapsed = double(at - before.lastAt) / kDayMs;
        const RecallChecks check{1, int(remembered),
                                 model.retrievability(elapsed, before.state.stability)};
        if (days > 0 && fsrs::dayOf(before.firstAt) == fsrs::dayOf(before.lastAt))
            after.nextDay += check;
        if (elapsed >= WordMemory::kLongCheckDays)
            after.longAfter += check;
    }
    after.state = model.next(before.state, days, remembered ? fsrs::Good : fsrs::Again);
    if (before.reviews == 0)
        after.firstAt = at;
    after.lastAt = at;
    ++after.reviews;
    if (!remembered)
        ++after.misses;
    after.lastRemembered = remembered;
    return after;
}

bool ReviewHistory::exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        m_error = sqliteText(rc, message);
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool ReviewHistory::fail(const char* what) {
    m_error = QString::fromUtf8(what) + QStringLiteral(": ") +
              (m_db ? sqliteText(sqlite3_errcode(m_db), sqlite3_errmsg(m_db))
                    : QStringLiteral("история не открыта"));
    return false;
}

bool ReviewHistory::openFile(const QString& path, bool* damaged) {
    *damaged = false;
    close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        m_error = sqliteText(rc, m_db ? sqlite3_errmsg(m_db) : nullptr);
        close();
        return false;
    }
    // Another program holding the file is waited for only briefly: a grading must stay quick.
    sqlite3_busy_timeout(m_db, 200);
    // The file may come from anywhere: no schema changes that could corrupt it, no trusted SQL in
    // it.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // The file's header and schema are read here: a file that is not a database fails now.
    qint64 schema = 0;
    {
        Statement version(m_db, "PRAGMA user_version");
        if (version.step() != SQLITE_ROW) {
            *damaged = damagedCode(version.rc()) || damagedCode(sqlite3_errcode(m_db));
            fail("история не читается");
            close();
            return false;
        }
        schema = version.integer(0);
    }
    if (schema > kSchemaVersion) {
        m_error = QStringLiteral("история записана более новой версией программы");
        close();
        return false;
    }
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=NORMAL") || !createSchema() ||
        !rebuildIfChanged()) {
        *damaged = damagedCode(sqlite3_errcode(m_db));
        close();
        return false;
    }
    // The log's size after each commit, for commitDurably (no automatic checkpoint).
    sqlite3_wal_hook(m_db, &ReviewHistory::noteLogFrames, this);
    m_path = path;
    holdLocks();
    QT_STATBUF log;
    m_logInode = QT_STAT(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &log) == 0
                     ? quint64(log.st_ino)
                     : 0;
    return true;
}

bool ReviewHistory::createSchema() {
    // The derived tables as this program reads and writes them; ones another tool or version
    // left in another shape go (they are rebuilt from "reviews"). Missing ones fail the same
    // look and are made below.
    const bool derivedFits =
        Statement(
            m_db,
            (QByteArray("SELECT kanji, kana, ") + kMemoryColumns + " FROM memory").constData())
            .ok() &&
        Statement(m_db, kInsertMemory).ok() &&
        Statement(m_db, "UPDATE meta SET value = value WHERE key = 'changes'").ok();
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    // The fitted weights' table alone, when missing or of another shape, is simply made anew.
    const bool fittedFits =
        Statement(m_db, "SELECT weights, targets, log_loss, at, learner FROM fitted").ok();
    if ((!fittedFits && !exec("DROP TABLE IF EXISTS fitted")) ||
        (!derivedFits && !exec("DROP TABLE IF EXISTS memory; DROP TABLE IF EXISTS meta")) ||
        !exec(kSchema) || !exec("PRAGMA user_version = 1") || !exec("COMMIT")) {
        exec("ROLLBACK");
        return false;
    }
    return true;
}

bool ReviewHistory::open(const QString& path) {
    m_path = path;
    m_error.clear();
    m_movedAside.clear();
    bool damaged = false;
    if (openFile(path, &damaged))
        return true;
    if (!damaged)
        return false;
    // Kept for whoever wants to rescue it; a new history starts.
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (!QFile::rename(path, aside)) {
        m_error = QStringLiteral("повреждённый файл не удалось переименовать");
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"})
        QFile::rename(path + QString::fromLatin1(suffix), aside + QString::fromLatin1(suffix));
    m_movedAside = aside;
    return openFile(path, &damaged);
}

bool ReviewHistory::adoptStoredWeights() {
    const std::optional<StoredFit> fit = storedFit();
    const qint64 at = fit ? fit->at : 0;
    if (at == m_weightsAt)
        return false;
    m_model = fsrs::Model(fit ? fit->weights : fsrs::defaultWeights());
    m_weightsAt = at;
    return true;
}

bool ReviewHistory::rebuildIfChanged() {
    qint64 changes = 0, derived = 0, weightsAt = 0;
    m_weightsAt = -1; // whatever another file had
    adoptStoredWeights();
    if (!readMarks(m_db, &changes, &derived, &weightsAt))
        return fail("история не читается");
    if (changes == derived && weightsAt == m_weightsAt)
        return true;
    // Rows came or went behind the program's back, or the memory was replayed with other
    // weights: every word's memory is replayed.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    std::vector<DerivedMemory> rows;
    bool ok = readMarks(m_db, &changes, &derived) && replayAll(m_model, &rows) &&
              replaceMemory(rows, changes, m_weightsAt);
    if (!ok) {
        fail("память слов не пересчитана");
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

bool ReviewHistory::replayAll(const fsrs::Model& model, std::vector<DerivedMemory>* rows) const {
    rows->clear();
    return forEachWord([&](const QString& kanji, const QString& kana,
                           const std::vector<std::pair<qint64, bool>>& reviews) {
        WordMemory memory;
        for (const auto& [at, remembered] : reviews)
            memory = replay(memory, at, remembered, model);
        rows->push_back({kanji, kana, memory});
    });
}

bool ReviewHistory::replaceMemory(const std::vector<DerivedMemory>& rows, qint64 changes,
                                  qint64 weightsAt) {
    if (!exec("DELETE FROM memory"))
        return false;
    Statement insert(m_db, kInsertMemory);
    for (const DerivedMemory& row : rows)
        if (!insertMemory(insert, row.kanji, row.kana, row.memory))
            return false;
    Statement mark(m_db, "UPDATE meta SET value = CASE key WHEN 'derived' THEN ? ELSE ? END "
                         "WHERE key IN ('derived', 'weights')");
    return mark.bind(1, changes).bind(2, weightsAt).step() == SQLITE_DONE;
}

bool ReviewHistory::rebuildWord(const QString& kanji, const QString& kana, WordMemory* memory) {
    return rebuildWords({{kanji, kana}}, memory);
}

bool ReviewHistory::rebuildWords(const std::vector<std::pair<QString, QString>>& words,
                                 WordMemory* last) {
    // The statements are prepared once for all the words.
    Statement rows(m_db, "SELECT at, remembered FROM reviews WHERE kanji = ? AND kana = ? "
                         "ORDER BY at, id");
    Statement drop(m_db, "DELETE FROM memory WHERE kanji = ? AND kana = ?");
    Statement insert(m_db, kInsertMemory);
    for (const auto& [kanji, kana] : words) {
        rows.reset();
        rows.bind(1, kanji).bind(2, kana);
        WordMemory memory;
        int rc = SQLITE_ROW;
        while ((rc = rows.step()) == SQLITE_ROW)
            memory = replay(memory, rows.integer(0), rows.integer(1) != 0, m_model);
        if (rc != SQLITE_DONE)
            return false;
        drop.reset();
        if (drop.bind(1, kanji).bind(2, kana).step() != SQLITE_DONE)
            return false;
        if (memory.reviews > 0 && !insertMemory(insert, kanji, kana, memory))
            return false;
        if (last)
            *last = memory;
    }
    return true;
}

bool ReviewHistory::beginWrite(qint64* changes, qint64* derived) {
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    qint64 weightsAt = 0;
    if (readMarks(m_db, changes, derived, &weightsAt)) {
        // Another connection stored a fit and replayed every memory with it: this one's words
        // are replayed with the same weights from now on.
        if (weightsAt != m_weightsAt && adoptStoredWeights() && weightsAt != m_weightsAt)
            *derived = *changes - 1; // a fit that does not check out: replayed at the next opening
        return true;
    }
    fail("история не читается");
    exec("ROLLBACK");
    return false;
}

bool ReviewHistory::finishWrite(bool ok, bool upToDate, qint64 changed, const char* what) {
    // The memory table stays marked up to date with the rows changed only when it was before.
    if (ok && upToDate && changed > 0) {
        Statement mark(m_db, "UPDATE meta SET value = value + ? WHERE key = 'derived'");
        ok = mark.bind(1, changed).step() == SQLITE_DONE;
    }
    if (!ok) {
        fail(what);
        exec("ROLLBACK");
        return false;
    }
    return exec("COMMIT");
}

bool ReviewHistory::add(const Review& review, WordMemory* memory) {
    if (!m_db) {
        m_error = QStringLiteral("история не открыта");
        return false;
    }
    Review r = review;
    if (r.id.isEmpty())
        r.id = newId(); // the same row if the transaction has to be made again
    return commitDurably([&] {
        qint64 changes = 0, derived = 0;
        if (!beginWrite(&changes, &derived))
            return false;
        Statement insert(m_db, kInsertReview);
        bindReview(insert, r).bind(3, r.kanji).bind(4, r.kana);
        bool ok = insert.step() == SQLITE_DONE;
        const bool inserted = ok && sqlite3_changes(m_db) > 0;
        // The word's memory is replayed from its reviews (this one wherever it falls among
        // them); the memory table stays marked up to date only when it was before.
        ok = ok && rebuildWord(r.kanji, r.kana, memory);
        return finishWrite(ok, changes == derived, inserted ? 1 : 0, "повторение не записано");
    });
}

bool ReviewHistory::addMany(const std::vector<Review>& reviews, int* added) {
    if (added)
        *added = 0;
    if (!m_db) {
        m_error = QStringLiteral("история не открыта");
        return false;
    }
    if (reviews.empty())
        return true;
    // Every row with its id before the transaction, which may have to be made again.
    std::vector<Review> withIds;
    if (std::any_of(reviews.cbegin(), reviews.cend(),
                    [](const Review& r) { return r.id.isEmpty(); })) {
        withIds = reviews;
        for (Review& r : withIds)
            if (r.id.isEmpty())
                r.id = newId();
    }
    std::vector<const Review*> ordered;
    ordered.reserve(reviews.size());
    for (const Review& r : withIds.empty() ? reviews : withIds)
        ordered.push_back(&r);
    // In the replay index's order, so its pages fill one after another; with a larger page
    // cache for the while (a package brings hundreds of thousands of reviews).
    std::sort(ordered.begin(), ordered.end(), [](const Review* a, const Review* b) {
        return std::tie(a->kanji, a->kana, a->at) < std::tie(b->kanji, b->kana, b->at);
    });
    qint64 cacheSize = 0;
    {
        Statement q(m_db, "PRAGMA cache_size");
        if (q.step() == SQLITE_ROW)
            cacheSize = q.integer(0);
    }
    exec("PRAGMA cache_size = -65536");
    const auto restoreCache = qScopeGuard([&] {
        exec(QByteArray("PRAGMA cache_size = " + QByteArray::number(cacheSize)).constData());
    });
    qint64 inserted = 0;
    return commitDurably([&] {
        qint64 changes = 0, derived = 0;
        if (!beginWrite(&changes, &derived))
            return false;
        Statement insert(m_db, kInsertReview);
        // The counting trigger would run once a row: it is left out for the while (inside the
        // transaction, so it is back whatever happens) and the count is added once.
        bool ok = exec("DROP TRIGGER IF EXISTS reviews_inserted");
        inserted = 0;
        std::vector<std::pair<QString, QString>> words; // those that got a review
        QByteArray kanji, kana;                         // the current word's, as stored
        const Review* previous = nullptr;
        bool wordAdded = false;
        for (const Review* review : ordered) {
            const Review& r = *review;
            if (!ok)
                break;
            if (!previous || previous->kanji != r.kanji || previous->kana != r.kana) {
                kanji = r.kanji.toUtf8();
                kana = r.kana.toUtf8();
                wordAdded = false;
            }
            previous = &r;
            insert.reset();
            bindReview(insert, r).bindStatic(3, kanji).bindStatic(4, kana);
            ok = insert.step() == SQLITE_DONE;
            if (ok && sqlite3_changes(m_db) > 0) {
                ++inserted;
                if (!wordAdded)
                    words.emplace_back(r.kanji, r.kana);
                wordAdded = true;
            }
        }
        if (ok) {
            Statement count(m_db, "UPDATE meta SET value = value + ? WHERE key = 'changes'");
            ok = count.bind(1, inserted).step() == SQLITE_DONE && exec(kSchema);
        }
        ok = ok && rebuildWords(words);
        if (!finishWrite(ok, changes == derived, inserted, "повторения не записаны"))
            return false;
        if (added)
            *added = int(inserted);
        return true;
    });
}

bool ReviewHistory::rename(const QString& kanji, const QString& kana, const QString& newKanji,
                           const QString& newKana) {
    if (!m_db || (kanji == newKanji && kana == newKana))
        return m_db != nullptr;
    return commitDurably([&] {
        qint64 changes = 0, derived = 0;
        if (!beginWrite(&changes, &derived))
            return false;
        Statement move(m_db, "UPDATE reviews SET kanji = ?, kana = ? WHERE kanji = ? AND kana = ?");
        bool ok = move.bind(1, newKanji).bind(2, newKana).bind(3, kanji).bind(4, kana).step() ==
                  SQLITE_DONE;
        const qint64 moved = ok ? sqlite3_changes(m_db) : 0;
        ok = ok && rebuildWord(kanji, kana) && rebuildWord(newKanji, newKana);
        return finishWrite(ok, changes == derived, moved, "слово не переименовано");
    });
}

std::vector<Review> ReviewHistory::reviewsOf(const QString& kanji, const QString& kana) const {
    std::vector<Review> result;
    if (!m_db)
        return result;
    Statement q(m_db, "SELECT id, at, remembered, shown, answer_ms, source FROM reviews "
                      "WHERE kanji = ? AND kana = ? ORDER BY at, id");
    q.bind(1, kanji).bind(2, kana);
    while (q.step() == SQLITE_ROW) {
        Review r;
        r.id = q.text(0);
        r.at = q.integer(1);
        r.kanji = kanji;
        r.kana = kana;
        r.remembered = q.integer(2) != 0;
        if (!q.isNull(3))
            r.shown = int(q.integer(3));
        if (!q.isNull(4))
            r.answerMs = q.integer(4);
        r.source = q.text(5);
        result.push_back(std::move(r));
    }
    return result;
}

QHash<QString, WordMemory> ReviewHistory::memories() const {
    QHash<QString, WordMemory> result;
    if (!m_db)
        return result;
    Statement q(m_db,
                (QByteArray("SELECT kanji, kana, ") + kMemoryColumns + " FROM memory").constData());
    while (q.step() == SQLITE_ROW)
        result.insert(wordKey(q.text(0), q.text(1)), memoryFrom(q, 2));
    return result;
}

std::optional<WordMemory> ReviewHistory::memoryOf(const QString& kanji, const QString& kana) const {
    if (!m_db)
        return std::nullopt;
    Statement q(
        m_db, (QByteArray("SELECT ") + kMemoryColumns + " FROM memory WHERE kanji = ? AND kana = ?")
                  .constData());
    q.bind(1, kanji).bind(2, kana);
    if (q.step() != SQLITE_ROW)
        return std::nullopt;
    return memoryFrom(q, 0);
}

bool ReviewHistory::forEachWord(
    const std::function<void(const QString&, const QString&,
                             const std::vector<std::pair<qint64, bool>>&)>& take) const {
    if (!m_db)
        return false;
    // In the replay order of the index, so the rows come without a sort.
    Statement rows(m_db, "SELECT kanji, kana, at, remembered FROM reviews "
                         "ORDER BY kanji, kana, at, id");
    QByteArray kanjiBytes, kanaBytes;
    QString kanji, kana;
    std::vector<std::pair<qint64, bool>> reviews;
    int rc = SQLITE_ROW;
    while ((rc = rows.step()) == SQLITE_ROW) {
        const QByteArrayView k = rows.bytes(0), n = rows.bytes(1);
        if (k != kanjiBytes || n != kanaBytes || reviews.empty()) {
            if (!reviews.empty())
                take(kanji, kana, reviews);
            reviews.clear();
            kanjiBytes = k.toByteArray();
            kanaBytes = n.toByteArray();
            kanji = QString::fromUtf8(kanjiBytes);
            kana = QString::fromUtf8(kanaBytes);
        }
        reviews.emplace_back(rows.integer(2), rows.integer(3) != 0);
    }
    if (!reviews.empty())
        take(kanji, kana, reviews);
    return rc == SQLITE_DONE;
}

std::vector<fsrs::WordReviews> ReviewHistory::wordReviews(bool* whole) const {
    std::vector<fsrs::WordReviews> words;
    const bool read = forEachWord(
        [&](const QString&, const QString&, const std::vector<std::pair<qint64, bool>>& r) {
            words.push_back(fsrs::fromHistory({r.begin(), r.end()}));
        });
    if (whole)
        *whole = read;
    return words;
}

namespace {

// 21 weights as the fitted table keeps them, within the fit's bounds (the curve's decay up to
// maxDecay); none for anything else.
std::optional<fsrs::Weights> weightsFrom(const QString& text, double maxDecay) {
    const QStringList parts = text.split(u',');
    if (parts.size() != fsrs::kWeightCount)
        return std::nullopt;
    fsrs::Weights w;
    for (int i = 0; i < fsrs::kWeightCount; ++i) {
        bool number = false;
        w[size_t(i)] = parts[i].toDouble(&number);
        if (!number || !std::isfinite(w[size_t(i)]))
            return std::nullopt;
    }
    fsrs::Weights clamped = w;
    fsrs::clampWeights(clamped, maxDecay);
    if (clamped != w)
        return std::nullopt;
    return w;
}

QString textOf(const fsrs::Weights& w) {
    QStringList parts;
    for (const double x : w)
        parts << QString::number(x, 'g', 17);
    return parts.join(u',');
}

} // namespace

std::optional<StoredFit> ReviewHistory::storedFit() const {
    if (!m_db)
        return std::nullopt;
    Statement q(m_db, "SELECT weights, targets, log_loss, at, learner FROM fitted WHERE id = 1");
    if (!q.ok() || q.step() != SQLITE_ROW)
        return std::nullopt;
    // Another tool's or a damaged row is never trusted: 21 numbers within the fit's bounds.
    const std::optional<fsrs::Weights> weights = weightsFrom(q.text(0), fsrs::kMaxDecay);
    if (!weights)
        return std::nullopt;
    StoredFit fit;
    fit.weights = *weights;
    const qint64 targets = q.integer(1);
    fit.logLoss = q.real(2);
    fit.at = q.integer(3);
    if (!q.isNull(4)) {
        fit.learner = weightsFrom(q.text(4), fsrs::kMaxLearnersDecay);
        if (!fit.learner)
            return std::nullopt;
    }
    if (fit.at <= 0 || targets < 0 || targets > std::numeric_limits<int>::max() ||
        !std::isfinite(fit.logLoss) || fit.logLoss < 0)
        return std::nullopt;
    fit.targets = int(targets);
    return fit;
}

bool ReviewHistory::storeFit(const StoredFit& fit) {
    if (!m_db) {
        m_error = QStringLiteral("история не открыта");
        return false;
    }
    // Every word's memory is replayed with the new weights before the write (a read snapshot),
    // so the write holds the file only as long as it takes to put the rows in.
    const fsrs::Model model(fit.weights);
    std::vector<DerivedMemory> rows;
    qint64 readChanges = -1, derived = 0;
    if (exec("BEGIN")) {
        if (!readMarks(m_db, &readChanges, &derived) || !replayAll(model, &rows))
            readChanges = -1;
        exec("COMMIT");
    }
    return commitDurably([&] {
        qint64 changes = 0;
        if (!beginWrite(&changes, &derived))
            return false;
        Statement q(m_db, "INSERT OR REPLACE INTO fitted(id, weights, targets, log_loss, at, "
                          "learner) VALUES(1, ?, ?, ?, ?, ?)");
        q.bind(1, textOf(fit.weights))
            .bind(2, qint64(fit.targets))
            .bindDouble(3, fit.logLoss)
            .bind(4, fit.at);
        if (fit.learner)
            q.bind(5, textOf(*fit.learner));
        else
            q.bindNull(5);
        // Reviews that came since the snapshot: replayed again, now under the write lock.
        bool ok = q.step() == SQLITE_DONE && (changes == readChanges || replayAll(model, &rows)) &&
                  replaceMemory(rows, changes, fit.at);
        if (!ok) {
            fail("параметры модели не записаны");
            exec("ROLLBACK");
            return false;
        }
        if (!exec("COMMIT"))
            return false;
        m_model = model;
        m_weightsAt = fit.at;
        return true;
    });
}

qint64 ReviewHistory::answerMsBetween(qint64 from, qint64 to) const {
    if (!m_db)
        return 0;
    // A card left up for more than five minutes counts five: its learner was away.
    Statement q(m_db, "SELECT TOTAL(MIN(answer_ms, 300000)) FROM reviews "
                      "WHERE at >= ? AND at < ? AND answer_ms > 0");
    q.bind(1, from).bind(2, to);
    return q.step() == SQLITE_ROW ? qint64(q.real(0)) : 0;
}
