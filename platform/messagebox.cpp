/*
 * Shows errors, notices and yes/no questions through one routine. That routine either hands the
 * request to a replaceable handler or builds a message box with Russian buttons. Each showing,
 * handled or real, is held as a modal scope for its whole length.
 */
#include "platform/messagebox.h"

#include "platform/modal.h"

#include <QMessageBox>
#include <QPushButton>

namespace platform {

namespace {

MessageHandler& handler() {
    static MessageHandler h;
    return h;
}

Answer run(QWidget* parent, const MessageRequest& request) {
    // The scope is taken before the handler check, so a handler's answer also counts as a modal
    // box for the modal watcher.
    const ModalScope up;
    if (handler())
        return handler()(request);
    QMessageBox box(QMessageBox::NoIcon, request.caption, request.text, QMessageBox::NoButton,
                    parent);
    // Errors and notices get one OK button that both Enter and Escape press, so their answer is
    // always Ok.
    if (request.kind != MessageKind::Question) {
        QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
        box.exec();
        return Answer::Ok;
    }
    QPushButton* yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    // Escape always answers No. Enter picks No only when that is asked for, and Yes otherwise.
    box.setDefaultButton(request.defaultAnswer == Answer::No ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    // Any outcome other than the Yes button being clicked counts as No.
    return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

} // namespace

QString errorCaption() {
    return QStringLiteral("Ошибка");
}
QString questionCaption() {
    return QStringLiteral("Сообщение");
}

void showError(QWidget* parent, const QString& text) {
    run(parent, {MessageKind::Error, errorCaption(), text, Answer::Ok});
}

void showNotice(QWidget* parent, const QString& text) {
    run(parent, {MessageKind::Notice, questionCaption(), text, Answer::Ok});
}

bool askQuestion(QWidget* parent, const QString& text, Answer defaultAnswer) {
    return run(parent, {MessageKind::Question, questionCaption(), text, defaultAnswer}) ==
           Answer::Yes;
}

void setMessageHandler(MessageHandler h) {
    handler() = std::move(h);
}

} // namespace platform
