/*
 * Looks up federation units in one constant table and tests postal codes and area codes against
 * its ranges. Abbreviations are searched row by row, while an index goes straight to row index -
 * 1, so the order of the rows and their index column must agree. ufIndex turns an abbreviation
 * into the index that the two validity checks take; its answer for an unknown unit, 0, fails both.
 */
#include "base/uf_table.h"

#include "base/text_utils.h"

namespace qov
{

const QVector<UfInfo> &ufTable()
{
    // Built on the first call and shared by later ones. The two CEP ranges of a row can step round
    // another unit: AM has 690-692 and 694-698, leaving 693 to RR.
    static const QVector<UfInfo> table = {
        {1, "RO", "11", 768, 769, -1, -1, {69}, -1, -1},
        {2, "AC", "12", 699, 699, -1, -1, {68}, -1, -1},
        {3, "AM", "13", 690, 692, 694, 698, {92, 97}, -1, -1},
        {4, "RR", "14", 693, 693, -1, -1, {95}, -1, -1},
        {5, "PA", "15", 660, 688, -1, -1, {91}, 93, 94},
        {6, "AP", "16", 689, 689, -1, -1, {96}, -1, -1},
        {7, "TO", "17", 770, 779, -1, -1, {63}, -1, -1},
        {8, "MA", "21", 650, 659, -1, -1, {98, 99}, -1, -1},
        {9, "PI", "22", 640, 649, -1, -1, {86, 89}, -1, -1},
        {10, "CE", "23", 600, 639, -1, -1, {85, 88}, -1, -1},
        {11, "RN", "24", 590, 599, -1, -1, {84}, -1, -1},
        {12, "PB", "25", 580, 589, -1, -1, {83}, -1, -1},
        {13, "PE", "26", 500, 569, -1, -1, {81, 87}, -1, -1},
        {14, "AL", "27", 570, 579, -1, -1, {82}, -1, -1},
        {15, "SE", "28", 490, 499, -1, -1, {79}, -1, -1},
        {16, "BA", "29", 400, 489, -1, -1, {71, 77}, 73, 75},
        {17, "MG", "31", 300, 399, -1, -1, {37, 38}, 31, 35},
        {18, "ES", "32", 290, 299, -1, -1, {27, 28}, -1, -1},
        {19, "RJ", "33", 200, 289, -1, -1, {21, 22}, 24, 24},
        {20, "SP", "35", 10, 199, -1, -1, {}, 11, 19},
        {21, "PR", "41", 800, 879, -1, -1, {}, 41, 46},
        {22, "SC", "42", 880, 899, -1, -1, {42}, 47, 49},
        {23, "RS", "43", 900, 999, -1, -1, {51}, 53, 55},
        {24, "MS", "50", 790, 799, -1, -1, {67}, -1, -1},
        {25, "MT", "51", 780, 788, -1, -1, {65, 66}, -1, -1},
        {26, "GO", "52", 728, 729, 737, 767, {61, 62}, 64, 64},
        {27, "DF", "53", 700, 727, 730, 736, {61}, -1, -1},
    };
    return table;
}

int ufIndex(const QString &sigla)
{
    const QString key = sigla.trimmed().toUpper();
    for (const UfInfo &uf : ufTable()) {
        if (key == QLatin1String(uf.sigla))
            return uf.index;
    }
    return 0;
}

QString ufCode(const QString &sigla)
{
    const int index = ufIndex(sigla);
    // Index 0 has to be caught here, since at(index - 1) would otherwise ask for element -1.
    return index ? QString::fromLatin1(ufTable().at(index - 1).code) : QString();
}

QString ufSigla(int index)
{
    return index >= 1 && index <= kUfCount ? QString::fromLatin1(ufTable().at(index - 1).sigla)
                                           : QString();
}

namespace
{
// A range ppp-qqq covers "ppp00000" to "qqq99999"; compared as text.
bool inCepRange(const QString &cep, int from, int to)
{
    if (from < 0)
        return false;
    const QString low =
        QStringLiteral("%1").arg(from, 3, 10, QLatin1Char('0')) + QStringLiteral("00000");
    const QString high =
        QStringLiteral("%1").arg(to, 3, 10, QLatin1Char('0')) + QStringLiteral("99999");
    // Comparing as text equals comparing as numbers only because both sides have eight digits with
    // leading zeros. For SP, 10 and 199 become "01000000" and "19999999", so "01310100" lies
    // inside.
    return cep >= low && cep <= high;
}
} // namespace

bool cepValidForUf(const QString &cep, int index)
{
    // The length test also refuses an empty text, which SoDigitos alone would accept.
    if (index < 1 || index > kUfCount || cep.size() != 8 || !SoDigitos(cep))
        return false;
    const UfInfo &uf = ufTable().at(index - 1);
    return inCepRange(cep, uf.cepFrom1, uf.cepTo1) || inCepRange(cep, uf.cepFrom2, uf.cepTo2);
}

bool dddValidForUf(const QString &ddd, int index)
{
    const QString code = ddd.trimmed();
    if (index < 1 || index > kUfCount || code.size() != 2 || !SoDigitos(code))
        return false;
    const int value = code.toInt();
    const UfInfo &uf = ufTable().at(index - 1);
    // The list and the range complement each other: RJ accepts 21 and 22 from its list and 24 from
    // its range, while 23 is in neither.
    return uf.ddds.contains(value) || (uf.dddFrom >= 0 && value >= uf.dddFrom && value <= uf.dddTo);
}

bool dddValidForAnyUf(const QString &ddd)
{
    for (int i = 1; i <= kUfCount; ++i) {
        if (dddValidForUf(ddd, i))
            return true;
    }
    return false;
}

} // namespace qov
