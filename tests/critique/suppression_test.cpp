// Justifications and confirmations: a stored row hides its message while the
// rule fires, is deleted the first time the rule no longer fires, and never
// hides a plain error. Also the CNAE detail answers purged on a CNAE change.
#include "build_paths.h"
#include "critique_fixture.h"

#include "critique/focus_lists.h"
#include "critique/justification.h"

namespace qov::test {
namespace {

const QString kGolden = QStringLiteral(QOV_SOURCE_DIR "/tests/critique/golden");
const QString kEmpresa = QStringLiteral("11222333");

// Here the rules run inside the test process through home.run(), on a data folder loaded anew for
// each test.
class Suppression : public ::testing::Test {
protected:
    void SetUp() override { home.loadScenario(kGolden + "/_base", kGolden + "/clean"); }
    void set(const QString &table, const QString &column, const QVariant &value)
    {
        home.db().execute(
            QStringLiteral("update %1 set %2 = :v where empresa = :e").arg(table, column),
            {{"v", value}, {"e", kEmpresa}});
    }
    // Runs the critique and shortens each line to code and kind: " 088:
    // Número...\tjustificativa\t..." becomes "088:justificativa". The run is also what deletes
    // outdated rows, so calling this can change what rows() returns.
    QStringList codes()
    {
        QStringList out;
        for (const QString &line : home.run(kEmpresa))
            out << line.mid(1, 3) + ":" + line.section('\t', 1, 1);
        return out;
    }
    int rows(const QString &code)
    {
        return home.db()
            .scalar("select count(1) from InfJust where empresa = :e and coderro = :c",
                    {{"e", kEmpresa}, {"c", code}})
            .toInt();
    }
    CritiqueHome home;
};

TEST_F(Suppression, JustificationLifeCycle)
{
    set("InfEmp", "V0039", 9000.0); // average salary under half a minimum wage
    EXPECT_TRUE(codes().contains("088:justificativa"));

    // Stored directly, without the text check that the command applies first.
    GravaJustificativa(home.db(), "2024", kEmpresa, "088", "Estagiarios com bolsa", "Número ...");
    EXPECT_FALSE(codes().contains("088:justificativa")); // justified: hidden
    // Must come after codes(): the rows are compared with the rules only during a run, so counting
    // earlier would prove nothing.
    EXPECT_EQ(rows("088"), 1);                           // and kept while the rule fires

    set("InfEmp", "V0039", 600000.0);
    EXPECT_FALSE(codes().contains("088:justificativa"));
    EXPECT_EQ(rows("088"), 0); // the condition cleared: the row is gone

    set("InfEmp", "V0039", 9000.0);
    EXPECT_TRUE(codes().contains("088:justificativa")); // and the message is back
    EXPECT_TRUE(home.recorder.entries.isEmpty());
}

TEST_F(Suppression, AJustificationNeverHidesAPlainError)
{
    set("InfEmp", "V0005", 11.0);
    // The row is written straight to the table because the justify command turns down messages of
    // this kind.
    GravaJustificativa(home.db(), "2024", kEmpresa, "057", "Total conferido pela empresa", "x");
    EXPECT_EQ(codes(), QStringList({"057:erro"}));
    EXPECT_EQ(rows("057"), 1); // plain errors never consult the stored rows
}

TEST_F(Suppression, ConfirmationHidesTheConfirmableMessage)
{
    set("InfCad", "NFANTEMP", "AB");
    const QStringList lines = home.run(kEmpresa);
    ASSERT_EQ(lines.size(), 1);
    const QString caption = lines[0].section('\t', 0, 0);
    EXPECT_EQ(caption,
              QString(" 004: Nome Fantasia menor que 3 (três) caracteres. Confirme ou Retifique."));
    // The confirmations are also kept in an object that outlives the data folder. It is emptied
    // here so that the check below sees only this confirmation, and again at the end so that 004
    // does not stay confirmed for later tests.
    ConfirmaErro().clear();
    // Takes the caption as listed, with its leading blank and code, and stores only the text after
    // them.
    GravaConfirmacao(home.db(), "2024", kEmpresa, "004", caption);
    EXPECT_TRUE(ConfirmaErro().confirmado("004"));
    EXPECT_EQ(home.db().scalar("select JUSTERRO from InfJust where coderro = '004'").toString(),
              QString("Confirmação automática do erro :004"));
    EXPECT_EQ(home.db().scalar("select MSGERRO from InfJust where coderro = '004'").toString(),
              QString("Nome Fantasia menor que 3 (três) caracteres. Confirme ou Retifique."));
    EXPECT_TRUE(codes().isEmpty());
    ConfirmaErro().clear();
}

TEST_F(Suppression, ChangingTheCnaePurgesTheAnswersOfTheOldOne)
{
    // Stores one detail answer, tied to the CNAE it was given for.
    auto answer = [&](const QString &cnae, const QString &code) {
        home.insertRow("InfComplem", {{"ANOPESQ", "2024"},
                                      {"EMPRESA", kEmpresa},
                                      {"CODERRO", code},
                                      {"ITEM", "1"},
                                      {"CNAE", cnae},
                                      {"QUESTAO", "1"}});
    };
    auto answers = [&] {
        // The inner query sorts first so that the joined list has a steady order. With no rows
        // left the result is null, which reads as an empty string.
        return home.db()
            .scalar("select group_concat(cnae) from (select cnae from InfComplem order by cnae)")
            .toString();
    };
    answer("7711", "318");
    answer("7719", "319");
    set("InfCad", "CNAE", "");
    // The purge happens during the run, not when the CNAE is updated, so each change below is
    // followed by a run before the answers are read.
    home.run(kEmpresa);
    EXPECT_EQ(answers(), QString("7711,7719")); // an empty CNAE purges nothing

    set("InfCad", "CNAE", "7711");
    set("InfCad", "DVCNAE", "0");
    set("InfCad", "SERVICO1", "LOCACAO DE AUTOMOVEIS");
    // With CNAE 7711 its own answer stays and keeps 318 quiet, while the one for 7719 is deleted.
    EXPECT_FALSE(codes().contains("318:erro"));
    EXPECT_EQ(answers(), QString("7711"));

    set("InfCad", "CNAE", "7719");
    set("InfCad", "DVCNAE", "5");
    // Going to 7719 does not bring its answer back, as the previous run deleted it. So 319 is
    // reported, and the answer for 7711 is purged in turn.
    EXPECT_TRUE(codes().contains("319:erro"));
    EXPECT_TRUE(answers().isEmpty());
}

TEST_F(Suppression, UnregisteredRuleReportsNothing)
{
    set("InfCad", "TELEMP", "");
    set("InfCad", "DDDEMP", "");
    const QSet<int> only{11, 339};
    EXPECT_TRUE(home.run(kEmpresa, &only).isEmpty()); // 010 would report the empty telephone
}

struct JustCase {
    const char *text;
    bool valid;
};

TEST(Justification, TextChecksAndGenericLists)
{
    TempHome dir;
    QFile list(dir.file("srcjcomum.dat"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The lines end in CR and LF, which must not count as part of the text when it is compared.
    list.write("SEM MOVIMENTO\r\nDADOS CORRETOS\r\n");
    list.close();
    // Length is measured after trimming, so "   abc   " has 3 characters and is too short. Three
    // equal letters or blanks in a row are refused, but equal digits as in 1110 are not. A generic
    // line is refused only when it is the whole text: "Dados corretos conforme balanço" passes.
    const JustCase cases[] = {
        {"abc", false},
        {"   abc   ", false},
        {"abcd", true},
        {"aaab empresa", false},
        {"Empresa   nova", false}, // three blanks in a row
        {"1110 funcionarios", true},
        {"Sem movimento.", false},
        {"  dados   corretos", false},
        {"Dados corretos conforme balanço", true},
        {"Ação, Ñandu: 10 (dez)!", true},
    };
    for (const JustCase &c : cases)
        EXPECT_EQ(JustificativaValida(QString::fromUtf8(c.text), dir.path()), c.valid) << c.text;
    // Letters become capitals without accents; comma, parentheses and colon stay, and the
    // exclamation mark turns into a blank. That blank is kept at the end, so trimming is not part
    // of this step.
    EXPECT_EQ(NormalizaJustificativa("Ação, Ñandu (x):y!"), QString("ACAO, NANDU (X):Y "));
    // The same text was refused above. Without a folder to read the lists from, nothing counts as
    // generic and it is accepted.
    EXPECT_TRUE(JustificativaValida("Sem movimento.", dir.file("missing")));
    EXPECT_EQ(MensagemDaLegenda(" 088: Texto da mensagem."), QString("Texto da mensagem."));
}

} // namespace
} // namespace qov::test
