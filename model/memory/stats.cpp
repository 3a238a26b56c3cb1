/*
 * Builds the figures of the statistics window from a review history fed one word at a time. A
 * Collector is made with the current time, the period and the deck's word keys, and setModel comes
 * before the first word. Each addWord call adds the word's reviews to per-day counts. It then
 * replays the word's memory through addReview day by day to add to the known-word sums, and to the
 * forecast, the holds and the calibration bins. finish turns these running sums into a Summary,
 * and dayEnd caches day ends across words.
 */
#include "model/memory/stats.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

namespace stats {

namespace {

constexpr double kDayMs = 24.0 * 3600 * 1000;
// Days further back than this are left out of the curves (a clock that was wrong once must
// not make them years long).
constexpr qint64 kLongestCurve = 50 * 366;

} // namespace

// The day ends at 4:00 local time on the date of the following day, so day 0 ends at 4:00 on the
// second day after the epoch. The system time zone is applied, so a day can be longer or shorter
// than 24 hours where the clock shifts.
qint64 endOf(qint64 day) {
    return QDateTime(dateOf(day + 1), QTime(4, 0), QTimeZone::systemTimeZone()).toMSecsSinceEpoch();
}

// Quarter and Year step back a calendar span and then forward one day, so the period ends on today
// without holding the same date twice. The Julian day minus the epoch's Julian day turns the date
// back into a day count.
qint64 periodStart(Period period, qint64 today, qint64 firstDay) {
    const QDate date = dateOf(today);
    const qint64 epoch = QDate(1970, 1, 1).toJulianDay();
    switch (period) {
    case Period::Month:
        // Thirty days including today: with today = 100 the period starts on day 71.
        return today - 29;
    case Period::Quarter:
        return date.addMonths(-3).addDays(1).toJulianDay() - epoch;
    case Period::Year:
        return date.addYears(-1).addDays(1).toJulianDay() - epoch;
    case Period::Everything:
        break;
    }
    // An unset firstDay (the qint64 maximum) clamps to today, and a first review more than
    // kLongestCurve days back is cut to that limit.
    return std::clamp(firstDay, today - kLongestCurve, today);
}

Collector::Collector(qint64 now, Period period, QSet<QString> deckKeys)
    : m_now(now), m_today(fsrs::dayOf(now)), m_period(period), m_deckKeys(std::move(deckKeys)) {
    // Only Everything needs the longest limit. For the other periods periodStart ignores its third
    // argument, so m_today is passed there only to fill it.
    m_knownFrom = period == Period::Everything ? m_today - kLongestCurve
                                               : periodStart(period, m_today, m_today);
}

// The reviews must be oldest first: the replay below consumes them in that order. An empty list
// adds nothing, not even to the first day.
void Collector::addWord(const QString& key, const std::vector<std::pair<qint64, bool>>& reviews) {
    if (reviews.empty())
        return;
    const fsrs::Model& model = m_model;
    for (const auto& [at, remembered] : reviews) {
        const qint64 day = fsrs::dayOf(at);
        DayCount& c = m_counts[day];
        c.day = day;
        (remembered ? c.remembered : c.missed) += 1;
        if (day == m_today) {
            ++m_todayCards;
            m_todayRemembered += remembered;
        }
        // Starts at the qint64 maximum, so the first review of any word sets it.
        m_firstDay = std::min(m_firstDay, day);
    }

    // The word's memory at the end of each day from its first review to today.
    const qint64 first = std::max(fsrs::dayOf(reviews.front().first), m_knownFrom);
    WordMemory memory;
    size_t next = 0;
    for (qint64 day = first; day <= m_today; ++day) {
        // Today is measured at the present moment rather than at its 4:00 end, which has not come
        // yet.
        const qint64 end = day == m_today ? m_now : dayEnd(day);
        while (next < reviews.size() && reviews[next].first < end) {
            addReview(memory, reviews[next]);
            ++next;
        }
        // Days before the word's first review add nothing to the known sums.
        if (memory.reviews == 0)
            continue;
        const double r =
            model.retrievability(double(end - memory.lastAt) / kDayMs, memory.state.stability);
        // Indexed by days before today, so index 0 is today; the vectors grow to the oldest day
        // any word reaches.
        const size_t at = size_t(m_today - day);
        if (m_atLeast90.size() <= at) {
            m_atLeast90.resize(at + 1, 0);
            m_expected.resize(at + 1, 0);
        }
        m_atLeast90[at] += r >= 0.9;
        m_expected[at] += r;
    }
    // Reviews stamped after now are still replayed, so the forecast and holds use the word's
    // latest state.
    for (; next < reviews.size(); ++next)
        addReview(memory, reviews[next]);

    // When it falls below 90%: recall is 90% once its stability in days has passed.
    const qint64 below = memory.lastAt + qint64(memory.state.stability * kDayMs);
    // Words already below 90% land in slot 0. Words due 30 or more days ahead fall outside the
    // array and are not counted.
    const qint64 in = std::max<qint64>(0, fsrs::dayOf(below) - m_today);
    if (in < qint64(m_forecast.size()))
        ++m_forecast[size_t(in)];

    // Only the deck's words count in the holds. A stability of 10 days gives Weeks, and 0.5 gives
    // UnderADay.
    if (m_deckKeys.contains(key)) {
        const double s = memory.state.stability;
        const Hold hold = s < 1     ? UnderADay
                          : s < 7   ? Days
                          : s < 30  ? Weeks
                          : s < 365 ? Months
                                    : Years;
        ++m_holds[hold];
        ++m_deckSeen;
    }
}

// Must come before the first addWord, since every replay and calibration prediction uses m_model.
void Collector::setModel(const fsrs::Model& model, const std::optional<StoredFit>& fit) {
    m_model = model;
    m_fit = fit;
}

// A prediction of 0.87 falls in bin int(8.7) = 8. A prediction of 1.0 gives 10, which is clamped
// into the last bin, 9.
void Collector::addReview(WordMemory& memory, const std::pair<qint64, bool>& review) {
    // A review on a later day than the one before tests the prediction (as the fit counts them).
    if (memory.reviews > 0 && fsrs::dayOf(review.first) > fsrs::dayOf(memory.lastAt)) {
        const double p = m_model.retrievability(double(review.first - memory.lastAt) / kDayMs,
                                                memory.state.stability);
        CalibrationBin& bin =
            m_calibration[size_t(std::clamp(int(p * kCalibrationBins), 0, kCalibrationBins - 1))];
        ++bin.count;
        bin.remembered += review.second ? 1 : 0;
        bin.predicted += p;
    }
    // The calibration is read from the memory before this review is applied, so it tests the
    // prediction made beforehand.
    memory = ReviewHistory::replay(memory, review.first, review.second, m_model);
}

// Slots hold -1 until filled. Every word shares the cache, so each day's endOf conversion runs
// only once.
qint64 Collector::dayEnd(qint64 day) {
    const size_t at = size_t(m_today - day);
    if (m_ends.size() <= at)
        m_ends.resize(at + 1, -1);
    if (m_ends[at] < 0)
        m_ends[at] = endOf(day);
    return m_ends[at];
}

Summary Collector::finish() {
    Summary s;
    s.empty = m_counts.empty();
    s.today = m_today;
    s.todayCards = m_todayCards;
    s.todayRemembered = m_todayRemembered;
    s.todayAnswerMs = m_answerMs;
    const auto countOf = [&](qint64 day) {
        const auto it = m_counts.find(day);
        return it == m_counts.end() ? DayCount{day, 0, 0} : it->second;
    };
    // The streak counts back from today, or from yesterday if today has no reviews. Reviews
    // yesterday and the day before, but none today, give a streak of 2.
    qint64 day = countOf(m_today).total() > 0 ? m_today : m_today - 1;
    while (countOf(day).total() > 0) {
        ++s.streak;
        --day;
    }
    // With no reviews at all, Everything covers today alone.
    const qint64 start = periodStart(m_period, m_today, s.empty ? m_today : m_firstDay);
    for (qint64 d = start; d <= m_today; ++d) {
        s.days.push_back(countOf(d));
        const size_t at = size_t(m_today - d);
        // Days that no word's replay reached read as zero.
        s.known.push_back({d, at < m_atLeast90.size() ? m_atLeast90[at] : 0,
                           at < m_expected.size() ? m_expected[at] : 0});
    }
    // The calendar covers 371 days ending today, whatever period was chosen.
    for (qint64 d = m_today - kCalendarDays + 1; d <= m_today; ++d)
        s.calendar.push_back(countOf(d));
    s.forecast = m_forecast;
    s.holds = m_holds;
    // Deck keys never passed to addWord with reviews count as New: ten keys and seven seen give 3.
    s.holds[New] = int(m_deckKeys.size()) - m_deckSeen;
    s.calibration = m_calibration;
    s.fitTargets = m_fit ? m_fit->targets : 0;
    s.fitAt = m_fit ? m_fit->at : 0;
    return s;
}

} // namespace stats
