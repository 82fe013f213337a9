// Regional rules: the distribution of personnel, salaries, local units and
// revenue over the 27 states (chapters 14 and 15), against the company totals
// and, in the program's variant, against the previous year's distribution.
#include "base/email_check.h"
#include "base/text_utils.h"
#include "base/uf_table.h"
#include "critique/rules_common.h"
#include "data/query.h"

namespace qov {

using namespace regras;

namespace {

// The four regional groups: per-state variables first + i - 1 (i = 1..27) and the total.
enum Grupo { PO = 0, SAL = 1, UL = 2, REC = 3 };
// Indexed by Grupo. Every group takes 28 consecutive numbers, 27 states and then the total: PO has
// states 100 to 126 and total 127, SAL 128 to 154 and 155, UL 156 to 182 and 183, REC 184 to 210
// and 211.
const int kPrimeira[4] = {100, 128, 156, 184};
const char *const kCapitulo[4] = {"db014", "db014", "db015", "db015"};

// uf must be 1 to 27, and nothing here checks it: 28 would land on the group's total. State 3 of
// SAL is 128 + 3 - 1 = 130.
int variavel(Grupo g, int uf)
{
    return kPrimeira[g] + uf - 1;
}
int total(Grupo g)
{
    return kPrimeira[g] + 27;
}

QString campo(Grupo g, int uf)
{
    return campoVariavel(kCapitulo[g], variavel(g, uf));
}

// A family of 27 messages: code base + i - 1 for state i, text of the base code.
struct Familia {
    // A family takes up codes base to base + 26, so base 131 covers 131 to 157 and code 158 is
    // free for a rule of its own.
    int base;
    QString mensagem;
    QString mensagemUf(int uf) const { return FormataMensagem(mensagem, {ufSigla(uf)}); }
};

// Text and field names are built only for a state that is reported.
template <class Campos>
void reportaFamilia(bool justifica, const Familia &f, int uf, bool condicao, Campos campos)
{
    // The code identifies the state: with base 104, state 5 reports as 108. The report function is
    // called for states that pass too, with a false condition and empty text.
    const int code = f.base + uf - 1;
    const QString msg = condicao ? f.mensagemUf(uf) : QString();
    const QStringList fields = condicao ? campos() : QStringList();
    if (justifica)
        ReportaJustifica(code, condicao, msg, fields);
    else
        ReportaErro(code, condicao, msg, fields);
}

// Divisions 49, 50, 51 and 62 match by their first two digits, so "6201" qualifies. The remaining
// codes must be equal in full, which leaves out other codes that start with 61 or 63.
bool transporteInformaticaTelecom(const QString &cnae)
{
    return cnae.startsWith(QLatin1String("49")) || cnae.startsWith(QLatin1String("50")) ||
           cnae.startsWith(QLatin1String("51")) || cnae.startsWith(QLatin1String("62")) ||
           umDe(cnae, {"6110", "6120", "6130", "6190", "6311", "6319"});
}

// One regional value of state `uf` as read by the rules.
double valor(const RecordView &reg, Grupo g, int uf)
{
    return reg.v(variavel(g, uf));
}

} // namespace

namespace regras {

// Ties two regional totals to the company chapters: personnel to V0020, and revenue to the sum of
// V0021, V0021A and V0022. The comparison is exact, with no rounding tolerance.
void regras77e78(TCriticaQOV &e, const RecordView &emp, const RecordView &reg)
{
    if (e.ExisteErro(77))
        ReportaErro(77, reg.f("V0127") != emp.f("V0020"), e.MensagemErro(77),
                    {"db005V0020", "db014V0127"});
    if (e.ExisteErro(78))
        ReportaErro(78, reg.f("V0211") != emp.f("V0021") + emp.f("V0021A") + emp.f("V0022"),
                    e.MensagemErro(78), {"db006V0021", "db006V0021A", "db006V0022", "db015V0211"});
}

void regras55e56(TCriticaQOV &e, const RecordView &cad, const RecordView &emp,
                 const RecordView &reg)
{
    // A zero total of local units is accepted as long as V0030 and V0033 do not add up to zero.
    if (e.ExisteErro(55))
        ReportaErro(55, reg.f("V0183") == 0 && emp.f("V0030") + emp.f("V0033") == 0,
                    e.MensagemErro(55), {"db015V0183"});
    if (e.ExisteErro(56))
        ReportaErro(56, reg.f("V0211") == 0 && emp.f("V0030") == 0 && !isencaoCompartilhamento(cad),
                    e.MensagemErro(56), {"db015V0211", "db006V0030", "db006V0033"});
}

// The regional salary total must equal the sum of the four company amounts V0039 to V0042, again
// without tolerance.
void regra87(TCriticaQOV &e, const RecordView &emp, const RecordView &reg)
{
    if (e.ExisteErro(87))
        ReportaErro(
            87, reg.f("V0155") != emp.f("V0039") + emp.f("V0040") + emp.f("V0041") + emp.f("V0042"),
            e.MensagemErro(87),
            {"db008V0039", "db008V0040", "db008V0041", "db008V0042", "db014V0155"});
}

void familia159(TCriticaQOV &e, const RecordView &cad, const RecordView &reg)
{
    if (!e.ExisteErro(159))
        return;
    const Familia f{159, e.MensagemErro(159)};
    const QString sede = cad.s("SGLUFEMP");
    for (int i = 1; i <= 27; ++i) {
        // One nonzero value in any of the four groups is enough to clear the head office state. At
        // most one state can match sede, so at most one code of the family is reported.
        const bool vazia = valor(reg, PO, i) == 0 && valor(reg, SAL, i) == 0 &&
                           valor(reg, UL, i) == 0 && valor(reg, REC, i) == 0;
        reportaFamilia(true, f, i, sede == ufSigla(i) && vazia, [i] {
            return QStringList{QStringLiteral("db03ASglUfEmp"), campo(PO, i), campo(SAL, i),
                               campo(UL, i), campo(REC, i)};
        });
    }
}

void regras293a296(TCriticaQOV &e, const RecordView &cad, const RecordView &reg)
{
    // Counts states with nonzero revenue. The rules below fire at exactly one state; a company
    // with no regional revenue at all does not trigger them.
    int ufsComReceita = 0;
    for (int i = 1; i <= 27; ++i)
        if (valor(reg, REC, i) != 0)
            ++ufsComReceita;
    const QString cnae = cad.s("CNAE");
    struct {
        int codigo;
        std::initializer_list<const char *> cnaes;
    } const regrasUmaUf[] = {
        {293, {"5111", "5120"}},
        {294, {"6110", "6120", "6130"}},
        {295, {"5011", "5012"}},
        {296, {"4911"}},
    };
    for (const auto &r : regrasUmaUf)
        if (e.ExisteErro(r.codigo))
            ReportaJustifica(r.codigo, ufsComReceita == 1 && umDe(cnae, r.cnaes),
                             e.MensagemErro(r.codigo), {"db004cnae", "db015V0184"});
}

} // namespace regras

void TCriticaQOV::CriticaRegionalizacao(Query &cadQuery, Query &empQuery, Query &regQuery)
{
    const RecordView &cad = vista(cadQuery);
    const RecordView &emp = vista(empQuery);
    const RecordView &reg = vista(regQuery);

    for (int g = PO; g <= REC; ++g) {
        // The group number selects the code: 70 for PO, 71 for SAL, 72 for UL and 73 for REC. The
        // enum order therefore has to stay in step with the message codes.
        const int code = 70 + g;
        if (!ExisteErro(code))
            continue;
        double soma = 0;
        QStringList campos;
        for (int i = 1; i <= 27; ++i) {
            soma += valor(reg, Grupo(g), i);
            campos << campo(Grupo(g), i);
        }
        ReportaErro(code, soma != reg.v(total(Grupo(g))), MensagemErro(code), campos);
    }

    if (ExisteErro(104)) {
        const Familia f{104, MensagemErro(104)};
        for (int i = 1; i <= 27; ++i)
            reportaFamilia(
                true, f, i,
                valor(reg, PO, i) != 0 && valor(reg, SAL, i) == 0 && emp.f("V0016") != 0, [i] {
                    return QStringList{QStringLiteral("db005V0016"), campo(PO, i), campo(SAL, i)};
                });
    }
    const QString cnae = cad.s("CNAE");
    // Decides which rule handles a state with revenue but no local units. With UL 0 and REC 500 in
    // state 3, CNAE 4911 asks for a justification under 237 + 2 = 239, while CNAE 5611 is an error
    // under 131 + 2 = 133 unless the company is exempt.
    const bool tit = transporteInformaticaTelecom(cnae);
    if (ExisteErro(131)) {
        const Familia f{131, MensagemErro(131)};
        const bool isento = isencaoCompartilhamento(cad);
        // Company-level revenue that offsets missing state revenue: a state with local units and
        // no revenue of its own passes when this sum is not zero.
        const double outras = emp.f("V0030") + emp.f("V0033");
        for (int i = 1; i <= 27; ++i) {
            const double ul = valor(reg, UL, i);
            const double rec = valor(reg, REC, i);
            reportaFamilia(false, f, i,
                           (ul != 0 && rec + outras == 0 && !isento) ||
                               (!tit && ul == 0 && rec != 0 && !isento),
                           [i] {
                               return QStringList{campo(UL, i), campo(REC, i)};
                           });
        }
    }
    if (ExisteErro(158))
        ReportaJustifica(158, reg.f("V0183") > 300, MensagemErro(158), {"db015V0183"});
    if (ExisteErro(186)) {
        const Familia f{186, MensagemErro(186)};
        for (int i = 1; i <= 27; ++i)
            reportaFamilia(
                true, f, i,
                valor(reg, UL, i) > 0 && valor(reg, REC, i) > 0 && valor(reg, PO, i) == 0 &&
                    valor(reg, SAL, i) == 0,
                [i] {
                    return QStringList{campo(PO, i), campo(SAL, i), campo(UL, i), campo(REC, i)};
                });
    }
    const double po = reg.f("V0127");
    const double ul = reg.f("V0183");
    if (ExisteErro(223))
        ReportaJustifica(223, po > 1 && po == ul, MensagemErro(223), {"db014V0127", "db015V0183"});
    // The test for zero must come first because it guards the division. With 4 people, 4 units
    // trigger 223 and 5 units give 1.25 and trigger 224, so the two rules cannot both fire.
    if (ExisteErro(224))
        ReportaJustifica(224, po != 0 && ul / po > 1, MensagemErro(224),
                         {"db014V0127", "db015V0183"});
    if (ExisteErro(237)) {
        const Familia f{237, MensagemErro(237)};
        for (int i = 1; i <= 27; ++i)
            reportaFamilia(true, f, i, valor(reg, REC, i) != 0 && valor(reg, UL, i) == 0 && tit,
                           [i] {
                               return QStringList{campo(UL, i), campo(REC, i)};
                           });
    }
}

void TCriticaQOVINF::CriticaRegionalizacao(Query &cad, Query &emp, Query &reg)
{
    TCriticaQOV::CriticaRegionalizacao(cad, emp, reg);
    criticaRegionalizacaoAnoAnterior(vista(cad), vista(reg));
}

void TCriticaQOV::criticaRegionalizacaoAnoAnterior(const RecordView &cad, const RecordView &reg)
{
    // Without a query object the comparison with the previous year is skipped silently.
    Query *q = CriaConsulta();
    if (!q)
        return;
    q->setSql(QStringLiteral("select * from infreg_imp where empresa= :pEmpresa"));
    q->setParam(QStringLiteral("pEmpresa"), cad.s("EMPRESA"));
    // The query is released before the exception goes on to the caller, as on the other ways out
    // once it has been obtained.
    try {
        q->open();
    } catch (...) {
        LiberaConsulta();
        throw;
    }
    // A company with no row from the previous year has nothing to compare, so no state is
    // reported.
    if (q->isEmpty()) {
        LiberaConsulta();
        return;
    }
    const RecordView anterior(*q);
    const Familia f{264, MensagemErro(264)};
    // Works on the text of the value: empty and exactly "0" mean no data, while any other text,
    // even "0.00", counts as data.
    auto temDados = [](const QString &text) {
        return !text.isEmpty() && text != QLatin1String("0");
    };
    for (int i = 1; i <= 27; ++i) {
        bool diverge = false;
        for (int g = PO; g <= REC && !diverge; ++g) {
            const int n = variavel(Grupo(g), i);
            // Compares presence, not amounts: 100 last year and 900 now agree, but 100 last year
            // and "0" now diverge. One diverging group is enough to report the state.
            diverge = temDados(anterior.vs(n)) != temDados(reg.vs(n));
        }
        reportaFamilia(true, f, i, diverge, [i] {
            return QStringList{campo(PO, i), campo(SAL, i), campo(UL, i), campo(REC, i)};
        });
    }
    LiberaConsulta();
}

} // namespace qov
