/*
 * Writes the deck file and the settings file for the study. changed records which file is dirty
 * and starts a one-second single-shot clock unless it is already running. writeChanges writes the
 * dirty files, keeps a failed one dirty and hands any box to reportLater. saveDeck, saveSettings
 * and saveWithoutBoxes write at once for other flows, and stop turns changed and writeChanges into
 * no-ops.
 */
#include "app/filekeeper.h"

#include "model/deck/settings.h"
#include "platform/errors.h"
#include "platform/inistore.h"
#include "platform/messagebox.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

TFileKeeper::TFileKeeper(Study& study, const platform::paths::Layout& layout, QWidget& window)
    : QObject(&window), m_model(study.model()), m_layout(layout), m_window(window) {
    m_timer = new QTimer(&window);
    m_timer->setObjectName(QStringLiteral("TimerSave"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
}

void TFileKeeper::changed(Study::Change what) {
    if (m_stopped)
        return;
    if (what == Study::Change::Deck)
        m_deckUnsaved = true;
    else if (what == Study::Change::Settings)
        m_settingsUnsaved = true;
    else
        return;
    // The first change of a batch starts the clock; later ones ride along.
    if (!m_timer->isActive())
        m_timer->start();
}

void TFileKeeper::writeChanges() {
    // Stopped first, so a direct call settles the pending batch and the clock does not fire again
    // for it.
    m_timer->stop();
    if (m_stopped)
        return;
    // The writes are done before any box: a box opened inside the timer's handler would let the
    // timer fire again, and the handler run again, while it is up.
    if (m_deckUnsaved) {
        m_deckUnsaved = false;
        const QString path = m_model.Dictionary;
        const DeckSaveResult result = m_model.saveDeck(path);
        if (!result) {
            // Still unsaved: the exit flow and the next change try again.
            m_deckUnsaved = true;
            // A run of failures is told only once. A later successful save resets this flag, so
            // the next failure is told again.
            if (!m_deckFailureReported) {
                m_deckFailureReported = true;
                reportLater([this, path] {
                    platform::showError(&m_window, TrainerModel::saveFailedText(path));
                });
            }
        } else {
            m_deckFailureReported = false;
            if (!result.keptCopy.isEmpty())
                reportLater(
                    [this, text = keptCopyText(result)] { platform::showNotice(&m_window, text); });
        }
    }
    if (m_settingsUnsaved) {
        QString error;
        if (!writeSettings(&error)) {
            m_settingsUnsaved = true;
            if (!m_settingsFailureReported) {
                m_settingsFailureReported = true;
                reportLater([this, error] { platform::showError(&m_window, error); });
            }
        } else {
            m_settingsFailureReported = false;
        }
    }
}

bool TFileKeeper::saveDeck(const QString& path) {
    const DeckSaveResult result = m_model.saveDeck(path);
    if (!result) {
        platform::showError(&m_window, TrainerModel::saveFailedText(path));
        return false;
    }
    // The immediate save settles any pending deck change but leaves the failure-reported flag as
    // it was.
    m_deckUnsaved = false;
    if (!result.keptCopy.isEmpty())
        platform::showNotice(&m_window, keptCopyText(result));
    return true;
}

QString TFileKeeper::keptCopyText(const DeckSaveResult& result) const {
    return QStringLiteral("Файл ") + m_model.deckFile() +
           QStringLiteral(" был изменён другой программой. Его копия сохранена в файле ") +
           result.keptCopy + u'.';
}

void TFileKeeper::saveSettings() {
    // An installed program's settings folder is made on the first save.
    if (m_layout.installed)
        QDir().mkpath(QFileInfo(m_layout.settingsFile).absolutePath());
    platform::IniStore ini(m_layout.settingsFile);
    settings::save(ini, m_model, m_window.pos());
    if (ini.differsFromFile())
        ini.save();
    // Reached only when nothing above threw, so a failed write leaves the settings dirty.
    m_settingsUnsaved = false;
}

bool TFileKeeper::writeSettings(QString* error) {
    try {
        saveSettings();
        return true;
    } catch (const platform::Error& e) {
        *error = e.text();
        return false;
    }
}

bool TFileKeeper::saveWithoutBoxes() {
    bool ok = true;
    // The deck is written whether or not it was dirty, and the settings are written after it even
    // when the deck fails.
    const DeckSaveResult deck = m_model.saveDeck(m_model.Dictionary);
    if (!deck) {
        ok = false;
        qWarning().noquote() << TrainerModel::saveFailedText(m_model.Dictionary) << deck.error;
    } else {
        m_deckUnsaved = false;
        if (!deck.keptCopy.isEmpty())
            qWarning().noquote() << keptCopyText(deck);
    }
    QString error;
    if (!writeSettings(&error)) {
        ok = false;
        qWarning().noquote() << error;
    }
    return ok;
}

void TFileKeeper::stop() {
    // After this, changed and writeChanges return at once; saveDeck and saveWithoutBoxes do not
    // check this flag.
    m_stopped = true;
    m_timer->stop();
}
