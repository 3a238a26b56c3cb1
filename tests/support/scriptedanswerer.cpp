/*
 * Implements the scripted answerer. The constructor routes the platform's message and dialog
 * handlers to this object, and each box or dialog shown is then matched against the front of its
 * own queue, in order. The destructor puts back the failing handlers and reports every expectation
 * that was never met. Messages and dialogs use separate queues, so the order between a box and a
 * dialog is never checked.
 */
#include "tests/support/scriptedanswerer.h"

#include "tests/support/printers.h"

#include "platform/modal.h"

#include <QDialog>
#include <gtest/gtest.h>

using platform::Answer;
using platform::MessageKind;
using platform::MessageRequest;

ScriptedAnswerer::ScriptedAnswerer() {
    // Both lambdas capture this, so they must be replaced before the object dies; the destructor
    // does that first.
    platform::setMessageHandler([this](const MessageRequest& r) { return answer(r); });
    platform::setDialogHandler([this](QDialog& d) { return answerDialog(d); });
}

ScriptedAnswerer::~ScriptedAnswerer() {
    // The handlers are swapped back before the leftover checks, so no later box can reach this
    // destroyed object.
    installFailingDefault();
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected message box never shown: " << e.text.toStdString();
    for (const auto& d : m_dialogs)
        ADD_FAILURE() << "expected dialog never shown: " << d.first.toStdString();
}

void ScriptedAnswerer::expectDialog(const QString& objectName, DialogAction action) {
    m_dialogs.emplace_back(objectName, std::move(action));
}

int ScriptedAnswerer::answerDialog(QDialog& dialog) {
    if (m_dialogs.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << dialog.objectName().toStdString();
        return QDialog::Rejected;
    }
    // The expectation is taken off the queue before its action runs, so a dialog that the action
    // itself opens is matched against the next expectation.
    auto next = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    // A wrong object name is only reported; the action still runs and its result is returned.
    EXPECT_EQ(dialog.objectName(), next.first);
    return next.second(dialog);
}

void ScriptedAnswerer::expectError(const QString& text) {
    m_expected.push_back({MessageKind::Error, text, Answer::Ok, false, std::nullopt});
}

void ScriptedAnswerer::expectErrorContaining(const QString& fragment) {
    m_expected.push_back({MessageKind::Error, fragment, Answer::Ok, true, std::nullopt});
}

void ScriptedAnswerer::expectQuestion(const QString& text, Answer answer,
                                      std::optional<Answer> expectedDefault) {
    m_expected.push_back({MessageKind::Question, text, answer, false, expectedDefault});
}

void ScriptedAnswerer::expectNoticeContaining(const QString& fragment) {
    m_expected.push_back({MessageKind::Notice, fragment, Answer::Ok, true, std::nullopt});
}

void ScriptedAnswerer::expectNotice(const QString& text) {
    m_expected.push_back({MessageKind::Notice, text, Answer::Ok, false, std::nullopt});
}

Answer ScriptedAnswerer::answer(const MessageRequest& request) {
    // Recorded before any check, so shown() also lists unexpected boxes.
    m_shown.push_back(request);
    if (whileShown)
        whileShown(request);
    // Only errors carry the error caption; questions and notices both expect the question caption.
    const QString expectedCaption =
        request.kind == MessageKind::Error ? platform::errorCaption() : platform::questionCaption();
    EXPECT_EQ(request.caption, expectedCaption);
    if (m_expected.empty()) {
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        // An unexpected box still gets an answer so the program can go on: No for a question, Ok
        // for any other kind.
        return request.kind == MessageKind::Question ? Answer::No : Answer::Ok;
    }
    const Expected next = m_expected.front();
    m_expected.pop_front();
    EXPECT_EQ(request.kind, next.kind) << request.text.toStdString();
    // The Containing variants set partial and match a substring; the others need the exact text.
    if (next.partial) {
        EXPECT_TRUE(request.text.contains(next.text)) << request.text.toStdString();
    } else {
        EXPECT_EQ(request.text, next.text);
    }
    // Checked only when expectQuestion was given a default; every other expectation leaves it
    // empty.
    if (next.defaultAnswer) {
        EXPECT_EQ(request.defaultAnswer, *next.defaultAnswer) << request.text.toStdString();
    }
    return next.answer;
}

// Neither lambda captures anything, so these handlers stay valid with no answerer alive.
void ScriptedAnswerer::installFailingDefault() {
    platform::setDialogHandler([](QDialog& d) {
        ADD_FAILURE() << "unexpected dialog: " << d.objectName().toStdString();
        return int(QDialog::Rejected);
    });
    platform::setMessageHandler([](const MessageRequest& r) {
        ADD_FAILURE() << "unexpected message box \"" << r.caption.toStdString()
                      << "\": " << r.text.toStdString();
        return r.kind == MessageKind::Question ? Answer::No : Answer::Ok;
    });
}
