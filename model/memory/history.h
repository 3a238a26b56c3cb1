#pragma once

#include "model/memory/fsrs.h"
#include "model/memory/fsrsfit.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;

// One grading, as the history keeps it.
struct Review {
    QString id;    // random 128-bit hex: histories of two machines merge
    qint64 at = 0; // ms since 1970-01-01 UTC
    QString kanji;
    QString kana;
    bool remembered = false;
    std::optional<int> shown;       // the kind on the top label: 0 kanji, 1 kana, 2 translation
    std::optional<qint64> answerMs; // from the card coming up to the grade
    QString source;                 // "" graded here
};

// Reviews that test the model's prediction: how many, how many were remembered, and the sum of
// the recall the model predicted for them.
struct RecallChecks {
    int count = 0;
    int remembered = 0;
    double predicted = 0;
    RecallChecks& operator+=(const RecallChecks& o) {
        count += o.count;
        remembered += o.remembered;
        predicted += o.predicted;
        return *this;
    }
    RecallChecks& operator-=(const RecallChecks& o) {
        count -= o.count;
        remembered -= o.remembered;
        predicted -= o.predicted;
        return *this;
    }
    friend bool operator==(const RecallChecks&, const RecallChecks&) = default;
};

// What the history knows of one word's memory.
struct WordMemory {
    fsrs::State state;
    qint64 firstAt = 0; // ms of the first review
    qint64 lastAt = 0;  // ms of the last review
    int reviews = 0;
    int misses = 0; // reviews graded "Не вспомнил"
    bool lastRemembered = false;
    // How the learner kept this word against the model: the first review on a later day than
    // the word's first day (does a first meeting last as the model says?), and every review at
    // least kLongCheckDays after the one before (does memory fade as slowly as the model says?).
    RecallChecks nextDay;
    RecallChecks longAfter;
    static constexpr int kLongCheckDays = 4;
};

// The memory model's weights as last fitted to a history: from how many reviews on a later day
// than the one before, their log-loss on them, and when (ms since 1970).
struct StoredFit {
    fsrs::Weights weights{};
    int targets = 0;
    double logLoss = 0;
    qint64 at = 0;
    std::optional<fsrs::Weights> learner; // the weights the plan simulates (fsrs::Fit::learner)
};

// A word is known by its kanji and kana together, whatever deck it is in.
inline QString wordKey(const QString& kanji, const QString& kana) {
    return kanji + u'\x1f' + kana;
}

// The learner's review history: one SQLite file. Its table "reviews" is the record (a documented
// interface other tools may read and write); the table "memory" holds each word's model state,
// derived from "reviews" and rebuilt whenever "reviews" changed behind the program's back (a
// trigger counts every change, the program notes the count it is up to date with). Every add is
// one transaction, committed before it returns (write-ahead log: it survives the program being
// killed right after).
class ReviewHistory {
public:
    static constexpr int kSchemaVersion = 1;

    ReviewHistory();
    ~ReviewHistory();
    ReviewHistory(const ReviewHistory&) = delete;
    ReviewHistory& operator=(const ReviewHistory&) = delete;

    // Opens the file at path, making it (and its folder) when missing. A file that is not a
    // history or is damaged is moved aside to "<path>.damaged-<date>" (movedAside() says where)
    // and a new one is started. False when no history can be used (error() says why).
    bool open(const QString& path);
    bool isOpen() const { return m_db != nullptr; }
    void close();
    // Closes as a killed program would: no checkpoint, the write-ahead log left for the next
    // opening.
    void abandon();
    // The history holds its file with locks no other descriptor of this process can drop (Linux);
    // false when it could not (other platforms hold them through the connection alone).
    bool holdsLocks() const;
    const QString& path() const { return m_path; }
    const QString& error() const { return m_error; }
    const QString& movedAside() const { return m_movedAside; }

    // Adds a review and brings its word's memory up to date, in one transaction; the word's memory
    // after it in *memory. False (with error()) when it could not be written.
    bool add(const Review& review, WordMemory* memory = nullptr);
    // Adds reviews another program recorded, in one transaction; a review whose id is already
    // there is left out (importing twice adds nothing twice). The reviews' words' memories are
    // brought up to date. The number added in *added; false (with error()) when nothing could be
    // written.
    bool addMany(const std::vector<Review>& reviews, int* added = nullptr);
    // The word's reviews go with it when it is renamed.
    bool rename(const QString& kanji, const QString& kana, const QString& newKanji,
                const QString& newKana);
    // The reviews of a word, oldest first.
    std::vector<Review> reviewsOf(const QString& kanji, const QString& kana) const;
    // Every word's memory, by wordKey.
    QHash<QString, WordMemory> memories() const;
    std::optional<WordMemory> memoryOf(const QString& kanji, const QString& kana) const;

    // Every word's reviews, word by word, each word's oldest first: (ms, remembered). Read as
    // they come, so a history of any size takes no more memory than its longest word. False
    // when the history could not be read to its end.
    bool
    forEachWord(const std::function<void(const QString& kanji, const QString& kana,
                                         const std::vector<std::pair<qint64, bool>>&)>& take) const;
    // Every word's reviews as the fit reads them; *whole false when the history could not be
    // read to its end.
    std::vector<fsrs::WordReviews> wordReviews(bool* whole = nullptr) const;
    // The weights last fitted to this history (the derived table "fitted"), when they check out:
    // a row another tool or a damaged file left is no fit.
    std::optional<StoredFit> storedFit() const;
    bool storeFit(const StoredFit& fit);
    // The time spent answering the reviews graded in [from, to), in ms (at most five minutes
    // a card).
    qint64 answerMsBetween(qint64 from, qint64 to) const;

    // The memory model the memory table is replayed with: the stored fit's weights when there
    // is one that checks out, else the defaults. A fit stored (here or by another connection)
    // replays every word's memory with its weights in the same transaction.
    const fsrs::Model& model() const { return m_model; }
    // The stored fit's weights taken up if another connection stored them since; true when the
    // weights changed.
    bool adoptStoredWeights();

    static QString newId();
    // Moves the memory on by one review, as the history does with the model's weights.
    static WordMemory replay(const WordMemory& before, qint64 at, bool remembered,
                             const fsrs::Model& model = fsrs::defaultModel());

private:
    struct DerivedMemory {
        QString kanji, kana;
        WordMemory memory;
    };
    bool openFile(const QString& path, bool* damaged);
    // Every word's memory replayed with the model.
    bool replayAll(const fsrs::Model& model, std::vector<DerivedMemory>* rows) const;
    // The memory table made of rows, marked up to date with changes and the weights of weightsAt.
    bool replaceMemory(const std::vector<DerivedMemory>& rows, qint64 changes, qint64 weightsAt);
    bool createSchema();
    bool rebuildIfChanged();
    bool rebuildWord(const QString& kanji, const QString& kana, WordMemory* memory = nullptr);
    bool rebuildWords(const std::vector<std::pair<QString, QString>>& words,
                      WordMemory* last = nullptr);
    bool exec(const char* sql);
    bool fail(const char* what);
    // Begins a write transaction and reads the change marks; false (rolled back) when it cannot.
    bool beginWrite(qint64* changes, qint64* derived);
    // Ends a write transaction: the derived mark raised by changed rows (when it was up to date),
    // then COMMIT; on failure the reason and ROLLBACK.
    bool finishWrite(bool ok, bool upToDate, qint64 changed, const char* what);
    void holdLocks();
    bool logMoved() const;
    static int noteLogFrames(void* self, sqlite3* db, const char* name, int frames);
    // Runs a transaction that adds nothing twice; made again on a new connection when the
    // write-ahead log it went into was removed under this one.
    bool commitDurably(const std::function<bool()>& transaction);

    sqlite3* m_db = nullptr;
    fsrs::Model m_model;
    qint64 m_weightsAt = 0; // the stored fit's time; 0 the defaults
    QString m_guardKey;     // the file whose process-wide guard this connection shares
    int m_logFrames = 0;
    quint64 m_logInode = 0; // the write-ahead log this connection writes into
    static constexpr int kCheckpointFrames = 1000;
    QString m_path;
    QString m_error;
    QString m_movedAside;
};
