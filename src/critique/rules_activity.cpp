// Activity and result rules: checks that depend on the registration situation,
// the main activity (CNAE) or the taxation regime, the income statement of
// chapter 12A, own production and improvements, and the company's size.
#include "critique/rules_common.h"
#include "data/query.h"

namespace qov {

using namespace regras;

namespace {

// Matches whole CNAE groups by their first digits: "016" covers "0161" and "0162". An empty code
// matches none of the prefixes used here.
bool comecaCom(const QString &cnae, std::initializer_list<const char *> prefixos)
{
    for (const char *p : prefixos)
        if (cnae.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// For these classes rules 54, 348 and 373 look for the revenue in V0021A, where other activities
// are expected to have it elsewhere.
bool cnaeEdicao(const QString &cnae)
{
    return umDe(cnae, {"5811", "5812", "5813", "5819", "5821", "5822", "5823", "5829"});
}

// Activities that must have costs (rule 98).
bool cnaeComCustos(const QString &c)
{
    // Prefixes take in a whole group, full codes a single class: "631" accepts both "6311" and
    // "6319", while "7420" accepts only itself. Check which of the two helpers a new entry belongs
    // to.
    return c == QLatin1String("0230") || comecaCom(c, {"016", "37", "38", "39"}) ||
           umDe(c, {"4520", "4543"}) || comecaCom(c, {"49", "50", "51"}) ||
           umDe(c, {"5221", "5222"}) || comecaCom(c, {"53", "55", "56", "59"}) ||
           umDe(c, {"6022", "6141", "6142", "6143"}) || comecaCom(c, {"62", "631"}) ||
           c == QLatin1String("6810") || comecaCom(c, {"711", "712"}) ||
           c == QLatin1String("7420") || comecaCom(c, {"772"}) || c == QLatin1String("8012") ||
           comecaCom(c, {"81"}) || umDe(c, {"8219", "8292", "9200", "9321", "9329"}) ||
           comecaCom(c, {"95"}) || umDe(c, {"9601", "9602", "9603"});
}

// Activities in which author's rights, franchises and royalties are expected (rule 220).
bool cnaeDireitosAutorais(const QString &c)
{
    // A code outside this list, the empty one included, makes a nonzero V0074B need a
    // justification.
    return umDe(c, {"4930", "5310", "5510", "5611", "5620"}) ||
           comecaCom(c, {"581", "582", "59"}) || c == QLatin1String("6010") ||
           comecaCom(c, {"602", "614", "62"}) ||
           umDe(c, {"6311", "6319", "6629", "7120", "7320", "7420", "7711", "7722", "7723", "7820",
                    "7911", "8011", "8121", "8230"}) ||
           comecaCom(c, {"859", "90"}) || umDe(c, {"9321", "9329", "9601", "9602"});
}

// Activities whose services cannot be exported (rule 235).
bool cnaeSemExportacao(const QString &c)
{
    // Full four-digit classes, in no particular order. With "5510" and V0038 at 30, rule 235 asks
    // for a justification.
    return umDe(c, {"0161", "0162", "0163", "0230", "4520", "4543", "9512", "9521", "9529", "5510",
                    "5590", "5611", "5620", "5612", "6810", "6821", "6822", "8111", "7711", "7719",
                    "7731", "7732", "7733", "7739", "7721", "7722", "7723", "7729", "7810", "7820",
                    "7830", "8011", "8012", "8020", "8030", "8121", "8122", "8129", "8130", "7420",
                    "8292", "6399", "8219", "8299", "7410", "8220", "9319", "7490", "8230", "8211",
                    "8291", "8592", "8593", "8599", "3701", "3702", "3811", "3812", "3821", "3822",
                    "3839", "3900", "9200", "9321", "9329", "9601", "9602", "9603", "9609"});
}

// Rules that pair a list of CNAE classes with missing costs or expenses (41 to 50).
struct RegraCnaeCusto {
    int codigo;
    // When set, the rule applies only if SIMPLES is "1", "2" or "4".
    bool apenasNaoSimples;
    // Holds only a reference to its array, which lives as long as the table entry when the list is
    // written directly in the entry; do not fill it from a local list.
    std::initializer_list<const char *> cnaes;
    // Names are separated by exactly one space, because a second space would yield an empty name
    // and RecordView throws for unknown columns.
    const char *zeros;  // variables that must all be 0
    bool algumZero;     // report when any (instead of all) of them is 0
    const char *campos; // focus fields
};

} // namespace

// Evaluates the rules one after another, so items enter the error list in the order of the blocks.
// Each inline rule runs only if ExisteErro accepts its code, and then normally calls its report
// function even when the condition is false, because that call also updates the justification
// store and resets the message kind. The regra and familia helpers are called without such a check
// here. The registration row supplies the codes, the company row the V variables.
void TCriticaQOV::CriticaAtividade(Query &cadQuery, Query &empQuery, Query &regQuery)
{
    const RecordView &cad = vista(cadQuery);
    const RecordView &emp = vista(empQuery);
    const RecordView &reg = vista(regQuery);
    // Takes the name as text because variables with a letter, such as V0021A, cannot be built from
    // a number. Nulls read as 0, so a test for 0 below also catches a field left empty.
    auto v = [&emp](const char *n) { return emp.f(n); };

    const QString sitcad = cad.s("SITCAD");
    const QString cnae = cad.s("CNAE");
    const QString simples = cad.s("SIMPLES");
    // Leaves out "3" and an empty value; regimeLucro below is narrower still and also leaves out
    // "4".
    const bool naoSimples = umDe(simples, {"1", "2", "4"});
    const bool regimeLucro = umDe(simples, {"1", "2"});
    // Worked out once because rules 54, 365, 372, 373 and 374 all drop their revenue requirement
    // when it holds.
    const bool isento = isencaoCompartilhamento(cad);

    // Rules 29 and 30 are opposites: situation "01" with V0020 at 0 can be justified, while "03"
    // or "04" with a nonzero V0020 is a plain error.
    if (ExisteErro(29))
        ReportaJustifica(29, sitcad == QLatin1String("01") && v("V0020") == 0, MensagemErro(29),
                         {"db004SitCad", "db005V0020"});
    if (ExisteErro(30))
        ReportaErro(30, umDe(sitcad, {"03", "04"}) && v("V0020") != 0, MensagemErro(30),
                    {"db004SitCad", "db005V0020"});
    if (ExisteErro(31)) {
        // The limit applies to the sum, not to each value: 600 + 0 + 300 + 99 = 999 is reported,
        // 1000 is not. OUTFORMASLIG "03" lifts the rule.
        const double s = v("V0021") + v("V0021A") + v("V0022") + v("V0030");
        ReportaErro(31,
                    umDe(sitcad, {"01", "03", "04"}) && s < 1000 &&
                        cad.s("OUTFORMASLIG") != QLatin1String("03"),
                    MensagemErro(31),
                    {"db004SitCad", "db006V0021", "db006V0021A", "db006V0022", "db006V0030"});
    }

    // Each entry gives the code, the SIMPLES restriction, the classes, the variables to test,
    // whether one zero is enough, and the focus fields. Only rule 47 is satisfied by a single
    // zero: V0070 = 0 with V0071 = 500 is reported there, whereas in rule 44 V0051 = 0 with V0071
    // = 500 is not.
    static const RegraCnaeCusto kCnaeCustos[] = {
        {41,
         false,
         {"4921", "4922", "4923", "4924", "4929", "4930", "5011", "5012", "5021", "5022", "5030",
          "5091", "5099", "5111", "5120", "5112"},
         "V0051",
         false,
         "db004CNAE db009V0051"},
        {42,
         false,
         {"4921", "4922", "4923", "4924", "4929", "4930", "4950", "5011", "5012", "5021", "5022",
          "5030", "5091", "5099", "5111", "5112", "5120"},
         "V0049",
         false,
         "db004CNAE db009V0049"},
        {43,
         true,
         {"5510", "5590", "5611", "5620", "5612"},
         "V0049",
         false,
         "db004SIMPLES db004Cnae db009V0049"},
        {44, false, {"4911", "4912"}, "V0051 V0071", false, "db004CNAE db009V0051 db010V0071"},
        {45,
         true,
         {"4520", "4543", "9511", "9512", "9521", "9529"},
         "V0049",
         false,
         "db004Cnae db004SIMPLES db009V0049"},
        {46, false, {"8592", "8593", "8599"}, "V0049", false, "db004Cnae db009V0049"},
        {47,
         false,
         {"6010", "6021", "6022", "6141", "6142", "6143"},
         "V0070 V0071",
         true,
         "db004CNAE db010V0070 db010V0071"},
        {48,
         false,
         {"6021", "6022", "6141", "6142", "6143"},
         "V0059 V0060",
         false,
         "db004CNAE db010V0059 db010V0060"},
        {49,
         false,
         {"6021", "6022", "6141", "6142", "6143"},
         "V0054 V0075",
         false,
         "db004CNAE db009V0054 db010V0075"},
        {50, true, {"9602"}, "V0049", false, "db004CNAE db004Simples db009V0049"},
    };
    for (const RegraCnaeCusto &r : kCnaeCustos) {
        if (!ExisteErro(r.codigo))
            continue;
        // These starting values are the neutral ones for "and" and "or". With a single variable
        // both end up equal, so algumZero matters only for entries that name two.
        bool todos = true, algum = false;
        for (const QByteArray &n : QByteArray(r.zeros).split(' ')) {
            const bool zero = emp.f(n.constData()) == 0;
            todos = todos && zero;
            algum = algum || zero;
        }
        // Reported for every entry that passed ExisteErro, also when the activity does not match,
        // so that an old justification is looked at again.
        ReportaJustifica(r.codigo,
                         (!r.apenasNaoSimples || naoSimples) && umDe(cnae, r.cnaes) &&
                             (r.algumZero ? algum : todos),
                         MensagemErro(r.codigo),
                         QString::fromLatin1(r.campos).split(QLatin1Char(' ')));
    }

    if (ExisteErro(52))
        ReportaJustifica(52, simples == QLatin1String("3") && v("V0027") == 0, MensagemErro(52),
                         {"db004Simples", "db006V0027"});
    // Publishing classes and "6810" are left out because rules 373 and 374 test them with their
    // own variables.
    if (ExisteErro(54))
        ReportaErro(54,
                    !cnaeEdicao(cnae) && cnae != QLatin1String("6810") &&
                        v("V0021") + v("V0030") == 0 && !isento,
                    MensagemErro(54), {"db004Cnae", "db006V0021", "db006V0030"});
    regras55e56(*this, cad, emp, reg);
    // V0022 is compared with each of the other two separately, not with their sum: 50 against 40
    // and 30 is reported although 40 + 30 is more.
    if (ExisteErro(83))
        ReportaJustifica(
            83,
            cnae != QLatin1String("6810") && v("V0022") > v("V0021") && v("V0022") > v("V0021A"),
            MensagemErro(83), {"db004Cnae", "db006V0021", "db006V0021A", "db006V0022"});
    if (ExisteErro(84))
        ReportaErro(84,
                    umDe(cnae, {"6810", "6821", "6822"}) && v("V0029") > v("V0021") + v("V0022"),
                    MensagemErro(84), {"db004Cnae", "db006V0021", "db006V0022", "db006V0029"});
    // The two amounts V0031 and V0032 together may equal the three revenues but not exceed them;
    // classes "6611" and "6612" are exempt.
    if (ExisteErro(85))
        ReportaJustifica(
            85,
            !umDe(cnae, {"6611", "6612"}) &&
                v("V0031") + v("V0032") > v("V0021") + v("V0021A") + v("V0022"),
            MensagemErro(85),
            {"db004Cnae", "db006V0021", "db006V0021A", "db006V0022", "db006V0031", "db006V0032"});
    // The three shares must add up to exactly 100. 50 + 30 + 10 = 90 is reported, and so are three
    // empty fields, which add up to 0.
    if (ExisteErro(86))
        ReportaErro(86, v("V0036") + v("V0037") + v("V0038") != 100, MensagemErro(86),
                    {"db007V0036", "db007V0037", "db007V0038", "db004CNAE"});
    regra87(*this, emp, reg);
    // V0040 is not part of this sum, so a company with only V0040 filled is not asked about V0043.
    // Rule 92 does include it in its base.
    if (ExisteErro(90))
        ReportaJustifica(90,
                         naoSimples && v("V0039") + v("V0041") + v("V0042") != 0 && v("V0043") == 0,
                         MensagemErro(90),
                         {"db004Simples", "db008V0039", "db008V0041", "db008V0042", "db008V0043"});
    if (ExisteErro(91))
        ReportaErro(91, naoSimples && v("V0043") == 0 && v("V0045") != 0, MensagemErro(91),
                    {"db004Simples", "db008V0043", "db008V0045"});
    if (ExisteErro(92)) {
        const double w = v("V0039") + v("V0040") + v("V0041") + v("V0042");
        // The percentage is only for the message text; the test below multiplies instead of
        // dividing, so it needs no guard. With w at 0, a positive V0043 is still reported, showing
        // 0.
        const double p = w != 0 ? v("V0043") / w * 100 : 0;
        // V0043 should lie between 6% and 30% of w. For w = 1000, 50 is reported as 5 and 350 as
        // 35, while 200 passes.
        ReportaJustifica(
            92, naoSimples && v("V0043") != 0 && (v("V0043") < 0.06 * w || v("V0043") > 0.3 * w),
            FormataMensagem(MensagemErro(92), {p}),
            {"db004Simples", "db008V0039", "db008V0040", "db008V0041", "db008V0042", "db008V0043"});
    }
    if (ExisteErro(98))
        ReportaJustifica(98, v("V0055") == 0 && cnaeComCustos(cnae), MensagemErro(98),
                         {"db009V0055", "db004cnae"});
    // The counterpart of rule 49: these five classes are asked when V0054 and V0075 are both 0,
    // all others when V0054 is filled.
    if (ExisteErro(99))
        ReportaJustifica(99,
                         !umDe(cnae, {"6021", "6022", "6141", "6142", "6143"}) && v("V0054") != 0,
                         MensagemErro(99), {"db004cnae", "db009V0054"});
    // Only a confirmation, since costs above revenue are possible. This sum takes V0083, V0084 and
    // V0086, where the calculated result further down takes V0087.
    if (ExisteErro(103))
        ReportaConfirma(103,
                        v("V0035") < v("V0048") + v("V0055") + v("V0077") + v("V0082") +
                                         v("V0083") + v("V0084") + v("V0086"),
                        MensagemErro(103),
                        {"db006V0035", "db008V0048", "db009V0055", "db010V0077", "db011V0082",
                         "db012V0083", "db012V0084", "db012V0086"});
    familia159(*this, cad, reg);
    if (ExisteErro(220))
        ReportaJustifica(220, v("V0074B") != 0 && !cnaeDireitosAutorais(cnae), MensagemErro(220),
                         {"db010V0074B", "db004cnae"});
    // Applies to SIMPLES "2" alone, not to the whole regimeLucro group.
    if (ExisteErro(232))
        ReportaJustifica(232, simples == QLatin1String("2") && v("V0085") == 0, MensagemErro(232),
                         {"db004SIMPLES", "db010V0085"});
    if (ExisteErro(235))
        ReportaJustifica(235, !blank(cnae) && v("V0038") != 0 && cnaeSemExportacao(cnae),
                         MensagemErro(235), {"db007V0038", "db004cnae"});
    regra292(*this, cad);
    regras293a296(*this, cad, reg);
    // Forms a pair with rule 347: class "5914" has to explain an empty V0054A, any other class a
    // filled one.
    if (ExisteErro(302))
        ReportaJustifica(302, v("V0054A") == 0 && cnae == QLatin1String("5914"), MensagemErro(302),
                         {"db004cnae", "db009V0054A"});

    // The income statement against the result calculated from the chapters.
    const double exp = v("V0048") + v("V0055") + v("V0077") + v("V0082") + v("V0087");
    const double receita = v("V0035");
    // The same difference with both signs, so that each rule below divides by a positive amount:
    // revenue 1000 and expenses 800 give 200 here and -200 for the loss.
    const double lucroCalculado = receita - exp;
    const double prejuizoCalculado = exp - receita;
    const QStringList camposResultado{"db004Simples", "db006V0035", "db008V0048", "db009V0055",
                                      "db010V0077",   "db011V0082", "db012V0087"};
    // A calculated profit with V0212 at 0 is a plain error; a filled V0212 that is merely far off
    // goes to rule 309 and can be justified.
    if (ExisteErro(308))
        ReportaErro(308, regimeLucro && receita > exp && v("V0212") == 0, MensagemErro(308),
                    camposResultado + QStringList{"db12AV0212"});
    // The guard keeps the division away from 0 and limits the rule to a calculated profit. V0212
    // may differ from it by 20% either way: against 200, 250 gives 1.25 and 150 gives 0.75, both
    // reported, while 210 passes.
    if (ExisteErro(309) && lucroCalculado != 0 && receita > exp) {
        const double razao = v("V0212") / lucroCalculado;
        ReportaJustifica(309, regimeLucro && v("V0212") != 0 && (razao > 1.2 || razao < 0.8),
                         FormataMensagem(MensagemErro(309), {v("V0212"), lucroCalculado}),
                         camposResultado + QStringList{"db12AV0212"});
    }
    // Mirrors rule 309 for a loss. V0213 is expected as a positive amount: against a calculated
    // loss of 200, an entry of -200 gives a ratio of -1 and is reported.
    if (ExisteErro(310) && prejuizoCalculado != 0 && receita < exp) {
        const double razao = v("V0213") / prejuizoCalculado;
        ReportaJustifica(310, regimeLucro && v("V0213") != 0 && (razao > 1.2 || razao < 0.8),
                         FormataMensagem(MensagemErro(310), {v("V0213"), prejuizoCalculado}),
                         camposResultado + QStringList{"db12AV0212"});
    }
    // Together with rule 369, which forbids filling both, this asks companies with SIMPLES "1" or
    // "2" for exactly one of profit and loss.
    if (ExisteErro(313))
        ReportaErro(313, regimeLucro && v("V0212") + v("V0213") == 0, MensagemErro(313),
                    {"db004Simples", "db12AV0212", "db12AV0213"});
    if (ExisteErro(328))
        ReportaJustifica(328, cnae == QLatin1String("6810") && v("V0022") == 0, MensagemErro(328),
                         {"db004CNAE", "db006V0022"});
    // One zero among the four is enough. A V0020 of 0 therefore meets the conditions of both this
    // rule and rule 29.
    if (ExisteErro(338))
        ReportaJustifica(338,
                         sitcad == QLatin1String("01") && (v("V0005") == 0 || v("V0010") == 0 ||
                                                           v("V0015") == 0 || v("V0020") == 0),
                         MensagemErro(338), {"db004SitCad", "db005V0005"});
    regra339(*this, cad);
    regra340(*this, cad);
    regra345(*this, cad);
    regra346(*this, cad);
    if (ExisteErro(347))
        ReportaJustifica(347, v("V0054A") != 0 && cnae != QLatin1String("5914"), MensagemErro(347),
                         {"db009V0054A", "db004CNAE"});
    if (ExisteErro(348)) {
        const bool edicao = cnaeEdicao(cnae);
        // Outside publishing, V0021A is questioned only if it exceeds both others: 100 against 80
        // and 120 passes. In publishing it must be at least as large as each, so the same figures
        // are reported because of the 120.
        ReportaJustifica(
            348,
            (!edicao && v("V0021A") != 0 && v("V0021A") > v("V0021") && v("V0021A") > v("V0022")) ||
                (edicao && (v("V0021") > v("V0021A") || v("V0022") > v("V0021A"))),
            MensagemErro(348), {"db004Cnae", "db006V0021", "db006V0021A", "db006V0022"});
    }
    regra359(*this, cad);
    regra360(*this, cad);
    // Compared without tolerance, so a difference of 1 between the parts and their total is
    // reported. If everything is empty, 0 equals 0 and nothing is.
    if (ExisteErro(361))
        ReportaErro(361, v("V0227") + v("V0228") + v("V0229") + v("V0230") != v("V0231"),
                    MensagemErro(361), faixaCampos("db013", 226, 231));
    if (ExisteErro(362))
        ReportaErro(362,
                    v("V0232") + v("V0233") + v("V0234") + v("V0235") + v("V0236") + v("V0237") !=
                        v("V0238"),
                    MensagemErro(362), faixaCampos("db013", 232, 238));
    // Either V0021A or V0024 is enough to account for V0049A.
    if (ExisteErro(363))
        ReportaJustifica(363, v("V0049A") != 0 && v("V0021A") == 0 && v("V0024") == 0,
                         MensagemErro(363), {"db009V0049A", "db006V0021A", "db006V0024"});
    // Shared by rules 364, 365 and 367. V0030 is not included; rule 365 adds it itself.
    const double receitas6 =
        v("V0021") + v("V0021A") + v("V0022") + v("V0023") + v("V0024") + v("V0025");
    // All the conditions must hold together: revenue of at least 78,000,000, V0239 above V0240,
    // and neither V0083 nor V0099 filled.
    if (ExisteErro(364))
        ReportaJustifica(364,
                         receitas6 >= 78000000 && v("V0239") > v("V0240") && v("V0083") == 0 &&
                             v("V0099") == 0,
                         MensagemErro(364),
                         {"db006V0021", "db006V0021A", "db006V0022", "db006V0023", "db006V0024",
                          "db006V0025", "db012V0083", "db13AV0099", "db13BV0239", "db13BV0240"});
    if (ExisteErro(365)) {
        // Used only for the exception below: a company without any of these revenues but with a
        // nonzero V0033 may have deductions larger than its revenue.
        const double servicos = v("V0021") + v("V0021A") + v("V0022") + v("V0030");
        ReportaErro(365,
                    receitas6 + v("V0030") < v("V0026") + v("V0027") &&
                        !(servicos == 0 && v("V0033") != 0) && !isento,
                    MensagemErro(365),
                    {"db006V0021", "db006V0021A", "db006V0022", "db006V0023", "db006V0024",
                     "db006V0025", "db006V0026", "db006V0027", "db006V0033", "db004MudEstr",
                     "db004RaizLig"});
    }
    // V0027 is taken off before comparing with the limits, and both limits are exclusive. With g
    // at 5,000,000, SIMPLES "3" is reported and "2" is not; at 80,000,000 both are. SIMPLES "1" is
    // never reported.
    if (ExisteErro(367)) {
        const double g = receitas6 - v("V0027");
        ReportaJustifica(367,
                         (g > 78000000 && simples != QLatin1String("1")) ||
                             (g > 4800000 && simples == QLatin1String("3")),
                         MensagemErro(367),
                         {"db004SIMPLES", "db006V0021", "db006V0021A", "db006V0022", "db006V0023",
                          "db006V0024", "db006V0025"});
    }
    if (ExisteErro(369))
        ReportaErro(369, v("V0212") != 0 && v("V0213") != 0, MensagemErro(369), {"db12AV0212"});
    // Rules 370 and 371 catch a result on the wrong side: revenue 800 and expenses 1000 with V0212
    // filled shows -200 beside the declared profit, and the reverse case shows a positive
    // difference beside the loss. Equal totals trigger neither.
    if (ExisteErro(370))
        ReportaJustifica(370, v("V0212") != 0 && regimeLucro && receita < exp,
                         FormataMensagem(MensagemErro(370), {receita - exp, v("V0212")}),
                         camposResultado + QStringList{"db12AV0212"});
    if (ExisteErro(371))
        ReportaJustifica(371, v("V0213") != 0 && regimeLucro && receita > exp,
                         FormataMensagem(MensagemErro(371), {receita - exp, v("V0213")}),
                         camposResultado + QStringList{"db12AV0213"});
    const double servicosSubvencoes = v("V0021") + v("V0021A") + v("V0022") + v("V0030");
    // The general minimum for all activities; the next two rules narrow it to the variables
    // expected for publishing and for class "6810".
    if (ExisteErro(372))
        ReportaErro(372, servicosSubvencoes == 0 && !isento, MensagemErro(372),
                    {"db004MudEstr", "db004RaizLig", "db004SufLig", "db004DvLig", "db004RaizLig1",
                     "db004SufLig1", "db004DvLig1", "db006V0021", "db006V0021A", "db006V0022",
                     "db006V0030", "db006V0033"});
    // V0021 does not count here: a publishing company with only V0021 filled passes rule 372 but
    // is reported by this one.
    if (ExisteErro(373))
        ReportaErro(373, cnaeEdicao(cnae) && v("V0021A") + v("V0030") + v("V0033") == 0 && !isento,
                    MensagemErro(373), {"db004Cnae", "db006V0030", "db006V0033"});
    if (ExisteErro(374))
        ReportaErro(374,
                    cnae == QLatin1String("6810") && v("V0022") + v("V0030") + v("V0033") == 0 &&
                        !isento,
                    MensagemErro(374), {"db004Cnae", "db006V0022", "db006V0030", "db006V0033"});
    regra375(*this, cad);
    regra376(*this, cad, reg);
}

} // namespace qov
