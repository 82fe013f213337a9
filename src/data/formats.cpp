/*
 * Turns doubles into Brazilian-style text and back, without state and without the system locale.
 * formatFloatGeneral() drops trailing zeros within a precision, formatFloatMask() gives a fixed
 * number of decimals, and parseFloatText() reads typed numbers. Grouped text such as 1.234,50 is
 * for showing only: parseFloatText() refuses it.
 */
#include "data/formats.h"

#include <QLocale>
#include <cmath>

namespace qov {

QString formatFloatGeneral(double value, int precision, QChar decimal)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0)
        return QStringLiteral("0");
    // Digits of the value rounded to `precision` significant digits.
    QString sci = QString::number(value, 'e', precision - 1); // d.ddde±XX
    const bool negative = sci.startsWith('-');
    if (negative)
        sci.remove(0, 1);
    const int ePos = sci.indexOf('e');
    // The exponent is taken after rounding, so 999999999999999.9 at precision 15 becomes
    // 1.00000000000000e+15 and prints as 1E15.
    int exponent = sci.mid(ePos + 1).toInt();
    QString digits = sci.left(ePos);
    digits.remove('.');
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    QString out;
    if (exponent >= precision || std::fabs(value) < 0.00001) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += decimal + digits.mid(1);
        out += 'E';
        if (exponent < 0)
            out += '-';
        out += QString::number(std::abs(exponent));
    } else if (exponent < 0) {
        // 0.00012 has exponent -4: three zeros go before the digits 12, giving 0,00012.
        out = QStringLiteral("0") + decimal + QString(-exponent - 1, '0') + digits;
    } else {
        // The decimal mark falls after exponent + 1 digits: 1234.5 has digits 12345 and exponent
        // 3, giving 1234,5, while 1000 has the single digit 1 and is padded back with three zeros.
        if (digits.size() <= exponent + 1) {
            out = digits + QString(exponent + 1 - digits.size(), '0');
        } else {
            out = digits.left(exponent + 1) + decimal + digits.mid(exponent + 1);
        }
    }
    return negative ? '-' + out : out;
}

QString formatFloatMask(const QString &mask, double value)
{
    const int dot = mask.indexOf('.');
    const int decimals = dot < 0 ? 0 : mask.size() - dot - 1;
    const bool thousands = mask.left(dot < 0 ? mask.size() : dot).contains(',');
    QString fixed = QString::number(std::fabs(value), 'f', decimals);
    bool negative = value < 0;
    QString intPart = fixed;
    QString fracPart;
    if (decimals > 0) {
        const int p = fixed.indexOf('.');
        intPart = fixed.left(p);
        fracPart = fixed.mid(p + 1);
    }
    if (thousands) {
        // Working from the right keeps the remaining positions valid: 1234567 gets dots at 4 and
        // then at 1, giving 1.234.567.
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, '.');
    }
    QString out = intPart;
    if (decimals > 0)
        out += ',' + fracPart;
    // A value that rounds to zero shows no sign.
    bool allZero = true;
    for (QChar c : out)
        if (c.isDigit() && c != '0')
            allZero = false;
    if (negative && !allZero)
        out.prepend('-');
    return out;
}

bool parseFloatText(const QString &text, double *value)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (t.contains(','))
        t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || std::isnan(v) || std::isinf(v))
        return false;
    if (value)
        *value = v;
    return true;
}

} // namespace qov
