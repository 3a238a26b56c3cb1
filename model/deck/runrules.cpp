/*
 * Formats the countdown text and times how long a card waits for its grade. AnswerClock keeps the
 * moment the card appeared and the moment a pause began. resume moves the start forward by the
 * paused span, so elapsed never counts it. Zero in either field means unset, so times must be
 * positive.
 */
#include "model/deck/runrules.h"

#include <algorithm>

namespace {

QString twoDigits(qint32 v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

QString FormatCountdown(qint32 seconds) {
    // 3725 seconds gives 01:02:05; 125 gives 02:05.
    const qint32 h = seconds / 3600;
    const qint32 m = (seconds % 3600) / 60;
    const qint32 s = seconds % 60;
    QString text;
    if (h > 0)
        text = twoDigits(h) + u':';
    return text + twoDigits(m) + u':' + twoDigits(s);
}

void AnswerClock::start(qint64 now, bool paused) {
    m_shownAt = now;
    m_pausedAt = paused ? now : 0;
}

void AnswerClock::pause(qint64 now) {
    if (m_shownAt > 0 && m_pausedAt == 0)
        m_pausedAt = now;
}

void AnswerClock::resume(qint64 now) {
    if (m_pausedAt > 0)
        m_shownAt += std::max<qint64>(0, now - m_pausedAt);
    m_pausedAt = 0;
}

std::optional<qint64> AnswerClock::elapsed(qint64 now) const {
    const qint64 end = m_pausedAt > 0 ? m_pausedAt : now;
    if (m_shownAt <= 0 || end < m_shownAt)
        return std::nullopt;
    return end - m_shownAt;
}
