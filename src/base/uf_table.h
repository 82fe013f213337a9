#pragma once
// The 27 federation units in the survey's fixed order (RO .. DF, index 1 to
// 27) with their 2-digit codes, CEP prefix ranges and telephone area codes.
#include <QString>
#include <QVector>

namespace qov
{

struct UfInfo {
    int index;            // 1..27 in the fixed order
    const char *sigla;    // "RO"
    const char *code;     // "11"
    int cepFrom1, cepTo1; // CEP prefix range (first three digits), inclusive
    int cepFrom2, cepTo2; // second range; -1 when absent
    QVector<int> ddds;    // single area codes
    int dddFrom, dddTo;   // area-code range; -1 when absent
};

inline constexpr int kUfCount = 27;

// The table in index order (element i holds index i + 1).
const QVector<UfInfo> &ufTable();

// Index 1..27 of an abbreviation (compared trimmed and in upper case); 0 when unknown.
int ufIndex(const QString &sigla);
// The 2-digit UF code of an abbreviation ("GO" -> "52"); empty when unknown.
QString ufCode(const QString &sigla);
// The abbreviation of index 1..27; empty otherwise.
QString ufSigla(int index);

// Whether an 8-digit CEP lies in a CEP range of the UF with that index (a
// range ppp-qqq covers ppp00000 to qqq99999). False for index 0 and for a
// text that is not 8 digits.
bool cepValidForUf(const QString &cep, int index);

// Whether a 2-digit area code belongs to the UF with that index.
bool dddValidForUf(const QString &ddd, int index);
// Whether a 2-digit area code belongs to some UF.
bool dddValidForAnyUf(const QString &ddd);

} // namespace qov
