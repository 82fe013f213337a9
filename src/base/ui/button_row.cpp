/*
 * Builds named push buttons and a row that keeps them at its right end.
 */
#include "base/ui/button_row.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace qov
{

QPushButton *namedButton(const QString &caption, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QHBoxLayout *rightAlignedRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch takes the spare width, so it must come before the buttons.
    row->addStretch(1);
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace qov
