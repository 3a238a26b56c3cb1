#pragma once

#include "model/memory/fsrsstep.h"

#include <QtGlobal>
#include <array>

// The memory model: FSRS-6 with binary grading. A word's memory is its stability (days until its
// predicted recall falls to 90%) and difficulty (1 to 10); a grading moves them by the time since
// the last one, counted in whole days. Pure arithmetic over plain values.
namespace fsrs {

// "Не вспомнил" is Again, "Вспомнил" is Good; Hard and Easy exist in the model but not here.
enum Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

using Weights = std::array<double, 21>;
// The model's published default weights.
const Weights& defaultWeights();
class Model;
// The model with the default weights.
const Model& defaultModel();

struct State {
    double stability = 0; // days; 0 for a word never graded
    double difficulty = 0;
    bool isNew() const { return stability <= 0; }
    friend bool operator==(const State&, const State&) = default;
};

class Model {
public:
    explicit Model(const Weights& w = defaultWeights());

    // The state after a grading elapsedDays whole days after the last one (0: the same day, by
    // the short-term rule); from a new state, the first grading's state.
    State next(const State& state, qint64 elapsedDays, Grade grade) const;
    // Predicted recall after elapsedDays (any fraction) with the given stability.
    double retrievability(double elapsedDays, double stability) const;
    // Days until predicted recall falls to retention (0 < retention < 1).
    double daysUntil(double retention, double stability) const;

    const Weights& weights() const { return m_w; }

private:
    Weights m_w;
    Curve<double> m_curve;
};

// The day of a moment for the model: days turn at 4:00 local time, so late-night reviews count
// with the evening before. ms since 1970-01-01 UTC; the result counts local days.
qint64 dayOf(qint64 msSinceEpoch);

} // namespace fsrs
