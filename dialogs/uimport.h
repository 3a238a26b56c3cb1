#pragma once

#include "model/dictionary/fill.h"
#include "model/formats/wordfile.h"
#include "model/study.h"

#include <QDialog>
#include <QFuture>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class Study;
class TrainerModel;

// The import dialog: a file of words (or a pasted list) read on a worker thread, its first rows
// in a table with a choice of what each column is ("Кандзи", "Кана", "Перевод", "Не брать"),
// the encoding and separator where they apply, and what importing will do ("добавлено N,
// обновлено M, пропущено K"). "Импортировать" merges the words into the open deck at once (the
// deck is then saved as any change of it is) and adds the file's past gradings to the review
// history.
class TImportForm : public QDialog {
    Q_OBJECT

public:
    explicit TImportForm(Study& study, QWidget* parent = nullptr);
    ~TImportForm() override;

    // Shows the dialog for a file or for pasted text; true when words were imported.
    bool importFile(const QString& path);
    bool importText(const QString& text);

    // The steps of those, public so tests can drive them as the user would.
    void startFile(const QString& path);
    void startText(const QString& text);
    void waitForWork(); // the reading under way finished and shown
    bool apply();       // what "Импортировать" does
    // What "В новый словарь…" does: the words into a new deck file at path (which must not be
    // there yet), their gradings into the history; false (with the reason shown) when it failed.
    bool applyToNewDeck(const QString& path);
    // The deck made by "В новый словарь…", empty when none was.
    const QString& newDeck() const { return m_newDeck; }
    const importing::Outcome& outcome() const { return m_outcome; }
    const QString& error() const { return m_error; }
    int reviewsAdded() const { return m_reviewsAdded; }

    static constexpr int kPreviewRows = 20;
    QLabel* SourceLab = nullptr;
    QLabel* EncodingLab = nullptr;
    QComboBox* EncodingBox = nullptr;
    QLabel* SeparatorLab = nullptr;
    QComboBox* SeparatorBox = nullptr;
    // "Дополнить из словаря": readings and Russian meanings from the dictionary, shown in the
    // preview's last column "Из словаря" for the rows they change.
    QCheckBox* FillBox = nullptr;
    // The dictionary file (the program's by default).
    void setDictionaryFile(const QString& path) { m_dictionaryFile = path; }
    QTableWidget* Preview = nullptr; // row 0: a choice per column; then the file's first rows
    QLabel* SummaryLab = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* NewDeckBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QComboBox* roleBox(int column) const;

    // Not while the history is being written.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Reads (when reread) and works out the words and the outcome on a worker.
    void startWork(bool reread);
    // The readings under way are told to stop.
    void cancelWork();
    void showResult(const std::shared_ptr<const ImportPreview>& result, int generation);
    void fillPreview();
    // The column "Из словаря": what the dictionary adds to each row shown.
    void showFilled();
    void FillBoxClick();
    void showSummary();
    std::vector<importing::Role> chosenRoles() const;
    void NewDeckBtnClick();
    // The outcome of an import applied, once its reviews are in the history.
    void finish(const QFuture<ImportDone>& done);

    Study& m_study;
    TrainerModel& m_model;
    QString m_path;
    QString m_text;
    bool m_fromText = false;
    ImportPreview m_preview;
    importing::Outcome m_outcome;
    QString m_error;
    int m_reviewsAdded = 0;
    QString m_newDeck;
    bool m_filling = false;
    bool m_writing = false;
    int m_generation = 0;
    std::vector<QFuture<void>> m_workers;
    QString m_dictionaryFile;
    QFuture<dictionary::Opened> m_dictionary;
    int m_fileColumns = 0; // the preview's columns of the file's own
};
