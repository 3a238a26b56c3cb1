/*
 * Backs the word list's table. WordListModel exposes each deck word as a row: the three text
 * fields, the check box copied from the word's Active flag, and memory figures worked out lazily
 * into a per-word cache. WordListFilter sits on top to hide rows by search text and to order them.
 * reload must run before the list is drawn, since it sizes the checks and the cache and fixes the
 * moment every row's figures are computed for. Sorting and drawing both go through rowKeys, so a
 * word's figures are computed at most once per reload.
 */
#include "dialogs/wordlist.h"

#include "model/memory/fsrs.h"
#include "model/memory/stats.h"
#include "model/study.h"

#include <QDateTime>

namespace {

constexpr qint64 kDayMs = 24LL * 3600 * 1000;

// Callers keep column within 0..kColumns-1; the array is indexed without a check.
const QString& headerText(int column) {
    static const QString headers[] = {QStringLiteral("Кандзи"),  QStringLiteral("Кана"),
                                      QStringLiteral("Перевод"), QStringLiteral("Попыток"),
                                      QStringLiteral("Ошибок"),  QStringLiteral("Память"),
                                      QStringLiteral("Повтор")};
    return headers[column];
}

} // namespace

WordListModel::WordListModel(const Study& study, QObject* parent)
    : QAbstractTableModel(parent), m_study(study) {}

void WordListModel::reload(qint64 now) {
    beginResetModel();
    const TrainerModel& m = m_study.model();
    // A negative word count is read as an empty deck, so the vectors below are never given a
    // negative size.
    m_words = std::max<qint32>(m.WordCount, 0);
    // The checks are a copy, so toggling one changes only this model and never the word itself.
    m_checked.assign(size_t(m_words), true);
    for (int i = 0; i < m_words; ++i)
        m_checked[size_t(i)] = m.Dict.Words[size_t(i)].Active;
    // The memory columns are worked out per word when first drawn or sorted by.
    m_keys.assign(size_t(m_words), RowKeys());
    m_now = now;
    // The day shift is the offset from UTC minus the 4:00 turn. For UTC+3, 10,800,000 − 14,400,000
    // = −3,600,000 ms, so a due time at 03:30 local counts as the day before.
    m_shift = qint64(QDateTime::fromMSecsSinceEpoch(now).offsetFromUtc()) * 1000 - 4 * 3600 * 1000;
    endResetModel();
}

const WordListModel::RowKeys& WordListModel::rowKeys(int word) const {
    // An out-of-range word gets default keys: no memory (recall −1), the earliest possible due,
    // and not new.
    static const RowKeys none;
    if (word < 0 || word >= m_words)
        return none;
    // The cache is mutable, so a const caller such as sorting or drawing can fill it on first use.
    RowKeys& keys = m_keys[size_t(word)];
    if (keys.ready)
        return keys;
    keys.ready = true;
    const TDictRec& w = m_study.model().Dict.Words[size_t(word)];
    keys.attempts = w.Attempts;
    keys.misses = w.Misses;
    const QHash<QString, WordMemory>& memories = m_study.memories();
    const auto memory = memories.constFind(wordKey(w.Kanji, w.Kana));
    if (memory == memories.cend()) {
        // Never graded; a word with counts but no history has no figures.
        keys.isNew = w.Attempts == 0 || m_study.history();
        return keys;
    }
    // A single default model is built on first use and shared by every row.
    static const fsrs::Model model;
    keys.recall = model.retrievability(double(m_now - memory->lastAt) / double(kDayMs),
                                       memory->state.stability);
    // The due moment is the last review plus the stability taken as days; a stability of 2.5 adds
    // 216,000,000 ms.
    keys.due = memory->lastAt + qint64(memory->state.stability * double(kDayMs));
    // The model's day (it turns at 4:00) by today's offset from UTC: a daylight saving change
    // between now and then moves the turn by an hour at most.
    const qint64 local = keys.due + m_shift;
    // This is floor division, so a moment just before 1970 falls on day −1 rather than day 0. For
    // example, local −1 gives (−1 − 86,400,000 + 1) / 86,400,000 = −1.
    keys.dueDay = local >= 0 ? local / kDayMs : (local - kDayMs + 1) / kDayMs;
    return keys;
}

bool WordListModel::checked(int word) const {
    return word >= 0 && word < m_words && m_checked[size_t(word)];
}

QString WordListModel::reviewsTip(int word) const {
    if (word < 0 || word >= m_words)
        return {};
    const std::vector<Review> reviews = m_study.reviewsOf(m_study.model().Dict.Words[size_t(word)]);
    QStringList lines;
    // Only the last ten are listed. With 25 reviews, i runs from 15 to 24, oldest first.
    for (size_t i = reviews.size() > 10 ? reviews.size() - 10 : 0; i < reviews.size(); ++i)
        lines << QStringLiteral("%1  %2").arg(
            QDateTime::fromMSecsSinceEpoch(reviews[i].at)
                .toString(QStringLiteral("dd.MM.yyyy HH:mm")),
            reviews[i].remembered ? QStringLiteral("Вспомнил") : QStringLiteral("Не вспомнил"));
    return lines.join(u'\n');
}

int WordListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_words;
}

int WordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant WordListModel::data(const QModelIndex& index, int role) const {
    const int word = index.row();
    // Every role other than the check state reads the word by this row, so rows past the deck's
    // count return nothing.
    if (!index.isValid() || word >= m_words)
        return {};
    if (role == Qt::CheckStateRole)
        return index.column() == KanjiCol
                   ? QVariant(m_checked[size_t(word)] ? Qt::Checked : Qt::Unchecked)
                   : QVariant();
    if (role == Qt::ToolTipRole) {
        const QString tip = reviewsTip(word);
        // An empty tip becomes a null variant, so a word with no reviews shows no tooltip at all.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == KanjiCol ? QVariant() : QVariant(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    const TDictRec& w = m_study.model().Dict.Words[size_t(word)];
    switch (index.column()) {
    case KanjiCol:
        return w.Kanji;
    case KanaCol:
        return w.Kana;
    case TranslationCol:
        return w.Translation;
    default:
        break;
    }
    // The figures are written when they are drawn: a list of many words makes no texts it does
    // not show.
    const RowKeys& k = rowKeys(word);
    switch (index.column()) {
    case AttemptsCol:
        return QString::number(k.attempts);
    case MissesCol:
        return QString::number(k.misses);
    case MemoryCol:
        if (k.recall >= 0)
            return QString(QString::number(qRound(k.recall * 100)) + u'%');
        return k.isNew ? QStringLiteral("новое") : QString();
    case DueCol:
        // The due date is shown only for a word that has a memory, and uses the model's day rather
        // than the raw due moment.
        return k.recall >= 0 ? stats::dateOf(k.dueDay).toString(QStringLiteral("dd.MM.yyyy"))
                             : QString();
    default:
        return {};
    }
}

bool WordListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= m_words || index.column() != KanjiCol ||
        role != Qt::CheckStateRole)
        return false;
    // Only the in-memory check changes; the header says it is kept until the options are accepted.
    m_checked[size_t(index.row())] = value.value<Qt::CheckState>() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant WordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::TextAlignmentRole && section != KanjiCol)
        return QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags WordListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() == KanjiCol)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

WordListFilter::WordListFilter(WordListModel& words, QObject* parent)
    : QSortFilterProxyModel(parent), m_words(words) {
    setSourceModel(&words);
    // Sorted when a column is chosen, and again after the words are read again; a change of one
    // word's check does not move it.
    setDynamicSortFilter(false);
}

void WordListFilter::setSearch(const QString& text) {
    m_search = text.trimmed();
    invalidateFilter();
}

int WordListFilter::wordAt(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    // This maps the shown row back to the deck's word, after both the search and the sort.
    return mapToSource(index(row, 0)).row();
}

int WordListFilter::rowOf(int word) const {
    // A word hidden by the search maps to an invalid index, whose row is −1.
    return mapFromSource(m_words.index(word, 0)).row();
}

// The row is the source model's row. It is accepted when any of its three text fields holds the
// search text, ignoring case.
bool WordListFilter::filterAcceptsRow(int row, const QModelIndex&) const {
    if (m_search.isEmpty())
        return true;
    for (int column :
         {WordListModel::KanjiCol, WordListModel::KanaCol, WordListModel::TranslationCol})
        if (m_words.index(row, column).data().toString().contains(m_search, Qt::CaseInsensitive))
            return true;
    return false;
}

// The kanji column and any other column fall to the default branch, which orders by deck index.
// Words with no memory sort before every 0% recall and every due time, because recall is −1 and
// due is the lowest qint64.
bool WordListFilter::less(int column, int a, int b) const {
    const WordListModel::RowKeys& x = m_words.rowKeys(a);
    const WordListModel::RowKeys& y = m_words.rowKeys(b);
    switch (column) {
    case WordListModel::KanaCol:
    case WordListModel::TranslationCol:
        return QString::localeAwareCompare(m_words.index(a, column).data().toString(),
                                           m_words.index(b, column).data().toString()) < 0;
    case WordListModel::AttemptsCol:
        return x.attempts < y.attempts;
    case WordListModel::MissesCol:
        return x.misses < y.misses;
    case WordListModel::MemoryCol:
        return x.recall < y.recall;
    case WordListModel::DueCol:
        return x.due < y.due;
    default:
        return a < b;
    }
}

bool WordListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    // Qt compares source indexes here, so the rows are deck word numbers.
    return less(left.column(), left.row(), right.row());
}

bool WordListFilter::before(int a, int b) const {
    const int column = sortColumn();
    if (column < 0)
        return a < b;
    // Equal keys keep the deck's order, in either direction (the sort is stable).
    const bool ascending = sortOrder() == Qt::AscendingOrder;
    // The order is compared both ways so that equal keys can be told apart from a strict order.
    // Sorting descending by attempts with a at 3 and b at 5 gives ab true and ba false, so the
    // result is ba, false: b comes first.
    const bool ab = less(column, a, b), ba = less(column, b, a);
    if (ab != ba)
        return ascending ? ab : ba;
    return a < b;
}
