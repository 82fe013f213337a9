/*
 * Runs one TDmquestionario on a temporary data folder holding company 12345678 and checks its
 * datasets: totals that follow field changes, saving, justifications, lookups, start-up and
 * repair. The fixture seeds three rows through the base fixture's db, closes that connection and
 * lets the module open the same folder. A process may register one default database, so the
 * registration is cleared around each module. Messages meant for the user land in the recorder,
 * where the tests read them back.
 */
#include "test_support.h"

#include "data/db_utils.h"
#include "data/derived_totals.h"
#include "data/dmquestionario.h"
#include "data/maintenance.h"

#include <QDir>
#include <QFile>

using namespace qov;
using qov::test::DbTest;

namespace {

class DataModuleTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db->execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO) values "
                    "('2024', '12345678', '0001', '95', 'Empresa')");
        db->execute("insert into InfEmp (ANOPESQ, EMPRESA) values ('2024', '12345678')");
        db->execute("insert into InfReg (ANOPESQ, EMPRESA) values ('2024', '12345678')");
        // Closes the seeding connection before the module opens the same folder. From here on db
        // is null, so tests go through dm->DbQov.
        db.reset();
        // start() registers dm->DbQov as the default database and a second registration throws
        // DbError, so an earlier one has to go first.
        LimpaBancoPadrao();
        dm = std::make_unique<TDmquestionario>();
        dm->start(home.path());
        ASSERT_TRUE(dm->abreEmpresa("12345678"));
    }
    void TearDown() override
    {
        // Undoes SetUp backwards. The reset is harmless when a test has already dropped the module
        // itself.
        dm.reset();
        LimpaBancoPadrao();
        DbTest::TearDown();
    }
    std::unique_ptr<TDmquestionario> dm;
};

// Keeps the number of calls and the last flag. enabled starts as true, so a false can only have
// come from a call.
struct HostSpy : IDataModuleHost {
    int calls = 0;
    bool enabled = true;
    void setCompanyListCommandsEnabled(bool e) override
    {
        ++calls;
        enabled = e;
    }
};

} // namespace

TEST_F(DataModuleTest, EmptyVariablesGiveZeroTotals)
{
    for (const TotalRule &rule : totalRules()) {
        Query *ds = rule.regional ? dm->QryReg : dm->QryEmp;
        // Rules 14 to 17 run only on field changes: their targets stay empty (read as 0).
        const bool recalculated = rule.number < 14 || rule.number > 17;
        // asFloat reads an empty field as 0, so only the null check tells a computed zero (a rule
        // numbered 13) from a target left alone (14).
        EXPECT_EQ(ds->fieldByName(rule.target).isNull(), !recalculated) << rule.target.toStdString();
        EXPECT_EQ(ds->asFloat(rule.target), 0) << rule.target.toStdString();
    }
}

TEST_F(DataModuleTest, EveryTotalAddsItsTermsAndSubtractsItsDeductions)
{
    // Each term gets a distinct value; the target must equal plus - minus.
    for (const TotalRule &rule : totalRules()) {
        Query *ds = rule.regional ? dm->QryReg : dm->QryEmp;
        double expected = 0;
        // k runs on through both lists, so a missed or swapped term changes the sum. Two plus
        // terms and one deduction get 1, 2 and 30, and the target must be 3 - 30 = -27.
        int k = 1;
        for (const QString &t : rule.plus) {
            ds->setValue(t, double(k));
            expected += k++;
        }
        for (const QString &t : rule.minus) {
            ds->setValue(t, double(k * 10));
            expected -= k++ * 10;
        }
        // No recalculation is asked for: the target must follow from setValue alone. Values left
        // by earlier rules do not matter, since each rule sets its full list of terms first.
        EXPECT_DOUBLE_EQ(ds->asFloat(rule.target), expected)
            << "rule " << rule.number << " " << rule.target.toStdString();
    }
}

TEST_F(DataModuleTest, TotalsCascadeAndOnlyTheirTermsTrigger)
{
    Query &emp = *dm->QryEmp;
    emp.fieldByName("V0022").setAsString("1500");
    EXPECT_EQ(emp.asFloat("V0028"), 1500);
    EXPECT_EQ(emp.asFloat("V0035"), 1500); // through V0028
    // V0026 is a deduction: 1500 - 500 = 1000, and V0035 moves along with V0028.
    emp.setValue("V0026", 500.0);
    EXPECT_EQ(emp.asFloat("V0028"), 1000);
    EXPECT_EQ(emp.asFloat("V0035"), 1000);

    // V0075A is no term of V0077, so 70 leaves it at 0. V0075B is one, and the result is 30, not
    // 100.
    emp.setValue("V0075A", 70.0);
    EXPECT_EQ(emp.asFloat("V0077"), 0);
    emp.setValue("V0075B", 30.0);
    EXPECT_EQ(emp.asFloat("V0077"), 30);

    Query &reg = *dm->QryReg;
    reg.setValue("V0100", 4.0);
    reg.setValue("V0126", 5.0);
    reg.setValue("V0101", 1.0);
    EXPECT_EQ(reg.asFloat("V0127"), 10);

    emp.setValue("V0036", 1.0);
    emp.setValue("V0037", 2.0);
    emp.setValue("V0038", 3.0);
    // VTOTCAP07 (1 + 2 + 3) exists in the dataset but not as a column of InfEmp, so the save below
    // has to leave it out.
    EXPECT_EQ(emp.asFloat("VTOTCAP07"), 6);
    ASSERT_TRUE(dm->GravaDataSet(&emp));
    EXPECT_FALSE(dm->DbQov.columnNames("InfEmp").contains("VTOTCAP07"));
    EXPECT_EQ(emp.state(), Query::State::Edit); // saved and back in edit
    EXPECT_EQ(dm->DbQov.scalar("select V0035 from InfEmp").toDouble(), 1000);
}

TEST_F(DataModuleTest, RecalculationFixesTotalsStoredWrong)
{
    // Closed first, so that abreEmpresa reads the rows afresh after the updates, which as plain
    // SQL run no field rules. Opening must turn the stored 99 into 2 + 3 = 5, V0231 into 1 + 4 = 5
    // and V0211 from 1 into 7 + 8 = 15.
    dm->fechaEmpresa();
    dm->DbQov.execute("update InfEmp set V0001 = 2, V0002 = 3, V0005 = 99, V0226 = 1, V0230 = 4");
    dm->DbQov.execute("update InfReg set V0184 = 7, V0210 = 8, V0211 = 1");
    ASSERT_TRUE(dm->abreEmpresa("12345678"));
    EXPECT_EQ(dm->QryEmp->asFloat("V0005"), 5);
    EXPECT_EQ(dm->QryEmp->asFloat("V0231"), 5);
    EXPECT_EQ(dm->QryReg->asFloat("V0211"), 15);
}

TEST_F(DataModuleTest, FormatsUseBrazilianSeparators)
{
    Query &emp = *dm->QryEmp;
    emp.setValue("V0001", 12345.0);
    emp.setValue("V0022", 1234567.0);
    EXPECT_EQ(emp.fieldByName("V0001").displayText(), "12.345");
    EXPECT_EQ(emp.fieldByName("V0001").editText(), "12345");
    EXPECT_EQ(emp.fieldByName("V0022").displayText(), "1.234.567");
    EXPECT_EQ(emp.fieldByName("V0076B1").displayFormat(), "###,###,###,##0");
    EXPECT_EQ(emp.fieldByName("V035A").displayFormat(), "");
    EXPECT_EQ(emp.fieldByName("V0037").displayFormat(), "");
    EXPECT_EQ(dm->QryReg->fieldByName("V0211").editFormat(), "###########0");
}

TEST_F(DataModuleTest, FailedPostReportsAndKeepsTheUsersValues)
{
    Query &cad = *dm->QryCad;
    cad.setValue("RAZAO", "Nova Razao");
    // The table is let go before its file is renamed, so the save has to open InfCad by name and
    // fails.
    dm->DbQov.releaseTable("InfCad");
    QFile::rename(home.file("InfCad.dat"), home.file("InfCad.hidden"));
    EXPECT_FALSE(dm->GravaDataSet(&cad));
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::Erro);
    EXPECT_TRUE(recorder.entries[0].text.startsWith(
        "Não foi possível efetuar a gravação de: QryCad\r\ncom a seguinte mensagem: \r\nTabela InfCad"))
        << recorder.entries[0].text.toStdString();
    EXPECT_EQ(cad.state(), Query::State::Edit);
    EXPECT_EQ(cad.asString("RAZAO"), "Nova Razao");
    QFile::rename(home.file("InfCad.hidden"), home.file("InfCad.dat"));
    EXPECT_TRUE(dm->GravaDataSet(&cad));
    EXPECT_EQ(dm->DbQov.scalar("select RAZAO from InfCad").toString(), "Nova Razao");
    // A browsing dataset is left alone.
    dm->QryCad->post();
    // A successful GravaDataSet returns the dataset to Edit; post() leaves it browsing. The false
    // here means nothing was saved, not that an error occurred.
    EXPECT_FALSE(dm->GravaDataSet(&cad));
}

// The second argument says whether the rule fires now, the result whether to show it. Of the cases
// here, only a stored justification with a firing rule gives false.
TEST_F(DataModuleTest, JustificationOfAFiringRuleHidesItAndAStaleOneIsDeleted)
{
    dm->DbQov.execute("insert into InfJust (ANOPESQ, EMPRESA, CODERRO, JUSTERRO) values "
                      "('2024', '12345678', '297', 'motivo')");
    // The row went in by SQL behind the dataset, so QryJust is closed to have the table read
    // again.
    dm->QryJust->close();
    EXPECT_FALSE(dm->ConsultaJustificativa("297", true)); // suppressed
    EXPECT_TRUE(dm->ConsultaJustificativa("100", true));  // nothing stored
    EXPECT_TRUE(dm->ConsultaJustificativa("297", false)); // stale: deleted
    EXPECT_EQ(dm->DbQov.scalar("select count(1) from InfJust").toInt(), 0);
    EXPECT_TRUE(dm->ConsultaJustificativa("297", true)); // shown again
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(DataModuleTest, StartTellsTheHostWhetherAnyCompanyExists)
{
    HostSpy host;
    dm.reset();
    LimpaBancoPadrao();
    TDmquestionario second;
    second.start(home.path(), &host);
    EXPECT_EQ(host.calls, 1);
    EXPECT_TRUE(host.enabled);
    EXPECT_EQ(BancoPadrao(), &second.DbQov);
    EXPECT_EQ(second.QryCad->sql(), "Select * from InfCad Where Empresa =:pempresa ");

    second.DbQov.execute("delete from InfCad");
    // second stays alive; clearing its registration is enough for third to start. host.enabled is
    // still true from the first start, so a false proves that third reported the empty list.
    LimpaBancoPadrao();
    TDmquestionario third;
    third.start(home.path(), &host);
    EXPECT_FALSE(host.enabled);
}

TEST_F(DataModuleTest, ACompanyListThatCannotBeOpenedLeavesTheCommandsDisabled)
{
    dm.reset();
    LimpaBancoPadrao();
    QFile f(home.file("InfCad.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(2048, 'x'));
    f.close();
    HostSpy host;
    TDmquestionario broken;
    broken.start(home.path(), &host);
    EXPECT_FALSE(host.enabled);
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Não foi possível abrir a tabela InfCad"});
}

TEST_F(DataModuleTest, SecondDefaultDatabaseIsAnInternalError)
{
    Database other;
    try {
        RegistraBancoPadrao(&other);
        FAIL() << "a second registration must fail";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(),
                  "Erro interno: \r\n  Apenas um database podera ser registrado como default "
                  "para cada aplicativo\r\n  Verifique:\r\n    1- Voce esta registrando mais de "
                  "um database default ?\r\n    2- Voce esta registrando novamente o mesmo "
                  "database ?\r\n\r\nem caso positivo, corrija !\r\n\r\n");
    }
    EXPECT_EQ(BancoPadrao(), &dm->DbQov);
    EXPECT_TRUE(ExecutaSQLPadrao("update InfCad set RAZAO = 'x'"));
    // The result tells whether rows were touched, not whether the SQL ran: this delete is valid,
    // but InfJust is empty.
    EXPECT_FALSE(ExecutaSQLPadrao("delete from InfJust where EMPRESA = :e", {{"e", "00000000"}}));
    Query q(&dm->DbQov, "q");
    // Bound once for both statements that use :e. The value must outlive a change to a query
    // without that parameter.
    q.setParam("e", "12345678");
    EXPECT_TRUE(AbreComSQL(q, "select * from InfCad where EMPRESA = :e"));
    EXPECT_FALSE(AbreComSQL(q, "select * from InfCad where EMPRESA = 'nenhuma'"));
    EXPECT_TRUE(ExecutaComSQL(q, "update InfCad set SEDE = '0002' where EMPRESA = :e"));
}

TEST_F(DataModuleTest, LookupsBindTheStateCode)
{
    // The rows carry the code 35 while callers pass SP, so the module has to translate the letters
    // before it binds them.
    dm->DbQov.execute("insert into municipios values ('35', '50308', 'São Paulo')");
    dm->DbQov.execute("insert into distritos values ('35', '50308', '05', 'Sé')");
    dm->AbreMunicipios("SP");
    EXPECT_EQ(dm->qryMunic->recordCount(), 1);
    EXPECT_TRUE(dm->TemDistritos("SP", "50308"));
    EXPECT_FALSE(dm->TemDistritos("RJ", "50308"));
    dm->AbreDistritosEmp("SP", "50308");
    EXPECT_EQ(dm->qryDistEmp->asString("DSCDISTRITO"), "Sé");
}

TEST_F(DataModuleTest, RepairSkipsAMissingTableAndLeavesNoBackupCopies)
{
    dm->DbQov.dropTable("InfComplem");
    EXPECT_FALSE(ReparaBancoDados(*dm));
    EXPECT_TRUE(recorder.entries.isEmpty()); // neither success nor failure shown
    const QStringList left = QDir(home.path()).entryList({"*.dbk", "*.ibk"});
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    // Repair leaves the datasets closed, while DbQov itself stays usable.
    EXPECT_FALSE(dm->QryCad->isOpen());
    EXPECT_EQ(dm->DbQov.scalar("select RAZAO from InfCad").toString(), "Empresa");

    dm->DbQov.createTable(schema::tableFor("InfComplem"));
    EXPECT_TRUE(ReparaBancoDados(*dm));
    EXPECT_EQ(recorder.texts(MessageKind::Aviso), QStringList{"Banco de dados reparado com sucesso!"});
}

TEST_F(DataModuleTest, RepairWarnsPerDamagedTableAndGoesOn)
{
    dm->fechaEmpresa();
    dm->DbQov.releaseAll();
    QFile f(home.file("InfReg.dat"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(ReparaBancoDados(*dm));
    // The success text is also an Aviso, so this exact list proves both that the other tables
    // raised no warning and that success was not announced.
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{"Não foi possível reparar banco de dados. Tabela: InfReg"});
    EXPECT_TRUE(QDir(home.path()).entryList({"*.dbk", "*.ibk"}).isEmpty());
}

TEST_F(DataModuleTest, ACompanyWithoutJustificationsNeverSavesAnEmptyOne)
{
    // With no row to edit, QryJust opens in Browse instead of Edit. That state is what keeps
    // GravaDataSet from writing a blank justification in the loop below.
    EXPECT_EQ(dm->QryJust->state(), Query::State::Browse);
    for (Query *q : {dm->QryCad, dm->QryEmp, dm->QryReg, dm->QryJust})
        dm->GravaDataSet(q);
    EXPECT_EQ(dm->DbQov.scalar("select count(1) from InfJust").toInt(), 0);
}
