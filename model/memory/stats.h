#pragma once

#include "model/memory/history.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

// The figures of the window "Статистика", from the review history. Words come one at a time
// with their reviews in order (as the history reads them), so a history of any size is read
// without holding it; days are the model's (they turn at 4:00 local time).
namespace stats {

// The periods of the window's choice.
enum class Period { Month, Quarter, Year, Everything };

struct DayCount {
    qint64 day = 0; // fsrs::dayOf
    int remembered = 0;
    int missed = 0;
    int total() const { return remembered + missed; }
};

struct KnownDay {
    qint64 day = 0;
    int atLeast90 = 0;   // words whose predicted recall at the end of the day was at least 90%
    double expected = 0; // the sum of the words' predicted recall then
};

// Reviews on a later day than the one before whose predicted recall fell in one tenth of the
// scale (0-10%, ..., 90-100%): how many, how many were remembered, and the sum of the predictions.
struct CalibrationBin {
    int count = 0;
    int remembered = 0;
    double predicted = 0;
};
constexpr int kCalibrationBins = 10;

// How long the deck's words are held (stability).
enum Hold { New, UnderADay, Days, Weeks, Months, Years, HoldCount };

struct Summary {
    bool empty = true; // no review at all
    qint64 today = 0;  // fsrs::dayOf(now)
    // Сегодня.
    int todayCards = 0;
    int todayRemembered = 0;
    qint64 todayAnswerMs = 0;
    int streak = 0; // days in a row with training, up to today (or yesterday, when today has none)
    // Every day of the period, oldest first, days without cards included.
    std::vector<DayCount> days;
    std::vector<KnownDay> known;
    // Words falling below 90% on each of the next 30 days; [0] is today, with the words already
    // below it.
    std::array<int, 30> forecast{};
    // The last 371 days (53 weeks), oldest first.
    std::vector<DayCount> calendar;
    std::array<int, HoldCount> holds{};
    // The memory model against the whole history, with the weights the history's memories use.
    std::array<CalibrationBin, kCalibrationBins> calibration{};
    int fitTargets = 0; // the reviews the weights were fitted to; 0: the defaults
    qint64 fitAt = 0;   // when (ms since 1970)
};

// The first day of a period ending today; for Everything, firstDay.
qint64 periodStart(Period period, qint64 today, qint64 firstDay);
// The local date of a day, and the moment it ends (4:00 local time the next morning).
inline QDate dateOf(qint64 day) {
    return QDate(1970, 1, 1).addDays(day);
}
qint64 endOf(qint64 day);

class Collector {
public:
    // deckKeys: wordKey of the deck's words, for the holds.
    Collector(qint64 now, Period period, QSet<QString> deckKeys);
    // One word's reviews, oldest first: (ms, remembered).
    void addWord(const QString& key, const std::vector<std::pair<qint64, bool>>& reviews);
    void addAnswerTimeToday(qint64 ms) { m_answerMs += ms; }
    // The weights the memories are replayed with (the defaults unless set), and the fit they
    // came from; before the first word.
    void setModel(const fsrs::Model& model, const std::optional<StoredFit>& fit);
    Summary finish();

    static constexpr int kCalendarDays = 371;

private:
    qint64 dayEnd(qint64 day); // endOf, asked once per day
    // The memory moved on by one review, the review counted in the calibration.
    void addReview(WordMemory& memory, const std::pair<qint64, bool>& review);

    qint64 m_now;
    qint64 m_today;
    Period m_period;
    QSet<QString> m_deckKeys;
    qint64 m_answerMs = 0;
    int m_todayCards = 0;
    int m_todayRemembered = 0;
    int m_deckSeen = 0;
    qint64 m_firstDay = std::numeric_limits<qint64>::max();
    std::map<qint64, DayCount> m_counts; // by day
    // The known-words sums from the period's first day (for Everything, from the first review)
    // to today, indexed by days before today.
    qint64 m_knownFrom;
    std::vector<int> m_atLeast90;
    std::vector<double> m_expected;
    std::vector<qint64> m_ends;
    std::array<int, 30> m_forecast{};
    std::array<int, HoldCount> m_holds{};
    fsrs::Model m_model;
    std::optional<StoredFit> m_fit;
    std::array<CalibrationBin, kCalibrationBins> m_calibration{};
};

} // namespace stats
