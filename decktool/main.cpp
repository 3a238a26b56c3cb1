// sorabi-deck: a deck's words in and out, and the word the trainer would show next, for scripts.
#include "model/deck/deckcodec.h"
#include "model/deck/settings.h"
#include "model/deck/trainermodel.h"
#include "model/dictionary/fill.h"
#include "model/formats/exporttext.h"
#include "model/formats/importtext.h"
#include "model/formats/wordfile.h"
#include "model/memory/fsrsfit.h"
#include "model/memory/history.h"
#include "model/memory/planner.h"
#include "model/memory/scheduler.h"
#include "model/study.h"
#include "platform/atomicfile.h"
#include "platform/errors.h"
#include "platform/inistore.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>
#include <optional>

namespace {

// Converts to the locale's 8-bit encoding before writing, so the Russian messages come out in the
// console's own code page; no newline is added, so every caller ends its text with one.
void print(FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
}

// Printed to stdout only when --help or -h is the sole argument; wrongUse only points to it on
// stderr.
QString usage() {
    return QStringLiteral(
        "Usage: sorabi-deck import FILE DECK.sb [--new] [--history FILE]\n"
        "       sorabi-deck export DECK.sb FILE [--format anki|csv|csv-comma|kvtml]\n"
        "       sorabi-deck next DECK.sb [--at TIME] [--history FILE]\n"
        "       sorabi-deck model [--history FILE]\n"
        "       sorabi-deck lookup WORD\n"
        "       sorabi-deck fill DECK.sb [--history FILE]\n"
        "import: adds the words of a word list to the deck: delimited text (UTF-8, UTF-16,\n"
        "  Shift_JIS or EUC-JP; tab, \";\", \",\" or \"|\"; Anki's plain-text export) or a\n"
        "  KWordQuiz / Parley vocabulary (.kvtml, with its counts), an Anki package (.apkg,\n"
        "  .colpkg: its review log joins the review history, the program's or FILE) or a\n"
        "  Mnemosyne card set (.cards). A word already there keeps\n"
        "  its counts and gets an empty translation filled in. Prints \"добавлено N,\n"
        "  обновлено M, пропущено K\". With --new a deck that is not there is made (without\n"
        "  it, a missing deck is an error, so a mistyped name makes nothing).\n"
        "export: writes the deck with its counts and switched-off words as Anki's \"Notes in\n"
        "  Plain Text\" (the default, or for a .txt file), as CSV for spreadsheets (--format\n"
        "  csv, or a .csv file: \";\" between fields, as Russian spreadsheets read it; commas\n"
        "  with --format csv-comma) or as a KWordQuiz / Parley vocabulary (--format kvtml, or\n"
        "  a .kvtml file). Each imports back whole.\n"
        "next: prints, as a deck line, the word the trainer would show next in the order\n"
        "  \"Интервально\" at TIME (ISO 8601 local time or ms since 1970; now by default),\n"
        "  from the deck, the review history (the program's, or FILE) and the settings.\n"
        "model: the memory model's weights fitted to the review history (the program's, or\n"
        "  FILE), how many reviews they came from, and how well the fitted and the default\n"
        "  weights predict those reviews (log-loss and RMSE(bins), lower is better).\n"
        "lookup: the Japanese dictionary's entries for WORD (kanji, kana, katakana for\n"
        "  hiragana, or a Russian word), one a line, common words first: writings, readings,\n"
        "  Russian meanings, English meanings, \"common\" or \"-\", separated by tabs, several\n"
        "  of one kind by \"; \". Words that start with WORD when none is WORD itself.\n"
        "fill: completes the deck's words from the dictionary: a reading where there is none\n"
        "  (the word's reviews in the history follow it), the Russian meanings where the\n"
        "  translation is not Russian. Prints \"дополнено N: чтений R, переводов M\".\n"
        "A deck open in a running trainer is refused.\n"
        "Exit status: 0 on success, 1 when a file could not be read or written (or lookup\n"
        "  found nothing), 2 on wrong use.\n");
}

// Writes the message with the program's name to stderr and returns exit status 1, the status for
// files that could not be read or written; each command returns this result at once, so the first
// failure ends it.
int fail(const QString& text) {
    print(stderr, QStringLiteral("sorabi-deck: %1\n").arg(text));
    return 1;
}

// Wrong use: what was wrong, in one line, and where the help is.
int wrongUse(const QString& what) {
    print(stderr, QStringLiteral("sorabi-deck: %1 (справка: sorabi-deck --help)\n").arg(what));
    return 2;
}

// A history file given in a folder that is not there is a mistyped path, not a new history.
bool historyFolderMissing(const QString& historyPath) {
    // An empty path stands for the program's own history and is never reported here; for "a/b/h"
    // the check is whether "a/b" exists, with a relative path resolved against the working
    // directory.
    return !historyPath.isEmpty() && !QFileInfo(historyPath).absoluteDir().exists();
}

// The deck loaded and held against other copies of the program, or the message why not.
bool loadDeck(TrainerModel& model, const QString& path, QString* why) {
    // The deck is read through its absolute path; the reader is handed to loadDeck as a callable
    // rather than as the file's contents.
    const QString file = QFileInfo(path).absoluteFilePath();
    DeckLoadResult r = model.loadDeck([&] { return TrainerModel::readDeckFile(file); });
    if (r.status == DeckLoadResult::Loaded)
        return true;
    // An empty path is given to loadFailedText as a missing deck, so it is worded like any other
    // absent file.
    if (r.status == DeckLoadResult::EmptyPath)
        r.status = DeckLoadResult::Missing;
    *why = TrainerModel::loadFailedText(path, r);
    return false;
}

// The order matters: the history folder and the word list are checked, then the list is parsed,
// and only then is a deck created or loaded, so a list that cannot be read never makes a deck.
// historyPath is taken by value because it may be replaced by the program's default.
int importWords(const QString& listPath, const QString& deckPath, QString historyPath,
                bool newDeck) {
    if (historyFolderMissing(historyPath))
        return fail(QStringLiteral("%1: папки %2 нет")
                        .arg(historyPath, QFileInfo(historyPath).absolutePath()));
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("%1: %2").arg(listPath, platform::inRussian(list.errorString())));
    // A file over the limit is refused by its reported size before anything is read.
    if (list.size() > importing::kMaxFileBytes)
        return fail(QStringLiteral("%1: %2").arg(listPath, importing::fileTooLargeText()));
    // Reads at most one byte past the limit, so a file that grew after the size check still stays
    // bounded in memory.
    const QByteArray bytes = list.read(importing::kMaxFileBytes + 1);
    Study study;
    TrainerModel& model = study.model();
    // The preview is built before the deck is loaded, so a bad list fails while no deck file has
    // been touched.
    const ImportPreview preview = Study::preview(bytes, listPath, {}, model.Dict.Words);
    if (!preview.file)
        return fail(QStringLiteral("%1: %2").arg(listPath, preview.error));
    if (!preview.hasWordColumn())
        return fail(QStringLiteral("%1: нет столбца с кандзи или каной").arg(listPath));
    QString why;
    // --new only creates a deck whose path is not there; an existing deck is loaded as it is.
    // Without --new a missing path fails in loadDeck.
    if (newDeck && !QFileInfo::exists(deckPath)) {
        QString error;
        if (!model.createEmptyDeck(QFileInfo(deckPath).absoluteFilePath(), &error))
            return fail(QStringLiteral("%1: словарь не создан: %2").arg(deckPath, error));
    }
    if (!loadDeck(model, deckPath, &why))
        return fail(why);
    // The other program's gradings join the review history.
    if (!preview.reviews.empty()) {
        // The history is opened only when the imported file carried reviews. With no --history
        // that is the program's history file, found from the executable's folder.
        if (historyPath.isEmpty())
            historyPath =
                platform::paths::Layout::forProgram(QCoreApplication::applicationDirPath() + u'/')
                    .historyFile;
        study.setHistoryFile(historyPath);
        study.openHistory();
        if (!study.history())
            return fail(QStringLiteral("%1: %2").arg(historyPath, study.historyError()));
    }
    // Adds the previewed words to the loaded deck, and any reviews to the history opened above.
    const ImportDone done = study.applyImport(preview);
    const importing::Outcome& o = done.outcome;
    // Saved only when words were added or updated, so a list whose words were all skipped leaves
    // the deck file as it was.
    if (o.added + o.updated > 0) {
        const DeckSaveResult saved = model.saveDeck(QFileInfo(deckPath).absoluteFilePath());
        if (!saved.ok)
            return fail(TrainerModel::saveFailedText(deckPath) + u' ' + saved.error);
        // A kept copy is reported on stderr only; the import still succeeds and exits with 0.
        if (!saved.keptCopy.isEmpty())
            print(stderr, QStringLiteral("sorabi-deck: словарь был изменён другой программой; "
                                         "его прежняя копия: %1\n")
                              .arg(saved.keptCopy));
    }
    // Checked after the save, so the deck's new words stay on disk even when the history could not
    // take the reviews; the exit status is still 1.
    if (!done.error.isEmpty())
        return fail(QStringLiteral("%1: %2").arg(historyPath, done.error));
    if (!preview.reviews.empty())
        print(stdout, QStringLiteral("повторений в историю: %1\n").arg(done.reviewsAdded));
    print(stdout, QStringLiteral("добавлено %1, обновлено %2, пропущено %3\n")
                      .arg(o.added)
                      .arg(o.updated)
                      .arg(o.skipped));
    return 0;
}

int exportWords(const QString& deckPath, const QString& outPath, const QString& format) {
    // The output file's extension picks the format; a --format value overrides it. An unknown
    // value is wrong use (status 2) and is reported before the deck is opened.
    exporting::Format chosen = exporting::formatForFile(outPath);
    if (format == QStringLiteral("anki"))
        chosen = exporting::Format::AnkiText;
    else if (format == QStringLiteral("csv"))
        chosen = exporting::Format::Csv;
    else if (format == QStringLiteral("csv-comma"))
        chosen = exporting::Format::CsvComma;
    else if (format == QStringLiteral("kvtml"))
        chosen = exporting::Format::Kvtml;
    else if (!format.isEmpty())
        return wrongUse(
            QStringLiteral("неизвестный формат «%1» (anki, csv, csv-comma или kvtml)").arg(format));
    // A bare TrainerModel is enough here: exporting needs no history or planning.
    TrainerModel model;
    QString why;
    if (!loadDeck(model, deckPath, &why))
        return fail(why);
    const QByteArray bytes =
        exporting::encode(chosen, model.Dict.Words, QFileInfo(deckPath).completeBaseName());
    QString error;
    // The printed count is the size of the whole word list that was encoded.
    if (!platform::writeFileAtomically(outPath, bytes, &error))
        return fail(QStringLiteral("%1: %2").arg(outPath, error));
    print(stdout, QStringLiteral("экспортировано %1\n").arg(model.Dict.Words.size()));
    return 0;
}

// --at is tried as a number first, so an all-digit value is always milliseconds since 1970:
// "86400000" is one day after its start. Anything else must parse as ISO 8601, and a value with no
// offset is read as local time.
int nextWord(const QString& deckPath, const QString& at, QString historyPath) {
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!at.isEmpty()) {
        bool number = false;
        const qint64 ms = at.toLongLong(&number);
        const QDateTime parsed = QDateTime::fromString(at, Qt::ISODate);
        if (number)
            now = ms;
        else if (parsed.isValid())
            now = parsed.toMSecsSinceEpoch();
        else
            return wrongUse(
                QStringLiteral("время «%1» не понято (ISO 8601 или мс с 1970 года)").arg(at));
    }
    if (historyFolderMissing(historyPath))
        return fail(QStringLiteral("%1: папки %2 нет")
                        .arg(historyPath, QFileInfo(historyPath).absolutePath()));
    const platform::paths::Layout layout =
        platform::paths::Layout::forProgram(QCoreApplication::applicationDirPath() + u'/');
    Study study;
    TrainerModel& model = study.model();
    // The trainer's settings are loaded from the program's settings file, so the choice follows
    // the same settings as a running trainer.
    settings::load(platform::IniStore(layout.settingsFile), model, 0);
    QString why;
    if (!loadDeck(model, deckPath, &why))
        return fail(why);
    // Only the default history is looked up here; the folder of a given path was already checked.
    if (historyPath.isEmpty())
        historyPath = layout.historyFile;
    // A missing history is no history: it is not made by asking.
    if (QFileInfo::exists(historyPath)) {
        study.setHistoryFile(historyPath);
        // The history's clock is pinned to the requested time, so planning sees the moment asked
        // for, not the real present.
        study.setClock([now] { return now; });
        study.openHistory();
        if (!study.history())
            return fail(QStringLiteral("%1: %2").arg(historyPath, study.historyError()));
        // The card of the plan the program would have made at that time.
        study.waitForPlanning();
    }
    // Returns a position in ActiveList, or a negative value when no word is switched on; that case
    // exits with 1.
    const qint32 pos = study.chooseByMemory(now, -1);
    if (pos < 0)
        return fail(QStringLiteral("%1: ни одно слово не включено").arg(deckPath));
    // The word as its line in the deck file.
    const TDictRec& w = model.Dict.Words[size_t(model.ActiveList[size_t(pos)])];
    // The word is encoded as a one-word deck, and the deck file's own line for it is printed. The
    // first two bytes are skipped before decoding. The text is split on CRLF, and the second line
    // is the one printed; if there are fewer lines, an empty line is printed.
    const QByteArray file = deckcodec::encode({w}, 1, 0);
    const QStringList lines = QStringDecoder(QStringConverter::Utf16LE)
                                  .decode(file.mid(2))
                                  .
                                  operator QString()
                                  .split(QStringLiteral("\r\n"));
    print(stdout, (lines.size() > 1 ? lines[1] : QString()) + u'\n');
    return 0;
}

// With no history file the list of words stays empty and the fit runs on nothing, which the "too
// few reviews" line then reports.
int printModel(QString historyPath) {
    if (historyPath.isEmpty())
        historyPath =
            platform::paths::Layout::forProgram(QCoreApplication::applicationDirPath() + u'/')
                .historyFile;
    std::vector<fsrs::WordReviews> words;
    // A missing history is no history: it is not made by asking.
    if (QFileInfo::exists(historyPath)) {
        ReviewHistory history;
        if (!history.open(historyPath))
            return fail(QStringLiteral("%1: %2").arg(historyPath, history.error()));
        // A history read only in part is a failure, so the weights are never fitted to a cut-off
        // record.
        bool whole = false;
        words = history.wordReviews(&whole);
        if (!whole)
            return fail(QStringLiteral("%1: %2").arg(historyPath, history.error()));
    }
    const fsrs::Fit fit = fsrs::fitWeights(words);
    QStringList weights;
    // Each weight is printed with four decimals, joined by ", ".
    for (const double w : fit.weights)
        weights << QString::number(w, 'f', 4);
    print(stdout, QStringLiteral("веса: %1\n").arg(weights.join(QStringLiteral(", "))));
    // When the fit did not run, the weights are compared with the defaults to say whether only the
    // initial ones differ from them.
    print(stdout, fit.fitted ? QStringLiteral("подобраны по %1 повторениям (слов: %2)\n")
                                   .arg(fit.targets)
                                   .arg(fit.words)
                             : QStringLiteral("пока мало повторений (%1): параметры %2\n")
                                   .arg(fit.targets)
                                   .arg(fit.weights == fsrs::defaultWeights()
                                            ? QStringLiteral("по умолчанию")
                                            : QStringLiteral("по умолчанию, кроме начальных")));
    const auto line = [&](const QString& name, const fsrs::Weights& w) {
        const fsrs::Evaluation e = fsrs::evaluate(w, words);
        print(stdout, QStringLiteral("%1: log-loss %2, RMSE(bins) %3\n")
                          .arg(name)
                          .arg(e.logLoss, 0, 'f', 4)
                          .arg(e.rmseBins, 0, 'f', 4));
    };
    // The log-loss lines need reviews to score, so they are skipped when there are no targets.
    if (fit.targets > 0) {
        line(QStringLiteral("подобранные"), fit.weights);
        line(QStringLiteral("по умолчанию"), fsrs::defaultWeights());
        // The learner the plan simulates, when their forgetting is steeper than the weights allow.
        if (fit.learner != fit.weights)
            line(QStringLiteral("для плана (затухание %1)").arg(fit.learner[20], 0, 'f', 2),
                 fit.learner);
    }

    // The plan for the history's words as the fitted learner would keep them from now, at the
    // card rate of the last two weeks.
    const fsrs::Model model(fit.weights);
    planner::Situation situation;
    situation.weights = fit.weights;
    situation.learner = fit.learner;
    // The plan always starts from the real current time; --at is not accepted by this command.
    situation.now = QDateTime::currentMSecsSinceEpoch();
    // Each word's memory is replayed from an empty WordMemory through its reviews in order; grade
    // 1 counts as a failure and any higher grade as a success.
    for (const fsrs::WordReviews& word : words) {
        WordMemory m;
        for (const fsrs::ReviewStep& r : word)
            m = ReviewHistory::replay(m, r.order, r.grade > 1, model);
        situation.words.push_back({m});
    }
    // Takes further traits of the situation from the history, such as the card rate that is
    // printed rounded below.
    planner::learnFrom(situation, words);
    const planner::Choice choice = planner::choosePlan(situation);
    print(stdout, QStringLiteral("план (слов: %1, карточек в день: %2): %3\n")
                      .arg(words.size())
                      .arg(qRound(situation.cardsPerDay))
                      .arg(planner::describe(choice.plan)));
    return 0;
}

// The program's dictionary, or the message why not.
dictionary::Opened programDictionary() {
    return dictionary::openNow(dictionary::programFile());
}

// A word is searched in the Russian index when isRussian says so, otherwise in the Japanese one,
// with up to 100 entries a pass. Prefix matches are looked for only when there is no exact match,
// and finding nothing gives exit status 1.
int lookup(const QString& word) {
    const dictionary::Opened opened = programDictionary();
    if (!opened.dictionary)
        return fail(opened.error);
    const dictionary::Dictionary& d = *opened.dictionary;
    const bool russian = dictionary::isRussian(word);
    const auto find = [&](dictionary::Dictionary::Match match) {
        return russian ? d.findRussian(word, match, 100) : d.findJapanese(word, match, 100);
    };
    std::vector<dictionary::Entry> entries = find(dictionary::Dictionary::Match::Exact);
    if (entries.empty())
        entries = find(dictionary::Dictionary::Match::Prefix);
    if (entries.empty()) {
        print(stderr, QStringLiteral("sorabi-deck: «%1» в словаре нет\n").arg(word));
        return 1;
    }
    // Tabs and line ends inside a field would break the line's shape.
    const auto field = [](const QStringList& list) {
        // Example: writings "a\tb" and "c" come out as "a b; c".
        QString s = list.join(QStringLiteral("; "));
        s.replace(u'\t', u' ');
        s.replace(u'\n', u' ');
        return s;
    };
    for (const dictionary::Entry& e : entries)
        print(stdout,
              QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                  .arg(field(e.writings), field(e.readings), field(e.russian), field(e.english),
                       e.common ? QStringLiteral("common") : QStringLiteral("-")));
    return 0;
}

// The dictionary is opened before the deck, so a missing dictionary fails with the deck untouched.
// Without a history file the fill still runs; no reviews are renamed then.
int fillDeck(const QString& deckPath, QString historyPath) {
    if (historyFolderMissing(historyPath))
        return fail(QStringLiteral("%1: папки %2 нет")
                        .arg(historyPath, QFileInfo(historyPath).absolutePath()));
    const dictionary::Opened opened = programDictionary();
    if (!opened.dictionary)
        return fail(opened.error);
    Study study;
    TrainerModel& model = study.model();
    QString why;
    if (!loadDeck(model, deckPath, &why))
        return fail(why);
    // A reading added renames the word: its reviews follow it in the history.
    if (historyPath.isEmpty())
        historyPath =
            platform::paths::Layout::forProgram(QCoreApplication::applicationDirPath() + u'/')
                .historyFile;
    if (QFileInfo::exists(historyPath)) {
        study.setHistoryFile(historyPath);
        study.openHistory();
        if (!study.history())
            return fail(QStringLiteral("%1: %2").arg(historyPath, study.historyError()));
    }
    const Study::DictionaryFill done = study.fillFromDictionary(*opened.dictionary, {});
    // Saved only when some word changed; a history error is reported after the save, so the filled
    // words stay on disk even then.
    if (done.words > 0) {
        const DeckSaveResult saved = model.saveDeck(QFileInfo(deckPath).absoluteFilePath());
        if (!saved.ok)
            return fail(TrainerModel::saveFailedText(deckPath) + u' ' + saved.error);
    }
    if (!done.error.isEmpty())
        return fail(done.error);
    print(stdout, QStringLiteral("дополнено %1: чтений %2, переводов %3\n")
                      .arg(done.words)
                      .arg(done.readings)
                      .arg(done.meanings));
    return 0;
}

} // namespace

// Only a lone --help or -h prints the help; among other arguments, -h is taken as a plain
// argument.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 1 &&
        (args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h"))) {
        print(stdout, usage());
        return 0;
    }
    // Options after the command's files.
    QString format, at, history;
    bool newDeck = false;
    // Options may stand anywhere: each is removed with its value, so only the command and its
    // files remain. For "export a.sb b.csv --format csv" the result is "export a.sb b.csv" with
    // format "csv". A value is taken even if it starts with "--", and a repeated option keeps its
    // last value.
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QStringLiteral("--new")) {
            newDeck = true;
            args.remove(i);
            continue;
        }
        QString* option = args[i] == QStringLiteral("--format")    ? &format
                          : args[i] == QStringLiteral("--at")      ? &at
                          : args[i] == QStringLiteral("--history") ? &history
                                                                   : nullptr;
        if (!option) {
            if (args[i].startsWith(QStringLiteral("--")))
                return wrongUse(QStringLiteral("неизвестный ключ %1").arg(args[i]));
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return wrongUse(QStringLiteral("после %1 нет значения").arg(args[i]));
        *option = args[i + 1];
        args.remove(i, 2);
    }
    // value(0) gives an empty string when no arguments are left, which is reported as a missing
    // command below.
    const QString command = args.value(0);
    // What each command takes: its files, and the options that belong to it.
    struct Command {
        const char* name;
        int files;
        bool format, at, history, newDeck;
    };
    static constexpr Command commands[] = {
        {"import", 2, false, false, true, true},   {"export", 2, true, false, false, false},
        {"next", 1, false, true, true, false},     {"model", 0, false, false, true, false},
        {"lookup", 1, false, false, false, false}, {"fill", 1, false, false, true, false}};
    const Command* c = nullptr;
    for (const Command& known : commands)
        if (command == QLatin1String(known.name))
            c = &known;
    if (command.isEmpty())
        return wrongUse(
            QStringLiteral("не указана команда (import, export, next, model, lookup или fill)"));
    if (!c)
        return wrongUse(
            QStringLiteral(
                "неизвестная команда «%1» (import, export, next, model, lookup или fill)")
                .arg(command));
    // The command's own name is not counted: "lookup WORD" has one. The message says "one word"
    // for lookup and "files" for the others.
    if (args.size() - 1 != c->files)
        return wrongUse(QStringLiteral("%1 ждёт %2, а дано %3")
                            .arg(command, c->files == 2 ? QStringLiteral("два файла")
                                          : command == QStringLiteral("lookup")
                                              ? QStringLiteral("одно слово")
                                          : c->files == 1 ? QStringLiteral("один файл")
                                                          : QStringLiteral("ни одного файла"))
                            .arg(args.size() - 1));
    // An option given with an empty value, as in --at "", counts as not given and passes this
    // check.
    const std::pair<bool, const char*> given[] = {{!format.isEmpty() && !c->format, "--format"},
                                                  {!at.isEmpty() && !c->at, "--at"},
                                                  {!history.isEmpty() && !c->history, "--history"},
                                                  {newDeck && !c->newDeck, "--new"}};
    for (const auto& [wrong, option] : given)
        if (wrong)
            return wrongUse(QStringLiteral("ключ %1 не относится к команде %2")
                                .arg(QLatin1String(option), command));
    if (command == QStringLiteral("import"))
        return importWords(args[1], args[2], history, newDeck);
    if (command == QStringLiteral("export"))
        return exportWords(args[1], args[2], format);
    if (command == QStringLiteral("model"))
        return printModel(history);
    if (command == QStringLiteral("lookup"))
        return lookup(args[1]);
    if (command == QStringLiteral("fill"))
        return fillDeck(args[1], history);
    // next is reached last because every other known command has returned above, and c is known to
    // be set.
    return nextWord(args[1], at, history);
}
