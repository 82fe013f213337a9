// Economic rules: the totals of chapters 05 to 13 and the consistency of
// personnel, revenues, costs, expenses, taxes, salaries and fixed assets.
#include "critique/rules_common.h"
#include "data/query.h"

namespace qov {

using namespace regras;

namespace {

// A total of the questionnaire: its parts (summed in this order, with an
// optional group subtracted), the total's variable and the fields to focus.
struct RegraTotal {
    // One number serves three purposes: it asks ExisteErro whether the rule runs, selects the
    // message and identifies the report.
    int codigo;
    const char *parcelas; // variables added, separated by blanks
    // An empty list makes somaVariaveis return 0, so the subtraction leaves the sum as it is.
    const char *deducoes; // variables subtracted from the sum, or ""
    const char *total;
    // Kept apart from the variable names because each field carries a prefix, such as db005 or
    // db13A, that the record's names do not have.
    const char *campos; // focus fields, separated by blanks
};

// A total can be a part of the next rule: 61 checks V0028 as the sum of V0021 to V0025, with
// V0021A, less V0026 and V0027, and 62 then starts from V0028 to check V0035. Where a list runs
// over several literals, the compiler joins them, so each continued piece must end in a blank or
// two names would merge into one.
const RegraTotal kTotais[] = {
    {57, "V0001 V0002 V0003 V0004", "", "V0005", "db005V0001 db005V0002 db005V0003 db005V0004"},
    {58, "V0006 V0007 V0008 V0009", "", "V0010", "db005V0006 db005V0007 db005V0008 db005V0009"},
    {59, "V0011 V0012 V0013 V0014", "", "V0015", "db005V0011 db005V0012 db005V0013 db005V0014"},
    {60, "V0016 V0017 V0018 V0019", "", "V0020", "db005V0016 db005V0017 db005V0018 db005V0019"},
    {61, "V0021 V0021A V0022 V0023 V0024 V0025", "V0026 V0027", "V0028",
     "db006V0021 db006V0021A db006V0022 db006V0023 db006V0024 db006V0025 db006V0026 db006V0027"},
    {62, "V0028 V0029 V0030 V0031 V0032 V0033 V0034", "", "V0035",
     "db006V0028 db006V0029 db006V0030 db006V0031 db006V0032 db006V0033 db006V0034"},
    {63, "V0039 V0040 V0041 V0042 V0043 V0044 V0045 V0046 V0047 V0047A", "", "V0048",
     "db008V0039 db008V0040 db008V0041 db008V0042 db008V0043 db008V0044 db008V0045 db008V0046 "
     "db008V0047 db008V0047A"},
    {64, "V0049 V0049A V0050 V0051 V0052 V0053 V0054 V0054A", "", "V0055",
     "db009V0049 db009V0049A db009V0050 db009V0051 db009V0052 db009V0053 db009V0054 db009V0054A"},
    {65,
     "V0056 V0056A V0057 V0058 V0059 V0060 V0061 V0062 V0063 V0064 V0065 V0066 V0067 V0068 "
     "V0069 V0070 V0071 V0072 V0073 V0074 V0074A V0074B V0075 V0075B V0076",
     "", "V0077",
     "db010V0056 db010V0056A db010V0057 db010V0058 db010V0059 db010V0060 db010V0061 db010V0062 "
     "db010V0063 db010V0064 db010V0065 db010V0066 db010V0067 db010V0068 db010V0069 db010V0070 "
     "db010V0071 db010V0072 db010V0073 db010V0074 db010V0074A db010V0074B db010V0075 "
     "db010V0075B db010V0076"},
    {66, "V0078 V0079 V0080 V0080A V0081", "", "V0082",
     "db011V0078 db011V0079 db011V0080 db011V0080A db011V0081"},
    {67, "V0083 V0083A V0084 V0085 V0086", "", "V0087",
     "db012V0083 db012V0084 db012V0085 db012V0086"},
    {68, "V0088 V0089 V0090 V0090A V0091 V0092", "", "V0093",
     "db013V0088 db013V0089 db013V0090 db013V0090A db013V0091 db013V0092"},
    {69, "V0094 V0095 V0096 V0096A V0097 V0098", "", "V0099",
     "db13AV0094 db13AV0095 db13AV0096 db13AV0096A db13AV0097 db13AV0098"},
};

// Splitting an empty list still yields one empty piece, which the length test skips, so "" gives
// 0. Each name is read from the record with f, letter suffixes such as V0021A included.
double somaVariaveis(const RecordView &r, const char *nomes)
{
    double soma = 0;
    const QByteArray all(nomes);
    for (const QByteArray &n : all.split(' '))
        if (!n.isEmpty())
            soma += r.f(n.constData());
    return soma;
}

// Empty parts are dropped, so a doubled blank in the table cannot produce a nameless focus field.
QStringList listaCampos(const char *campos)
{
    return QString::fromLatin1(campos).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Runs the table of totals first and then the individual rules in code order, reading the amounts
// from emp and SIMPLES, CNAE and the services from cad. A rule normally asks ExisteErro whether it
// is active and then passes its condition, true or false, to ReportaErro or ReportaJustifica, so a
// condition that does not hold reaches the reporting call too. Most rules stand alone, but rule 89
// uses members that rule 88 fills, and some sums are computed once for two rules.
void TCriticaQOV::CriticaValores(Query &cadQuery, Query &empQuery, Query &regQuery)
{
    const RecordView &cad = vista(cadQuery);
    const RecordView &emp = vista(empQuery);
    const RecordView &reg = vista(regQuery);
    auto v = [&emp](const char *n) { return emp.f(n); };

    for (const RegraTotal &t : kTotais) {
        if (!ExisteErro(t.codigo))
            continue;
        // The comparison below is exact, without tolerance. For rule 57, parts of 3, 2, 0 and 1
        // need V0005 to be 6; a 7 meets the error condition.
        const double valor = somaVariaveis(emp, t.parcelas) - somaVariaveis(emp, t.deducoes);
        ReportaErro(t.codigo, valor != v(t.total), MensagemErro(t.codigo), listaCampos(t.campos));
    }

    const QString simples = cad.s("SIMPLES");
    const QString cnae = cad.s("CNAE");
    if (ExisteErro(74))
        ReportaErro(
            74,
            (v("V0001") != 0 || v("V0006") != 0 || v("V0011") != 0 || v("V0016") != 0) &&
                v("V0039") + v("V0040") == 0,
            MensagemErro(74),
            {"db005V0001", "db005V0006", "db005V0011", "db005V0016", "db008V0039", "db008V0040"});
    if (ExisteErro(75))
        ReportaJustifica(
            75,
            (v("V0002") != 0 || v("V0007") != 0 || v("V0012") != 0 || v("V0017") != 0) &&
                simples != QLatin1String("3") && v("V0042") == 0,
            MensagemErro(75),
            {"db004Simples", "db005V0002", "db005V0007", "db005V0012", "db005V0017", "db008V0042"});
    if (ExisteErro(76)) {
        // The rule works in both directions: V0041 must be non-zero when any of these four is
        // non-zero, and zero when all four are zero.
        const bool cooperados =
            v("V0003") != 0 || v("V0008") != 0 || v("V0013") != 0 || v("V0018") != 0;
        ReportaErro(76, (cooperados && v("V0041") == 0) || (!cooperados && v("V0041") != 0),
                    MensagemErro(76),
                    {"db005V0003", "db005V0008", "db005V0013", "db005V0018", "db008V0041"});
    }
    // Called without an ExisteErro test here, and the one place in this method that uses reg.
    regras77e78(*this, emp, reg);

    if (ExisteErro(79)) {
        // V0023, V0024 and V0025 are each compared with this sum on their own, not added together.
        // With a sum of 100, a V0024 of 100 already meets the condition, while 60 in V0023 and 60
        // in V0025 do not.
        const double s = v("V0021") + v("V0021A") + v("V0022") + v("V0030");
        ReportaJustifica(
            79,
            !umDe(cnae, {"4520", "4543", "7420", "9511", "9512", "9521", "9529", "9602", "9603"}) &&
                (v("V0023") >= s || v("V0024") >= s || v("V0025") >= s),
            MensagemErro(79), {"db004Cnae", "db006V0023", "db006V0024", "db006V0025"});
    }
    // Comparing the two zero tests with != is an exclusive or: the condition holds when exactly
    // one of V0023 and V0050 is zero. The three listed CNAEs are exempt.
    if (ExisteErro(80))
        ReportaJustifica(
            80, !umDe(cnae, {"3831", "3832", "3839"}) && ((v("V0023") == 0) != (v("V0050") == 0)),
            MensagemErro(80), {"db006V0023", "db009V0050"});
    // The two directions differ in scope. V0024 without V0052 counts for every company, but V0052
    // without V0024 only for SIMPLES 1, 2 or 4 and a CNAE outside the list.
    if (ExisteErro(81))
        ReportaJustifica(
            81,
            (v("V0024") != 0 && v("V0052") == 0) ||
                (umDe(simples, {"1", "2", "4"}) &&
                 !umDe(cnae, {"5811", "5812", "5813", "5819", "5821", "5822", "5823", "5829"}) &&
                 v("V0024") == 0 && v("V0052") != 0),
            MensagemErro(81), {"db004SIMPLES", "db006V0024", "db009V0052"});
    if (ExisteErro(82))
        ReportaJustifica(82, v("V0022") == 0 && v("V0053") != 0, MensagemErro(82),
                         {"db006V0022", "db009V0053"});

    const QStringList camposSalario{"db005V0001", "db005V0006", "db005V0011", "db005V0016",
                                    "db008V0039"};
    // m_pe adds four counts, so the factor 4 in the ratio turns that sum into their average. With
    // 10 in each, m_pe is 40, and a V0039 of 367120 gives 367120 * 4 / (40 * 18356) = 2, inside
    // the accepted 0.5 to 30. A zero m_pe gives ratio 0 instead of a division by zero, and the
    // condition then fails on m_pe itself.
    if (ExisteErro(88)) {
        m_pe = v("V0001") + v("V0006") + v("V0011") + v("V0016");
        m_sal = v("V0039");
        m_razaoSalario = m_pe != 0 ? m_sal * 4 / (m_pe * 18356) : 0;
        ReportaJustifica(88,
                         m_sal != 0 && m_pe != 0 && (m_razaoSalario < 0.5 || m_razaoSalario > 30),
                         FormataMensagem(MensagemErro(88), {m_razaoSalario}), camposSalario);
    }
    // Must stay after rule 88, which sets m_sal, m_pe and m_razaoSalario; nothing is recalculated
    // here. The limit of 240 lies above the 30 of rule 88, so an extreme ratio meets both
    // conditions.
    if (ExisteErro(89))
        ReportaErro(89, m_sal != 0 && m_pe != 0 && m_razaoSalario > 240,
                    FormataMensagem(MensagemErro(89), {m_razaoSalario}), camposSalario);

    if (ExisteErro(93))
        ReportaErro(93, v("V0043") > v("V0039") + v("V0040") + v("V0041") + v("V0042"),
                    MensagemErro(93),
                    {"db008V0039", "db008V0040", "db008V0041", "db008V0042", "db008V0043"});
    if (ExisteErro(94))
        ReportaJustifica(94, v("V0039") != 0 && v("V0044") == 0, MensagemErro(94),
                         {"db008V0039", "db008V0044"});
    if (ExisteErro(95)) {
        // The accepted band for V0044 is 6% to 16% of this base, limits included. With a base of
        // 1000, a V0044 of 200 lies above 160 and the message shows p = 20. The percentage serves
        // the message only; the test uses amounts, so it needs no division and still works when
        // the base is zero. A zero V0044 is not tested here.
        const double b = v("V0039") + v("V0040");
        const double p = b != 0 ? v("V0044") / b * 100 : 0;
        ReportaJustifica(95, v("V0044") != 0 && (v("V0044") < 0.06 * b || v("V0044") > 0.16 * b),
                         FormataMensagem(MensagemErro(95), {p}),
                         {"db008V0039", "db008V0040", "db008V0044"});
    }
    // The hard limit above the band of rule 95: V0044 may not exceed the whole base, whatever its
    // percentage.
    if (ExisteErro(96))
        ReportaErro(96, v("V0044") > v("V0039") + v("V0040"), MensagemErro(96),
                    {"db008V0039", "db008V0040", "db008V0044"});
    // Extends rule 93 by adding V0044 to the left side. With a right side of 100, a V0043 of 80
    // passes rule 93, but together with a V0044 of 30 it fails here.
    if (ExisteErro(97))
        ReportaErro(97, v("V0043") + v("V0044") > v("V0039") + v("V0040") + v("V0041") + v("V0042"),
                    MensagemErro(97), faixaCampos("db008", 39, 44));

    if (ExisteErro(100))
        ReportaJustifica(100, v("V0077") == 0, MensagemErro(100), {"db010V0077"});
    if (ExisteErro(101)) {
        static const char *const descricao[3] = {"V0076A1", "V0076A2", "V0076A3"};
        static const char *const valor[3] = {"V0076B1", "V0076B2", "V0076B3"};
        // One line with both a description and a positive value is enough to lift the 30% limit;
        // the three lines need not all be filled.
        bool discriminada = false;
        for (int k = 0; k < 3; ++k)
            if (!emp.s(descricao[k]).isEmpty() && v(valor[k]) > 0)
                discriminada = true;
        // Used for the message only. With V0077 at 1000 and V0076 at 350 it shows 35, and the
        // condition holds because 350 exceeds 300, unless a line is itemised.
        const double p = v("V0077") != 0 ? v("V0076") / v("V0077") * 100 : 0;
        ReportaErro(
            101, v("V0076") > 0.3 * v("V0077") && !discriminada,
            FormataMensagem(QStringLiteral("Outras Despesas Operacionais (%1.2f%%) maior do "
                                           "que 30%% do total das Despesas sem discriminação"),
                            {p}),
            {"db010V0076", "db010V0076A1", "db010V0076A2", "db010V0076A3", "db010V0077"});
        // Each line is reported separately under the same code 101, when exactly one of
        // description and value is present. k counts from 0 but the lines from 1, so k + 1 goes
        // into both the message and the field names: k = 0 points to db010V0076A1 and
        // db010V0076B1.
        for (int k = 0; k < 3; ++k) {
            const bool texto = !emp.s(descricao[k]).isEmpty();
            const double b = v(valor[k]);
            ReportaErro(
                101, (texto && b == 0) || (!texto && b != 0),
                FormataMensagem(QStringLiteral("Despesa Operacional discriminada sem valor ou "
                                               "valor sem descrição na linha %s"),
                                {k + 1}),
                {QStringLiteral("db010V0076A%1").arg(k + 1),
                 QStringLiteral("db010V0076B%1").arg(k + 1)});
        }
    }
    // V0076 may be larger than its three itemised values, since part of it can stay without
    // itemisation, but not smaller.
    if (ExisteErro(102))
        ReportaErro(102, v("V0076") < v("V0076B1") + v("V0076B2") + v("V0076B3"), MensagemErro(102),
                    {"db010V0076", "db010V0076B1", "db010V0076B2", "db010V0076B3"});

    // Revenue base shared by rules 221 and 225, taken before V0026 and V0027 are subtracted. That
    // is why rule 221 can measure those two against it: with a base of 1000, 200 plus 160 exceeds
    // the limit of 350.
    const double r8 = v("V0021") + v("V0021A") + v("V0022") + v("V0023") + v("V0024") + v("V0025") +
                      v("V0030") + v("V0033");
    const QStringList receitas221{"db006V0021", "db006V0021A", "db006V0022", "db006V0023",
                                  "db006V0024", "db006V0025",  "db006V0026", "db006V0027"};
    // Both V0026 and V0027 must be non-zero; one alone does not meet the condition, however large
    // it is.
    if (ExisteErro(221))
        ReportaJustifica(221,
                         v("V0027") != 0 && v("V0026") != 0 && v("V0026") + v("V0027") > 0.35 * r8,
                         MensagemErro(221), receitas221);
    if (ExisteErro(225))
        ReportaJustifica(225, v("V0055") > r8, MensagemErro(225),
                         {"db006V0021", "db006V0021A", "db006V0022", "db006V0023", "db006V0024",
                          "db006V0025", "db009V0055"});
    if (ExisteErro(226)) {
        // Starts from V0028, which rule 61 checks as already net of V0026 and V0027, so those two
        // are not subtracted again.
        const double vbp =
            v("V0028") + v("V0029") + v("V0030") + v("V0033") - v("V0050") - v("V0053");
        double ci = v("V0049") + v("V0049A") + v("V0051") + v("V0052") + v("V0054") + v("V0054A") +
                    v("V0056") + v("V0056A");
        // The numbered loops reach only variables without a letter suffix, so V0056A, V0074A and
        // V0074B are added by name. Number 69 is left out on purpose of the split into 57 to 68
        // and 70 to 74, and the focus list below uses the same ranges; a change to the sum needs
        // the same change there.
        for (int n = 57; n <= 68; ++n)
            ci += emp.v(n);
        for (int n = 70; n <= 74; ++n)
            ci += emp.v(n);
        ci += v("V0074A") + v("V0074B") + v("V0075") + v("V0076") + v("V0078");
        QStringList campos{"db006V0028",  "db006V0029",  "db006V0030", "db006V0033", "db009V0049",
                           "db009V0049A", "db009V0050",  "db009V0053", "db009V0051", "db009V0052",
                           "db009V0054",  "db009V0054A", "db010V0056", "db010V0056A"};
        campos << faixaCampos("db010", 57, 68) << faixaCampos("db010", 70, 74);
        campos << QStringList{"db010V0074A", "db010V0074B", "db010V0075", "db010V0076",
                              "db011V0078"};
        ReportaJustifica(226, vbp < ci, MensagemErro(226), campos);
    }
    // The zero test on V035A guards the division, so with a zero there no report call is made at
    // all. Ratios of exactly 0.5 and 1.5 pass: 300 against 200 is accepted, 310 against 200 gives
    // 1.55 and is not.
    if (ExisteErro(227) && v("V035A") != 0) {
        const double razao = v("V0035") / v("V035A");
        ReportaJustifica(227, razao > 1.5 || razao < 0.5, MensagemErro(227),
                         {"db006V0035", "db006V035A"});
    }
    // The zero test must come first, since && then skips the division. A ratio of 1 means that
    // both amounts are the same.
    if (ExisteErro(228))
        ReportaErro(228, v("V035A") != 0 && v("V0035") / v("V035A") == 1, MensagemErro(228),
                    {"db006V0035", "db006V035A"});
    regra233(*this, cad);
    if (ExisteErro(234))
        ReportaErro(234, v("V0023") == 0 && v("V0037") != 0, MensagemErro(234),
                    {"db006V0023", "db007V0037"});

    // Looks for a fall between neighbours in the series V0001, V0006, V0011, V0016. The series 10,
    // 12, 9, 9 meets the condition through 9 < 12, although its other steps do not fall below
    // V0001 to V0006; a non-zero V0046 clears it.
    if (ExisteErro(297))
        ReportaJustifica(
            297,
            (v("V0006") < v("V0001") || v("V0011") < v("V0006") || v("V0016") < v("V0011")) &&
                v("V0046") == 0,
            MensagemErro(297),
            {"db005V0001", "db005V0006", "db005V0011", "db005V0016", "db008V0046"});
    if (ExisteErro(298))
        ReportaJustifica(298, v("V0071") == 0, MensagemErro(298), {"db010V0071"});
    if (ExisteErro(299))
        ReportaJustifica(299, v("V0069") == 0, MensagemErro(299), {"db010V0069"});

    // These sums serve both rule 306 and rule 314, which share the limit of 78000000 and differ in
    // the revenue measured. With servicos at 50000000 and V0023 at 30000000, only rule 314 reaches
    // the limit.
    const double aquisicoes = v("V0093") + v("V0231") + v("V0238");
    const double servicos = v("V0021") + v("V0021A") + v("V0022");
    const double receitas6 = servicos + v("V0023") + v("V0024") + v("V0025");
    if (ExisteErro(306))
        ReportaJustifica(306, servicos >= 78000000 && v("V0240") > v("V0239") && aquisicoes == 0,
                         MensagemErro(306),
                         {"db006V0021", "db006V0021A", "db006V0022", "db013V0093", "db013V0231",
                          "db013V0238", "db13BV0240", "db13BV0239"});
    if (ExisteErro(314))
        ReportaJustifica(314, receitas6 >= 78000000 && v("V0240") > v("V0239") && aquisicoes == 0,
                         MensagemErro(314),
                         {"db006V0021", "db006V0021A", "db006V0022", "db006V0023", "db006V0024",
                          "db006V0025", "db013V0092", "db13BV0231", "db13BV0238", "db13BV0239",
                          "db13BV0240"});
    // Unlike rule 226, this range includes 69 and the sum takes in V0075A and V0075B. V0076 stays
    // out of the sum because the rule asks whether it is filled while the others add up to zero;
    // it appears only in the focus list.
    if (ExisteErro(315)) {
        double soma = v("V0056") + v("V0056A");
        for (int n = 57; n <= 74; ++n)
            soma += emp.v(n);
        soma += v("V0074A") + v("V0074B") + v("V0075") + v("V0075A") + v("V0075B");
        QStringList campos{"db010V0056", "db010V0056A"};
        campos << faixaCampos("db010", 57, 74);
        campos << QStringList{"db010V0074A", "db010V0074B", "db010V0075",
                              "db010V0075A", "db010V0075B", "db010V0076"};
        ReportaJustifica(315, soma == 0 && v("V0076") != 0, MensagemErro(315), campos);
    }
    // The limit is 2% of V0039: with 1000 there, a V0047A of 15 passes and 25 does not.
    if (ExisteErro(335))
        ReportaJustifica(335, v("V0047A") != 0 && v("V0047A") > 0.02 * v("V0039"),
                         MensagemErro(335), {"db008V0039", "db008V0047A"});
    // SIMPLES is trimmed before the comparison, so a padded "3" is exempt as well.
    if (ExisteErro(342))
        ReportaJustifica(342, TrimTexto(simples) != QLatin1String("3") && v("V0026") == 0,
                         MensagemErro(342), {"db004SIMPLES", "db006V0026"});
    if (ExisteErro(343))
        ReportaJustifica(343, TrimTexto(simples) != QLatin1String("3") && v("V0027") == 0,
                         MensagemErro(343), {"db004SIMPLES", "db006V0027"});
    // Needs revenue in both groups, V0021 to V0022 and V0023 to V0025, with SERVICO2 and SERVICO3
    // both blank. Filling either service clears it, but a text of spaces counts as blank.
    if (ExisteErro(344))
        ReportaErro(344,
                    (v("V0021") != 0 || v("V0021A") != 0 || v("V0022") != 0) &&
                        (v("V0023") != 0 || v("V0024") != 0 || v("V0025") != 0) &&
                        blank(cad.s("SERVICO2")) && blank(cad.s("SERVICO3")),
                    MensagemErro(344),
                    {"db006V0021", "db006V0021A", "db006V0022", "db006V0023", "db006V0024",
                     "db006V0025", "db004SERVICO1", "db004SERVICO2"});
    if (ExisteErro(350))
        ReportaJustifica(350, v("V0070") == 0, MensagemErro(350), {"db010V0070"});
    if (ExisteErro(351))
        ReportaJustifica(351, v("V0074") == 0, MensagemErro(351), {"db010V0074"});
    if (ExisteErro(352)) {
        // Adds V0029 to V0034, the same range that goes into the focus list; one non-zero amount
        // among them is normally enough to account for V0075B.
        double outras = 0;
        for (int n = 29; n <= 34; ++n)
            outras += emp.v(n);
        QStringList campos{"db010V0075B"};
        campos << faixaCampos("db006", 29, 34);
        ReportaErro(352, v("V0075B") != 0 && outras == 0, MensagemErro(352), campos);
    }
    // Either V0049A or V0052 is enough to match V0021A; the condition holds only when both are
    // zero.
    if (ExisteErro(353))
        ReportaJustifica(353, v("V0021A") != 0 && v("V0049A") == 0 && v("V0052") == 0,
                         MensagemErro(353), {"db006V0021A", "db009V0049A", "db009V0052"});
}

} // namespace qov
