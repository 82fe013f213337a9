// Rules on the registration chapters: head office, collection unit and
// respondent (chapter 03), complementary registration data (chapter 04).
#include "base/email_check.h"
#include "base/text_utils.h"
#include "base/uf_table.h"
#include "critique/rules_common.h"
#include "data/formats.h"
#include "data/query.h"

namespace qov {

using namespace regras;

namespace regras {

// Blank text and text that does not parse both give 0, so a caller cannot tell them from a real
// zero. The rules that demand a nonzero number rely on this to treat them alike.
double numero(const QString &text)
{
    double d = 0;
    const QString t = TrimTexto(text);
    return !t.isEmpty() && parseFloatText(t, &d) ? d : 0;
}

// Compares whole strings, with case and without trimming: "1" or "01 " does not match "01". An
// empty value matches nothing unless the list holds an empty string.
bool umDe(const QString &value, std::initializer_list<const char *> list)
{
    for (const char *s : list)
        if (value == QLatin1String(s))
            return true;
    return false;
}

// Changes a to z and leaves accented letters as they are, so "são" becomes "SãO", whereas
// QString::toUpper would also convert the accent. It works on a copy, and the argument stays
// unchanged.
QString maiusculasAscii(const QString &s)
{
    QString out = s;
    for (QChar &c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return out;
}

QString campoVariavel(const char *prefix, int number)
{
    return QLatin1String(prefix) + QString::fromLatin1(nomeVariavel(number));
}

// Both ends are included, so 100 to 102 gives three names. If from is greater than to, the list is
// empty.
QStringList faixaCampos(const char *prefix, int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << campoVariavel(prefix, n);
    return out;
}

// Needs both the link code "03" and a linked CNPJ root of 8 characters once trimmed. The length is
// tested, not whether the characters are digits. A true result lifts regional rules 56 and 131, so
// a change here affects both.
bool isencaoCompartilhamento(const RecordView &cad)
{
    return cad.s("OUTFORMASLIG") == QLatin1String("03") && TrimTexto(cad.s("RAIZLIG")).size() == 8;
}

void regra233(TCriticaQOV &e, const RecordView &cad)
{
    if (!e.ExisteErro(233))
        return;
    const QString ucalt = cad.s("UCALT");
    // An empty suffix gets this message alone. The numeric check below is kept for text that is
    // present, where "0000" is read as 0.
    ReportaErro(233, ucalt.isEmpty(), e.MensagemErro(233), {"db03bUCALT"});
    if (!ucalt.isEmpty())
        ValorDiferenteZero(233, QStringLiteral("Sufixo da Unidade de Coleta "), numero(ucalt),
                           {"db03bUCALT"});
}

void regra292(TCriticaQOV &e, const RecordView &cad)
{
    if (!e.ExisteErro(292))
        return;
    const QString site = TrimTexto(cad.s("SITE"));
    ReportaErro(292, site.isEmpty(), e.MensagemErro(292), {"DB03ASITE"});
    // Covers texts of one to three characters, too short for an address: "n/t" passes in either
    // case and "abc" is reported. It cannot fire together with the check above, which needs an
    // empty text.
    ReportaErro(292, site.size() >= 1 && site.size() <= 3 && site.toUpper() != QLatin1String("N/T"),
                QStringLiteral("Caso a empresa não tenha Endereço virtual, informar N/T"),
                {"DB03ASITE"});
}

void regra339(TCriticaQOV &e, const RecordView &cad)
{
    if (!e.ExisteErro(339))
        return;
    // One means of contact is enough: the error needs both telephones and the company e-mail to be
    // blank.
    ReportaErro(339, blank(cad.s("TELEMP")) && blank(cad.s("TELUC")) && blank(cad.s("EMAILEMP")),
                e.MensagemErro(339), {"db03ATELEMP", "db03BTELUC", "db03AEMAILEMP"});
}

void regra340(TCriticaQOV &e, const RecordView &cad)
{
    if (!e.ExisteErro(340))
        return;
    // Here either gap is enough, unlike rule 339, but the result is a request for justification
    // and not an error.
    ReportaJustifica(340, blank(cad.s("TELRESPUC")) || blank(cad.s("EMAILUC")), e.MensagemErro(340),
                     {"db03bTELRESPUC", "db03BEMAILUC"});
}

void regra345(TCriticaQOV &e, const RecordView &cad)
{
    // The CNAE classes (with check digit) the survey covers.
    static const QString aceitas = QStringLiteral(
        "01610, 01628, 01636, 02306, 37011, 37029, 38114, 38122, 38211, 38220, 38319, 38327, "
        "38394, 39005, 45200, 45439, 49116, 49124, 49213, 49221, 49230, 49248, 49299, 49302, "
        "49507, 50114, 50122, 50211, 50220, 50301, 50912, 50998, 51111, 51129, 51200, 52117, "
        "52125, 52214, 52222, 52231, 52290, 52311, 52320, 52397, 52401, 52508, 53105, 53202, "
        "55108, 55906, 56112, 56121, 56201, 58115, 58123, 58131, 58191, 58212, 58221, 58239, "
        "58298, 59111, 59120, 59138, 59146, 59201, 60101, 60217, 60225, 61108, 61205, 61302, "
        "61418, 61426, 61434, 61906, 62015, 62023, 62031, 62040, 62091, 63119, 63194, 63917, "
        "63992, 66118, 66126, 66134, 66193, 66215, 66223, 66291, 66304, 68102, 68218, 68226, "
        "69117, 69206, 70204, 71111, 71120, 71197, 71201, 73114, 73122, 73190, 73203, 74102, "
        "74200, 74901, 77110, 77195, 77217, 77225, 77233, 77292, 77314, 77322, 77331, 77390, "
        "77403, 78108, 78205, 78302, 79112, 79121, 79902, 80111, 80129, 80200, 80307, 81117, "
        "81214, 81222, 81290, 81303, 82113, 82199, 82202, 82300, 82911, 82920, 82997, 85503, "
        "85911, 85929, 85937, 85996, 90019, 90027, 90035, 92003, 93115, 93131, 93191, 93212, "
        "93298, 95118, 95126, 95215, 95291, 96017, 96025, 96033, 96092, 49400");
    if (!e.ExisteErro(345))
        return;
    // The four-digit class and its check digit form the five-digit key used in the list, such as
    // "4911" and "6" giving "49116". The test for an empty key is needed because contains()
    // returns true for an empty string.
    const QString k = TrimTexto(cad.s("CNAE")) + TrimTexto(cad.s("DVCNAE"));
    ReportaJustifica(345, k.isEmpty() || !aceitas.contains(k), e.MensagemErro(345),
                     {"db004CNAE", "db004DVCnae"});
}

void regra346(TCriticaQOV &e, const RecordView &cad)
{
    if (!e.ExisteErro(346))
        return;
    // A total under 100 is accepted when all three services are filled in. With 60, 30 and 0 and a
    // blank third service, the total of 90 is reported. Totals above 100 belong to rule 36.
    const double soma = cad.f("PERC1") + cad.f("PERC2") + cad.f("PERC3");
    ReportaErro(346,
                soma < 100 && (blank(cad.s("SERVICO1")) || blank(cad.s("SERVICO2")) ||
                               blank(cad.s("SERVICO3"))),
                e.MensagemErro(346),
                {"db004PERC1", "db004PERC2", "db004PERC3", "db004SERVICO1", "db004SERVICO2",
                 "db004SERVICO3"});
}

// Shared by rules 359 and 360. It judges the format and lets blank text and "N/T" through; a
// missing address is the concern of rules 339, 340 and 368.
static void regraEmail(TCriticaQOV &e, int code, const QString &email, const char *campo)
{
    if (!e.ExisteErro(code))
        return;
    const QString t = TrimTexto(email);
    if (t.isEmpty() || t.toUpper() == QLatin1String("N/T"))
        return;
    QString report;
    const bool ok = checkEmail(t, &report);
    // The explanation that checkEmail leaves in report is added to the registered message, so the
    // user sees what is wrong with the address.
    ReportaErro(code, !ok, e.MensagemErro(code) + QStringLiteral(". ") + report,
                {QString::fromLatin1(campo)});
}

void regra359(TCriticaQOV &e, const RecordView &cad)
{
    regraEmail(e, 359, cad.s("EMAILEMP"), "db03AEMAILEMP");
}

void regra360(TCriticaQOV &e, const RecordView &cad)
{
    regraEmail(e, 360, cad.s("EMAILUC"), "db03BEMAILUC");
}

void regra375(TCriticaQOV &e, const RecordView &cad)
{
    if (!e.ExisteErro(375))
        return;
    // A blank code is rejected here, although rule 33 accepts an empty one as meaning no link.
    ReportaErro(375, !umDe(cad.s("OUTFORMASLIG"), {"00", "01", "02", "03"}), e.MensagemErro(375),
                {"db004OUTFORMASLIG"});
}

void regra376(TCriticaQOV &e, const RecordView &cad, const RecordView &reg)
{
    if (!e.ExisteErro(376))
        return;
    // A declared structural change or link with another company calls for a general remark, and
    // that text is read from the regional record, not the registration one. Codes outside these
    // lists, such as "00", require nothing.
    if (umDe(cad.s("MUDESTR"), {"01", "02", "03", "06"}) ||
        umDe(cad.s("OUTFORMASLIG"), {"01", "02", "03"}))
        ReportaErro(376, blank(reg.s("OBSGERAL")), e.MensagemErro(376),
                    {"db004MudEstr", "db004OUTFORMASLIG"});
}

} // namespace regras

namespace {

// Street type and name (rules 5 and 17): the Federal District has its own list of types.
void tipoLogradouro(TCriticaQOV &e, int code, const RecordView &cad, const char *uf,
                    const char *tipo, const char *campoTipo, const char *campoTipoDF,
                    const QString &textoTipo, const char *nome, const char *campoNome,
                    const QString &textoNome)
{
    if (!e.ExisteErro(code))
        return;
    // The state decides which field name is reported. The value itself is read from the same
    // column in both cases.
    const bool df = TrimTexto(cad.s(uf)) == QLatin1String("DF");
    CampoRequerido(code, cad.s(tipo), textoTipo,
                   {QString::fromLatin1(df ? campoTipoDF : campoTipo)});
    CampoRequerido(code, cad.s(nome), textoNome, {QString::fromLatin1(campoNome)});
}

// Street number (rules 6 and 18): "S/N" when there is none.
void numeroLogradouro(TCriticaQOV &e, int code, const QString &value, const QString &nome,
                      const QString &campo)
{
    if (!e.ExisteErro(code))
        return;
    CampoRequerido(code, value, e.MensagemErro(code), {campo});
    // Blank is left to the required-field check above. "S/N" has to be excluded because it is not
    // a number and would reach the zero check as 0. The match is exact, so "s/n" is not excluded.
    if (!value.isEmpty() && value != QLatin1String("S/N"))
        ValorDiferenteZero(code, nome, numero(value), {campo});
}

// Telephone checks of rules 10, 22 and 217.
void telefone(int code, const QString &tel, const QString &msg, const QString &nome,
              const QString &campo)
{
    // Unlike its neighbours, this helper does not test whether the message is registered; callers
    // do that first and pass a number that is not blank. The three checks are independent, so a
    // single number can raise more than one report.
    TamanhoCampo(code, tel, 8, 9, msg, {campo});
    ValorDiferenteZero(code, nome, numero(tel), {campo});
    DigitosRepetidos(code, tel, nome, {campo});
}

// Area code and telephone go together (rules 11, 23, 218).
void dddComTelefone(TCriticaQOV &e, int code, const QString &ddd, const QString &tel,
                    const QStringList &campos)
{
    if (!e.ExisteErro(code))
        return;
    // Comparing the two blank tests reports exactly one missing half. Both filled or both blank
    // passes.
    ReportaErro(code, blank(ddd) != blank(tel), e.MensagemErro(code), campos);
}

// São Paulo, Goiânia and Brasília are divided into districts (rules 229 and 230).
void distrito(TCriticaQOV &e, int code, const QString &munic, const QString &uf,
              const QString &distr, const QString &campo)
{
    if (!e.ExisteErro(code))
        return;
    // Municipality codes are stored without the state code, so both must be compared. São Paulo,
    // for instance, is 35 and 50308, which together form 3550308.
    if ((munic == QLatin1String("50308") && uf == QLatin1String("35")) ||
        (munic == QLatin1String("08707") && uf == QLatin1String("52")) ||
        (munic == QLatin1String("00108") && uf == QLatin1String("53")))
        CampoRequerido(code, distr, e.MensagemErro(code), {campo});
}

} // namespace

void TCriticaQOV::CriticaEmpresa(Query &cadQuery)
{
    const RecordView &cad = vista(cadQuery);

    if (ExisteErro(2)) {
        const QString m = MensagemErro(2);
        const QString sede = cad.s("SEDE");
        const QString dv = cad.s("DVCNPJ");
        CampoDiferenteZero(2, sede, m + QStringLiteral(". Sufixo não informado"), {"db03ASede"});
        CampoRequerido(2, dv, m + QStringLiteral(". DV não informado"), {"db03ADVCnpj"});
        // A full CNPJ is the 8-digit root, the 4-digit branch suffix and 2 check digits, 14
        // characters in all.
        const QString cnpj = cad.s("EMPRESA") + sede + dv;
        TamanhoCampo(2, cnpj, 14, 14, m, {"db03ASede", "db03ADvCnpj"});
        // Check digits are examined just when the length is right, so a short number gets the
        // length message and not a second one about its digits.
        if (cnpj.size() == 14)
            ReportaErro(2, !CnpjValido(cnpj),
                        m + QStringLiteral(". DV inválido para CNPJ informado"),
                        {"db03ASede", "db03ADvCnpj"});
    }
    if (ExisteErro(3)) {
        const QString razao = cad.s("RAZAO");
        CampoRequerido(3, razao, QStringLiteral("Razão Social em branco"), {"db03ARazao"});
        TamanhoCampo(3, razao, 6, 0, MensagemErro(3), {"db03ARazao"});
    }
    if (ExisteErro(4)) {
        const QString nome = cad.s("NFANTEMP");
        CampoRequerido(4, nome, MensagemErro(4), {"db03ANFantEmp"});
        // A blank name has already been reported by the line above. For the rest, a trimmed name
        // of one or two characters raises a request for confirmation.
        if (!blank(nome))
            ReportaConfirma(4, TrimTexto(nome).size() < 3,
                            QStringLiteral("Nome Fantasia menor que 3 (três) caracteres"),
                            {"db03ANFantEmp"});
    }
    tipoLogradouro(*this, 5, cad, "SGLUFEMP", "DESC_LOG_EMP", "DB03ADESC_LOG_EMP",
                   "DB03ADESC_LOGDF_EMP", QStringLiteral("Tipo do logradouro da Empresa em branco"),
                   "NOMLOGEMP", "db03ANOMLOGEMP",
                   QStringLiteral("Nome do logradouro da Empresa em branco"));
    numeroLogradouro(*this, 6, cad.s("NUMLOGEMP"),
                     QStringLiteral("Número do Logradouro da Empresa"),
                     QStringLiteral("db03ANumLogEmp"));
    if (ExisteErro(7))
        CampoRequerido(7, cad.s("BAIRROEMP"), MensagemErro(7), {"db03ABairroEmp"});

    const QString uf = cad.s("SGLUFEMP");
    // Found once for rules 8 and 9. Both test that the state is filled in before they use the
    // index, and rule 14 reports a missing state.
    const int ufIdx = ufIndex(uf);
    if (ExisteErro(8)) {
        const QString m = MensagemErro(8);
        const QString cep = cad.s("CEPEMP");
        CampoDiferenteZero(8, cep, m, {"db03ACepEmp"});
        TamanhoCampo(8, cep, 8, 8, m, {"db03ACepEmp"});
        // The postal code is compared with the state only at full length and with a known state,
        // which keeps one mistake from also appearing as a mismatch.
        if (cep.size() == 8 && !uf.isEmpty())
            ReportaErro(8, !cepValidForUf(cep, ufIdx),
                        m + QStringLiteral(" para a UF da Empresa Informada"),
                        {"db03ACepEmp", "db03ASglUfEmp"});
    }
    if (ExisteErro(9)) {
        const QString m = MensagemErro(9);
        const QString ddd = cad.s("DDDEMP");
        // A blank area code passes here. Whether it may be blank depends on the telephone, and
        // rule 11 checks the pair.
        if (!blank(ddd))
            TamanhoCampo(9, ddd, 2, 2, m, {"db03ADDDEmp"});
        // A mismatch between area code and state can be justified, whereas the postal code
        // mismatch of rule 8 is an error.
        if (ddd.size() == 2 && !uf.isEmpty())
            ReportaJustifica(9, !dddValidForUf(ddd, ufIdx),
                             m + QStringLiteral(" para a UF da Empresa informada"),
                             {"db03ADDDEmp", "db03ASGLUFEMP"});
    }
    if (ExisteErro(10)) {
        const QString tel = cad.s("TELEMP");
        // The format checks would all complain about a blank number, so they run for a filled one
        // and an empty number gets a single message.
        if (!blank(tel))
            telefone(10, tel, MensagemErro(10), QStringLiteral("Telefone da Empresa"),
                     QStringLiteral("db03ATelEmp"));
        else
            ReportaErro(10, tel.isEmpty(), MensagemErro(10), {"db03ATELEMP"});
    }
    dddComTelefone(*this, 11, cad.s("DDDEMP"), cad.s("TELEMP"), {"db03ADDDEmp", "db03ATelEmp"});
    if (ExisteErro(14))
        CampoRequerido(14, uf, MensagemErro(14), {"db03ASglUfEmp"});
    if (ExisteErro(15)) {
        CampoRequerido(15, cad.s("NMUNEMP"), MensagemErro(15), {"db03ANMunEmp"});
        TamanhoCampo(15, cad.s("NMUNEMP"), 2, 0, MensagemErro(15), {"db03ANMunEmp"});
    }
    distrito(*this, 229, cad.s("CODMUNEMP"), cad.s("CODUFEMP"), cad.s("CODDISTREMP"),
             QStringLiteral("db03ANDISTREMP"));
    // State and municipality codes joined form the key for the postal code lookup, shared by rules
    // 300 and 324.
    const QString municipio = cad.s("CODUFEMP") + cad.s("CODMUNEMP");
    if (ExisteErro(300))
        ReportaJustifica(300, verificaCepCache(cad.s("CEPEMP"), municipio) == QLatin1String("2"),
                         MensagemErro(300), {"db03ACEPEMP", "db03ANMUNEMP"});
    // Rules 300 and 324 react to different answers of the same lookup, "2" and "0", so one answer
    // can trigger only one of them. This rule also needs a postal code that is not blank.
    if (ExisteErro(324) && !blank(cad.s("CEPEMP")))
        ReportaJustifica(324, verificaCepCache(cad.s("CEPEMP"), municipio) == QLatin1String("0"),
                         MensagemErro(324), {"db03ACEPEMP"});
    if (ExisteErro(333))
        CampoRequerido(333, cad.s("MUDLOGEMP"), MensagemErro(333), {"DB03AMudLogEmp"});
    if (ExisteErro(368))
        ReportaJustifica(368, blank(cad.s("EMAILEMP")), MensagemErro(368), {"db03AEMAILEMP"});
}

void TCriticaQOV::CriticaUnidadeColeta(Query &cadQuery)
{
    const RecordView &cad = vista(cadQuery);

    if (ExisteErro(16)) {
        const QString m = MensagemErro(16);
        const QString ucalt = cad.s("UCALT");
        const QString dvuc = cad.s("DVUCALT");
        // Check digits make no sense without the suffix they belong to. Leaving both blank is
        // accepted at this point, since the unit's own suffix becomes compulsory only further
        // down.
        ReportaErro(16, !blank(dvuc) && blank(ucalt),
                    m + QStringLiteral(" Dv informado sem Sufixo"), {"db03BUcAlt"});
        if (!blank(ucalt)) {
            TamanhoCampo(16, ucalt, 4, 4, m, {"db03BUcAlt"});
            ValorDiferenteZero(16, QStringLiteral("Sufixo da UC"), numero(ucalt), {"db03BUcAlt"});
        }
        const QString cepUc5 = TrimTexto(cad.s("CEPUC").left(5));
        // The first five digits of the postal codes stand for the address. With 20040 for the unit
        // and 20031 for the company, the unit must give its own suffix and check digits; with
        // equal digits, or no unit postal code, it need not.
        if (!cepUc5.isEmpty() && cepUc5 != cad.s("CEPEMP").left(5)) {
            const QString dvInvalido = QStringLiteral("DV da Unidade de Coleta inválido");
            CampoDiferenteZero(16, ucalt, m, {"db03BUcAlt"});
            if (!blank(ucalt))
                TamanhoCampo(16, ucalt, 4, 4, m, {"db03BUcAlt"});
            CampoRequerido(16, dvuc, dvInvalido, {"db03BDVUcAlt"});
            if (!blank(dvuc))
                TamanhoCampo(16, dvuc, 2, 2, dvInvalido, {"db03BDvUcAlt"});
            // A branch suffix equal to that of the head office denotes the same establishment,
            // which contradicts a different address.
            ReportaErro(16, ucalt == cad.s("SEDE"),
                        QStringLiteral("Sufixo da UC inválido para endereço da Unidade de Coleta "
                                       "diferente da Empresa"),
                        {"db03BUcAlt"});
        }
        // The company root and the unit's suffix and check digits make up the full CNPJ. A suffix
        // of any other length could not complete it, so the digits are not tested then.
        if (ucalt.size() == 4)
            ReportaErro(16, !CnpjValido(cad.s("EMPRESA") + ucalt + dvuc),
                        QStringLiteral("DV da Unidade de Coleta inválido"),
                        {"db03BUcAlt", "db03BDVUcAlt"});
    }
    tipoLogradouro(
        *this, 17, cad, "SGLUFUC", "DESC_LOG_UC", "DB03BDESC_LOG_UC", "DB03BDESC_LOGDF_UC",
        QStringLiteral("Tipo do logradouro da Unidade de Coleta em branco"), "NOMLOGUC",
        "db03BNomLogUc", QStringLiteral("Nome do logradouro da Unidade de Coleta em branco"));
    numeroLogradouro(*this, 18, cad.s("NUMLOGUC"), QStringLiteral("Numero do Logradouro da UC"),
                     QStringLiteral("db03BNumLogUc"));
    // Runs whether or not its message is registered.
    CampoRequerido(19, cad.s("BAIRROUC"), MensagemErro(19), {"db03BBairroUc"});

    const QString uf = cad.s("SGLUFUC");
    const int ufIdx = ufIndex(uf);
    if (ExisteErro(20)) {
        const QString m = MensagemErro(20);
        const QString cep = cad.s("CEPUC");
        CampoDiferenteZero(20, cep, m, {"db03BCepUc"});
        TamanhoCampo(20, cep, 8, 8, m, {"db03BCepUc"});
        if (!blank(uf) && cep.size() == 8)
            ReportaErro(20, !cepValidForUf(cep, ufIdx),
                        m + QStringLiteral(" para a UF da Unidade de Coleta Informada"),
                        {"db03BCepUc", "db03BSglUfUc"});
    }
    if (ExisteErro(21)) {
        const QString m = MensagemErro(21);
        const QString ddd = cad.s("DDDUC");
        if (!blank(ddd))
            TamanhoCampo(21, ddd, 2, 2, m, {"db03BDDDUc"});
        // As in rule 9, a mismatch with the state asks for a justification, and the state must be
        // filled in for the comparison to run.
        if (ddd.size() == 2 && !blank(uf))
            ReportaJustifica(21, !dddValidForUf(ddd, ufIdx),
                             m + QStringLiteral(" para a UF da Unidade de Coleta informada"),
                             {"db03BDDDUc", "db03BSglUfUc"});
    }
    // A blank telephone is accepted for the collection unit, whereas rule 10 reports an empty one
    // for the company. If the area code is filled in, rule 23 reports the missing number.
    if (ExisteErro(22) && !blank(cad.s("TELUC")))
        telefone(22, cad.s("TELUC"), MensagemErro(22), QStringLiteral("Telefone da UC"),
                 QStringLiteral("db03BTelUc"));
    dddComTelefone(*this, 23, cad.s("DDDUC"), cad.s("TELUC"), {"db03BDDDUc", "db03BTelUc"});
    if (ExisteErro(26))
        CampoRequerido(26, uf, MensagemErro(26), {"db03BSglUfUc"});
    if (ExisteErro(27))
        CampoRequerido(27, cad.s("NMUNUC"), MensagemErro(27), {"db03BNMunUc"});
    if (ExisteErro(214))
        CampoRequerido(214, cad.s("NRESPUC"), MensagemErro(214), {"db03BNRespUc"});
    if (ExisteErro(215))
        CampoRequerido(215, cad.s("CARGORESPUC"), MensagemErro(215), {"db03BCargoRespUc"});
    if (ExisteErro(216)) {
        const QString m = MensagemErro(216);
        const QString ddd = cad.s("DDDRESPUC");
        if (!blank(ddd))
            TamanhoCampo(216, ddd, 2, 2, m, {"db03BDDDRespUc"});
        // The respondent's area code is tested for existence in any state, not against a
        // particular one as in rules 9 and 21. Failure is an error and cannot be justified.
        if (ddd.size() == 2)
            ReportaErro(216, !dddValidForAnyUf(ddd),
                        m + QStringLiteral(" não existe o DDD na tabela da Anatel"),
                        {"db03BDDDRespUc"});
    }
    if (ExisteErro(217) && !blank(cad.s("TELRESPUC")))
        telefone(217, cad.s("TELRESPUC"), MensagemErro(217),
                 QStringLiteral("Telefone do Responsável pelo Preenchimento"),
                 QStringLiteral("db03BTelRespUc"));
    dddComTelefone(*this, 218, cad.s("DDDRESPUC"), cad.s("TELRESPUC"),
                   {"db03BDDDRespUc", "db03BTelRespUc"});
    distrito(*this, 230, cad.s("CODMUNUC"), cad.s("CODUFUC"), cad.s("CODDISTRUC"),
             QStringLiteral("db03BNDISTRUC"));
    // Same key as for the company, built from the unit's own codes; rules 301 and 325 mirror 300
    // and 324.
    const QString municipio = cad.s("CODUFUC") + cad.s("CODMUNUC");
    if (ExisteErro(301))
        ReportaJustifica(301, verificaCepCache(cad.s("CEPUC"), municipio) == QLatin1String("2"),
                         MensagemErro(301), {"db03BCEPUC", "db03BNMUNUC"});
    if (ExisteErro(325) && !blank(cad.s("CEPUC")))
        ReportaJustifica(325, verificaCepCache(cad.s("CEPUC"), municipio) == QLatin1String("0"),
                         MensagemErro(325), {"db03BCEPUC"});
    if (ExisteErro(334))
        CampoRequerido(334, cad.s("MUDLOGUC"), MensagemErro(334), {"DB03BMudLogUC1"});
}

void TCriticaQOV::CriticaDadosComplementares(Query &cadQuery, Query &regQuery)
{
    const RecordView &cad = vista(cadQuery);
    (void)regQuery;
    const QString mudestr = cad.s("MUDESTR");
    const QString outformas = cad.s("OUTFORMASLIG");

    if (ExisteErro(28))
        ReportaErro(28, !umDe(cad.s("SITCAD"), {"01", "03", "04"}), MensagemErro(28),
                    {"db004SitCad"});
    if (ExisteErro(32))
        ReportaErro(32, !umDe(mudestr, {"00", "01", "02", "03", "06"}), MensagemErro(32),
                    {"db004MudEstr"});

    const QString raiz = cad.s("RAIZLIG"), raiz1 = cad.s("RAIZLIG1"), raiz2 = cad.s("RAIZLIG2");
    // The parts are joined before trimming, so spaces in the middle of the number survive and make
    // it fail the CNPJ checks. An entry with all three parts blank becomes an empty string.
    const QString l0 = TrimTexto(raiz + cad.s("SUFLIG") + cad.s("DVLIG"));
    const QString l1 = TrimTexto(raiz1 + cad.s("SUFLIG1") + cad.s("DVLIG1"));
    const QString l2 = TrimTexto(raiz2 + cad.s("SUFLIG2") + cad.s("DVLIG2"));
    // True when either code declares something other than "00". A blank code declares nothing, so
    // two blanks give false.
    const bool ligacao = (!blank(mudestr) && mudestr != QLatin1String("00")) ||
                         (!blank(outformas) && outformas != QLatin1String("00"));
    if (ExisteErro(33)) {
        const QString semLigacao =
            QStringLiteral("CNPJ de Ligação informado sem Mudança estrutural ou Outras formas de "
                           "Ligação de empresa");
        // Not the opposite of ligacao, because it requires an explicit "00" in mudestr. If both
        // codes are blank, both flags are false and rule 33 reports nothing; the blank mudestr is
        // left to rule 32.
        const bool nenhumaLigacao = mudestr == QLatin1String("00") &&
                                    (outformas.isEmpty() || outformas == QLatin1String("00"));
        const QString *ls[3] = {&l0, &l1, &l2};
        const char *raizCampo[3] = {"db004RaizLig", "db004RaizLig1", "db004RaizLig2"};
        // Any linked CNPJ filled in while no link is declared is reported against its own root
        // field. The two arrays above must keep the same order.
        for (int k = 0; k < 3; ++k)
            if (!blank(*ls[k]))
                ReportaErro(33, nenhumaLigacao, semLigacao,
                            {"db004MudEstr", QString::fromLatin1(raizCampo[k])});
        if (ligacao) {
            // The three linked CNPJs must be filled in from the first onwards. A second without a
            // first is reported here, and a third without a second just below.
            ReportaErro(33, raiz.isEmpty() && !raiz1.isEmpty(),
                        QStringLiteral("É necessário preencher o primeiro campo de CNPJ de ligação "
                                       "para preencher o segundo"),
                        {"db004RaizLig"});
            ReportaErro(33, raiz1.isEmpty() && !raiz2.isEmpty(),
                        QStringLiteral("É necessário preencher os dois primeiros campos de CNPJ de "
                                       "ligação para preencher o terceiro"),
                        {"db004RaizLig1"});
            const QString invalido = QStringLiteral("CNPJ Inválido");
            const QString dvInvalido = QStringLiteral("DV inválido para CNPJ informado");
            const QString repetido = QStringLiteral("CNPJ de Ligação");
            // A declared link needs at least one CNPJ. Those present are checked one by one; if
            // all three are empty, the else branch demands the first root.
            if (!(l0 + l1 + l2).isEmpty()) {
                if (!blank(l0)) {
                    const QStringList campos{"db004RaizLig", "db004SufLig", "db004DvLig"};
                    TamanhoCampo(33, l0, 14, 14, invalido, campos);
                    ReportaErro(33, !CnpjValido(l0), dvInvalido, {"db004DVLig"});
                    // Repeated digits are looked for in the root alone. In the complete number the
                    // suffix and check digits would normally break the repetition and hide it.
                    DigitosRepetidos(33, raiz, repetido, campos);
                }
                if (!blank(l1)) {
                    const QStringList campos{"db004RaizLig1", "db004SufLig1", "db004DvLig1"};
                    ReportaErro(33, !CnpjValido(l1), dvInvalido, {"db004DVLig1"});
                    DigitosRepetidos(33, raiz1, repetido, campos);
                    TamanhoCampo(33, l1, 14, 14, invalido, campos);
                }
                if (!blank(l2)) {
                    const QStringList campos{"db004RaizLig2", "db004SufLig2", "db004DvLig2"};
                    ReportaErro(33, !CnpjValido(l2), dvInvalido, {"db004DVLig2"});
                    DigitosRepetidos(33, raiz2, repetido, campos);
                    TamanhoCampo(33, l2, 14, 14, invalido, campos);
                }
            } else {
                CampoDiferenteZero(33, raiz, MensagemErro(33), {"db004RaizLig"});
            }
        }
    }
    if (ExisteErro(34) && ligacao) {
        const QString empresa = cad.s("EMPRESA");
        // A company cannot be linked to itself, so none of the three roots may equal its own.
        // Without a declared link the comparison is not made.
        ReportaErro(34, raiz == empresa || raiz1 == empresa || raiz2 == empresa, MensagemErro(34),
                    {"db004RaizLig"});
    }
    if (ExisteErro(35))
        ReportaErro(35, blank(cad.s("SERVICO1")), MensagemErro(35), {"db004SERVICO1"});
    // The percentages may add up to less than 100 here; rule 346 deals with a shortfall.
    if (ExisteErro(36))
        ReportaErro(36, cad.f("PERC1") + cad.f("PERC2") + cad.f("PERC3") > 100, MensagemErro(36),
                    {"db004Perc1", "db004Perc2", "db004Perc3"});
    // Registration of message 37 switches on all three checks, and service n reports under 36 + n,
    // so the codes are 37, 38 and 39.
    if (ExisteErro(37)) {
        static const char *const servico[3] = {"SERVICO1", "SERVICO2", "SERVICO3"};
        static const char *const perc[3] = {"PERC1", "PERC2", "PERC3"};
        for (int n = 1; n <= 3; ++n) {
            const bool temServico = !cad.s(servico[n - 1]).isEmpty();
            const double p = cad.f(perc[n - 1]);
            // Service and percentage must appear together. A service with 0 percent is reported,
            // and so is 20 percent without a service, while an unused pair passes.
            ReportaErro(
                36 + n, (temServico && p == 0) || (!temServico && p != 0), MensagemErro(36 + n),
                {QStringLiteral("db004Servico%1").arg(n), QStringLiteral("db004Perc%1").arg(n)});
        }
    }
    if (ExisteErro(40)) {
        const QString m = MensagemErro(40);
        const QString cnae = cad.s("CNAE");
        CampoRequerido(40, cnae, m, {"db004Cnae"});
        if (!blank(cnae)) {
            QString r;
            // r receives the entry found for the class: its first four characters must repeat the
            // class and the fifth is the check digit. For "4911" with digit "6", r has to start
            // with "49116". If r stays empty, the class comparison fails and the code is reported.
            BuscaCnae(cnae, r);
            ReportaErro(40, r.left(4) != cnae, m, {"db004Cnae"});
            ReportaErro(40, r.mid(4, 1) != cad.s("DVCNAE"), m + QStringLiteral(".DV não confere"),
                        {"db004DVCnae"});
        }
    }
    if (ExisteErro(51))
        ReportaErro(51, cad.s("SIMPLES").isEmpty(), MensagemErro(51), {"db004Simples"});
    // Both conditions must hold: option "3" in SIMPLES and one of these six classes. The
    // combination is open to justification, so it is not treated as an error.
    if (ExisteErro(53))
        ReportaJustifica(53,
                         cad.s("SIMPLES") == QLatin1String("3") &&
                             umDe(cad.s("CNAE"), {"6204", "6611", "6612", "6613", "7820", "7830"}),
                         MensagemErro(53), {"db004Cnae", "db004SIMPLES"});
    criticaCnaeDetalhe(cad);
}

} // namespace qov
