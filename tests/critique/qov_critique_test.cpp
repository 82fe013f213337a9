// qov critique, justify and confirm on a data folder, as a user of the command line runs them.
#include "build_paths.h"
#include "critique_fixture.h"

#include <QFile>
#include <QProcess>

namespace qov::test {
namespace {

const QString kGolden = QStringLiteral(QOV_SOURCE_DIR "/tests/critique/golden");

struct CliResult {
    int code;
    QString out;
    QString err;
};

// Each test gets its own data folder, filled with the base company and the clean scenario. The
// tests change rows through home.db() and then start the program on the same folder, so both sides
// work on the same stored data.
class QovCritique : public ::testing::Test {
protected:
    void SetUp() override { home.loadScenario(kGolden + "/_base", kGolden + "/clean"); }
    // Runs the program to its end, waiting up to 60 seconds, and only then reads the exit code and
    // both streams. Both streams are decoded as UTF-8, which the accented messages compared below
    // depend on.
    CliResult qov(const QStringList &args)
    {
        QProcess p;
        p.start(builtProgram("qov"), QStringList{"--home", home.path()} + args);
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Only the value is bound; table and column are pasted into the statement, so they must be
    // plain identifiers. There is no where clause: every row of the table gets the value.
    void set(const QString &table, const QString &column, const QVariant &value)
    {
        home.db().execute(QStringLiteral("update %1 set %2 = :v").arg(table, column),
                          {{"v", value}});
    }
    QString scalar(const QString &sql) { return home.db().scalar(sql).toString(); }
    CritiqueHome home;
};

TEST_F(QovCritique, PrintsTheListWithKindsAndFieldsAndMarksTheCompany)
{
    // The unchanged company gives the baseline: exit code 0, no output at all, and a single blank
    // as its mark.
    CliResult r = qov({"critique", "11222333", "--mark"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(scalar("select MARCAERRO from InfCad"), QString(" "));

    set("InfCad", "NFANTEMP", "AB");
    set("InfEmp", "V0039", 9000.0);
    set("InfCad", "TELUC", "11111111");
    // Finding errors is not a failure of the command, so the exit code stays 0. Each line holds a
    // blank, the three-digit code and text, then a tab and the kind, then a tab and the fields
    // joined by semicolons. The short name brings 004 and the repeated digits 022; the other
    // messages come from the salary of 9000.
    r = qov({"critique", "11222333", "--mark"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // The data module recalculates V0048 when it opens the company: no 063, but 309.
    EXPECT_EQ(
        r.out.toStdString(),
        " 004: Nome Fantasia menor que 3 (três) caracteres. Confirme ou "
        "Retifique.\tconfirmacao\tdb03ANFantEmp\n"
        " 022: Telefone da UC inválido. Campo não pode ter todos os dígitos "
        "repetidos.\terro\tdb03BTelUc\n"
        " 087: Salários diferentes dos salários de regionalização.\terro\tdb008V0039;db008V0040;"
        "db008V0041;db008V0042;db014V0155\n"
        " 088: Número de Salário Médio Mensal menor que meio Salário Mínimo ou maior que 30 "
        "Salários "
        "Mínimos . Favor retificar ou justificar.\tjustificativa\tdb005V0001;db005V0006;"
        "db005V0011;db005V0016;db008V0039\n"
        " 092: Não optante do \"Simples\" e com despesas com Previdência incompatível com Salários "
        "e "
        "Retiradas (1333,33%). Favor retificar ou justificar.\tjustificativa\tdb004Simples;"
        "db008V0039;db008V0040;db008V0041;db008V0042;db008V0043\n"
        " 093: Despesas com Previdência Social maior que Salários e Retiradas.\terro\tdb008V0039;"
        "db008V0040;db008V0041;db008V0042;db008V0043\n"
        " 095: Despesas com FGTS Incompatível com Salários (533,33%). Favor retificar ou "
        "justificar.\tjustificativa\tdb008V0039;db008V0040;db008V0044\n"
        " 096: Despesas com FGTS maior  que despesas com Salários .\terro\tdb008V0039;db008V0040;"
        "db008V0044\n"
        " 097: Despesas com Previdência Social mais Despesas com FGTS maior que Salários e "
        "Retiradas.\terro\tdb008V0039;db008V0040;db008V0041;db008V0042;db008V0043;db008V0044\n"
        " 309: Lucro informado no Resultado do Exercício (R$ 89500,00) diferente do Lucro "
        "Calculado (R$ 680500,00).. Favor retificar ou justificar.\tjustificativa\tdb004Simples;"
        "db006V0035;db008V0048;db009V0055;db010V0077;db011V0082;db012V0087;db12AV0212\n"
        " 335: PIS sobre a folha de pagamento incompatível com salários . Favor retificar ou "
        "justificar.\tjustificativa\tdb008V0039;db008V0047A\n");
    EXPECT_EQ(scalar("select MARCAERRO from InfCad"), QString("E"));
    // Read from the table after the program has ended, so this also shows that the recalculated
    // total was written back and not just used for the list.
    EXPECT_EQ(scalar("select V0048 from InfEmp"), QString("183000"));

    // The two failures have different exit codes: 1 for a company that is not registered, 2 for a
    // call that lacks its arguments.
    r = qov({"critique", "99999999"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QString("Empresa não cadastrada: 99999999\n"));
    EXPECT_EQ(qov({"critique"}).code, 2);
}

TEST_F(QovCritique, JustifyChecksTheTextAndStoresTheRow)
{
    // The list must be in the data folder before the program starts. Its line is in capitals
    // without accents, yet it has to catch "Salários corretos." below, so the comparison ignores
    // case, accents and the final period.
    QFile list(home.path() + "/srcjust.dat");
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("SALARIOS CORRETOS\n");
    list.close();
    set("InfEmp", "V0039", 9000.0);
    set("InfEmp", "V0043", 1000.0);
    set("InfEmp", "V0044", 720.0);
    set("InfEmp", "V0047A", 100.0);
    set("InfReg", "V0147", 9000.0);
    set("InfReg", "V0155", 9000.0);
    set("InfEmp", "V0212", 852680.0); // the profit after the totals are recalculated

    // Calls that must store nothing. The text may come as several arguments: "Salários" and
    // "corretos." match the generic line only once joined by a blank. Codes may be short, as 57 is
    // reported as 057. A lone blank gets the "não foi justificado" answer instead of the one for
    // short texts, and a code that is no number or a missing text ends with the usage line and
    // exit code 2.
    const struct {
        QStringList args;
        int code;
        const char *err;
    } refused[] = {
        {{"justify", "11222333", "88", "abc"},
         1,
         "A justificativa informada é inválida!!\nO texto é curto demais: escreva ao menos 4 "
         "caracteres.\n"},
        {{"justify", "11222333", "88", "Aaaa", "bbbb"},
         1,
         "A justificativa informada é inválida!!\nO texto repete o mesmo caractere três vezes "
         "seguidas (como \"aaa\").\n"},
        {{"justify", "11222333", "88", "Salários", "corretos."},
         1,
         "A justificativa informada é inválida!!\nO texto é genérico demais (como \"ok\" ou "
         "\"conforme contabilidade\"): explique por que o valor informado está correto.\n"},
        {{"justify", "11222333", "088", " "}, 1, "O Erro: 088 não foi justificado.\n"},
        {{"justify", "11222333", "57", "Texto valido"},
         1,
         "O Erro: 057 não consta da lista de erros.\n"},
        {{"justify", "11222333", "x1", "Texto"}, 2, "usage: qov justify EMPRESA CODE TEXT\n"},
        {{"justify", "11222333", "88"}, 2, "usage: qov justify EMPRESA CODE TEXT\n"},
    };
    for (const auto &c : refused) {
        const CliResult r = qov(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, QString::fromUtf8(c.err)) << c.args.join(' ').toStdString();
    }
    // This also proves that the refusals above left no row for 088, since an existing row would
    // make the call fail as the last one of this test does.
    CliResult r = qov({"justify", "11222333", "88", "Estagiários com bolsa-auxílio"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(scalar("select JUSTERRO from InfJust where coderro = '088'"),
              QString("Estagiários com bolsa-auxílio"));
    // The stored message is the bare text: the leading blank, the code with its colon, the kind
    // and the fields are all cut off.
    EXPECT_EQ(
        scalar("select MSGERRO from InfJust where coderro = '088'"),
        QString("Número de Salário Médio Mensal menor que meio Salário Mínimo ou maior que 30 "
                "Salários Mínimos . Favor retificar ou justificar."));
    // Year and company joined into one string: 2024 followed by 11222333.
    EXPECT_EQ(scalar("select ANOPESQ || EMPRESA from InfJust where coderro = '088'"),
              QString("202411222333"));

    // The amounts set at the start were chosen to go with the salary of 9000 (720 in V0044 is 8%
    // of it), so that 088 is the only message. Once it is justified the list is empty.
    r = qov({"critique", "11222333"});
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    // The second text is acceptable in itself, so the refusal can only come from the row already
    // stored. The message is hidden by now, yet the answer is "Já existe" and not that the code is
    // missing from the list.
    r = qov({"justify", "11222333", "88", "Outra justificativa"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QString("Já existe Justificativa para o Erro: 088\n"));
}

TEST_F(QovCritique, ConfirmStoresTheConfirmationRow)
{
    set("InfCad", "NFANTEMP", "AB");
    set("InfCad", "TELUC", "11111111");
    // 022 is of the kind "erro", which accepts neither a confirmation nor a justification, even
    // though the code is in the list and the text is long enough.
    CliResult r = qov({"confirm", "11222333", "22"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QString("O Erro: 022 não pode ser confirmado.\n"));
    r = qov({"justify", "11222333", "22", "Telefone correto"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, QString("O Erro: 022 não pode ser justificado.\n"));

    // 004 is of the kind "confirmacao". No text is passed: the command writes a fixed sentence
    // ending in the three-digit code.
    r = qov({"confirm", "11222333", "4"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(scalar("select JUSTERRO || '|' || MSGERRO from InfJust where coderro = '004'"),
              QString("Confirmação automática do erro :004|Nome Fantasia menor que 3 (três) "
                      "caracteres. Confirme ou Retifique."));
    // Only the confirmed message disappears; 022 moves up to be the first line.
    r = qov({"critique", "11222333"});
    EXPECT_FALSE(r.out.contains(" 004:"));
    EXPECT_TRUE(r.out.startsWith(" 022:"));
    EXPECT_EQ(qov({"confirm", "11222333"}).code, 2);
}

} // namespace
} // namespace qov::test
