#pragma once

#include <algorithm>
#include <array>
#include <cmath>

// The FSRS-6 step as templates over the number type: double for scheduling (fsrs::Model), and
// Dual (a value with its partial derivatives by the 21 weights, forward mode) for fitting the
// weights to a learner's reviews. One formula serves both, so the fit learns exactly the model
// the order schedules with.
namespace fsrs {

constexpr int kWeightCount = 21;
constexpr double kMinStability = 0.001;
constexpr double kMaxStability = 36500;

// A number with its derivatives by the weights.
struct Dual {
    double v = 0;
    std::array<double, kWeightCount> d{};

    Dual() = default;
    Dual(double value) : v(value) {} // a constant: no derivative
    // Weight i itself.
    static Dual weight(int i, double value) {
        Dual x(value);
        x.d[size_t(i)] = 1;
        return x;
    }

    friend Dual operator+(Dual a, const Dual& b) {
        a.v += b.v;
        for (int i = 0; i < kWeightCount; ++i)
            a.d[size_t(i)] += b.d[size_t(i)];
        return a;
    }
    friend Dual operator-(Dual a, const Dual& b) {
        a.v -= b.v;
        for (int i = 0; i < kWeightCount; ++i)
            a.d[size_t(i)] -= b.d[size_t(i)];
        return a;
    }
    friend Dual operator-(Dual a) {
        a.v = -a.v;
        for (double& x : a.d)
            x = -x;
        return a;
    }
    friend Dual operator*(const Dual& a, const Dual& b) {
        Dual r(a.v * b.v);
        for (int i = 0; i < kWeightCount; ++i)
            r.d[size_t(i)] = a.d[size_t(i)] * b.v + a.v * b.d[size_t(i)];
        return r;
    }
    friend Dual operator/(const Dual& a, const Dual& b) {
        Dual r(a.v / b.v);
        const double b2 = b.v * b.v;
        for (int i = 0; i < kWeightCount; ++i)
            r.d[size_t(i)] = (a.d[size_t(i)] * b.v - a.v * b.d[size_t(i)]) / b2;
        return r;
    }
    // f(a) with f'(a) given: the chain rule.
    Dual apply(double value, double slope) const {
        Dual r(value);
        for (int i = 0; i < kWeightCount; ++i)
            r.d[size_t(i)] = d[size_t(i)] * slope;
        return r;
    }
    friend bool operator<(const Dual& a, const Dual& b) { return a.v < b.v; }
    friend bool operator>(const Dual& a, const Dual& b) { return a.v > b.v; }
};

inline double valueOf(double x) {
    return x;
}
inline double valueOf(const Dual& x) {
    return x.v;
}

// The functions the step uses, for both number types (found unqualified inside this namespace).
inline double exp(double x) {
    return std::exp(x);
}
inline double log(double x) {
    return std::log(x);
}
inline double pow(double a, double b) {
    return std::pow(a, b);
}
inline Dual exp(const Dual& a) {
    const double e = std::exp(a.v);
    return a.apply(e, e);
}
inline Dual log(const Dual& a) {
    return a.apply(std::log(a.v), 1 / a.v);
}
// a^b for a > 0, either or both carrying derivatives.
inline Dual pow(const Dual& a, const Dual& b) {
    return exp(b * log(a));
}
inline Dual pow(const Dual& a, double b) {
    const double p = std::pow(a.v, b);
    return a.apply(p, b * std::pow(a.v, b - 1));
}
inline Dual pow(double a, const Dual& b) {
    return exp(b * std::log(a));
}

// Bounds and choices by value: at a bound the derivative is the bound's (none).
template <typename T> T clampTo(const T& x, double low, double high) {
    if (valueOf(x) < low)
        return T(low);
    if (valueOf(x) > high)
        return T(high);
    return x;
}
template <typename T> T largerOf(const T& a, const T& b) {
    return valueOf(a) < valueOf(b) ? b : a;
}
template <typename T> T smallerOf(const T& a, const T& b) {
    return valueOf(b) < valueOf(a) ? b : a;
}

// The reference implementation rounds every intermediate value to 8 decimals; scheduling does
// too, so that both agree to the last digit the model means. The fit does not: rounding has no
// slope.
inline double round8(double x) {
    return std::round(x * 1e8) / 1e8;
}
inline Dual round8(const Dual& x) {
    return x;
}

template <typename T> using WeightsOf = std::array<T, kWeightCount>;

template <typename T> struct StateOf {
    T stability = T(0);
    T difficulty = T(0);
};

// The model's curve: decay -w20, and the factor that makes recall 90% after `stability` days.
template <typename T> struct Curve {
    T decay;
    T factor;
    explicit Curve(const WeightsOf<T>& w)
        : decay(-w[20]), factor(round8(exp(log(T(0.9)) / decay) - T(1))) {}
    // Predicted recall after elapsedDays with this stability.
    T recall(double elapsedDays, const T& stability) const {
        return round8(pow(T(1) + factor * T(std::max(0.0, elapsedDays)) / stability, decay));
    }
};

template <typename T> T initialDifficulty(const WeightsOf<T>& w, int grade) {
    return round8(w[4] - exp(T(double(grade - 1)) * w[5]) + T(1));
}

template <typename T> T nextDifficulty(const WeightsOf<T>& w, const T& d, int grade) {
    const T delta = -w[6] * T(double(grade - 3));
    const T damped = d + round8(delta * (T(10) - d) / T(9));
    // Mean reversion towards the difficulty of a first "Easy".
    const T reverted = round8(w[7] * initialDifficulty(w, 4) + (T(1) - w[7]) * damped);
    return clampTo(reverted, 1.0, 10.0);
}

// The state after a grade (1 Again .. 4 Easy) elapsedDays whole days after the last one (0: the
// same day, by the short-term rule); from a new state (stability 0), the first grade's state.
template <typename T>
StateOf<T> nextState(const WeightsOf<T>& w, const Curve<T>& curve, const StateOf<T>& state,
                     long long elapsedDays, int grade) {
    if (valueOf(state.stability) <= 0)
        return {largerOf(w[size_t(grade - 1)], T(0.1)),
                clampTo(initialDifficulty(w, grade), 1.0, 10.0)};
    const T s = largerOf(state.stability, T(kMinStability));
    const T d = clampTo(state.difficulty, 1.0, 10.0);
    const long long t = std::max(elapsedDays, 0LL);
    const T g = T(double(grade));
    T next;
    if (t == 0) {
        // A second look the same day.
        T increase = pow(s, -w[19]) * exp(w[17] * (g - T(3) + w[18]));
        if (grade >= 2)
            increase = largerOf(increase, T(1));
        next = round8(clampTo(s * increase, kMinStability, kMaxStability));
    } else {
        const T r = curve.recall(double(t), s);
        if (grade == 1) {
            const T forgotten = round8(clampTo(
                w[11] * pow(d, -w[12]) * (pow(s + T(1), w[13]) - T(1)) * exp((T(1) - r) * w[14]),
                kMinStability, kMaxStability));
            const T floor = round8(s / exp(w[17] * w[18]));
            next = smallerOf(largerOf(floor, T(kMinStability)), forgotten);
        } else {
            const T hard = grade == 2 ? w[15] : T(1);
            const T easy = grade == 4 ? w[16] : T(1);
            next = round8(clampTo(s * (T(1) + exp(w[8]) * (T(11) - d) * pow(s, -w[9]) *
                                                  (exp((T(1) - r) * w[10]) - T(1)) * hard * easy),
                                  kMinStability, kMaxStability));
        }
    }
    return {next, nextDifficulty(w, d, grade)};
}

} // namespace fsrs
