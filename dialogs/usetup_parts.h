#pragma once

// What the options dialog's tabs share; for dialogs/usetup*.cpp only.
#include <QString>
#include <QtGlobal>

class QLabel;
class QWidget;

namespace setupform {

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top);
void setColors(QWidget* w, qint32 background, qint32 text);

} // namespace setupform
