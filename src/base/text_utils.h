#pragma once
// Text helpers shared by every window and procedure: the CNPJ check digits and
// display form, digit filters and the capitalisation of proper names.
#include <QString>

namespace qov
{

// The acute accent that stands for an apostrophe in names kept in the tables.
inline constexpr QChar kAcuteAccent = QChar(0x00B4);

// The check digit over the first n characters of `digits` (n = 12 for the
// first, 13 for the second CNPJ check digit): weights 2..9 from the right,
// "0" when the remainder of 11 is 0 or 1, else 11 - remainder. Empty when the
// text has fewer than n characters or a non-digit among them.
QString DigitoVerificadorCnpj(const QString &digits, int n);

// Whether a 14-character CNPJ carries correct check digits. An empty (or
// blank) text counts as valid: callers check completeness first.
bool CnpjValido(const QString &cnpj);

// "12345678000195" -> "12.345.678/0001-95".
QString FormataCnpj(const QString &cnpj);

// True when every character is '0'..'9' (also for an empty text).
bool SoDigitos(const QString &text);

// The text without every character other than '0'..'9'.
QString ApenasDigitos(const QString &text);

// Every apostrophe replaced by the acute accent (U+00B4).
QString TrocaApostrofo(const QString &text);

// "JOÃO DA SILVA-SOUZA" -> "João Da Silva-Souza"; "D'AVILA (FILIAL)" -> "D´Avila (Filial)".
QString NomeProprio(const QString &text);

} // namespace qov
