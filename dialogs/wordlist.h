#pragma once

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <limits>
#include <vector>

class Study;

// The deck's words as the word list shows them: the deck's three fields, then what the counts and
// the history tell ("Попыток", "Ошибок", "Память", "Повтор"); the first column's check box
// switches a word on or off (kept here until the options are accepted). A row is a word of the
// deck, in the deck's order; the tooltip of a row is the word's last ten reviews.
class WordListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { KanjiCol, KanaCol, TranslationCol, AttemptsCol, MissesCol, MemoryCol, DueCol };
    static constexpr int kColumns = DueCol + 1;

    // What the rows sort by, per word.
    struct RowKeys {
        qint32 attempts = 0;
        qint32 misses = 0;
        double recall = -1;                              // -1: no memory, before 0%
        qint64 due = std::numeric_limits<qint64>::min(); // when recall falls below 90%
        qint64 dueDay = 0;                               // its day, as the model counts days
        bool isNew = false;                              // never graded: "новое"
        bool ready = false;
    };

    explicit WordListModel(const Study& study, QObject* parent = nullptr);

    // The deck's words read again, with the checks from their flags, at the moment now (ms since
    // 1970; the memory and due columns are worked out for it).
    void reload(qint64 now);
    // A word's keys, worked out when first asked for.
    const RowKeys& rowKeys(int word) const;
    bool checked(int word) const;
    // The last ten reviews of a word, a line each; empty without any.
    QString reviewsTip(int word) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Study& m_study;
    int m_words = 0;
    std::vector<bool> m_checked;
    mutable std::vector<RowKeys> m_keys;
    qint64 m_now = 0;   // the list's moment, for every row alike
    qint64 m_shift = 0; // today's offset from UTC less the day's 4:00 turn
};

// The word list as shown: only the words whose kanji, kana or translation hold the search text,
// sorted by a column (the first by the deck's order; kana and translation as the language
// sorts them; the figures by their values).
class WordListFilter : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit WordListFilter(WordListModel& words, QObject* parent = nullptr);
    void setSearch(const QString& text);
    // The deck's word of a shown row, or -1.
    int wordAt(int row) const;
    // The shown row of a word, or -1 when the search hides it.
    int rowOf(int word) const;
    // Whether word a is shown before word b in the order chosen (whether or not either is shown).
    bool before(int a, int b) const;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool less(int column, int a, int b) const;

    WordListModel& m_words;
    QString m_search;
};
