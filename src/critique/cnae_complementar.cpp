/*
 * Decides by CNAE class and by words in the activity description whether one of five tests holds,
 * and which message code belongs to a test. testeComplementar normalises the description and
 * combines a class set with a word test; precisaComplementar tries the test numbers in turn until
 * one holds. The code lookup does not run the tests again, so a caller asks for the test first.
 * The tables are constant and nothing is kept between calls.
 */
#include "critique/cnae_complementar.h"

#include "critique/rules_common.h"

#include <initializer_list>

namespace qov
{

namespace
{

// Plain substring search, so stems and longer words match too: "CARGA" is found in "CARGAS" and in
// "DESCARGA".
bool temPalavra(const QString &d, const char *w)
{
    return d.contains(QString::fromUtf8(w));
}

bool temAlguma(const QString &d, std::initializer_list<const char *> words)
{
    for (const char *w : words)
        if (temPalavra(d, w))
            return true;
    return false;
}

bool palavrasImprensa(const QString &d)
{
    return temAlguma(d, {"JORNA", "LIVRO", "REVISTA"});
}

bool palavrasAgenciaCarga(const QString &d)
{
    const bool carga = temPalavra(d, "CARGA");
    const bool frete = temPalavra(d, "FRETE");
    return (carga && temAlguma(d, {"AGÊNCIA", "AGENCIA", "CONSOLIDAÇÃO", "DESCONSOLIDAÇÃO"})) ||
           (frete && temAlguma(d, {"AGÊNCIA", "AGENCIA"}));
}

bool palavrasElevacao(const QString &d)
{
    return temAlguma(d, {"EMPILHADEIRA", "GUINDAS", "GUINCHO"});
}

bool palavrasSoftware(const QString &d)
{
    // These words count only beside PROGRAMA or SOFTWARE. SISTEMA has a shorter list of its own,
    // so "CRIAÇÃO DE SISTEMAS" fails while "DESENVOLVIMENTO DE SISTEMAS" passes.
    const bool verbo = temAlguma(
        d, {"DESENVOLVIMENTO", "LICENCIAMENTO", "LOCAÇÃO", "CRIAÇÃO", "CONFECÇÃO", "LICENÇA"});
    return (verbo && temAlguma(d, {"PROGRAMA", "SOFTWARE"})) ||
           (temPalavra(d, "SERVIÇO") && temPalavra(d, "SOFTWARE")) ||
           (temPalavra(d, "LICENÇA") && temPalavra(d, "USO")) ||
           (temPalavra(d, "SISTEMA") &&
            temAlguma(d, {"LOCAÇÃO", "DESENVOLVIMENTO", "LICENCIAMENTO"}));
}

// A set of CNAE classes as one text of codes separated by "_"; only a whole code matches.
bool noConjunto(const QString &cnae, const char *conjunto)
{
    const QString set = QLatin1String(conjunto);
    int from = 0;
    // At the last code, end becomes the size of the text and from goes one past it, which ends the
    // loop.
    while (from <= set.size()) {
        int end = set.indexOf(QLatin1Char('_'), from);
        if (end < 0)
            end = set.size();
        if (QStringView(set).mid(from, end - from) == cnae)
            return true;
        from = end + 1;
    }
    return false;
}

const char *const kConjuntoA = "0210_0220_0230_4921_4922_4929_6810_6821_7711_7719_7731_7732_7810_"
                               "7820_7830_7311_7312_7319_8111_8121_8129_8130_5811_5812_5813_5819_"
                               "5821_5822_5823_5829";
const char *const kConjuntoB = "4930_5320_4618_6399_8299_7311_7420_8299_5250_9002";
const char *const kConjuntoC = "5232_5250";
const char *const kConjuntoE = "6201_6202_6203_6204_6209";

struct CodigoPorCnae {
    int cnae;
    int codigo;
};
// Holds the classes of kConjuntoA and 4930. A class added to test 1 needs a row here too, or its
// code comes out as 0.
const CodigoPorCnae kCodigoTeste1[] = {
    {210, 327},  {220, 327},  {230, 327},  {4921, 323}, {4922, 323}, {4929, 323}, {4930, 322},
    {5811, 341}, {5812, 341}, {5813, 341}, {5819, 341}, {5821, 341}, {5822, 341}, {5823, 341},
    {5829, 341}, {6810, 321}, {6821, 321}, {7311, 330}, {7312, 330}, {7319, 330}, {7711, 318},
    {7719, 319}, {7731, 317}, {7732, 316}, {7810, 329}, {7820, 329}, {7830, 329}, {8111, 337},
    {8121, 337}, {8129, 337}, {8130, 337},
};

} // namespace

bool testeComplementar(int teste, const QString &cnae, const QString &descricao)
{
    if (cnae.isEmpty())
        return false;
    const QString d = regras::maiusculasAscii(TrimTexto(descricao));
    switch (teste) {
    case 1:
        // 4930 belongs to test 1 without press words and to test 2 with them, so never to both;
        // 7311 is in both sets and can satisfy both tests.
        return noConjunto(cnae, kConjuntoA) ||
               (cnae == QLatin1String("4930") && !palavrasImprensa(d));
    case 2:
        return noConjunto(cnae, kConjuntoB) && palavrasImprensa(d);
    case 3:
        return noConjunto(cnae, kConjuntoC) && palavrasAgenciaCarga(d);
    case 4:
        return cnae == QLatin1String("7739") && palavrasElevacao(d);
    case 5:
        return noConjunto(cnae, kConjuntoE) && palavrasSoftware(d);
    }
    return false;
}

bool precisaComplementar(const QString &cnae, const QString &descricao)
{
    for (int t = 1; t <= kTestesComplementares; ++t)
        if (testeComplementar(t, cnae, descricao))
            return true;
    return false;
}

int codigoComplementarTeste1(const QString &cnae)
{
    // Reading the class as a number drops the leading zero: "0210" becomes 210, the form used in
    // the table. Text that is not a number gives 0, which has no row.
    const int n = cnae.toInt();
    for (const CodigoPorCnae &c : kCodigoTeste1)
        if (c.cnae == n)
            return c.codigo;
    return 0;
}

int codigoComplementar(int teste, const QString &cnae)
{
    switch (teste) {
    case 1:
        return codigoComplementarTeste1(cnae);
    case 2:
        return 326;
    case 3:
        return 331;
    case 4:
        return 332;
    case 5:
        return 336;
    }
    return 0;
}

} // namespace qov
