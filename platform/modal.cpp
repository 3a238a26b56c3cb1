/*
 * Counts nested modal showings, so the watcher hears only when the first comes up and the last
 * goes. It also lets a handler stand in for the user in execModal.
 */
#include "platform/modal.h"

#include <QDialog>

namespace platform {

namespace {

DialogHandler& handler() {
    static DialogHandler h;
    return h;
}

ModalWatcher& watcher() {
    static ModalWatcher w;
    return w;
}

int& depth() {
    static int d = 0;
    return d;
}

} // namespace

ModalScope::ModalScope() {
    if (++depth() == 1 && watcher())
        watcher()(true);
}

ModalScope::~ModalScope() {
    if (--depth() == 0 && watcher())
        watcher()(false);
}

void setModalWatcher(ModalWatcher w) {
    watcher() = std::move(w);
}

int execModal(QDialog& dialog) {
    const ModalScope up;
    if (!handler())
        return dialog.exec();
    // The result is set to Rejected first, so a handler that hides the dialog without setting a
    // result leaves Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.setModal(true);
    dialog.show();
    const int wanted = handler()(dialog);
    // A dialog the handler already closed keeps its own result, and the handler's return value is
    // ignored.
    if (!dialog.isVisible())
        return dialog.result();
    dialog.done(wanted);
    return wanted;
}

void setDialogHandler(DialogHandler h) {
    handler() = std::move(h);
}

} // namespace platform
