/*
 * Runs a study session over a TrainerModel and a ReviewHistory. It picks the next card (random, in
 * order, or by memory), writes each grading to the deck's counts and to the history, and keeps a
 * map of word memories. Alongside the map it keeps a per-position lookup of pointers into it. The
 * history is opened at most once, either on a worker started by startOpeningHistory or on this
 * thread by openHistory. Once it is adopted, planning (a weight fit plus a plan choice) runs on a
 * worker, and its result is taken back on this object's thread. Import methods preview, merge and
 * write reviews, and every change is announced through tell.
 */
#include "model/study.h"

#include "model/deck/deckcodec.h"
#include "model/dictionary/fill.h"
#include "platform/atomicfile.h"
#include "platform/background.h"
#include "platform/errors.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

// False when there are no roles at all.
bool ImportPreview::hasWordColumn() const {
    return std::any_of(roles.begin(), roles.end(), [](importing::Role r) {
        return r == importing::Role::Kanji || r == importing::Role::Kana;
    });
}

// A Deck change from the model is passed on as Deck, and every other change as Settings.
Study::Study(QObject* parent) : QObject(parent) {
    m_model.onChange = [this](TrainerModel::Change what) {
        tell(what == TrainerModel::Change::Deck ? Change::Deck : Change::Settings);
    };
}

// onChange is cleared last because its callback captures this.
Study::~Study() {
    // The history's worker posts to this object when done: it is let finish first. A fit under
    // way is told to stop (it posts only through a continuation that goes with this object).
    if (m_historyOpening)
        m_historyOpening->waitForFinished();
    if (m_planning) {
        m_planning->cancel();
        m_planning->waitForFinished();
    }
    m_planning.reset();
    m_model.onChange = nullptr;
}

// From here on the m_ended checks stop the history from opening and planning from starting.
void Study::end() {
    m_ended = true;
}

// The worker opens its own ReviewHistory from a copy of the file name. It then posts
// Change::History so the owner can call openHistory and take the result.
void Study::startOpeningHistory() {
    if (m_historyTried || m_ended || m_historyOpening)
        return;
    m_historyOpening = platform::runInBackground([this, file = m_historyFile] {
        auto history = std::make_unique<ReviewHistory>();
        history->open(file);
        // This object waits for the worker before it goes (see the destructor).
        QMetaObject::invokeMethod(
            this, [this] { tell(Change::History); }, Qt::QueuedConnection);
        return history;
    });
}

// Runs once. Later calls return an empty result, so an open failure is reported only one time. A
// history that was started in the background is taken over; otherwise it is opened here.
StudyResult Study::openHistory() {
    if (m_historyTried || m_ended)
        return {};
    m_historyTried = true;
    std::unique_ptr<ReviewHistory> history;
    if (m_historyOpening) {
        history = m_historyOpening->takeResult();
        m_historyOpening.reset();
    } else {
        history = std::make_unique<ReviewHistory>();
        history->open(m_historyFile);
    }
    return adoptHistory(std::move(history));
}

StudyResult Study::adoptHistory(std::unique_ptr<ReviewHistory> history) {
    StudyResult result;
    // On failure m_history stays null, and the run goes on with the deck's counts only.
    if (!history->isOpen()) {
        m_historyFailureTold = true;
        m_historyError = history->error();
        result.error = QStringLiteral("Не удалось открыть историю повторений %1: %2. "
                                      "Тренировка продолжается без неё.")
                           .arg(m_historyFile, history->error());
        return result;
    }
    if (!history->movedAside().isEmpty())
        result.notice = QStringLiteral("Файл истории повторений %1 был повреждён и сохранён как "
                                       "%2. Начата новая история.")
                            .arg(m_historyFile, history->movedAside());
    m_history = std::move(history);
    reloadMemories();
    // Planning needs m_history, so it can only start after the history is assigned.
    startPlanning(m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch());
    return result;
}

void Study::startPlanning(qint64 now) {
    // The counter is reset before the early returns, so a grading that finds planning already
    // running starts a new count.
    m_gradingsSinceFit = 0;
    if (m_planning || m_ended || !m_history)
        return;
    // next compares against this day to plan again on the first card of a new day.
    m_planDay = fsrs::dayOf(now);
    // What the plan starts from, as the deck has it now; the memories are read on the worker,
    // after a fit has replayed them.
    struct Active {
        QString key;
        qint32 attempts, misses;
    };
    std::vector<Active> active;
    const TrainerModel& m = m_model;
    // The active words are copied by key and counts on this thread, so the worker never touches
    // the model.
    active.reserve(size_t(m.ActiveCount));
    for (qint32 pos = 0; pos < m.ActiveCount; ++pos) {
        const TDictRec& w = m.Dict.Words[size_t(m.ActiveList[size_t(pos)])];
        active.push_back({wordKey(w.Kanji, w.Kana), w.Attempts, w.Misses});
    }
    const int newPerDay = m.NewPerDay;
    const int minutesApart = m.ShowNewCard;
    QFuture<Planned> work = platform::runInBackground(
        [file = m_history->path(), active = std::move(active), newPerDay, minutesApart,
         now](const platform::Cancelled& cancelled) -> Planned {
            Planned planned;
            // A connection of the worker's own: the GUI thread goes on with the study's.
            ReviewHistory history;
            if (!history.open(file))
                return planned;
            planned.fit = history.storedFit();
            bool whole = false;
            const std::vector<fsrs::WordReviews> words = history.wordReviews(&whole);
            // An incomplete read or a cancel hands back at most the stored fit, with no plan.
            if (!whole || cancelled())
                return planned;
            // No fit below a few words reviewed on two days; a new one only when enough
            // reviews came since the last.
            int seenTwice = 0;
            for (const fsrs::WordReviews& w : words)
                seenTwice += w.size() >= 2 ? 1 : 0;
            const int targets = fsrs::laterDayReviews(words);
            const StoredFit* stored = planned.fit ? &*planned.fit : nullptr;
            // A refit needs at least 8 words reviewed twice or more, and either no stored fit or
            // enough new targets. With 1000 stored targets, the count must grow by the larger of
            // kRefitTargets and 1000·kRefitShare.
            if (seenTwice >= 8 &&
                (!stored ||
                 targets >= stored->targets +
                                std::max(kRefitTargets, int(stored->targets * kRefitShare)))) {
                const fsrs::Fit fit = fsrs::fitWeights(words, cancelled);
                if (cancelled())
                    return planned;
                // The fit is stamped with the wall clock time, not with now.
                StoredFit made{fit.weights, fit.targets, fit.logLoss,
                               QDateTime::currentMSecsSinceEpoch(), fit.learner};
                // A fit that fails to store is not handed over, and the stored one (if any) stays
                // in planned.fit.
                if (history.storeFit(made))
                    planned.fit = made;
            }

            planner::Situation situation;
            if (planned.fit) {
                situation.weights = planned.fit->weights;
                situation.learner = planned.fit->learner;
            }
            // Words without a memory go into the situation as nullopt, with their deck counts.
            const QHash<QString, WordMemory> memories = history.memories();
            situation.words.reserve(active.size());
            for (const Active& a : active) {
                const auto it = memories.constFind(a.key);
                situation.words.push_back(
                    {it != memories.cend() ? std::optional<WordMemory>(*it) : std::nullopt,
                     a.attempts, a.misses});
            }
            situation.now = now;
            situation.minutesApart = minutesApart;
            situation.newPerDay = newPerDay;
            situation.newToday = scheduler::newWordsOn(memories, now);
            planner::learnFrom(situation, words);
            planned.choice = planner::choosePlan(situation, cancelled);
            return planned;
        });
    // Kept so that the destructor can cancel the work and waitForPlanning can wait for it.
    m_planning = work;
    // Taken on this object's thread; dropped if this object goes first.
    m_planTaker = platform::whenFinished(this, work, [this](const QFuture<Planned>& finished) {
        // Reset first, so a later startPlanning is not blocked and the loop in waitForPlanning
        // ends.
        m_planning.reset();
        // Cancelled (or failed) work has no plan to hand over.
        if (finished.isCanceled() || finished.resultCount() == 0)
            return;
        const Planned planned = finished.result();
        if (planned.fit) {
            m_fit = planned.fit;
            // A fit stored on the worker replayed every memory with its weights: read again.
            if (m_history && m_history->adoptStoredWeights())
                reloadMemories();
        }
        if (planned.choice)
            m_planChoice = planned.choice;
        if (planned.fit || planned.choice)
            tell(Change::Model);
    });
}

scheduler::Plan Study::plan() const {
    // Without a chosen plan, a depth-first plan with the deck's NewPerDay is used.
    return m_planChoice ? m_planChoice->plan : scheduler::Plan::depthFirst(m_model.NewPerDay);
}

QString Study::planText() const {
    return m_planChoice ? planner::describe(m_planChoice->plan) : QString();
}

const fsrs::Model& Study::memoryModel() const {
    return m_history ? m_history->model() : fsrs::defaultModel();
}

// Blocks until the plan is adopted, by delivering the posted events of m_planTaker until the
// continuation resets m_planning.
void Study::waitForPlanning() {
    if (!m_planning)
        return;
    m_planning->waitForFinished();
    // The plan is handed over by an event posted to the watcher as the work finishes, a moment
    // after its waiters are woken.
    while (m_planning) {
        QCoreApplication::sendPostedEvents(m_planTaker);
        QThread::yieldCurrentThread();
    }
}

// Replaces the whole map, which would leave the lookup's pointers dangling, so the lookup is
// dropped straight after.
void Study::reloadMemories() {
    if (!m_history)
        return;
    m_memories = m_history->memories();
    forgetMemoryLookup();
    tell(Change::Memories);
}

std::vector<Review> Study::reviewsOf(const TDictRec& word) const {
    return m_history ? m_history->reviewsOf(word.Kanji, word.Kana) : std::vector<Review>();
}

// A word is new only if the deck never graded it and the history holds no memory for its key.
bool Study::isNew(const TDictRec& word) const {
    return word.Attempts == 0 && !m_memories.contains(wordKey(word.Kanji, word.Kana));
}

// cardWord indexes without checks, so this test comes first.
bool Study::cardOnShow() const {
    const TrainerModel& m = m_model;
    return m.DeckLoaded && m.WordCount > 0 && m.CurrentPos >= 0 && m.CurrentPos < m.ActiveCount;
}

const TDictRec& Study::cardWord() const {
    return m_model.Dict.Words[size_t(m_model.ActiveList[size_t(m_model.CurrentPos)])];
}

// The lookup is rebuilt only when its size differs from ActiveCount. A change of keys at the same
// count therefore depends on forgetMemoryLookup having run.
qint32 Study::chooseByMemory(qint64 now, qint32 last) {
    const TrainerModel& m = m_model;
    scheduler::Inputs in;
    in.now = now;
    in.newPerDay = m.NewPerDay;
    in.newToday = scheduler::newWordsOn(m_memories, in.now);
    in.last = last;
    in.plan = plan();
    in.model = &memoryModel();
    if (m_activeMemory.size() != size_t(m.ActiveCount)) {
        m_activeMemory.assign(size_t(m.ActiveCount), nullptr);
        m_explores.assign(size_t(m.ActiveCount), false);
        for (qint32 pos = 0; pos < m.ActiveCount; ++pos) {
            const TDictRec& w = m.Dict.Words[size_t(m.ActiveList[size_t(pos)])];
            const QString key = wordKey(w.Kanji, w.Kana);
            m_explores[size_t(pos)] = scheduler::exploresRelearning(key);
            const auto it = m_memories.constFind(key);
            if (it != m_memories.cend())
                m_activeMemory[size_t(pos)] = &*it;
        }
    }
    in.words.reserve(size_t(m.ActiveCount));
    for (qint32 pos = 0; pos < m.ActiveCount; ++pos) {
        const TDictRec& w = m.Dict.Words[size_t(m.ActiveList[size_t(pos)])];
        in.words.push_back(
            {m_activeMemory[size_t(pos)], w.Attempts, w.Misses, m_explores[size_t(pos)]});
    }
    return scheduler::choose(in);
}

// Style 0 draws a random position, style 1 steps forward and wraps to 0 at the end, and style 2
// orders by memory. Any other style leaves the position as it is. Only style 2 records the run's
// cards.
StudyResult Study::next(qint64 now, bool keepStartCard) {
    TrainerModel& m = m_model;
    StudyResult result;
    if (m.Style == 0) {
        m.CurrentPos = m.ActiveCount > 0 ? qint32(m_random.bounded(m.ActiveCount)) : 0;
    } else if (m.Style == 1) {
        m.CurrentPos = m.CurrentPos + 1 >= m.ActiveCount ? 0 : m.CurrentPos + 1;
    } else if (m.Style == 2) {
        // A starting card that is kept shows without opening the history; an out-of-range position
        // becomes 0.
        if (keepStartCard && !m_historyTried) {
            if (m.CurrentPos < 0 || m.CurrentPos >= m.ActiveCount)
                m.CurrentPos = 0;
        } else {
            result = openHistory();
            // The plan is made again on the first card of each day.
            if (m_history && fsrs::dayOf(now) != m_planDay)
                startPlanning(now);
            // The -1 that means no words becomes position 0.
            m.CurrentPos = std::max(chooseByMemory(now, m.CurrentPos), 0);
        }
        m_runCards.push_back(m.CurrentPos);
    }
    return result;
}

// Style 1 wraps from 0 to ActiveCount - 1. Style 2 drops the current card and goes back to the one
// before, if it is still in range. A run of one card stays put.
void Study::prev() {
    TrainerModel& m = m_model;
    if (m.Style == 1) {
        m.CurrentPos = m.CurrentPos - 1 < 0 ? m.ActiveCount - 1 : m.CurrentPos - 1;
    } else if (m.Style == 2 && m_runCards.size() >= 2) {
        m_runCards.pop_back();
        if (m_runCards.back() < m.ActiveCount)
            m.CurrentPos = m_runCards.back();
    }
}

// The answer clock starts paused if the run is paused, so time under a pause is not counted.
void Study::cardShown(qint64 now, int topKind) {
    m_model.Graded = false;
    m_cardTopKind = topKind;
    m_answerClock.start(now, m_model.Paused);
}

void Study::pause(qint64 now) {
    m_answerClock.pause(now);
    m_model.Paused = true;
}

void Study::resume(qint64 now) {
    m_answerClock.resume(now);
    m_model.Paused = false;
}

StudyResult Study::grade(bool remembered, qint64 now) {
    TrainerModel& m = m_model;
    if (!cardOnShow())
        return {};
    TDictRec& w = m.Dict.Words[size_t(m.ActiveList[size_t(m.CurrentPos)])];
    // The counts wrap around instead of overflowing.
    w.Attempts = wrappingAdd(w.Attempts, 1);
    m.Dict.TotalAttempts = wrappingAdd(m.Dict.TotalAttempts, 1);
    if (!remembered) {
        w.Misses = wrappingAdd(w.Misses, 1);
        m.Dict.TotalMisses = wrappingAdd(m.Dict.TotalMisses, 1);
    }
    m.Graded = true;
    tell(Change::Deck);

    // The deck's counts are already updated, so a history that fails to open loses only the
    // review.
    StudyResult result = openHistory();
    if (!m_history)
        return result;
    Review r;
    r.at = now;
    r.kanji = w.Kanji;
    r.kana = w.Kana;
    r.remembered = remembered;
    // A negative top kind leaves the review's shown value as Review sets it by default.
    if (m_cardTopKind >= 0)
        r.shown = m_cardTopKind;
    r.answerMs = m_answerClock.elapsed(now);
    WordMemory memory;
    if (m_history->add(r, &memory)) {
        m_historyFailureTold = false;
        // After kRefitGradings successful writes, planning runs again with the new reviews.
        if (++m_gradingsSinceFit >= kRefitGradings)
            startPlanning(now);
        // The order by memory sees the word as the history now has it.
        const QString key = wordKey(r.kanji, r.kana);
        const auto it = m_memories.find(key);
        if (it != m_memories.end()) {
            *it = memory;
        } else {
            // A new key may move every other: the lookup is made again.
            m_memories.insert(key, memory);
            forgetMemoryLookup();
        }
        return result;
    }
    // The grading is in the deck's counts all the same; the next one tries the history again.
    if (!m_historyFailureTold) {
        m_historyFailureTold = true;
        result.error = QStringLiteral("Не удалось записать повторение в историю %1: %2. "
                                      "Счётчики слова сохранены в словаре.")
                           .arg(m_history->path(), m_history->error());
    }
    return result;
}

// Loading another deck puts every position in the lookup and the run to other words.
void Study::deckLoaded() {
    // Other words: their memories are looked up anew, the run's cards were another deck's.
    forgetMemoryLookup();
    m_runCards.clear();
}

// Reads a deck without adopting it. A thrown platform::Error becomes the error text, and a deck
// that fails to load gets a message.
Study::OtherDeck Study::readOtherDeck(const QString& path) const {
    OtherDeck other;
    try {
        other.read = m_model.readDeck(path);
    } catch (const platform::Error& e) {
        other.error = e.text();
        return other;
    }
    if (!other.read.loaded()) {
        // An archive, a program or a picture double-clicked by mistake is not a faulty deck.
        const QString kind = other.read.result.status == DeckLoadResult::Malformed
                                 ? importing::foreignKind(path)
                                 : QString();
        other.error = kind.isEmpty()
                          ? TrainerModel::loadFailedText(path, other.read.result)
                          : QStringLiteral("Файл %1 не является словарём или списком слов: %2.")
                                .arg(path, kind);
    }
    return other;
}

void Study::adoptDeck(TrainerModel::ReadDeck&& read, const QString& path) {
    m_model.adoptDeck(std::move(read));
    // Must follow adoptDeck, because the lookup and the run's positions belong to the old active
    // list.
    deckLoaded();
    m_model.Dictionary = path;
    tell(Change::Settings);
    // The plan is for the deck's words.
    replan();
}

void Study::replan() {
    if (m_history)
        startPlanning(m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch());
}

// Called after any change to the words' active flags or to the deck. A position past the new list
// returns to 0.
void Study::wordsChanged() {
    TrainerModel& m = m_model;
    m.rebuildActiveList();
    forgetMemoryLookup();
    if (m.CurrentPos >= m.ActiveCount)
        m.CurrentPos = 0;
}

// A linear search for a word with the same kanji and kana, skipping index except. It returns -1
// when there is none.
int Study::wordIndex(const QString& kanji, const QString& kana, int except) const {
    const TrainerModel& m = m_model;
    for (qint32 i = 0; i < m.WordCount; ++i) {
        const TDictRec& w = m.Dict.Words[size_t(i)];
        if (i != except && w.Kanji == kanji && w.Kana == kana)
            return i;
    }
    return -1;
}

// Returns the new word's index, which is the last one.
int Study::addWord(const QString& kanji, const QString& kana, const QString& translation) {
    TDictRec w;
    w.Kanji = kanji;
    w.Kana = kana;
    w.Translation = translation;
    m_model.Dict.Words.push_back(w);
    m_model.WordCount = qint32(m_model.Dict.Words.size());
    tell(Change::Deck);
    return m_model.WordCount - 1;
}

StudyResult Study::editWord(int index, const QString& kanji, const QString& kana,
                            const QString& translation) {
    if (index < 0 || index >= m_model.WordCount)
        return {};
    TDictRec& w = m_model.Dict.Words[size_t(index)];
    const QString oldKanji = w.Kanji, oldKana = w.Kana;
    w.Kanji = kanji;
    w.Kana = kana;
    w.Translation = translation;
    tell(Change::Deck);
    StudyResult result;
    // A word is known to the history by its kanji and kana: its reviews go with it.
    if (m_history && (oldKanji != kanji || oldKana != kana)) {
        if (!m_history->rename(oldKanji, oldKana, kanji, kana))
            result.error = QStringLiteral("Повторения слова не перенесены в истории %1: %2")
                               .arg(m_history->path(), m_history->error());
        reloadMemories();
    }
    forgetMemoryLookup();
    return result;
}

// An empty index list means every word, and indices out of range are skipped.
Study::DictionaryFill Study::fillFromDictionary(const dictionary::Dictionary& d,
                                                std::vector<int> indices) {
    DictionaryFill done;
    if (indices.empty())
        for (int i = 0; i < m_model.WordCount; ++i)
            indices.push_back(i);
    bool renamed = false;
    for (const int i : indices) {
        if (i < 0 || i >= m_model.WordCount)
            continue;
        TDictRec& w = m_model.Dict.Words[size_t(i)];
        dictionary::Filled f = dictionary::fill(d, w.Kanji, w.Kana, w.Translation);
        // A reading that would give this word another word's key is dropped, so two words never
        // share a key.
        if (f.reading && wordIndex(w.Kanji, f.kana, i) >= 0) {
            f.kana = w.Kana;
            f.reading = false;
        }
        if (!f.changed())
            continue;
        // Renames are tried only while no error is recorded, and the first failure's text is kept.
        if (f.reading && m_history && done.error.isEmpty() &&
            !m_history->rename(w.Kanji, w.Kana, w.Kanji, f.kana))
            done.error = QStringLiteral("Повторения слова не перенесены в истории %1: %2")
                             .arg(m_history->path(), m_history->error());
        renamed = renamed || f.reading;
        done.readings += f.reading ? 1 : 0;
        done.meanings += f.meaning ? 1 : 0;
        ++done.words;
        w.Kana = f.kana;
        w.Translation = f.translation;
    }
    if (done.words > 0)
        tell(Change::Deck);
    // Memories are read again only if some word's key changed.
    if (renamed && m_history)
        reloadMemories();
    forgetMemoryLookup();
    return done;
}

// The erase shifts every later word, so the current position is set back to 0.
void Study::deleteWord(int index) {
    if (index < 0 || index >= m_model.WordCount)
        return;
    m_model.Dict.Words.erase(m_model.Dict.Words.begin() + index);
    m_model.WordCount = qint32(m_model.Dict.Words.size());
    m_model.CurrentPos = 0;
    tell(Change::Deck);
}

// Words beyond the end of on keep their flag. wordsChanged runs in every case, but Deck is told
// only when some flag changed.
void Study::switchWords(const std::vector<bool>& on) {
    bool changed = false;
    for (qint32 i = 0; i < m_model.WordCount && size_t(i) < on.size(); ++i) {
        TDictRec& w = m_model.Dict.Words[size_t(i)];
        changed = changed || w.Active != on[size_t(i)];
        w.Active = on[size_t(i)];
    }
    wordsChanged();
    if (changed)
        tell(Change::Deck);
}

ImportPreview Study::preview(const QByteArray& bytes, const QString& name,
                             importing::ReadOptions options, const std::vector<TDictRec>& deck,
                             const dictionary::Dictionary* dictionary) {
    ImportPreview p;
    auto read = importing::readWordFile(bytes, name, options, &p.error);
    // The cancel is checked after the read and after guessing the roles, and either one ends the
    // preview early.
    p.cancelled = options.cancelled && options.cancelled();
    if (!read)
        return p;
    auto file = std::make_shared<const importing::WordFile>(std::move(*read));
    std::vector<importing::Role> roles = importing::guessRoles(file->table);
    if (p.cancelled)
        return p;
    return preview(std::move(file), std::move(roles), deck, dictionary);
}

// Readings are filled in before the merge and before the reviews are matched, so both use the
// filled key. The merge runs on a copy, and the deck stays unchanged.
ImportPreview Study::preview(std::shared_ptr<const importing::WordFile> file,
                             std::vector<importing::Role> roles, const std::vector<TDictRec>& deck,
                             const dictionary::Dictionary* dictionary) {
    ImportPreview p;
    p.file = std::move(file);
    p.roles = std::move(roles);
    if (!p.file)
        return p;
    p.words = importing::wordsOf(*p.file, p.roles);
    if (dictionary) {
        // Before the merge and the reviews: a reading added is part of the word's name. A word
        // the deck has without a reading keeps none, or it would come in a second time.
        QSet<QString> inDeck;
        for (const TDictRec& w : deck)
            inDeck.insert(wordKey(w.Kanji, w.Kana));
        p.filled.resize(p.words.size());
        for (size_t i = 0; i < p.words.size(); ++i) {
            TDictRec& w = p.words[i];
            dictionary::Filled f = dictionary::fill(*dictionary, w.Kanji, w.Kana, w.Translation);
            if (f.reading && inDeck.contains(wordKey(w.Kanji, w.Kana))) {
                f.kana = w.Kana;
                f.reading = false;
            }
            w.Kana = f.kana;
            w.Translation = f.translation;
            p.filled[i] = {f.reading, f.meaning};
            p.filledReadings += f.reading ? 1 : 0;
            p.filledMeanings += f.meaning ? 1 : 0;
        }
    }
    std::vector<TDictRec> copy = deck;
    p.outcome = importing::merge(copy, p.words, false);
    p.reviews = importing::reviewsOf(*p.file, p.words);
    return p;
}

// This merge changes the deck itself. The active list is rebuilt and Deck told only when a word
// was added or updated.
importing::Outcome Study::mergeImport(const ImportPreview& preview) {
    const importing::Outcome outcome = importing::merge(m_model.Dict.Words, preview.words, true);
    if (outcome.added + outcome.updated > 0) {
        m_model.WordCount = qint32(m_model.Dict.Words.size());
        wordsChanged();
        tell(Change::Deck);
    }
    return outcome;
}

// The synchronous import. The history is opened only when there are reviews to write, and a replan
// follows only if some were added.
ImportDone Study::applyImport(const ImportPreview& preview) {
    ImportDone done;
    if (!preview.file || !m_model.DeckLoaded)
        return done;
    done.outcome = mergeImport(preview);
    if (!preview.reviews.empty()) {
        openHistory();
        const ImportDone written = writeReviews(preview.reviews);
        done.reviewsAdded = written.reviewsAdded;
        done.error = written.error;
        reloadMemories();
        // The reviews brought in count for the fit and the plan.
        if (done.reviewsAdded > 0)
            replan();
    }
    return done;
}

ImportDone Study::writeReviews(const std::vector<Review>& reviews) {
    ImportDone done;
    if (!m_history)
        return done;
    if (!m_history->addMany(reviews, &done.reviewsAdded))
        done.error = QStringLiteral("Повторения не записаны в историю: %1").arg(m_history->error());
    return done;
}

QFuture<ImportDone> Study::applyImportInBackground(const ImportPreview& preview) {
    if (!preview.file || !m_model.DeckLoaded)
        return QtFuture::makeReadyFuture(ImportDone());
    const importing::Outcome outcome = mergeImport(preview);
    return addReviewsInBackground(preview.reviews, outcome);
}

// The words are merged beforehand on this thread. Only the review writes run on the worker.
QFuture<ImportDone> Study::addReviewsInBackground(std::vector<Review> reviews,
                                                  importing::Outcome outcome) {
    if (!reviews.empty())
        openHistory();
    if (reviews.empty() || !m_history)
        return QtFuture::makeReadyFuture(ImportDone{outcome, 0, QString()});
    // Hundreds of thousands of reviews take seconds. Nothing else uses the history meanwhile:
    // the run is paused under the import dialog, which waits for this.
    const QFuture<ImportDone> written =
        platform::runInBackground([this, reviews = std::move(reviews), outcome] {
            ImportDone done = writeReviews(reviews);
            done.outcome = outcome;
            return done;
        });
    // The caller's future finishes once the memories are read again on this object's thread.
    auto taken = std::make_shared<QPromise<ImportDone>>();
    taken->start();
    // If the worker produced no result, an error is set and reviewsAdded stays 0. Memories are
    // read again in either case before the promise finishes.
    platform::whenFinished(this, written, [this, taken](const QFuture<ImportDone>& finished) {
        ImportDone done;
        if (finished.resultCount() > 0)
            done = finished.result();
        else
            done.error = QStringLiteral("История повторений не записана.");
        reloadMemories();
        if (done.reviewsAdded > 0)
            replan();
        taken->addResult(done);
        taken->finish();
    });
    return taken->future();
}

// Refuses a path that exists. outcome must not be null, and it is set even when the file write
// fails.
StudyResult Study::writeNewDeck(const ImportPreview& preview, const QString& path,
                                importing::Outcome* outcome) {
    StudyResult result;
    if (QFileInfo::exists(path)) {
        result.error = QStringLiteral("Файл %1 уже есть: выберите новое имя.").arg(path);
        return result;
    }
    std::vector<TDictRec> words;
    *outcome = importing::merge(words, preview.words, true);
    QString error;
    if (!platform::writeFileAtomically(path, deckcodec::encode(words, qsizetype(words.size()), 0),
                                       &error))
        result.error = QStringLiteral("Словарь %1 не создан: %2").arg(path, error);
    return result;
}
