#pragma once

// Large review histories for the benchmarks, written as another tool would write them (one
// transaction through the documented table), so that the program's next opening replays them.
#include "model/memory/history.h"

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <sqlite3.h>

namespace benchhistory {

inline QString kanjiOf(int i) {
    return QStringLiteral("漢字%1").arg(i);
}
inline QString kanaOf(int i) {
    return QStringLiteral("かな%1").arg(i);
}

// reviews reviews of words random words (kanjiOf/kanaOf), the n-th at start + n * step ms, 80%
// remembered, with an answer time when answerTimes; into path, made as a history first. False
// when the history could not be made.
inline bool write(const QString& path, int words, int reviews, qint64 start, qint64 step,
                  bool answerTimes, quint32 seed) {
    {
        ReviewHistory h;
        if (!h.open(path))
            return false;
    }
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO reviews(id, at, kanji, kana, remembered, answer_ms) "
                       "VALUES(?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    QRandomGenerator random(seed);
    for (int n = 0; n < reviews; ++n) {
        const int word = int(random.bounded(words));
        const QByteArray id = ReviewHistory::newId().toLatin1();
        const QByteArray kanji = kanjiOf(word).toUtf8(), kana = kanaOf(word).toUtf8();
        sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, start + qint64(n) * step);
        sqlite3_bind_text(insert, 3, kanji.constData(), int(kanji.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, kana.constData(), int(kana.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 5, random.bounded(10) < 8 ? 1 : 0);
        if (answerTimes)
            sqlite3_bind_int(insert, 6, 1000 + int(random.bounded(8000)));
        else
            sqlite3_bind_null(insert, 6);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return true;
}

} // namespace benchhistory
