#pragma once
// Text routines the import needs from the shared text utilities (CNPJ check
// digits, proper-name capitalisation, UF table checks, machine identification).
// Kept here until those utilities are part of the core.
#include <QString>

namespace qov::importtext
{

QString DigitoVerificadorCnpj(const QString &digits, int n);
bool CnpjValido(const QString &cnpj);
QString NomeProprio(const QString &text);
int ufIndex(const QString &sigla);
bool cepValidForUf(const QString &cep, int index);
bool dddValidForUf(const QString &ddd, int index);
bool dddValidForAnyUf(const QString &ddd);
QString IdentificacaoMaquina();

} // namespace qov::importtext
