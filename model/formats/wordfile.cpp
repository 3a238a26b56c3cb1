#include "model/formats/wordfile.h"

#include "model/deck/deckcodec.h"
#include "model/formats/ziparchive.h"
#include "model/sqlitestatement.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <sqlite3.h>

namespace importing {

namespace {

// No words, and the reason for the user (empty for a cancelled reading).
std::optional<WordFile> refused(QString* why, const QString& text) {
    if (why)
        *why = text;
    return std::nullopt;
}

// The XML reader's English words about a fault, said in Russian with them after it.
QString xmlFault(const QString& english) {
    for (const QChar c : english)
        if (c.script() == QChar::Script_Cyrillic)
            return english;
    return QStringLiteral("ошибка в разметке XML (%1)").arg(english);
}

QString tooLargeText() {
    return QStringLiteral("Файл распаковывается больше чем в %1 МБ.")
        .arg(kMaxUnpackedBytes / (1024 * 1024));
}

// The collection a package's "meta" names: a protobuf message whose field 1 (a varint) is the
// format's version (1 collection.anki2, 2 collection.anki21, 3 collection.anki21b).
int metaVersion(QByteArrayView meta) {
    qsizetype i = 0;
    while (i < meta.size()) {
        const auto key = quint8(meta[i++]);
        if (key == 0x08) {
            quint64 value = 0;
            for (int shift = 0; i < meta.size() && shift < 64; shift += 7) {
                const auto b = quint8(meta[i++]);
                value |= quint64(b & 0x7f) << shift;
                if (!(b & 0x80))
                    return value <= 16 ? int(value) : 0;
            }
            return 0;
        }
        return 0; // an unknown field first: not a version this reader knows
    }
    return 0;
}

// A read-only database over bytes in memory, hardened against a hostile file: defensive mode,
// no trust in its schema, a cap on the length of values, and a budget of work so no query runs
// forever.
class MemoryDatabase {
public:
    MemoryDatabase(QByteArray bytes, CancelCheck cancel)
        : m_bytes(std::move(bytes)), m_cancel(std::move(cancel)) {
        if (m_bytes.size() < 100)
            return;
        // A file left in write-ahead mode opens as an ordinary one: its log is not in the package.
        if (m_bytes.startsWith("SQLite format 3") && (m_bytes[18] == 2 || m_bytes[19] == 2)) {
            m_bytes[18] = 1;
            m_bytes[19] = 1;
        }
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY,
                            nullptr) != SQLITE_OK) {
            close();
            return;
        }
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, 16 * 1024 * 1024);
        sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0);
        // Anki's newer tables compare names with its "unicase" collation.
        sqlite3_create_collation(m_db, "unicase", SQLITE_UTF8, nullptr,
                                 [](void*, int n1, const void* s1, int n2, const void* s2) {
                                     return QString::fromUtf8(static_cast<const char*>(s1), n1)
                                         .compare(
                                             QString::fromUtf8(static_cast<const char*>(s2), n2),
                                             Qt::CaseInsensitive);
                                 });
        sqlite3_progress_handler(
            m_db, 1000,
            [](void* self) -> int {
                auto* db = static_cast<MemoryDatabase*>(self);
                return ++db->m_work > kWorkBudget || db->cancelled();
            },
            this);
        if (sqlite3_deserialize(m_db, "main", reinterpret_cast<unsigned char*>(m_bytes.data()),
                                m_bytes.size(), m_bytes.size(),
                                SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
            close();
            return;
        }
        exec("PRAGMA cell_size_check = ON");
    }
    ~MemoryDatabase() { close(); }
    MemoryDatabase(const MemoryDatabase&) = delete;
    MemoryDatabase& operator=(const MemoryDatabase&) = delete;

    sqlite3* db() const { return m_db; }
    bool cancelled() const { return m_cancel && m_cancel(); }
    void exec(const char* sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // The object's type in the schema ("table", "view", …), empty when there is none.
    QString typeOf(const char* name) {
        QString type;
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(m_db, "SELECT type FROM sqlite_schema WHERE name = ?", -1, &q,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(q, 1, name, -1, SQLITE_STATIC);
            if (sqlite3_step(q) == SQLITE_ROW)
                type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        }
        sqlite3_finalize(q);
        return type;
    }

private:
    static constexpr qint64 kWorkBudget = 2'000'000; // thousands of steps
    void close() {
        if (m_db)
            sqlite3_close(m_db);
        m_db = nullptr;
    }
    QByteArray m_bytes;
    CancelCheck m_cancel;
    sqlite3* m_db = nullptr;
    qint64 m_work = 0;
};

using sqlite::Statement;

// Field names by note type: schema 18 keeps them in the table "fields", older collections in
// the JSON of col.models.
bool readFieldNames(MemoryDatabase& m, QHash<qint64, QStringList>* names) {
    if (m.typeOf("fields") == QStringLiteral("table")) {
        Statement q(m.db(), "SELECT ntid, ord, name FROM fields ORDER BY ntid, ord");
        while (q.next()) {
            QStringList& list = (*names)[q.integer(0)];
            const qint64 ord = q.integer(1);
            if (ord >= 0 && ord < kMaxFields) {
                if (list.size() <= ord)
                    list.resize(ord + 1);
                list[ord] = q.text(2);
            }
        }
        if (q.done())
            return true;
    }
    if (m.typeOf("col") != QStringLiteral("table"))
        return false;
    Statement q(m.db(), "SELECT models FROM col LIMIT 1");
    if (!q.next())
        return q.done();
    const QJsonObject models = QJsonDocument::fromJson(q.text(0).toUtf8()).object();
    for (auto it = models.begin(); it != models.end(); ++it) {
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok);
        if (!ok)
            continue;
        QStringList& list = (*names)[id];
        const QJsonArray fields = it.value().toObject().value(QStringLiteral("flds")).toArray();
        for (qsizetype i = 0; i < fields.size() && i < kMaxFields; ++i) {
            const QJsonObject f = fields[i].toObject();
            const qint64 ord = f.value(QStringLiteral("ord")).toInteger(i);
            if (ord < 0 || ord >= kMaxFields)
                continue;
            if (list.size() <= ord)
                list.resize(ord + 1);
            list[ord] = f.value(QStringLiteral("name")).toString();
        }
    }
    return true;
}

} // namespace

std::optional<WordFile> readAnkiPackage(QByteArrayView bytes, QString* why,
                                        const CancelCheck& cancel) {
    const auto failWith = [why](const QString& text) {
        return refused(why, text);
    };
    if (bytes.size() > kMaxFileBytes)
        return failWith(fileTooLargeText());
    const ZipArchive archive(bytes);
    if (!archive.isOpen())
        return failWith(QStringLiteral("Файл не является пакетом Anki: это не zip-архив."));
    // The collection the package's "meta" names; without it, the newest of the older two. A
    // modern package also holds a collection.anki2 that only asks to update Anki: it is never
    // read while a newer collection is there.
    int version = 0;
    if (const auto meta = archive.read(QStringLiteral("meta"), 1024))
        version = metaVersion(*meta);
    if (version == 0 || version > 3)
        version = archive.contains(QStringLiteral("collection.anki21b"))  ? 3
                  : archive.contains(QStringLiteral("collection.anki21")) ? 2
                                                                          : 1;
    const QString name = version == 3   ? QStringLiteral("collection.anki21b")
                         : version == 2 ? QStringLiteral("collection.anki21")
                                        : QStringLiteral("collection.anki2");
    bool tooLarge = false;
    std::optional<QByteArray> collection = archive.read(name, kMaxUnpackedBytes, &tooLarge);
    if (!collection)
        return failWith(
            tooLarge ? tooLargeText()
                     : QStringLiteral("В пакете нет коллекции %1 или она повреждена.").arg(name));
    if (version == 3) {
        collection = unzstd(*collection, kMaxUnpackedBytes, &tooLarge);
        if (!collection)
            return failWith(tooLarge ? tooLargeText()
                                     : QStringLiteral("Коллекция пакета повреждена."));
    }
    return readAnkiCollection(std::move(*collection), why, cancel);
}

std::optional<WordFile> readAnkiCollection(QByteArray database, QString* why,
                                           const CancelCheck& cancel) {
    const auto failWith = [why](const QString& text) {
        return refused(why, text);
    };
    MemoryDatabase m(std::move(database), cancel);
    if (m.cancelled())
        return failWith(QString());
    if (!m.db())
        return failWith(QStringLiteral("Коллекция пакета повреждена."));
    for (const char* table : {"notes", "cards", "revlog"})
        if (m.typeOf(table) != QStringLiteral("table"))
            return failWith(m.cancelled()
                                ? QString()
                                : QStringLiteral("Коллекция пакета повреждена: нет таблицы %1.")
                                      .arg(QLatin1String(table)));
    QHash<qint64, QStringList> fieldNames;
    if (!readFieldNames(m, &fieldNames))
        return failWith(QStringLiteral("Коллекция пакета повреждена."));

    WordFile file;
    file.kind = FileKind::AnkiPackage;
    file.table.html = true;
    // The columns are the note types' fields, one column per name (notes of different types
    // with a field of the same name share it), in the order they are first met.
    QHash<QString, int> columnOf; // by lower-case name
    // The column of that name, added when new; -1 past the cap on fields.
    const auto columnNamed = [&](const QString& name) {
        const QString key = name.toLower();
        auto c = columnOf.find(key);
        if (c == columnOf.end()) {
            if (file.table.columnNames.size() >= kMaxFields)
                return -1;
            c = columnOf.insert(key, int(file.table.columnNames.size()));
            file.table.columnNames.push_back(name);
        }
        return *c;
    };
    QHash<qint64, std::vector<int>> columnsOfType;
    const auto columnsFor = [&](qint64 type) -> const std::vector<int>& {
        auto it = columnsOfType.find(type);
        if (it != columnsOfType.end())
            return *it;
        std::vector<int> columns;
        const QStringList names = fieldNames.value(type);
        for (int i = 0; i < names.size(); ++i)
            columns.push_back(
                columnNamed(names[i].isEmpty() ? QStringLiteral("Поле %1").arg(i + 1) : names[i]));
        return *columnsOfType.insert(type, std::move(columns));
    };

    QHash<qint64, int> rowOfNote;
    {
        Statement notes(m.db(), "SELECT id, mid, flds FROM notes ORDER BY id");
        while (notes.next()) {
            if (int(file.table.rows.size()) >= kMaxRows) {
                file.table.truncated = true;
                break;
            }
            const QStringList values = notes.text(2).split(u'\x1f');
            std::vector<int> columns = columnsFor(notes.integer(1));
            // A note with more fields than its type names keeps them in unnamed columns.
            for (qsizetype i = qsizetype(columns.size()); i < values.size() && i < kMaxFields; ++i)
                columns.push_back(columnNamed(QStringLiteral("Поле %1").arg(i + 1)));
            QStringList row;
            for (qsizetype i = 0; i < values.size() && i < qsizetype(columns.size()); ++i) {
                const int c = columns[size_t(i)];
                if (c < 0)
                    continue;
                if (row.size() <= c)
                    row.resize(c + 1);
                row[c] = values[i];
            }
            rowOfNote.insert(notes.integer(0), int(file.table.rows.size()));
            file.table.rows.push_back(std::move(row));
        }
        if (!notes.done() && !file.table.truncated)
            return failWith(m.cancelled() ? QString()
                                          : QStringLiteral("Коллекция пакета повреждена."));
    }
    // Every row the same width, so the table has as many fields as columns.
    for (QStringList& row : file.table.rows)
        row.resize(file.table.columnNames.size());

    // The review log: ease 1 is "Не вспомнил", 2 to 4 "Вспомнил"; entries of a manual change
    // (type 4, ease 0) and of rescheduling (type 5) are no gradings. Each note's counts are its
    // cards' gradings.
    file.counts.resize(file.table.rows.size());
    {
        Statement count(m.db(), "SELECT count(*) FROM revlog");
        if (count.next())
            file.reviews.reserve(size_t(std::clamp<qint64>(count.integer(0), 0, kMaxRows)));
    }
    {
        // The answer's time, where the log keeps it (every Anki version does; hand-made ones may
        // not).
        const bool timed = Statement(m.db(), "SELECT time FROM revlog LIMIT 0").ok();
        Statement log(m.db(),
                      timed ? "SELECT r.id, r.cid, c.nid, r.ease, r.type, r.time FROM revlog r "
                              "JOIN cards c ON c.id = r.cid ORDER BY r.id"
                            : "SELECT r.id, r.cid, c.nid, r.ease, r.type, NULL FROM revlog r "
                              "JOIN cards c ON c.id = r.cid ORDER BY r.id");
        while (log.next()) {
            const qint64 ease = log.integer(3);
            const qint64 type = log.integer(4);
            if (ease < 1 || ease > 4 || type == 4 || type == 5)
                continue;
            const auto row = rowOfNote.constFind(log.integer(2));
            if (row == rowOfNote.cend())
                continue;
            PastReview r;
            r.row = *row;
            r.at = log.integer(0); // Anki's ids are the ms of the grading
            r.remembered = ease > 1;
            // The time the answer took, in ms (Anki caps it at its own limit, a minute by
            // default); none when not positive.
            if (const qint64 ms = log.integer(5); ms > 0 && ms <= 24LL * 3600 * 1000)
                r.answerMs = ms;
            r.id = QStringLiteral("anki-") + QString::number(log.integer(0)) + u'-' +
                   QString::number(log.integer(1));
            Vocabulary::Counts& c = file.counts[size_t(r.row)];
            if (c.attempts < std::numeric_limits<qint32>::max()) {
                ++c.attempts;
                c.misses += r.remembered ? 0 : 1;
            }
            file.reviews.push_back(std::move(r));
        }
        if (!log.done())
            return failWith(m.cancelled() ? QString()
                                          : QStringLiteral("Коллекция пакета повреждена."));
    }
    if (m.cancelled())
        return failWith(QString());
    // A suspended note (every card of it suspended, queue -1) is a switched-off word.
    {
        Statement cards(m.db(), "SELECT nid, min(queue) = -1 AND max(queue) = -1 FROM cards "
                                "GROUP BY nid");
        while (cards.next()) {
            const auto row = rowOfNote.constFind(cards.integer(0));
            if (row != rowOfNote.cend() && cards.integer(1))
                file.counts[size_t(*row)].active = false;
        }
    }
    return file;
}

namespace {

// Mnemosyne's card set: a zip of "METADATA" and "cards.xml", a log of what made the cards.
// Facts are <log type="16" o_id="…"> with their fields as elements (f front, b back; p_1
// pronunciation, m_1 meaning for vocabulary); cards are <log type="6" fact="…"> with their
// repetitions (ac_rp acquisition, rt_rp retention) and lapses (lps), a grade of -1 for a card
// never seen.
constexpr int kFactAdded = 16;
constexpr int kCardAdded = 6;

} // namespace

std::optional<WordFile> readMnemosyneCards(QByteArrayView bytes, QString* why) {
    const auto failWith = [why](const QString& text) {
        return refused(why, text);
    };
    if (bytes.size() > kMaxFileBytes)
        return failWith(fileTooLargeText());
    const ZipArchive archive(bytes);
    bool tooLarge = false;
    const auto xmlBytes = archive.read(QStringLiteral("cards.xml"), kMaxUnpackedBytes, &tooLarge);
    if (!xmlBytes)
        return failWith(tooLarge ? tooLargeText()
                                 : QStringLiteral("В наборе карточек нет cards.xml."));
    WordFile file;
    file.kind = FileKind::Mnemosyne;
    file.table.html = true;
    // The fields of the front-to-back and vocabulary card types, in the order columns show.
    const QStringList keys = {QStringLiteral("f"), QStringLiteral("p_1"), QStringLiteral("m_1"),
                              QStringLiteral("b"), QStringLiteral("n")};
    file.table.columnNames = {QStringLiteral("Front"), QStringLiteral("Pronunciation"),
                              QStringLiteral("Meaning"), QStringLiteral("Back"),
                              QStringLiteral("Notes")};
    QHash<QString, int> rowOfFact;
    QXmlStreamReader xml(*xmlBytes);
    bool isCardSet = false;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"openSM2sync") {
            isCardSet = true;
            continue;
        }
        if (!isCardSet || xml.name() != u"log")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const int type = a.value(QStringLiteral("type")).toInt();
        if (type == kFactAdded) {
            if (int(file.table.rows.size()) >= kMaxRows) {
                file.table.truncated = true;
                break;
            }
            QStringList row(keys.size());
            while (xml.readNextStartElement()) {
                const qsizetype k = keys.indexOf(xml.name().toString());
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (k >= 0)
                    row[k] = text;
            }
            rowOfFact.insert(a.value(QStringLiteral("o_id")).toString(),
                             int(file.table.rows.size()));
            file.table.rows.push_back(std::move(row));
        } else if (type == kCardAdded) {
            const auto row = rowOfFact.constFind(a.value(QStringLiteral("fact")).toString());
            if (row == rowOfFact.cend())
                continue;
            file.counts.resize(file.table.rows.size());
            Vocabulary::Counts& c = file.counts[size_t(*row)];
            const auto number = [&](const char* name) {
                const qint64 n = a.value(QLatin1String(name)).toLongLong();
                return qint32(std::clamp<qint64>(n, 0, 1'000'000));
            };
            // A fact's cards (forward and back) add up, as Anki's do.
            c.attempts += number("ac_rp") + number("rt_rp");
            c.misses += number("lps");
            c.misses = std::min(c.misses, c.attempts);
        }
    }
    if (!isCardSet || xml.hasError())
        return failWith(QStringLiteral("Файл cards.xml повреждён: %1")
                            .arg(xml.hasError() ? xmlFault(xml.errorString())
                                                : QStringLiteral("это не набор карточек")));
    if (!file.counts.empty())
        file.counts.resize(file.table.rows.size());
    return file;
}

namespace {

std::optional<Vocabulary> readKvtmlFrom(QXmlStreamReader& xml, QString* why) {
    // Translations of an entry kept at most; a vocabulary has a few languages.
    constexpr int kMaxTranslations = 16;
    Vocabulary v;
    v.table.html = false;
    bool isKvtml = false;
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"kvtml") {
            isKvtml = true;
        } else if (isKvtml && xml.name() == u"entry") {
            if (int(v.table.rows.size()) >= kMaxRows) {
                v.table.truncated = true;
                break;
            }
            QStringList fields; // text and pronunciation of each translation, by its id
            Vocabulary::Counts counts;
            int depth = 1;
            int translation = -1;
            QString* into = nullptr;
            while (depth > 0 && !xml.atEnd() && !xml.hasError()) {
                const QXmlStreamReader::TokenType token = xml.readNext();
                if (token == QXmlStreamReader::EndElement) {
                    if (--depth == 1)
                        translation = -1;
                    into = nullptr;
                    continue;
                }
                if (token == QXmlStreamReader::Characters && into) {
                    *into += xml.text();
                    continue;
                }
                if (token != QXmlStreamReader::StartElement)
                    continue;
                ++depth;
                into = nullptr; // text is taken only directly inside <text> and <pronunciation>
                const QStringView name = xml.name();
                if (name == u"translation") {
                    bool ok = false;
                    translation = xml.attributes().value(QStringLiteral("id")).toInt(&ok);
                    if (!ok || translation < 0 || translation >= kMaxTranslations)
                        translation = -1;
                    else if (fields.size() < 2 * (translation + 1))
                        fields.resize(2 * (translation + 1));
                } else if ((name == u"text" || name == u"pronunciation") && translation >= 0 &&
                           depth == 3) {
                    into = &fields[2 * translation + (name == u"pronunciation" ? 1 : 0)];
                } else if (name == u"count" || name == u"errorcount") {
                    bool ok = false;
                    const qint32 n = xml.readElementText().trimmed().toInt(&ok);
                    --depth; // readElementText consumed the end
                    if (ok && n >= 0) {
                        qint32& to = name == u"count" ? counts.attempts : counts.misses;
                        to = std::max(to, n);
                    }
                } else if (name == u"deactivated" || name == u"inactive") {
                    const QString value = xml.readElementText().trimmed().toLower();
                    --depth;
                    counts.active = value != QStringLiteral("true") && value != QStringLiteral("1");
                }
            }
            counts.misses = std::min(counts.misses, counts.attempts);
            v.table.rows.push_back(fields);
            v.counts.push_back(counts);
        }
    }
    if (!isKvtml || xml.hasError()) {
        if (why)
            *why = xml.hasError() ? xml.errorString()
                                  : QStringLiteral("это не словарь KWordQuiz / Parley");
        return std::nullopt;
    }
    return v;
}

} // namespace

std::optional<Vocabulary> readKvtml(QByteArrayView bytes, QString* why) {
    QXmlStreamReader xml(bytes.toByteArray());
    if (auto v = readKvtmlFrom(xml, why))
        return v;
    // Older vocabularies say UTF-8 and hold Latin-1: read as such, when they are not UTF-8.
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString decoded = utf8.decode(bytes); // decoding tells whether the bytes are UTF-8
    if (!utf8.hasError() || decoded.isEmpty())
        return std::nullopt;
    QXmlStreamReader latin(QString::fromLatin1(bytes));
    return readKvtmlFrom(latin, why);
}

std::optional<WordFile> readWordFile(QByteArrayView bytes, const QString& fileName,
                                     const ReadOptions& options, QString* why) {
    if (bytes.size() > kMaxFileBytes)
        return refused(why, fileTooLargeText());
    if (bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06")) {
        const ZipArchive archive(bytes);
        if (archive.contains(QStringLiteral("cards.xml")))
            return readMnemosyneCards(bytes, why);
        return readAnkiPackage(bytes, why, options.cancelled);
    }
    if (fileName.endsWith(QStringLiteral(".kvtml"), Qt::CaseInsensitive) ||
        bytes.first(std::min<qsizetype>(512, bytes.size())).contains("<kvtml")) {
        QString reason;
        auto v = readKvtml(bytes, &reason);
        if (!v)
            return refused(why, QStringLiteral("Файл .kvtml повреждён: %1").arg(xmlFault(reason)));
        WordFile file;
        file.kind = FileKind::Kvtml;
        file.table = std::move(v->table);
        file.counts = std::move(v->counts);
        return file;
    }
    if (fileName.endsWith(QStringLiteral(".sb"), Qt::CaseInsensitive)) {
        const deckcodec::ParseResult deck = deckcodec::parse(bytes);
        if (!deck.ok)
            return refused(why, QStringLiteral("Ошибка в строке %1!").arg(deck.entryCount));
        WordFile file;
        file.kind = FileKind::Deck;
        file.table.html = false;
        file.table.columnNames = {QStringLiteral("Кандзи"), QStringLiteral("Кана"),
                                  QStringLiteral("Перевод")};
        for (const TDictRec& w : deck.dict.Words) {
            file.table.rows.push_back({w.Kanji, w.Kana, w.Translation});
            file.counts.push_back({w.Attempts, w.Misses, w.Active});
        }
        return file;
    }
    // Text holds no NUL outside UTF-16, which comes with its byte order mark: a program, a
    // picture or an archive of another kind is not taken for a word list.
    const bool utf16Mark = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!utf16Mark && bytes.first(std::min<qsizetype>(bytes.size(), 65536)).contains('\0'))
        return refused(why,
                       QStringLiteral("Файл не является списком слов: в нём двоичные данные."));
    WordFile file;
    const Decoded d = decode(bytes, options.encoding);
    file.encoding = d.encoding;
    file.table = parseDelimited(d.text, options.separator, options.cancelled);
    if (options.cancelled && options.cancelled())
        return refused(why, QString());
    return file;
}

QString foreignKind(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray head = file.read(65536);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return QStringLiteral("это архив ZIP");
    if (head.startsWith("SQLite format 3"))
        return QStringLiteral("это база данных SQLite");
    const bool utf16Mark = head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF");
    if (!utf16Mark && head.contains('\0'))
        return QStringLiteral("в нём двоичные данные");
    return QString();
}

QString fileTooLargeText() {
    return QStringLiteral("Файл больше %1 МБ.").arg(kMaxFileBytes / (1024 * 1024));
}

bool isWordListName(const QString& path) {
    static const QStringList kinds = {QStringLiteral("txt"),    QStringLiteral("tsv"),
                                      QStringLiteral("csv"),    QStringLiteral("apkg"),
                                      QStringLiteral("colpkg"), QStringLiteral("cards"),
                                      QStringLiteral("kvtml")};
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= 0 && kinds.contains(path.mid(dot + 1).toLower());
}

std::vector<TDictRec> wordsOf(const WordFile& file, const std::vector<Role>& roles) {
    std::vector<TDictRec> words = wordsOf(file.table, roles);
    for (size_t i = 0; i < words.size() && i < file.counts.size(); ++i) {
        words[i].Attempts = file.counts[i].attempts;
        words[i].Misses = file.counts[i].misses;
        words[i].Active = file.counts[i].active;
    }
    return words;
}

std::vector<Review> reviewsOf(const WordFile& file, const std::vector<TDictRec>& words) {
    std::vector<Review> out;
    out.reserve(file.reviews.size());
    for (const PastReview& p : file.reviews) {
        if (p.row < 0 || size_t(p.row) >= words.size())
            continue;
        const TDictRec& w = words[size_t(p.row)];
        if (w.Kanji.isEmpty() && w.Kana.isEmpty())
            continue;
        Review r;
        r.id = p.id;
        r.at = p.at;
        r.kanji = w.Kanji;
        r.kana = w.Kana;
        r.remembered = p.remembered;
        r.answerMs = p.answerMs;
        r.source = QStringLiteral("anki");
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace importing
