#pragma once
// Number texts of the program: pt-BR separators ('.' thousands, ',' decimals).
#include <QString>

namespace qov {

// The general format of a float with at most `precision` significant digits:
// fixed notation while the integer digits fit the precision and the value is
// at least 0.00001, scientific ("1,5E20", "1E-6") otherwise.
QString formatFloatGeneral(double value, int precision = 15, QChar decimal = QLatin1Char(','));

// A display or edit mask such as "###,###,###,##0" or "##,##0.00": ',' asks
// for thousands separators, the digits after '.' fix the decimals.
QString formatFloatMask(const QString &mask, double value);

// Reads a number typed or imported with ',' as the decimal separator ('.'
// also accepted where there is no ','); thousands separators are not accepted.
bool parseFloatText(const QString &text, double *value);

} // namespace qov
