#pragma once

#include "model/deck/runrules.h"
#include "model/deck/trainermodel.h"
#include "model/dictionary/dictionary.h"
#include "model/formats/importtext.h"
#include "model/formats/wordfile.h"
#include "model/memory/history.h"
#include "model/memory/planner.h"
#include "model/memory/scheduler.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// What an action came to: done, or the Russian message that says why not. A notice is something
// the user is told although the action was done (a damaged history moved aside).
struct StudyResult {
    QString error;
    QString notice;
    bool ok() const { return error.isEmpty(); }
};

// A word file read and its words worked out for the chosen columns, ready to be shown and applied;
// made on a worker (it touches no study).
struct ImportPreview {
    std::shared_ptr<const importing::WordFile> file;
    std::vector<importing::Role> roles;
    std::vector<TDictRec> words;
    importing::Outcome outcome;  // what merging into the deck would do
    std::vector<Review> reviews; // past gradings the file brings for the history
    // Completed from the dictionary ("Дополнить из словаря"): per word, what it got.
    struct Filled {
        bool reading = false, meaning = false;
    };
    std::vector<Filled> filled; // empty: not completed
    int filledReadings = 0, filledMeanings = 0;
    QString error;
    bool cancelled = false;
    bool hasWordColumn() const;
};

// The words of an import applied: what happened to the deck and the history.
struct ImportDone {
    importing::Outcome outcome;
    int reviewsAdded = 0;
    QString error; // the history could not take the reviews (the words are in the deck)
};

// Training on one deck: the deck with its settings, the review history, the words' memories, the
// learner's figures and the run's cards. Every user action is one call here; what changed is told
// by changed() (the window writes the files and redraws from it).
class Study : public QObject {
    Q_OBJECT

public:
    enum class Change {
        Deck,     // the words, their counts or the position: the deck file is to be written
        Settings, // the settings file is to be written
        Memories, // the words' memories were read again (the history opened, an import, a rename)
        History,  // the history opened on its worker may be taken (openHistory)
        Model,    // the memory model's weights were fitted anew, or read as last fitted
    };

    explicit Study(QObject* parent = nullptr);
    ~Study() override;

    TrainerModel& model() { return m_model; }
    const TrainerModel& model() const { return m_model; }

    // The review history: its file, opened on a worker (startOpeningHistory, which tells
    // Change::History when done) or at once (openHistory, which takes the worker's if there is
    // one). Opened once; a history that cannot be opened leaves training without one. The result
    // carries the message to show, the first time only.
    void setHistoryFile(const QString& file) { m_historyFile = file; }
    // The clock the plan made as the history opens is made for (ms since 1970); the system's
    // when not set.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    const QString& historyFile() const { return m_historyFile; }
    void startOpeningHistory();
    StudyResult openHistory();
    bool historyTried() const { return m_historyTried; }
    // Why the history could not be opened, in the history's words.
    const QString& historyError() const { return m_historyError; }
    // Nothing more is done with the history once the run has ended.
    void end();
    const ReviewHistory* history() const { return m_history.get(); }
    std::vector<Review> reviewsOf(const TDictRec& word) const;
    // The words' memories as the history has them, by wordKey.
    const QHash<QString, WordMemory>& memories() const { return m_memories; }
    // Never graded, here or in the history.
    bool isNew(const TDictRec& word) const;
    // The memory model's weights as last fitted to this learner's history, once read or made
    // (none before: the defaults hold). Fitted on a worker after the history opens and again
    // after every kRefitGradings gradings, each time only when the history has enough new reviews
    // on a later day than the one before since the stored fit (kRefitShare of them, at least
    // kRefitTargets); Change::Model tells of it.
    const std::optional<StoredFit>& fit() const { return m_fit; }
    static constexpr int kRefitGradings = 100;
    static constexpr int kRefitTargets = 64;
    static constexpr double kRefitShare = 0.1;
    // The order by memory's plan, chosen on the same worker right after (with the weights
    // fitted, or the defaults) and again on the first card of each new day; Change::Model tells
    // of it. Before the first one the order reviews in depth.
    const std::optional<planner::Choice>& planChoice() const { return m_planChoice; }
    scheduler::Plan plan() const;
    // The plan in plain Russian, as the learner is shown it; empty before the first one.
    QString planText() const;
    // Whether a fit or a plan is under way (tests wait for it with waitForPlanning()).
    bool planning() const { return m_planning.has_value(); }
    void waitForPlanning();
    // The memory model the words' memories are replayed with (the fitted weights or defaults).
    const fsrs::Model& memoryModel() const;

    // The card. The clock is passed in (ms since 1970): tests drive it.
    bool cardOnShow() const;
    // The word on the card; only while cardOnShow().
    const TDictRec& cardWord() const;
    // The next card as the order (Style) has it. keepStartCard: the first card of a start is the
    // one the deck was left on while the history is not yet open (it opens after the first paint).
    StudyResult next(qint64 now, bool keepStartCard = false);
    // The card before: the one before in deck order; in the order by memory, the card shown before
    // in this run; random order keeps no history.
    void prev();
    // A card came up with the kind on its top label (for the history's row).
    void cardShown(qint64 now, int topKind);
    void pause(qint64 now);
    void resume(qint64 now);
    // The grade of the card on show: the counts, the history's row and the word's memory together.
    // A history that cannot be written leaves the grade in the deck's counts (told once).
    StudyResult grade(bool remembered, qint64 now);
    // The order by memory's choice among the words switched on at now, last the position shown
    // last; -1 when none is switched on.
    qint32 chooseByMemory(qint64 now, qint32 last);
    // The random order's choices.
    void seed(quint32 seed) { m_random.seed(seed); }

    // The deck. A deck loaded, or the words switched on and off: the run's cards start again.
    void deckLoaded();
    // Another deck read while the loaded one stays: the read, or the message why it cannot be
    // used (a file that is neither a deck nor a word list is named for what it is).
    struct OtherDeck {
        TrainerModel::ReadDeck read;
        QString error;
    };
    OtherDeck readOtherDeck(const QString& path) const;
    // The deck read becomes the loaded one, at path; the run starts again on it.
    void adoptDeck(TrainerModel::ReadDeck&& read, const QString& path);
    // The active list from the words' flags, the position kept inside it.
    void wordsChanged();
    // The index of the word with this kanji and kana, other than except; -1 when none.
    int wordIndex(const QString& kanji, const QString& kana, int except = -1) const;
    // A new word at the end of the deck; its index.
    int addWord(const QString& kanji, const QString& kana, const QString& translation);
    // A word edited; renamed, its reviews go with it in the history.
    StudyResult editWord(int index, const QString& kanji, const QString& kana,
                         const QString& translation);
    void deleteWord(int index);
    // The words at indices (every word when empty) completed from the dictionary: a reading where
    // there is none, the Russian meanings where the translation is not Russian. A word that a new
    // reading would make the same as another word of the deck keeps its own; a renamed word's
    // reviews go with it.
    struct DictionaryFill {
        int readings = 0, meanings = 0, words = 0; // readings and meanings added, words changed
        QString error;                             // the history could not follow
    };
    DictionaryFill fillFromDictionary(const dictionary::Dictionary& d, std::vector<int> indices);
    // Each word switched on or off as on has it (words beyond it as they are); the active list
    // follows.
    void switchWords(const std::vector<bool>& on);

    // The import. Reads a word file (or pasted text) and works it out for the deck's words;
    // roles empty: guessed. Touches no study: for a worker.
    static ImportPreview preview(const QByteArray& bytes, const QString& name,
                                 importing::ReadOptions options, const std::vector<TDictRec>& deck,
                                 const dictionary::Dictionary* dictionary = nullptr);
    // dictionary (may be null): the words completed from it first (dictionary::fill).
    static ImportPreview preview(std::shared_ptr<const importing::WordFile> file,
                                 std::vector<importing::Role> roles,
                                 const std::vector<TDictRec>& deck,
                                 const dictionary::Dictionary* dictionary = nullptr);
    // The words merged into the open deck and the file's past gradings into the history (once,
    // whatever is imported again); the memories read again.
    ImportDone applyImport(const ImportPreview& preview);
    // The same with the history written on a worker: the words are merged at once, the future
    // finishes (on this object's thread, memories read again) when the reviews are in.
    QFuture<ImportDone> applyImportInBackground(const ImportPreview& preview);
    // The words of a preview as a new deck file at path (never over a file that is there: its
    // counts would be gone); what merging them did in *outcome.
    static StudyResult writeNewDeck(const ImportPreview& preview, const QString& path,
                                    importing::Outcome* outcome);
    // The reviews of an import into a new deck, on a worker as above; outcome is what its words
    // came to, handed back with the result.
    QFuture<ImportDone> addReviewsInBackground(std::vector<Review> reviews,
                                               importing::Outcome outcome = {});

signals:
    void changed(Study::Change what);

private:
    void tell(Change what) { emit changed(what); }
    // The history's memories read again, with the learner's figures.
    void reloadMemories();
    void forgetMemoryLookup() { m_activeMemory.clear(); }
    StudyResult adoptHistory(std::unique_ptr<ReviewHistory> history);
    ImportDone writeReviews(const std::vector<Review>& reviews);
    // The words of a preview merged into the deck, the lists brought up to date.
    importing::Outcome mergeImport(const ImportPreview& preview);
    // Fits the weights on a worker when the history has enough new reviews for a fit, then
    // chooses the plan there.
    void startPlanning(qint64 now);
    // The same now, by the study's clock (a plan under way is let finish).
    void replan();
    struct Planned {
        std::optional<StoredFit> fit;
        std::optional<planner::Choice> choice;
    };

    TrainerModel m_model;
    QRandomGenerator m_random;
    QString m_historyFile;
    std::function<qint64()> m_clock;
    std::unique_ptr<ReviewHistory> m_history;
    std::optional<QFuture<std::unique_ptr<ReviewHistory>>> m_historyOpening;
    bool m_historyTried = false;
    bool m_historyFailureTold = false;
    QString m_historyError;
    bool m_ended = false;
    QHash<QString, WordMemory> m_memories;
    // The deck's active words' memories, position by position; made again when the words or the
    // memories' keys change.
    std::vector<const WordMemory*> m_activeMemory;
    std::vector<bool> m_explores; // likewise: the words whose relearning goes against the plan
    std::vector<qint32> m_runCards;
    int m_cardTopKind = -1;
    AnswerClock m_answerClock;
    std::optional<StoredFit> m_fit;
    std::optional<QFuture<Planned>> m_planning;
    QPointer<QFutureWatcherBase> m_planTaker; // hands the plan over to this object's thread
    int m_gradingsSinceFit = 0;
    std::optional<planner::Choice> m_planChoice;
    qint64 m_planDay = std::numeric_limits<qint64>::min(); // the model's day it was chosen on
};
