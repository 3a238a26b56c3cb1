#pragma once

#include <QString>
#include <optional>

// The countdown text: [hh:]mm:ss, each part with two digits, hours only when there are any.
QString FormatCountdown(qint32 seconds);

// How long the card on show has waited for its grade: from the card coming up to now, leaving out
// the time the run was paused (the options or the statistics open over the card).
class AnswerClock {
public:
    // A new card comes up (the run may be paused as it does).
    void start(qint64 now, bool paused);
    void pause(qint64 now);
    void resume(qint64 now);
    // None before the first card, or when the clock went back.
    std::optional<qint64> elapsed(qint64 now) const;

private:
    qint64 m_shownAt = 0;
    qint64 m_pausedAt = 0; // while paused: since when
};
