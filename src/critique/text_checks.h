#pragma once
// The text checks the rules rely on: CNPJ check digits, the UF table with its
// CEP ranges and area codes, and the e-mail check with its report text.
#include <QString>

namespace qov::critique {

// Check digit over the first n characters (12 or 13) of a CNPJ's digits.
QString digitoVerificadorCnpj(const QString &digits, int n);
// A 14-character CNPJ with correct check digits; an empty text counts as valid.
bool cnpjValido(const QString &cnpj);

// UF table in UF order, index 1..27.
QString ufSigla(int index);      // empty outside 1..27
int ufIndice(const QString &uf); // 0 when unknown
bool cepValidoUf(const QString &cep, int ufIndex);
bool dddValidoUf(const QString &ddd, int ufIndex);
bool dddValidoQualquerUf(const QString &ddd);

// E-mail check: true when accepted; `report` receives "Erros encontrados: "
// followed by every problem found.
bool verificaEmail(const QString &email, QString *report);

} // namespace qov::critique
