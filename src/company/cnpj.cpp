/*
 * Computes and checks CNPJ digits and formats the number, with functions that keep no state;
 * cnpjValido calls digitoVerificadorCnpj twice, the second time with the computed first digit
 * appended.
 */
#include "company/cnpj.h"

namespace qov::company {

QString digitoVerificadorCnpj(const QString &digits, int n)
{
    if (digits.size() < n)
        return QString();
    int sum = 0;
    int k = n;
    for (int i = 0; i < n; ++i, --k) {
        const QChar c = digits.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QString();
        // The weights run 5, 4, 3, 2, then 9 down to 2 for n = 12; for n = 13 they start at 6.
        const int weight = k + 1 < 10 ? k + 1 : k - 7;
        sum += (c.unicode() - '0') * weight;
    }
    // For 123456780001 the sum is 222, the remainder 2 and the digit 9.
    const int r = sum % 11;
    return QString::number(r < 2 ? 0 : 11 - r);
}

bool cnpjValido(const QString &cnpj)
{
    if (cnpj.trimmed().isEmpty())
        return true;
    for (const QChar c : cnpj)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    if (cnpj.trimmed().size() < 14)
        return false;
    const QString d1 = digitoVerificadorCnpj(cnpj.left(12), 12);
    if (d1.isEmpty())
        return false;
    const QString d2 = digitoVerificadorCnpj(cnpj.left(12) + d1, 13);
    return !d2.isEmpty() && d1 + d2 == cnpj.mid(12, 2);
}

QString formataCnpj(const QString &cnpj)
{
    return cnpj.mid(0, 2) + '.' + cnpj.mid(2, 3) + '.' + cnpj.mid(5, 3) + '/' + cnpj.mid(8, 4) +
           '-' + cnpj.mid(12, 2);
}

QString apenasDigitos(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

} // namespace qov::company
