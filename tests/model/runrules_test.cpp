/*
 * Tests the countdown text and the answer clock with table-driven cases. Each clock case replays
 * its start, pause and resume steps on a fresh AnswerClock, then asks for the elapsed time at the
 * grading moment, which must leave paused spans out.
 */
#include "model/deck/runrules.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

TEST(FormatCountdown, HoursOnlyWhenThereAreAny) {
    // Hours appear only from 3600 seconds: 3599 gives 59:59, 3600 gives 01:00:00, and 359999 is 99
    // hours, 59 minutes and 59 seconds.
    const std::pair<qint32, const char*> cases[] = {
        {0, "00:00"},       {59, "00:59"},       {60, "01:00"},       {3599, "59:59"},
        {3600, "01:00:00"}, {35999, "09:59:59"}, {36000, "10:00:00"}, {359999, "99:59:59"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FormatCountdown(seconds), QString::fromLatin1(text)) << seconds;
}

// The answer time leaves out pauses, however they fall around the card.
TEST(AnswerClock, LeavesOutThePauses) {
    struct Step {
        char what; // s(tart), S(tart while paused), p(ause), r(esume)
        qint64 at;
    };
    // Worked example, two pauses: 10000 - 1000 = 9000 ms, less the two paused spans of 3000 each,
    // leaves 3000. No answer time comes back when nothing started, or when grading falls before
    // the start.
    const struct {
        const char* name;
        std::vector<Step> steps;
        qint64 gradedAt;
        std::optional<qint64> elapsed;
    } cases[] = {
        {"no card yet", {}, 5000, std::nullopt},
        {"no pause", {{'s', 1000}}, 4500, 3500},
        {"options open over the card", {{'s', 1000}, {'p', 3000}, {'r', 239000}}, 240500, 3500},
        {"two pauses",
         {{'s', 1000}, {'p', 2000}, {'r', 5000}, {'p', 6000}, {'r', 9000}},
         10000,
         3000},
        {"a pause before the card", {{'p', 500}, {'r', 900}, {'s', 1000}}, 2000, 1000},
        {"the card came up paused", {{'S', 1000}, {'r', 61000}}, 62000, 1000},
        {"asked while paused", {{'s', 1000}, {'p', 3000}}, 90000, 2000},
        {"the clock went back", {{'s', 5000}}, 4000, std::nullopt},
    };
    for (const auto& c : cases) {
        AnswerClock clock;
        for (const Step& step : c.steps) {
            if (step.what == 's' || step.what == 'S')
                clock.start(step.at, step.what == 'S');
            else if (step.what == 'p')
                clock.pause(step.at);
            else
                clock.resume(step.at);
        }
        EXPECT_EQ(clock.elapsed(c.gradedAt), c.elapsed) << c.name;
    }
}
