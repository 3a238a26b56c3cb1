// Replays review sequences through the memory model, for the comparison with the reference
// implementation: each input line is "days grade days grade ..." (days since the review before,
// 0 for the first), each output line the final "stability difficulty".
#include "model/memory/fsrs.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

int main() {
    const fsrs::Model model;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        fsrs::State state;
        long long days = 0;
        int grade = 0;
        while (in >> days >> grade)
            state = model.next(state, days, fsrs::Grade(grade));
        std::printf("%.12g %.12g\n", state.stability, state.difficulty);
    }
    return 0;
}
