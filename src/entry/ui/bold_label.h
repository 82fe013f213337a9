#pragma once
#include <QFont>
#include <QLabel>

namespace qov
{

// A label in the bold of its font: the headings and item numbers of the entry windows.
inline QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace qov
