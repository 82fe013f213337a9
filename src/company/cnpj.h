#pragma once
// CNPJ check digits and display form used by the company registry.
#include <QString>

namespace qov::company {

// The check digit over the first n characters of `digits` (n = 12 for the
// first, 13 for the second); empty when they are not n digits.
QString digitoVerificadorCnpj(const QString &digits, int n);
// Whether a 14-character CNPJ carries correct check digits; a blank text
// counts as valid (callers check completeness first).
bool cnpjValido(const QString &cnpj);
// "12345678000195" -> "12.345.678/0001-95"
QString formataCnpj(const QString &cnpj);
// The text without every character other than '0'..'9'.
QString apenasDigitos(const QString &text);

} // namespace qov::company
