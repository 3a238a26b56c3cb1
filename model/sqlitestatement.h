#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sqlite3.h>

namespace sqlite {

// A prepared statement that finalizes itself: the history's and the package reader's one way to
// SQLite.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
        m_prepared = m_rc == SQLITE_OK && m_stmt;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_prepared; }
    int rc() const { return m_rc; }
    Statement& bind(int i, const QString& text) {
        if (!m_prepared)
            return *this;
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, qint64 value) {
        if (m_prepared)
            sqlite3_bind_int64(m_stmt, i, value);
        return *this;
    }
    // Text that stays as it is until the statement is stepped (no copy).
    Statement& bindStatic(int i, const QByteArray& utf8) {
        if (m_prepared)
            sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
        return *this;
    }
    Statement& bindDouble(int i, double value) {
        if (m_prepared)
            sqlite3_bind_double(m_stmt, i, value);
        return *this;
    }
    Statement& bindNull(int i) {
        if (m_prepared)
            sqlite3_bind_null(m_stmt, i);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_rc = ok() ? sqlite3_step(m_stmt) : m_rc; }
    // A row; false at the end or on an error (done() tells which).
    bool next() { return ok() && step() == SQLITE_ROW; }
    bool done() const { return m_prepared && m_rc == SQLITE_DONE; }
    void reset() {
        if (!m_prepared)
            return;
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    QString text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, column));
    }
    // The column's text as it is stored (UTF-8), valid until the next step.
    QByteArrayView bytes(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(p, p ? sqlite3_column_bytes(m_stmt, column) : 0);
    }
    qint64 integer(int column) const { return sqlite3_column_int64(m_stmt, column); }
    double real(int column) const { return sqlite3_column_double(m_stmt, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
    bool m_prepared = false;
};

} // namespace sqlite
