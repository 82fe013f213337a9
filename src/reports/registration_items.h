#pragma once
// The printed form of the registration chapters (03 head office, 03
// collection unit, 04 complementary data): for each section its title and its
// items with the numbers and labels of the chapter windows, in window order.
// The economic and regional chapters come from the chapter item table.
#include <QString>
#include <QStringList>
#include <QVector>

namespace qov::reports
{

struct PrintOption {
    QString value; // stored code ("01")
    QString text;  // "01 - Em operação"
};

struct PrintItem {
    QString code;  // item number ("02A"); empty for a continuation row
    QString label; // "{Y}" stands for the reference year
    QStringList fields;
    QString format; // "%1/%2-%3" joins several fields; empty: the one field
    QVector<PrintOption> options;
    bool heading = false; // a sub-heading row without a value
};

struct PrintSection {
    QString code; // "03A", "03B", "004"
    QStringList title;
    QStringList notes;
    QVector<PrintItem> items;
};

const QVector<PrintSection> &registrationSections();

// The value text of an item from its fields' texts: the format filled in
// (empty when every field is empty), or the options with the chosen one marked.
QString itemValue(const PrintItem &item, const QStringList &values);

} // namespace qov::reports
