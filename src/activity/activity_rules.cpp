/*
 * Holds the activity chapter's checks as plain functions on typed text and integers, with no
 * shared state. The error functions return the message to show, or an empty string when the input
 * is accepted. Percentages are parsed by one helper that turns unreadable text into 0.
 */
#include "activity/activity_rules.h"

#include "data/database.h"

namespace qov
{

int percentValue(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString percentageError(const QString &p1, const QString &p2, const QString &p3)
{
    const int a = percentValue(p1), b = percentValue(p2), c = percentValue(p3);
    if (a > 100 || b > 100 || c > 100)
        return QStringLiteral("Valor percentual não pode ser maior do que 100%!");
    if (a + b + c > 100)
        return QStringLiteral("A somatória dos valores percentuais da receita não pode "
                              "ultrapassar 100%");
    return QString();
}

// With 30, 35, 35 the second and third tie at the top and the result is 0; with 50, 20, 50 it is
// 3.
int mainActivity(int p1, int p2, int p3)
{
    if (p2 >= p1) {
        if (p3 < p2)
            return 2;
        if (p3 > p2)
            return 3;
        return 0;
    }
    return p3 >= p1 ? 3 : 1;
}

namespace
{
QString tooLate(const QString &year)
{
    return QStringLiteral("Ano informado não pode ser maior que o ano da pesquisa: ") + year;
}
} // namespace

QString changeYearTypingError(const QString &year, const QString &referenceYear)
{
    // Unfinished input such as "20" passes, since it is below any four-digit reference year.
    const QString y = year.trimmed();
    if (!y.isEmpty() && y.toInt() > referenceYear.toInt())
        return tooLate(y);
    return QString();
}

QString changeYearExitError(const QString &year, const QString &referenceYear)
{
    const QString y = year.trimmed();
    if (y.size() != 4)
        return QStringLiteral("Ano deve conter quatro dígitos.");
    const int ref = referenceYear.toInt();
    if (y.toInt() > ref)
        return tooLate(y);
    // For reference year 2024, 2021 is accepted and 2020 is refused.
    if (y.toInt() < ref - 3)
        return QStringLiteral(
                   "Ano informado não pode ser menor que 3 anos antes do ano da pesquisa: ") +
               y;
    return QString();
}

} // namespace qov
