/*
 * Turns the FSRS weights into the model's operations: recall after a number of days, days until a
 * target recall, and the state after a grading. It also maps moments to model days, which turn at
 * 4:00 local time. Model copies its weights and builds its curve from them once. defaultModel and
 * defaultWeights are function-local statics, built on first use.
 */
#include "model/memory/fsrs.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace fsrs {

const Weights& defaultWeights() {
    static const Weights w = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                              0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                              1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    return w;
}

Model::Model(const Weights& w) : m_w(w), m_curve(w) {}

const Model& defaultModel() {
    static const Model model;
    return model;
}

double Model::retrievability(double elapsedDays, double stability) const {
    // A never-graded word (stability 0) is given a predicted recall of 0 rather than being passed
    // to the curve.
    if (stability <= 0)
        return 0;
    return m_curve.recall(elapsedDays, stability);
}

double Model::daysUntil(double retention, double stability) const {
    // A closed form in the curve's own factor and decay, so it agrees with m_curve, and it grows
    // linearly with stability.
    return stability / m_curve.factor * (std::pow(retention, 1 / m_curve.decay) - 1);
}

State Model::next(const State& state, qint64 elapsedDays, Grade grade) const {
    const StateOf<double> after =
        nextState(m_w, m_curve, {state.stability, state.difficulty}, elapsedDays, int(grade));
    return {after.stability, after.difficulty};
}

qint64 dayOf(qint64 msSinceEpoch) {
    // The local offset is asked once per hour of UTC time: replaying a long history needs it for
    // every review.
    constexpr qint64 kHour = 3600 * 1000;
    // Floor division, so negative times round down: -1 ms falls in hour -1, not hour 0.
    const qint64 hour =
        msSinceEpoch >= 0 ? msSinceEpoch / kHour : (msSinceEpoch - kHour + 1) / kHour;
    static std::mutex lock;
    static std::unordered_map<qint64, int> offsets; // UTC hour -> local offset in seconds
    int offset = 0;
    {
        const std::lock_guard guard(lock);
        const auto it = offsets.find(hour);
        if (it != offsets.end()) {
            offset = it->second;
        } else {
            // The cache is emptied once it passes a million hours, so its memory stays bounded.
            if (offsets.size() > 1'000'000)
                offsets.clear();
            // The offset at the start of the UTC hour is used for the whole hour.
            offset = QDateTime::fromMSecsSinceEpoch(hour * kHour, QTimeZone::systemTimeZone())
                         .offsetFromUtc();
            offsets.emplace(hour, offset);
        }
    }
    constexpr qint64 kDay = 24 * kHour;
    // Moving back 4 hours makes the day turn at 4:00. For example, 03:30 local becomes 23:30 of
    // the day before and counts as that day.
    const qint64 local = msSinceEpoch + qint64(offset) * 1000 - 4 * kHour;
    return local >= 0 ? local / kDay : (local - kDay + 1) / kDay;
}

} // namespace fsrs
