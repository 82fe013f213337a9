#pragma once
// The row of buttons at the foot of a dialog: pushed to the right, in the
// order given, each named for the tests and the help.
#include <QString>

#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace qov
{

// A push button with its caption ("&OK") and object name ("btnOk").
QPushButton *namedButton(const QString &caption, const QString &name, QWidget *parent);

// The buttons, right-aligned in a new row.
QHBoxLayout *rightAlignedRow(std::initializer_list<QPushButton *> buttons);

} // namespace qov
