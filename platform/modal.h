#pragma once

#include <functional>

class QDialog;

namespace platform {

// Shows a dialog modally and returns its result (QDialog::Accepted or QDialog::Rejected). Tests
// replace the user with a handler: the dialog is shown (so it reads what it displays, as for a
// real showing), the handler fills it in or presses its buttons and returns the result wanted;
// a dialog the handler left open is then closed with that result.
int execModal(QDialog& dialog);

// An empty handler restores the real showing.
using DialogHandler = std::function<int(QDialog&)>;
void setDialogHandler(DialogHandler handler);

// Told when the program's first modal dialog or message box comes up (true) and when the last
// one has gone (false): a window that stays on top of every other keeps out of their way.
using ModalWatcher = std::function<void(bool up)>;
void setModalWatcher(ModalWatcher watcher);

// Marks a modal dialog or message box being up for as long as it lives.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

} // namespace platform
