// The company registry's procedures and `qov register`.
#include "test_support.h"

#include "base/contexto_pesquisa.h"
#include "base/error_focus.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "company/company_registry.h"
#include "company/plain_main_window_host.h"
#include "critique/focus_lists.h"
#include "data/company_lock.h"
#include "data/dmquestionario.h"

#include <QProcess>

namespace qov::test
{
namespace
{

// Gives each test its own data directory with empty tables and a recorder that supplies the
// answers to questions. Members are destroyed in reverse order, so dm goes before the directory
// its tables live in, and scope before the recorder it points to. Keep that order when adding
// members.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope = std::make_unique<ScopedMessages>(&recorder);
        dm.DbQov.setDirectory(home.path());
        dm.DbQov.setPassword(settings::tablePassword());
        dm.DbQov.connect();
        dm.DbQov.createMissingTables();
        dm.start(home.path());
        // The error focus state is global and would otherwise carry over from the previous test.
        errorFocus() = ErrorFocusState();
    }
    // The table name is joined into the statement because SQL parameters can stand only for
    // values; the root is bound.
    int rows(const char *table, const QString &root)
    {
        return dm.DbQov
            .scalar(QStringLiteral("select count(1) from ") + table +
                        QStringLiteral(" where empresa = :e"),
                    {{"e", root}})
            .toInt();
    }
    TempHome home;
    RecordingMessages recorder;
    std::unique_ptr<ScopedMessages> scope;
    TDmquestionario dm;
    PlainMainWindowHost host;
};

TEST_F(RegistryTest, NewCnpjChecksInTheDialogsOrder)
{
    ASSERT_TRUE(criaEmpresa(dm, "11222333", "0001", "81"));
    // Several rows break two rules at once to fix the order of the checks. Suffix 0000 with the
    // single digit 9 is reported as incomplete, so length comes first. With 95 the check digits
    // are wrong too, since 123456780000 has first digit 0, yet the suffix is reported. The
    // registered number is otherwise valid.
    const struct {
        const char *raiz, *sufixo, *dv;
        RecusaCnpj recusa;
        const char *mensagem;
    } cases[] = {
        {"1234567", "0001", "95", RecusaCnpj::Incompleto, "CNPJ Incompleto!!"},
        {"12345678", "001", "95", RecusaCnpj::Incompleto, "CNPJ Incompleto!!"},
        {"12345678", "0000", "9", RecusaCnpj::Incompleto, "CNPJ Incompleto!!"},
        {"12345678", "0000", "95", RecusaCnpj::SufixoInvalido, "Sufixo da sede inválido!!!"},
        {"12345678", "0001", "59", RecusaCnpj::Invalido, "CNPJ Inválido!!"},
        {"11222333", "0001", "81", RecusaCnpj::JaCadastrado, "Questionário já existente"},
        {"12345678", "0001", "95", RecusaCnpj::Nenhuma, ""},
    };
    for (const auto &c : cases) {
        const VerificacaoCnpj v = verificaNovoCnpj(dm, c.raiz, c.sufixo, c.dv);
        EXPECT_EQ(v.recusa, c.recusa) << c.raiz << c.sufixo << c.dv;
        EXPECT_EQ(v.mensagem, QString::fromUtf8(c.mensagem));
    }
}

TEST_F(RegistryTest, CreationRefusesARegisteredRootAndLeavesOneRowEach)
{
    ASSERT_TRUE(criaEmpresa(dm, "12345678", "0001", "95", "Alfa"));
    // Creation leaves the company open for editing, not just stored.
    EXPECT_EQ(dm.QryCad->state(), Query::State::Edit);
    EXPECT_EQ(dm.QryReg->state(), Query::State::Edit);
    EXPECT_FALSE(criaEmpresa(dm, "12345678", "0001", "95"));
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Questionário já existente"});
    // The refused second call must not have added a row to any of the three tables.
    for (const char *t : {"InfCad", "InfEmp", "InfReg"})
        EXPECT_EQ(rows(t, "12345678"), 1) << t;
    EXPECT_EQ(rows("InfJust", "12345678"), 0);
}

TEST_F(RegistryTest, DeletionRemovesEveryRowOfTheCompanyOnly)
{
    ASSERT_TRUE(criaEmpresa(dm, "12345678", "0001", "95"));
    ASSERT_TRUE(criaEmpresa(dm, "11222333", "0001", "81"));
    // Both companies get the same extra rows, so a delete that forgets its company condition shows
    // up in the second one's counts.
    for (const char *root : {"12345678", "11222333"}) {
        dm.DbQov.execute(
            "insert into InfJust (ANOPESQ, EMPRESA, CODERRO) values ('2024', :e, '088')",
            {{"e", root}});
        dm.DbQov.execute("insert into InfReg_Imp (ANOPESQ, EMPRESA) values ('2024', :e)",
                         {{"e", root}});
        dm.DbQov.execute("insert into InfComplem (ANOPESQ, EMPRESA, CODERRO, ITEM, CNAE, QUESTAO) "
                         "values ('2024', :e, '316', '001', '6201', '1')",
                         {{"e", root}});
    }
    // Answers the confirmation question that the deletion asks.
    recorder.scriptedAnswers = {ResultYes};
    ASSERT_TRUE(excluiEmpresa(dm, "12345678"));
    for (const char *t : {"InfCad", "InfEmp", "InfReg", "InfJust", "InfReg_Imp", "InfComplem"}) {
        EXPECT_EQ(rows(t, "12345678"), 0) << t;
        EXPECT_EQ(rows(t, "11222333"), 1) << t;
    }
    EXPECT_EQ(recorder.texts(MessageKind::Aviso), QStringList{"CNPJ excluído"});
    // The text is compared exactly, line breaks and uneven spacing included, so even a harmless
    // reformatting of the statement fails here.
    EXPECT_EQ(dm.QryGravaJust->sql(), "Update InfJust \r\nset Justerro =:pjust\r\n Where empresa "
                                      "=:Pempresa\r\n And Coderro = :perro");
    // One company is left, so the result is true and opening stays enabled; after the second
    // deletion the result is false and the list commands go off.
    EXPECT_TRUE(atualizaComandosDaLista(dm, host));
    EXPECT_TRUE(host.isCommandEnabled(MainCommand::Abrir));
    recorder.scriptedAnswers = {ResultYes};
    ASSERT_TRUE(excluiEmpresa(dm, "11222333"));
    EXPECT_FALSE(atualizaComandosDaLista(dm, host));
    for (MainCommand c : {MainCommand::Abrir, MainCommand::Backup, MainCommand::Transmitir})
        EXPECT_FALSE(host.isCommandEnabled(c));
    // QryCad must end up with the statement that selects by company, whatever the deletion and the
    // list refresh ran in between.
    EXPECT_EQ(dm.QryCad->sql(), QString::fromLatin1(kQryCadPorEmpresa));
}

TEST_F(RegistryTest, ClosingMarksByTheCritiqueOutcome)
{
    ASSERT_TRUE(criaEmpresa(dm, "12345678", "0001", "95"));
    bool errors = true;
    // The critique captures the flag by reference, so the loop below switches its outcome without
    // installing it again. It clears the global list first; otherwise the message from the first
    // pass would still count in the second.
    host.setCritique([&errors] {
        contexto().ListaErros().clear();
        if (errors)
            contexto().ListaErros().add(" 057: Total do PO em  31-03 não confere.", ImageErro, 0);
    });
    int windowClosed = 0;
    // The pass with errors comes first, so the second also proves that an existing "E" is replaced
    // by a blank.
    for (const bool e : {true, false}) {
        errors = e;
        ASSERT_TRUE(abreEmpresaCadastrada(dm, host, "12345678"));
        EXPECT_EQ(contexto().EmpresaAtual(), "12345678");
        // The callback stands for closing the window. It returns true each time and counts its
        // calls, which must come to one per close.
        ASSERT_TRUE(fechaEmpresa(dm, host, [&] { return ++windowClosed > 0; }));
        EXPECT_EQ(dm.DbQov.scalar("select MARCAERRO from InfCad").toString(), e ? "E" : " ");
        EXPECT_EQ(contexto().EmpresaAtual(), "");
    }
    EXPECT_EQ(windowClosed, 2);
    // A window that refuses to close keeps the company open.
    ASSERT_TRUE(abreEmpresaCadastrada(dm, host, "12345678"));
    EXPECT_FALSE(fechaEmpresa(dm, host, [] { return false; }));
    EXPECT_EQ(contexto().EmpresaAtual(), "12345678");
    // The refused close left the company current, so it is reset by hand before the next attempt.
    host.setEmpresaAtual(QString());
    // A company without rows cannot be opened.
    EXPECT_FALSE(abreEmpresaCadastrada(dm, host, "99999999"));
    EXPECT_EQ(recorder.texts(MessageKind::Erro).last(),
              "Erro de Abertura nas tabelas de Infcad, Infemp e InfReg");
}

TEST_F(RegistryTest, ClosingTheCompanyEndsItsLock)
{
    ASSERT_TRUE(criaEmpresa(dm, "12345678", "0001", "95"));
    dm.fechaEmpresa();
    // Opening then takes the lock on behalf of the program; the other tests do not switch this on.
    dm.setHoldsCompanyLock(true);
    const QStringList set = {"set", "12345678", "RAZAO=Pela linha de comando"};
    QString out, err;
    ASSERT_TRUE(abreEmpresaCadastrada(dm, host, "12345678"));
    EXPECT_TRUE(CompanyLock::heldByProgram(home.path(), "12345678"));
    // Called before each run of the separate process. The text expected below shows that the
    // refusal comes from the company lock and not from a table in use.
    dm.DbQov.releaseAll();
    EXPECT_EQ(runQov(home.path(), set, &out, &err), 1);
    EXPECT_TRUE(err.contains(CompanyLock::textoAbertaNoPrograma("12345678"))) << err.toStdString();
    // "Fechar CNPJ": the program goes on, the company is free.
    ASSERT_TRUE(fechaEmpresa(dm, host, [] { return true; }));
    EXPECT_EQ(CompanyLock::holder(home.path(), "12345678"), CompanyLock::Holder::None);
    dm.DbQov.releaseAll();
    EXPECT_EQ(runQov(home.path(), set, &out, &err), 0) << err.toStdString();
    EXPECT_EQ(dm.DbQov.scalar("select RAZAO from InfCad").toString(), "Pela linha de comando");
    // Opened again, the program holds it again.
    ASSERT_TRUE(abreEmpresaCadastrada(dm, host, "12345678"));
    EXPECT_TRUE(CompanyLock::heldByProgram(home.path(), "12345678"));
    // The reopened query must show the value the other process wrote, not one kept from the first
    // opening.
    EXPECT_EQ(dm.QryCad->asString("RAZAO"), "Pela linha de comando");
}

// No critique is installed here, so closing runs the host's own one.
TEST_F(RegistryTest, PlainHostRunsTheValidationEngine)
{
    ASSERT_TRUE(criaEmpresa(dm, "12345678", "0001", "95"));
    ASSERT_TRUE(fechaEmpresa(dm, host, [] { return true; }));
    // A company with nothing filled in has messages: it stays marked.
    EXPECT_GT(contexto().ListaErros().count(), 0);
    // The focus list runs parallel to the messages: one entry for each.
    EXPECT_EQ(contexto().ListaErros().count(), CamposFocus().campos.size());
    EXPECT_TRUE(errorFocus().HaErros);
    EXPECT_EQ(dm.DbQov.scalar("select MARCAERRO from InfCad").toString(), "E");
}

TEST_F(RegistryTest, OpeningStartsAMissingCompanyRow)
{
    ASSERT_TRUE(criaEmpresa(dm, "12345678", "0001", "95"));
    dm.fechaEmpresa();
    // Only one of the three rows is removed. That is repaired on opening, whereas a company with
    // no rows at all is refused.
    dm.DbQov.execute("delete from InfReg");
    ASSERT_TRUE(abreEmpresaCadastrada(dm, host, "12345678"));
    // The new row exists only in the query, with its key filled in and its numbers at zero, until
    // GravaDataSet writes it.
    EXPECT_EQ(dm.QryReg->state(), Query::State::Insert);
    EXPECT_EQ(dm.QryReg->asString("EMPRESA"), "12345678");
    EXPECT_EQ(dm.QryReg->asFloat("V0127"), 0);
    EXPECT_TRUE(dm.GravaDataSet(dm.QryReg));
    EXPECT_EQ(rows("InfReg", "12345678"), 1);
}

// Runs the built program as a separate process in its own directory, so exit codes and output are
// checked as a shell would see them.
TEST(RegisterCommandTest, RegistersAsTheDialogDoes)
{
    TempHome home;
    const QString qov = builtProgram("qov");
    // Runs one command to its end, waiting at most a minute, and hands back the exit code. The
    // output pointers are optional, and error output comes first because more callers need it.
    auto run = [&](const QStringList &args, QString *err = nullptr, QString *out = nullptr) {
        QProcess p;
        p.start(qov, QStringList{"--home", home.path()} + args);
        p.waitForFinished(60000);
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    };
    // Sets up the directory that the later commands work in.
    ASSERT_EQ(run({"init"}), 0);
    QString err, out;
    EXPECT_EQ(run({"register", "12.345.678/0001-95", "--razao", "Alfa Serviços"}, &err, &out), 0)
        << err.toStdString();
    EXPECT_EQ(out, "CNPJ cadastrado: 12.345.678/0001-95\n");
    // Refusals of a number exit with 1, misuse of the command with 2. Thirteen digits count as an
    // incomplete number, but fifteen are misuse. In 11222333000000 the check digits are wrong as
    // well (they would be 09), and the suffix is still what gets reported.
    const struct {
        QStringList args;
        int code;
        const char *message;
    } cases[] = {
        {{"register", "12345678000195"}, 1, "Questionário já existente"},
        {{"register", "12345678000196"}, 1, "CNPJ Inválido!!"},
        {{"register", "11222333000000"}, 1, "Sufixo da sede inválido!!!"},
        {{"register", "1122233300018"}, 1, "CNPJ Incompleto!!"},
        {{"register"}, 2, "usage: qov register CNPJ14 [--razao TEXT]"},
        {{"register", "112223330001811"}, 2, "usage: qov register CNPJ14 [--razao TEXT]"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(run(c.args, &err), c.code) << c.args.join(' ').toStdString();
        EXPECT_EQ(err.trimmed(), QString::fromUtf8(c.message));
    }

    TDmquestionario dm;
    dm.start(home.path());
    // One row after six failed commands shows that none of them stored anything.
    EXPECT_EQ(dm.DbQov.scalar("select count(1) from InfCad").toInt(), 1);
    EXPECT_EQ(dm.DbQov.scalar("select RAZAO from InfCad").toString(), "Alfa Serviços");
    // A new company starts out marked as having errors.
    EXPECT_EQ(dm.DbQov.scalar("select MARCAERRO from InfCad").toString(), "E");
    EXPECT_EQ(dm.DbQov.scalar("select count(1) from InfEmp").toInt(), 1);
}

} // namespace
} // namespace qov::test
