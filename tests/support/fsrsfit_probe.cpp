// Simulated learners and the fit of their weights, for the comparison with the reference
// optimizer.
//   fsrsfit_probe simulate WORDS SEED   prints a learner's words, one a line: "day grade day grade
//                                       ..." (days counted from the learner's first; grade 1 or 3)
//   fsrsfit_probe fit DAY               reads such words and prints, comma-separated, the weights
//                                       fitted to their reviews before DAY
//   fsrsfit_probe evaluate DAY W        reads such words and prints the log-loss and RMSE(bins) of
//                                       the weights W (comma-separated) on the reviews from DAY on
#include "model/memory/fsrs.h"
#include "model/memory/fsrsfit.h"

#include <QRandomGenerator>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A learner of weights of their own (the defaults moved by up to 40% either way, within the
// bounds), twenty new words a day, each reviewed when their own memory gives it 80% to 95%, a
// miss looked at again the same day.
int simulate(int words, quint32 seed) {
    QRandomGenerator random(seed);
    fsrs::Weights truth = fsrs::defaultWeights();
    for (double& w : truth)
        w *= 0.6 + 0.8 * random.generateDouble();
    fsrs::clampWeights(truth);
    const fsrs::Model model(truth);
    for (int k = 0; k < words; ++k) {
        long long day = k / 20;
        int grade = random.bounded(10) < 7 ? 3 : 1;
        std::printf("%lld %d", day, grade);
        fsrs::State state = model.next({}, 0, fsrs::Grade(grade));
        for (int r = 0; r < 10; ++r) {
            const double retention = 0.8 + 0.15 * random.generateDouble();
            const long long interval =
                std::max(1LL, qRound64(model.daysUntil(retention, state.stability)));
            day += interval;
            grade =
                random.generateDouble() < model.retrievability(double(interval), state.stability)
                    ? 3
                    : 1;
            std::printf(" %lld %d", day, grade);
            state = model.next(state, interval, fsrs::Grade(grade));
            if (grade == 1) {
                std::printf(" %lld 3", day);
                state = model.next(state, 0, fsrs::Good);
            }
        }
        std::printf("\n");
    }
    return 0;
}

// The words read, each review's order its day and then its place in the file; up to cutDay.
std::vector<fsrs::WordReviews> readWords(long long cutDay) {
    std::vector<fsrs::WordReviews> words;
    std::string line;
    long long order = 0;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        fsrs::WordReviews word;
        long long day = 0, last = 0;
        int grade = 0;
        while (in >> day >> grade && day < cutDay) {
            word.push_back({word.empty() ? 0 : day - last, grade, day * 1000000 + order++});
            last = day;
        }
        if (!word.empty())
            words.push_back(word);
    }
    return words;
}

int evaluate(long long fromDay, const std::string& weights) {
    fsrs::Weights w{};
    std::istringstream in(weights);
    for (double& x : w) {
        in >> x;
        in.ignore(1);
    }
    const fsrs::Evaluation e =
        fsrs::evaluate(w, readWords(std::numeric_limits<long long>::max()), fromDay * 1000000);
    std::printf("%.6f %.6f\n", e.logLoss, e.rmseBins);
    return 0;
}

int fit(long long cutDay) {
    const fsrs::Fit result = fsrs::fitWeights(readWords(cutDay));
    for (size_t i = 0; i < result.weights.size(); ++i)
        std::printf("%s%.6f", i ? "," : "", result.weights[i]);
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "simulate" && argc == 4)
        return simulate(std::atoi(argv[2]), quint32(std::atoi(argv[3])));
    if (mode == "fit" && argc == 3)
        return fit(std::atoll(argv[2]));
    if (mode == "evaluate" && argc == 4)
        return evaluate(std::atoll(argv[2]), argv[3]);
    std::fputs("usage: fsrsfit_probe simulate WORDS SEED | fit DAY | evaluate DAY W\n", stderr);
    return 2;
}
