// The engine's framework: message table, reporting functions and their
// captions, images, field lines and sequence numbers, formatting, lookups.
#include "critique_fixture.h"

#include "base/contexto_pesquisa.h"
#include "critique/critica.h"
#include "critique/focus_lists.h"
#include "critique/message_format.h"
#include "critique/message_table.h"
#include "critique/reporting.h"

namespace qov::test {
namespace {

// Checks the engine's message table, text formatting, reporting functions and database lookups
// piece by piece, with one full run at the end on a folder that lacks a table. The reporting
// functions write to a program-wide list, field lines, counter and kind, so the Reporting fixture
// resets these before each test and replaces the justification lookup with a recording one. The
// lookup tests work on a CritiqueHome with its own data folder; the table and format tests need no
// data at all.
const QString kJustifique = QString::fromUtf8(kFraseJustifique);

// The hook answers true to let a message through and false to hide it, and notes each code it is
// asked about. It captures this, so TearDown must remove it before the fixture is destroyed.
class Reporting : public ::testing::Test {
protected:
    void SetUp() override
    {
        contexto().ListaErros().clear();
        CamposFocus().clear();
        // Each reported item takes its data number from this counter, so it must start at 0 along
        // with the emptied field lines.
        ContadorItens = 0;
        TipoMensagem = 0;
        setConsultaJustificativa([this](const QString &code, bool) {
            consulted << code;
            return !justified.contains(code);
        });
    }
    void TearDown() override { setConsultaJustificativa({}); }
    QStringList consulted;
    QStringList justified;
};

TEST(MessageTable, HoldsTheMessagesOfBothBlocksWithTheYearCompleted)
{
    const TCriticaQOV engine;
    EXPECT_EQ(engine.Erros().size(), 196);
    int first = 0, additional = 0;
    // Codes up to 371 belong to the first block and higher ones to the additional block: 191 + 5 =
    // 196.
    for (const RErro &e : engine.Erros())
        (e.Codigo <= 371 ? first : additional)++;
    EXPECT_EQ(first, 191);
    EXPECT_EQ(additional, 5);

    EXPECT_EQ(engine.MensagemErro(28), QString("Situação Cadastral em 31-12-2024 inválida."));
    EXPECT_EQ(engine.MensagemErro(30),
              QString("Situação Cadastral Paralisada ou Extinta, com PO em 31-12-2024"));
    EXPECT_EQ(engine.MensagemErro(227),
              QString("Receita total de 2024 inconsistente em relação a Receita total de 2023"));
    EXPECT_EQ(engine.MensagemErro(228),
              QString("Receita total de 2024 igual a Receita total de 2023"));
    // The table keeps the placeholder as it is; the figure is put in at reporting time, so that
    // 5.0 shows as (5,00%).
    EXPECT_EQ(engine.MensagemErro(92), QString("Não optante do \"Simples\" e com despesas com "
                                               "Previdência incompatível com Salários e Retiradas "
                                               "(%1.2f%%)"));
    EXPECT_EQ(
        engine.AjudaErro(227),
        QString("Receita Total (código 035) informada em 2024, teve um crescimento superior a "
                "50% do valor da Receita total de 2023 (código 035A), ou apresentou um "
                "decréscimo muito acentuado e equivalente a menos de 50% do valor da Receita "
                "total de 2023 (código 035A). \r\n") +
            kJustifique);
    EXPECT_EQ(engine.AjudaErro(228),
              QString("A Receita Total (código 035) informada em 2024, está "
                      "igual ao valor da Receita Total de 2023 (código 035A). "));
    EXPECT_TRUE(engine.AjudaErro(88).contains("2024"));
    EXPECT_TRUE(engine.AjudaErro(88).contains("18356,00 reais."));
    EXPECT_TRUE(engine.AjudaErro(89).endsWith("18356,00."));
    // These help texts must carry the survey year, and two of them the year before as well.
    for (int code : {30, 306, 314})
        EXPECT_TRUE(engine.AjudaErro(code).contains("2024")) << code;
    for (int code : {306, 314})
        EXPECT_TRUE(engine.AjudaErro(code).contains("2023")) << code;
}

TEST(MessageTable, JustifiableHelpEndsWithTheJustifyButtonSentence)
{
    const TCriticaQOV engine;
    // Codes reported through ReportaJustifica (families by their base code).
    for (int code : {9,   21,  29,  41,  50,  52,  53,  75,  79,  88,  92,  95,  98,
                     100, 104, 158, 159, 186, 220, 223, 226, 227, 237, 264, 293, 296,
                     297, 300, 306, 309, 324, 340, 345, 353, 364, 367, 368, 370, 371})
        EXPECT_TRUE(engine.AjudaErro(code).endsWith(kJustifique)) << code;
    // Looks for the single word instead of the whole sentence, so a partly changed sentence is
    // caught too.
    for (int code : {2, 10, 57, 70, 89, 131, 228, 372, 376})
        EXPECT_FALSE(engine.AjudaErro(code).contains("JUSTIFIQUE")) << code;
    // These codes have a message but no help. An unknown code also gives empty help, so this check
    // alone does not prove that they exist.
    for (int code :
         {316, 317, 318, 319, 321, 322, 323, 326, 327, 328, 329, 330, 331, 332, 336, 337, 341})
        EXPECT_TRUE(engine.AjudaErro(code).isEmpty()) << code;
    for (const RErro &e : engine.Erros())
        EXPECT_FALSE(e.Mensagem.isEmpty()) << e.Codigo;
}

// Registering a code that exists removes the old entry and appends the new one: the count stays,
// the index becomes count - 1, and later entries move up by one.
TEST(MessageTable, RegisteringReplacesAndMovesToTheEnd)
{
    TCriticaQOV engine;
    const int count = engine.Erros().size();
    const int before = engine.IndiceErro(3);
    // Stops here if code 3 is absent, since the index is used below to read the table.
    ASSERT_GE(before, 0);
    engine.AdicionaErro(3, "nova", "ajuda nova");
    EXPECT_EQ(engine.Erros().size(), count);
    EXPECT_EQ(engine.IndiceErro(3), count - 1);
    EXPECT_EQ(engine.MensagemErro(3), QString("nova"));
    // Code 4 followed code 3, so it now stands at the index that code 3 left.
    EXPECT_EQ(engine.Erros()[before].Codigo, 4); // the gap was closed
    // A code that is not in the table gives -1, false or empty text, without an exception.
    EXPECT_EQ(engine.IndiceErro(12), -1);
    EXPECT_FALSE(engine.ExisteErro(12));
    EXPECT_TRUE(engine.MensagemErro(12).isEmpty());
    EXPECT_TRUE(engine.AjudaErro(500).isEmpty());
    engine.RemoveErro(3);
    EXPECT_EQ(engine.IndiceErro(3), -1);
    EXPECT_EQ(engine.Erros().size(), count - 1);
    TCriticaQOVUE ue;
    EXPECT_EQ(ue.TabelaCnae, QString("qov.v_infcnae2"));
}

TEST(MessageFormat, PascalStyleWithTheDecimalComma)
{
    // The precision of %d is a minimum number of digits, filled with zeros; the three-digit codes
    // in captions have this form.
    EXPECT_EQ(FormataMensagem("%.3d", {7}), QString("007"));
    EXPECT_EQ(FormataCodigo(7), QString("007"));
    EXPECT_EQ(FormataCodigo(376), QString("376"));
    EXPECT_EQ(FormataMensagem("(%1.2f%%)", {5.0}), QString("(5,00%)"));
    // The decimal sign is a comma, no thousands separator is added, and 0.005 rounds up to 0,01.
    EXPECT_EQ(FormataMensagem("R$ %1.2f e R$ %1.2f", {-1234.5, 0.005}),
              QString("R$ -1234,50 e R$ 0,01"));
    // %0:s picks an argument by its index from zero, so both places take "SP" and "100" goes
    // unused.
    EXPECT_EQ(FormataMensagem("UF: %0:s na UF: %0:s", {"SP", "100"}), QString("UF: SP na UF: SP"));
    EXPECT_EQ(FormataMensagem("%s-%d-%s", {"a", 12, "b"}), QString("a-12-b"));
    // A %s also accepts a number and writes it as text.
    EXPECT_EQ(FormataMensagem("linha %s", {2}), QString("linha 2"));
}

TEST_F(Reporting, CaptionImageFieldsAndSuffixes)
{
    ReportaErro(7, true, "Mensagem", {"db03ARazao", "db03ASede"});
    ReportaConfirma(4, true, "Curto", {"db03ANFantEmp"});
    ReportaJustifica(300, true, "CEP", {"db03ACEPEMP"});
    ReportaErro(8, false, "nada", {"db03ACepEmp"});
    const ErrorList &l = contexto().ListaErros();
    // Reported as 7, 4, 300 but listed as 004, 007, 300. The report of code 8 has a false
    // condition and leaves no item, no field line and no count.
    ASSERT_EQ(l.count(), 3);
    EXPECT_EQ(l.item(0).caption, QString(" 004: Curto. Confirme ou Retifique."));
    EXPECT_EQ(l.item(0).image, 21);
    EXPECT_EQ(l.item(1).caption, QString(" 007: Mensagem."));
    EXPECT_EQ(l.item(1).image, 19);
    EXPECT_EQ(l.item(2).caption, QString(" 300: CEP. Favor retificar ou justificar."));
    EXPECT_EQ(l.item(2).image, 18);
    // Field lines stay in reporting order, one per item, with the names joined by semicolons.
    EXPECT_EQ(CamposFocus().campos,
              QStringList({"db03ARazao;db03ASede", "db03ANFantEmp", "db03ACEPEMP"}));
    EXPECT_EQ(ContadorItens, 3);
    // Confirmations and justifiable messages ask the hook; plain errors do not.
    EXPECT_EQ(consulted, QStringList({"004", "300"}));
}

TEST_F(Reporting, KindIsResetAfterEveryReportAndSuppressionAsksAlways)
{
    // Makes the hook answer false for 088, so the next report is hidden although its condition
    // holds.
    justified << "088";
    ReportaJustifica(88, true, "justificada", {"db008V0039"});
    // The kind returns to 0 even when the message was hidden, and below when its condition was
    // false.
    EXPECT_EQ(TipoMensagem, 0);
    ReportaJustifica(95, false, "falsa", {"db008V0044"});
    EXPECT_EQ(TipoMensagem, 0);
    EXPECT_EQ(consulted, QStringList({"088", "095"})); // also when the condition does not hold
    EXPECT_EQ(contexto().ListaErros().count(), 0);
    ReportaErro(88, true, "erro simples", {"db008V0039"}); // a justification never hides an error
    ASSERT_EQ(contexto().ListaErros().count(), 1);
    EXPECT_EQ(contexto().ListaErros().item(0).image, 19);
}

TEST_F(Reporting, ListIsSortedByCaptionWhileDataFollowTheReportingOrder)
{
    ReportaJustifica(300, true, "a", {"f300"});
    ReportaErro(16, true, "b", {"f016"});
    ReportaJustifica(88, true, "c", {"f088"});
    ReportaJustifica(29, true, "d", {"f029"});
    const ErrorList &l = contexto().ListaErros();
    QStringList codes;
    QList<int> data;
    for (const ErrorItem &i : l.items()) {
        // Skips the leading space and takes the three digits of the code.
        codes << i.caption.mid(1, 3);
        data << i.data;
    }
    EXPECT_EQ(codes, QStringList({"016", "029", "088", "300"}));
    // Codes 300, 16, 88 and 29 were numbered 0, 1, 2 and 3 as they were reported; sorting by
    // caption puts those numbers in the order 1, 3, 2, 0.
    EXPECT_EQ(data, QList<int>({1, 3, 2, 0}));
    // The data number, not the list row, finds the fields: 3 leads to f029, which is in the second
    // row.
    EXPECT_EQ(CamposFocus().separa(3), QStringList({"f029"}));
}

// One call and its expected caption. The limits are used by the length check alone; a max of 0
// means no upper limit, so nineteen characters pass with a min of 6.
struct FieldCase {
    const char *function;
    QString value;
    int min, max;
    QString expected; // empty: nothing reported
};

TEST_F(Reporting, FieldFunctions)
{
    // Blank text given to the non-zero check is reported as not filled in, not as zero. Lengths
    // are taken after trimming: " 12345 " counts as 5, below 6. A single digit counts as all
    // repeated, while an empty value passes that check.
    const FieldCase cases[] = {
        {"requerido", "  ", 0, 0, " 005: M. Campo requerido, porém não foi preenchido."},
        {"requerido", "x", 0, 0, ""},
        {"diferenteZero", "  ", 0, 0, " 005: M. Campo requerido, porém não foi preenchido."},
        {"diferenteZero", "0", 0, 0, " 005: M. Campo deve ser diferente de ZERO."},
        {"diferenteZero", "0000", 0, 0, " 005: M. Campo deve ser diferente de ZERO."},
        {"diferenteZero", "0010", 0, 0, ""},
        {"tamanho", "1122233300018", 14, 14, " 005: M. Campo menor que 14 caracteres."},
        {"tamanho", "112223330001811", 14, 14, " 005: M. Campo maior que 14 caracteres."},
        {"tamanho", " 12345 ", 6, 0, " 005: M. Campo menor que 6 caracteres."},
        {"tamanho", "1234567890123456789", 6, 0, ""},
        {"tamanho", "", 8, 9, " 005: M. Campo menor que 8 caracteres."},
        {"repetidos", "11111111", 0, 0,
         " 005: M inválido. Campo não pode ter todos os dígitos repetidos."},
        {"repetidos", "7", 0, 0,
         " 005: M inválido. Campo não pode ter todos os dígitos repetidos."},
        {"repetidos", "", 0, 0, ""},
        {"repetidos", "11111112", 0, 0, ""},
    };
    for (const FieldCase &c : cases) {
        // Emptied for each case so that the joined captions are those of this call alone; an empty
        // list joins to the empty text expected when nothing is reported.
        contexto().ListaErros().clear();
        const QString f = c.function;
        if (f == "requerido")
            CampoRequerido(5, c.value, "M", {"x"});
        else if (f == "diferenteZero")
            CampoDiferenteZero(5, c.value, "M", {"x"});
        else if (f == "tamanho")
            TamanhoCampo(5, c.value, c.min, c.max, "M", {"x"});
        else
            DigitosRepetidos(5, c.value, "M", {"x"});
        const QStringList got = contexto().ListaErros().captions();
        EXPECT_EQ(got.join('|'), c.expected) << c.function << " " << c.value.toStdString();
    }
    contexto().ListaErros().clear();
    ValorDiferenteZero(10, "Telefone da Empresa", 0, {"db03ATelEmp"});
    ValorDiferenteZero(10, "Telefone da Empresa", 1, {"db03ATelEmp"});
    // Two calls but one caption: the value 1 passes and adds nothing.
    EXPECT_EQ(
        contexto().ListaErros().captions(),
        QStringList({" 010: Telefone da Empresa inválido. Campo deve ser diferente de ZERO."}));
}

// The fixture is built anew for each test, so a table dropped in one is present again in the next.
class Lookups : public ::testing::Test {
protected:
    CritiqueHome home;
};

TEST_F(Lookups, CepRangesAndCnaeCheckDigit)
{
    // The second range lies inside the first and names another municipality, so the result shows
    // which of the two was used.
    home.insertRow("v_cep", {{"cepini", "01000000"}, {"cepfin", "05999999"}, {"munic", "3550308"}});
    home.insertRow("v_cep", {{"cepini", "01300000"}, {"cepfin", "01399999"}, {"munic", "3500000"}});
    home.insertRow("Cnae", {{"CNAE", "7020"}, {"DVCNAE", "4"}});
    TCriticaQOV engine;
    QString r;
    // 01310100 lies in both ranges. The one starting at 01000000 is used and its municipality
    // matches, hence "1".
    engine.VerificaCep("01310100", "3550308", r);
    EXPECT_EQ(r, QString("1")); // the range with the lowest cepini wins
    // 04000000 lies only in the first range, whose municipality is 3550308, not 3500000: found but
    // different gives "2". A code outside both ranges gives "0".
    engine.VerificaCep("04000000", "3500000", r);
    EXPECT_EQ(r, QString("2"));
    engine.VerificaCep("99999999", "3550308", r);
    EXPECT_EQ(r, QString("0"));
    engine.BuscaCnae("7020", r);
    // The answer is the code followed by its check digit: 7020 and 4 give 70204.
    EXPECT_EQ(r, QString("70204"));
    engine.BuscaCnae("9999", r);
    // The variable still held 70204 from the call before, so an unknown code must clear it.
    EXPECT_TRUE(r.isEmpty());
    // Finding nothing is an ordinary answer and shows no message to the user.
    EXPECT_TRUE(home.recorder.entries.isEmpty());
}

TEST_F(Lookups, AMissingCepTableStopsTheRunKeepingEarlierItems)
{
    home.db().dropTable("v_cep");
    home.insertRow("InfCad", {{"ANOPESQ", "2024"},
                              {"EMPRESA", "11222333"},
                              {"SEDE", "0001"},
                              {"DVCNPJ", "81"},
                              {"CEPEMP", "01310100"}});
    // The run opens datasets for all three tables, so the company gets a row in each.
    home.insertRow("InfEmp", {{"ANOPESQ", "2024"}, {"EMPRESA", "11222333"}});
    home.insertRow("InfReg", {{"ANOPESQ", "2024"}, {"EMPRESA", "11222333"}});
    // The exception passes out of run, which therefore returns no lines; the list is read from the
    // context below instead.
    EXPECT_THROW(home.run("11222333"), DbError);
    EXPECT_EQ(home.recorder.texts(MessageKind::Erro),
              QStringList({"Erro na Abertura da tabela de CEP"}));
    EXPECT_GT(contexto().ListaErros().count(), 0); // the items of the rules before the lookup
}

} // namespace
} // namespace qov::test
