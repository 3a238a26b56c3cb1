#pragma once

#include "model/study.h"
#include "platform/paths.h"

#include <QObject>
#include <functional>

class QTimer;
class QWidget;

// Keeps the deck file and the settings file in step with the study: what changed is written a
// second after the first change of a batch (a steady stream of gradings is still written every
// second); a failure is told once, and the next change tries again; an ending writes both.
class TFileKeeper : public QObject {
    Q_OBJECT

public:
    // window: where the boxes go, and whose place the settings keep.
    TFileKeeper(Study& study, const platform::paths::Layout& layout, QWidget& window);

    // The one-second clock of the batch.
    QTimer* timer() const { return m_timer; }
    // A change of the study that must reach the files.
    void changed(Study::Change what);
    // Writes what changed since the last write, the deck first; a box is shown later, through
    // reportLater, never inside the timer's handler.
    void writeChanges();
    std::function<void(std::function<void()>)> reportLater;
    // The deck to path, now: false (after an "Ошибка" box) when it could not be written; tells
    // the user which copy was kept when another program had changed the file.
    bool saveDeck(const QString& path);
    // The settings file; throws platform::Error when it cannot be written. A file that already
    // holds these settings is left alone.
    void saveSettings();
    // The same; false with the reason in *error.
    bool writeSettings(QString* error);
    // The deck and the settings with no box, failures to standard error; false when something
    // could not be written.
    bool saveWithoutBoxes();
    // The deck about to be replaced by another: nothing of it is left to write.
    void forgetDeck() { m_deckUnsaved = false; }
    // Nothing more is written after an ending.
    void stop();

private:
    QString keptCopyText(const DeckSaveResult& result) const;

    TrainerModel& m_model;
    platform::paths::Layout m_layout;
    QWidget& m_window;
    QTimer* m_timer = nullptr;
    bool m_stopped = false;
    bool m_deckUnsaved = false;
    bool m_settingsUnsaved = false;
    bool m_deckFailureReported = false;
    bool m_settingsFailureReported = false;
};
