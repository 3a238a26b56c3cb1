#include "model/memory/fsrs.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace fsrs {

namespace {

constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

// The reference implementation rounds every intermediate value to 8 decimals; so does this one,
// so that both agree to the last digit the model means.
double round8(double x) {
    return std::round(x * 1e8) / 1e8;
}

} // namespace

const Weights& defaultWeights() {
    static const Weights w = {0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194,
                              0.001,  1.8722, 0.1666, 0.796,  1.4835, 0.0614, 0.2629,
                              1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};
    return w;
}

Model::Model(const Weights& w) : m_w(w) {
    m_decay = -m_w[20];
    m_factor = round8(std::exp(std::log(0.9) / m_decay) - 1);
}

double Model::retrievability(double elapsedDays, double stability) const {
    if (stability <= 0)
        return 0;
    return round8(std::pow(1 + m_factor * std::max(0.0, elapsedDays) / stability, m_decay));
}

double Model::daysUntil(double retention, double stability) const {
    return stability / m_factor * (std::pow(retention, 1 / m_decay) - 1);
}

double Model::initialDifficulty(int grade) const {
    return round8(m_w[4] - std::exp((grade - 1) * m_w[5]) + 1);
}

double Model::nextDifficulty(double d, int grade) const {
    const double delta = -m_w[6] * (grade - 3);
    const double damped = d + round8(delta * (10 - d) / 9);
    // Mean reversion towards the difficulty of a first "Easy".
    const double reverted = round8(m_w[7] * initialDifficulty(Easy) + (1 - m_w[7]) * damped);
    return std::clamp(reverted, 1.0, 10.0);
}

State Model::next(const State& state, qint64 elapsedDays, Grade grade) const {
    const int g = int(grade);
    if (state.isNew())
        return {std::max(m_w[size_t(g - 1)], 0.1), std::clamp(initialDifficulty(g), 1.0, 10.0)};
    const double s = std::max(state.stability, kMinStability);
    const double d = std::clamp(state.difficulty, 1.0, 10.0);
    const qint64 t = std::max<qint64>(elapsedDays, 0);
    double next = 0;
    if (t == 0) {
        // A second look the same day.
        double increase = std::pow(s, -m_w[19]) * std::exp(m_w[17] * (g - 3 + m_w[18]));
        if (g >= Hard)
            increase = std::max(increase, 1.0);
        next = round8(std::clamp(s * increase, kMinStability, kMaxStability));
    } else {
        const double r = retrievability(double(t), s);
        if (g == Again) {
            const double forgotten =
                round8(std::clamp(m_w[11] * std::pow(d, -m_w[12]) * (std::pow(s + 1, m_w[13]) - 1) *
                                      std::exp((1 - r) * m_w[14]),
                                  kMinStability, kMaxStability));
            const double floor = round8(s / std::exp(m_w[17] * m_w[18]));
            next = std::min(std::max(floor, kMinStability), forgotten);
        } else {
            const double hard = g == Hard ? m_w[15] : 1;
            const double easy = g == Easy ? m_w[16] : 1;
            next = round8(std::clamp(s * (1 + std::exp(m_w[8]) * (11 - d) * std::pow(s, -m_w[9]) *
                                                  (std::exp((1 - r) * m_w[10]) - 1) * hard * easy),
                                     kMinStability, kMaxStability));
        }
    }
    return {next, nextDifficulty(d, g)};
}

qint64 dayOf(qint64 msSinceEpoch) {
    // The local offset is asked once per hour of UTC time: replaying a long history needs it for
    // every review.
    constexpr qint64 kHour = 3600 * 1000;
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
            if (offsets.size() > 1'000'000)
                offsets.clear();
            offset = QDateTime::fromMSecsSinceEpoch(hour * kHour, QTimeZone::systemTimeZone())
                         .offsetFromUtc();
            offsets.emplace(hour, offset);
        }
    }
    constexpr qint64 kDay = 24 * kHour;
    const qint64 local = msSinceEpoch + qint64(offset) * 1000 - 4 * kHour;
    return local >= 0 ? local / kDay : (local - kDay + 1) / kDay;
}

} // namespace fsrs
