/*
 * Runs ImportaQuestionario on files written for the purpose and compares its log, its result and
 * the rows in InfCad, InfEmp and InfReg with exact expectations. ImportTest supplies the generated
 * layout and reference rows, and its tests mostly start from goodCompany and change fields.
 * Nothing is cleared between the imports of one test unless the test does it, so they pile up and
 * need different roots. Two tests look at the position table alone, because the generated layout
 * and ImportLine are both built on it. The last one repeats the good case with the layout and
 * tables that ship with the program.
 */
#include "build_paths.h"
#include "import_fixture.h"
#include "test_support.h"

#include "data/cp1252.h"
#include "data/data_folder.h"
#include "entry/chapter_items.h"
#include "import/importa_questionario.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>

using namespace qov;
using namespace qov::test;

namespace
{

// Expected log lines are compared as whole strings, so these widths are part of the expectation:
// 29 spaces before a line that reports an outcome, 73 dashes above a company.
const QString kRecuo(29, ' ');
const QString kDashes(73, '-');

class ImportTest : public DbTest
{
protected:
    // The base class comes first because it provides db, which both fill functions write to.
    void SetUp() override
    {
        DbTest::SetUp();
        fillImportLayout(*db);
        fillReferenceFixture(*db);
    }

    // Writes content to one fixed path, imports it and returns the log lines in the order they
    // arrived. The check on opened sits here, so a test of a missing file has to call
    // ImportaQuestionario itself. Leave result null when only the log matters.
    QStringList run(const QByteArray &content, ImportResult *result = nullptr)
    {
        const QString path = home.file("questionarios.txt");
        writeFile(path, content);
        QStringList log;
        ImportCallbacks callbacks;
        // The callback holds a reference to the local log, so it must not outlive this function;
        // callbacks is local too and ends with it.
        callbacks.log = [&log](const QString &line) { log << line; };
        ImportOptions options;
        // This makes 84 characters, more than the 60 kept in NOMEMAQ, so the good case also checks
        // that the name is cut.
        options.nomeMaquina = "10.0.0.7 (estacao-07) - " + QString(60, 'u');
        const ImportResult r = ImportaQuestionario(*db, path, callbacks, options);
        EXPECT_TRUE(r.opened);
        if (result)
            *result = r;
        return log;
    }
    QStringList runLines(const QStringList &lines, ImportResult *result = nullptr)
    {
        // Every line ends with CR LF, the last included. Tests that need other bytes, or no final
        // line break, call run() instead.
        return run(lines.join("\r\n").toUtf8() + "\r\n", result);
    }

    // A stored null and a company without a row both compare equal to QVariant(). An expected null
    // therefore does not prove that the company is there; expectCompanyCount does.
    QVariant value(const QString &table, const QString &column, const QString &root = "11222333")
    {
        return db->scalar("SELECT " + column + " FROM " + table + " WHERE EMPRESA = :e",
                          {{"e", root}});
    }
    int rows(const QString &table) { return db->scalar("SELECT count(1) FROM " + table).toInt(); }
    // A whole company has one row in each of the three tables, so a half-written one shows up as a
    // wrong count in at least one of them.
    void expectCompanyCount(int n)
    {
        EXPECT_EQ(rows("InfCad"), n);
        EXPECT_EQ(rows("InfEmp"), n);
        EXPECT_EQ(rows("InfReg"), n);
    }
};

TEST(ImportLayout, PositionsFollowTheFileOrderAndNameRealColumns)
{
    const auto &positions = importPositions();
    // ASSERT and not EXPECT, since the anchors index up to position 298 and a shorter table would
    // be read past its end.
    ASSERT_EQ(positions.size(), 298);
    // File order is not the order of the names: V0213 stands at 176 before V0100 at 189, and
    // V0083A comes last at 298, far from V0083. The anchors pin such jumps, so a column inserted
    // or dropped between two of them shifts the later ones and fails.
    const QVector<std::pair<int, QString>> anchors = {
        {1, "EMPRESA"},   {4, "RAZAO"},   {6, "SGLUFEMP"},  {19, "UCALT"},    {21, "SGLUFUC"},
        {38, "EMAILUC"},  {39, "SITCAD"}, {46, "SERVICO1"}, {52, "CNAE"},     {68, "MUDATIV"},
        {70, "DESCATIV"}, {71, "V0001"},  {75, "V0006"},    {86, "V0019"},    {87, "V0021"},
        {88, "V0021A"},   {94, "V0027"},  {101, "V035A"},   {104, "V0038"},   {114, "V0047A"},
        {122, "V0054A"},  {123, "V0056"}, {147, "V0076"},   {148, "V0076A1"}, {153, "V0076B3"},
        {158, "V0081"},   {162, "V0086"}, {168, "V0092"},   {174, "V0098"},   {176, "V0213"},
        {180, "V0230"},   {186, "V0237"}, {188, "V0240"},   {189, "V0100"},   {215, "V0126"},
        {216, "V0128"},   {243, "V0156"}, {270, "V0184"},   {296, "V0210"},   {297, "OUTFORMASLIG"},
        {298, "V0083A"}};
    for (const auto &[position, column] : anchors)
        EXPECT_EQ(positions[position - 1].column, column) << position;
    QStringList seen;
    for (const ImportPosition &p : positions) {
        const QString table = p.table == ImportTable::Cad   ? "InfCad"
                              : p.table == ImportTable::Emp ? "InfEmp"
                                                            : "InfReg";
        EXPECT_NE(schema::find(table)->column(p.column), nullptr) << p.column.toStdString();
        // A column may occur only once over the three tables together, since ImportLine::set finds
        // its position by name and the layout rows of the fixture carry no table name.
        EXPECT_FALSE(seen.contains(p.column)) << p.column.toStdString();
        seen << p.column;
    }
}

TEST(ImportLayout, EveryNumberOfTheFileHasTheWidthOfItsEntryField)
{
    for (const ImportPosition &p : importPositions()) {
        const QString table = p.table == ImportTable::Cad   ? "InfCad"
                              : p.table == ImportTable::Emp ? "InfEmp"
                                                            : "InfReg";
        // Numbers need a positive width because the import refuses a value with more digits, such
        // as 13 for V0022. A text has none, which is why V0076A1 expects 0 below.
        if (schema::find(table)->column(p.column)->type != ColumnType::Text)
            EXPECT_GT(numberDigits(p.column), 0) << p.column.toStdString();
    }
    const QVector<std::pair<QString, int>> widths = {{"V0001", 6},  {"V0021", 12}, {"PERC2", 3},
                                                     {"V0100", 6},  {"V0128", 12}, {"V0156", 5},
                                                     {"V0184", 12}, {"V0076A1", 0}};
    for (const auto &[column, digits] : widths)
        EXPECT_EQ(numberDigits(column), digits) << column.toStdString();
}

// Follows one company all the way with no field refused: the opening lines, the line for each
// position, the closing lines, and then the stored values.
TEST_F(ImportTest, GoodCompanyIsStoredWithCodesTotalsAndFixedValues)
{
    ImportResult result;
    const QStringList log = runLines({goodCompany().text()});
    EXPECT_EQ(log.mid(0, 3),
              QStringList({kDashes, "-----------Inicializando a importação da empresa: 1",
                           "   Posição: 1 - Variável: EMPRESA - Valor: 11222333"}));
    // Even the many fields goodCompany leaves empty get their line, so a position skipped by the
    // importer lowers this count.
    EXPECT_EQ(log.filter(QRegularExpression("^   Posição: \\d+ - Variável: ")).size(), 298);
    // The file has SÃO PAULO and RUA, but the log shows the spelling of the reference tables. The
    // lookup therefore has to happen before the line is logged.
    EXPECT_TRUE(log.contains("   Posição: 7 - Variável: NMUNEMP - Valor: São Paulo"));
    EXPECT_TRUE(log.contains("   Posição: 9 - Variável: DESC_LOG_EMP - Valor: Rua"));
    EXPECT_TRUE(log.contains("   Posição: 298 - Variável: V0083A - Valor: 7"));
    // The plain success text requires that no field was refused; a single restriction leads to
    // another closing line.
    EXPECT_EQ(log.mid(log.size() - 6),
              QStringList({"", kRecuo + "Dados gravados para a empresa: 11222333", "", "", "",
                           kRecuo + "Importação concluída com sucesso!"}));
    expectCompanyCount(1);

    // Names such as RAZAO and BAIRROEMP are stored in capitals, while looked-up names keep the
    // reference spelling and EMAILEMP and V0076A1 stay as given. Empty numbers are not treated
    // alike: PERC3 and V0022 become 0 but V0101 stays null, and the text null gives 0 in PERC2 but
    // null in V0030. The totals follow from goodCompany: V0087 is 5 + 7 = 12, V0127 is 1 + 2 = 3,
    // and V0035 is 85 + 1 = 86.
    const QVector<std::tuple<QString, QString, QVariant>> expected = {
        {"InfCad", "ANOPESQ", "2024"},
        {"InfCad", "SEDE", "0001"},
        {"InfCad", "RAZAO", "EMPRESA DE TESTE LTDA"},
        {"InfCad", "SGLUFEMP", "SP"},
        {"InfCad", "NMUNEMP", "São Paulo"},
        {"InfCad", "NDISTREMP", "Moema"},
        {"InfCad", "DESC_LOG_EMP", "Rua"},
        {"InfCad", "NOMLOGEMP", "DAS FLORES"},
        {"InfCad", "BAIRROEMP", "MOEMA"},
        {"InfCad", "NUMLOGEMP", "100"},
        {"InfCad", "NUMLOGUC", "S/N"},
        {"InfCad", "EMAILEMP", "contato@teste.com.br"},
        {"InfCad", "CODUFEMP", "35"},
        {"InfCad", "CODMUNEMP", "50308"},
        {"InfCad", "CODDISTREMP", "02"},
        {"InfCad", "CODBAIRROEMP", "3550308020000"},
        {"InfCad", "CODUFUC", "26"},
        {"InfCad", "CODMUNUC", "11606"},
        {"InfCad", "CODDISTRUC", "05"},
        {"InfCad", "NDISTRUC", "Recife"},
        {"InfCad", "CODBAIRROUC", "261160605010"},
        {"InfCad", "DESC_LOG_UC", "Avenida"},
        {"InfCad", "PERC1", 100.0},
        {"InfCad", "PERC2", 0.0},
        {"InfCad", "PERC3", 0.0},
        {"InfCad", "MUDATIV", "S"},
        {"InfCad", "MARCAERRO", "E"},
        {"InfCad", "IND_IMPORTADO", 1},
        {"InfCad", "NOMEMAQ", ("10.0.0.7 (estacao-07) - " + QString(60, 'u')).left(60)},
        {"InfCad", "FAXEMP", QVariant()},
        {"InfEmp", "ANOPESQ", "2024"},
        {"InfEmp", "V0005", 10.0},
        {"InfEmp", "V0010", 0.0},
        {"InfEmp", "V0022", 0.0},
        {"InfEmp", "V0028", 85.0},
        {"InfEmp", "V0030", QVariant()},
        {"InfEmp", "V0035", 86.0},
        {"InfEmp", "V0076A1", "Outros serviços"},
        {"InfEmp", "V0077", 9.0}, // V0075B counts, V0076B1 does not
        {"InfEmp", "V0087", 12.0},
        // the sum of V0226..V0230, as the data module and the rules compute it
        {"InfEmp", "V0231", 10.0},
        {"InfEmp", "V214C", QVariant()},
        {"InfReg", "V0100", 1.0},
        {"InfReg", "V0101", QVariant()},
        {"InfReg", "V0127", 3.0},
        {"InfReg", "V0211", 1000.0},
        {"InfReg", "ANOPESQ", "2024"},
    };
    for (const auto &[table, column, v] : expected)
        EXPECT_EQ(value(table, column), v) << table.toStdString() << "." << column.toStdString();
}

// One change to a good company and what must come of it. An empty logLines skips the search in the
// log. Each entry of stored names a table, a column and the value expected there, with QVariant()
// for null.
struct FieldCase {
    const char *name;
    // Works on a line whose root is already set. An edit must leave EMPRESA alone, or the lookups
    // by root below find nothing.
    std::function<void(ImportLine &)> edit;
    QStringList logLines; // appear in this order, one after the other
    QVector<std::tuple<QString, QString, QVariant>> stored;
};

// Digit limits are tried on both sides. V0022 takes 999999999999, which brings V0028 to 100 +
// 999999999999 - 10 - 5 = 1000000000084, a total wider than a single entry may be, and it refuses
// 1000000000000. Leading zeros do not count, so V0001 stays within its 6 digits however many of
// them come first.
TEST_F(ImportTest, FieldRestrictionsAreLoggedCorrectedAndTheCompanyStillImported)
{
    // This has 60 characters and is already in capitals, so only the cut changes it. The first 55
    // end in a space, which the expected value keeps.
    const QString longName = "EMPRESA COM UM NOME MUITO COMPRIDO QUE PASSA DO LIMITE DE 55";
    // Order matters for the third case, the wrong check digits: the loop gives it the root
    // 10000003, and its expected digits are worked out from that number, so a new case must not be
    // put before it. In these cases a refused number is stored as zero, which still lets the
    // totals be worked out. Length is checked before content: TELEMP 12345678AB is first cut to
    // 12345678A and then refused for its remaining letter, with a message for each step.
    const QVector<FieldCase> cases = {
        {"money with decimals",
         [](ImportLine &l) { l.set("V0022", "1234,50"); },
         {"   Dados na posição 89 para inclusão no campo (V0022) deve ser numérico mas possui "
          "caracter(es) alfanumérico(s). Será gravado zero para este campo. Valor Informado: "
          "1234,50"},
         {{"InfEmp", "V0022", 0.0}, {"InfEmp", "V0028", 85.0}}},
        {"text too long",
         [&](ImportLine &l) { l.set("RAZAO", longName); },
         {"   Dados na posição 4 excedeu o tamanho do campo (RAZAO) que é de 55 caracteres. O "
          "valor "
          "para este campo será truncado. Valor informado: " +
              longName,
          " - Valor truncado: " + longName.left(55)},
         {{"InfCad", "RAZAO", longName.left(55)}}},
        {"wrong check digits",
         [](ImportLine &l) { l.set("DVCNPJ", "00"); },
         {"   Dados na posição 3 para inclusão no campo (DVCNPJ) está fora da faixa válida ou não "
          "consta na base de dados. Valor Informado: 00 será gravado " +
          cnpjDigits("100000030001") + " para este campo"},
         {{"InfCad", "DVCNPJ", cnpjDigits("100000030001")}}},
        {"MUDATIV 3",
         [](ImportLine &l) { l.set("MUDATIV", "3"); },
         {"   Posição: 68 - Variável: MUDATIV - Valor: 3"},
         {{"InfCad", "MUDATIV", QVariant()}}},
        {"MUDATIV 2",
         [](ImportLine &l) { l.set("MUDATIV", "2"); },
         {},
         {{"InfCad", "MUDATIV", "N"}}},
        {"unknown municipality",
         [](ImportLine &l) { l.set("NMUNEMP", "Atlântida"); },
         {"   Dados na posição 7 para inclusão no campo (NMUNEMP) está fora da faixa válida ou não "
          "consta na base de dados. Valor Informado: Atlântida será gravado nulo para este campo"},
         {{"InfCad", "NMUNEMP", QVariant()},
          {"InfCad", "CODMUNEMP", QVariant()},
          {"InfCad", "CODUFEMP", "35"}}},
        {"letters in a digits-only text",
         [](ImportLine &l) { l.set("TELEMP", "5555-123"); },
         {"   Dados na posição 16 para inclusão no campo (TELEMP) não deve possuir caracteres "
          "alfanuméricos. O valor será gravado vazio para este campo. Valor Informado: 5555-123"},
         {{"InfCad", "TELEMP", QVariant()}}},
        {"unknown district of São Paulo",
         [](ImportLine &l) { l.set("NDISTREMP", "Liberdade"); },
         {"   Dados na posição 8 para inclusão no campo (NDISTREMP) está fora da faixa válida ou "
          "não consta na base de dados. Valor Informado: Liberdade será gravado nulo para este "
          "campo"},
         {{"InfCad", "NDISTREMP", QVariant()}, {"InfCad", "CODDISTREMP", "02"}}},
        {"CEP of another state",
         [](ImportLine &l) { l.set("CEPEMP", "70000000"); },
         {"   Dados na posição 14 para inclusão no campo (CEPEMP) está fora da faixa válida ou não "
          "consta na base de dados. Valor Informado: 70000000 será gravado nulo para este campo"},
         {{"InfCad", "CEPEMP", QVariant()}}},
        {"wrong CNAE check digit",
         [](ImportLine &l) { l.set("DVCNAE", "9"); },
         {"   Dados na posição 53 para inclusão no campo (DVCNAE) está fora da faixa válida ou não "
          "consta na base de dados. Valor Informado: 9 será gravado nulo para este campo"},
         {{"InfCad", "DVCNAE", QVariant()}, {"InfCad", "CNAE", "6201"}}},
        {"truncated, then checked",
         [](ImportLine &l) { l.set("TELEMP", "12345678AB"); },
         {"   Dados na posição 16 excedeu o tamanho do campo (TELEMP) que é de 9 caracteres. O "
          "valor para este campo será truncado. Valor informado: 12345678AB",
          " - Valor truncado: 12345678A",
          "   Dados na posição 16 para inclusão no campo (TELEMP) não deve possuir caracteres "
          "alfanuméricos. O valor será gravado vazio para este campo. Valor Informado: 12345678A"},
         {{"InfCad", "TELEMP", QVariant()}}},
        {"street number with letters",
         [](ImportLine &l) { l.set("NUMLOGEMP", "12A"); },
         {},
         {{"InfCad", "NUMLOGEMP", "S/N"}}},
        {"null in a digits-only text is just empty",
         [](ImportLine &l) { l.set("RAMALEMP", "null"); },
         {"   Posição: 17 - Variável: RAMALEMP - Valor: null"},
         {{"InfCad", "RAMALEMP", QVariant()}}},
        {"street type with an apostrophe",
         [](ImportLine &l) { l.set("DESC_LOG_EMP", "TRAVESSA D'AJUDA"); },
         {"   Posição: 9 - Variável: DESC_LOG_EMP - Valor: Travessa D´Ajuda"},
         {{"InfCad", "DESC_LOG_EMP", "Travessa D´Ajuda"}}},
        {"money of 13 digits",
         [](ImportLine &l) { l.set("V0022", "1000000000000"); },
         {"   Dados na posição 89 para inclusão no campo (V0022) excede o máximo de 12 dígitos. "
          "Será gravado zero para este campo. Valor Informado: 1000000000000"},
         {{"InfEmp", "V0022", 0.0}, {"InfEmp", "V0028", 85.0}}},
        {"money of 12 digits is taken",
         [](ImportLine &l) { l.set("V0022", "999999999999"); },
         {"   Posição: 89 - Variável: V0022 - Valor: 999999999999"},
         {{"InfEmp", "V0022", 999999999999.0}, {"InfEmp", "V0028", 1000000000084.0}}},
        {"a number of 308 digits leaves the totals finite",
         [](ImportLine &l) { l.set("V0022", QString(308, '9')); },
         {"   Dados na posição 89 para inclusão no campo (V0022) excede o máximo de 12 dígitos. "
          "Será gravado zero para este campo. Valor Informado: " +
          QString(308, '9')},
         {{"InfEmp", "V0022", 0.0}, {"InfEmp", "V0028", 85.0}, {"InfEmp", "V0035", 86.0}}},
        {"persons of 7 digits",
         [](ImportLine &l) { l.set("V0001", "1234567"); },
         {"   Dados na posição 71 para inclusão no campo (V0001) excede o máximo de 6 dígitos. "
          "Será gravado zero para este campo. Valor Informado: 1234567"},
         {{"InfEmp", "V0001", 0.0}, {"InfEmp", "V0005", 9.0}}},
        {"leading zeros are no digits",
         [](ImportLine &l) { l.set("V0001", "00000000000012"); },
         {"   Posição: 71 - Variável: V0001 - Valor: 00000000000012"},
         {{"InfEmp", "V0001", 12.0}, {"InfEmp", "V0005", 21.0}}},
        {"percentage of 4 digits",
         [](ImportLine &l) { l.set("PERC1", "1000"); },
         {"   Dados na posição 47 para inclusão no campo (PERC1) excede o máximo de 3 dígitos. "
          "Será gravado zero para este campo. Valor Informado: 1000"},
         {{"InfCad", "PERC1", 0.0}}},
    };
    int n = 0;
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root, 10000001 for the first, because companies from earlier
        // cases stay stored and a root already present is turned away.
        const QString root = QStringLiteral("1000%1").arg(++n, 4, 10, QChar('0'));
        ImportLine line = goodCompany(root);
        c.edit(line);
        const QString company = root;
        ImportResult result;
        // The file has no line break at its end here, so the only line must be imported without
        // one.
        const QStringList log = run(line.text().toUtf8(), &result);
        EXPECT_EQ(result.importadas, 1);
        EXPECT_TRUE(log.contains(kRecuo + "Dados gravados para a empresa: " + company));
        if (!c.logLines.isEmpty()) {
            // Only the first line is searched for; the others must follow it without a gap. If it
            // is missing, ASSERT_GE ends the whole test and the later cases do not run.
            const int at = log.indexOf(c.logLines.first());
            ASSERT_GE(at, 0) << c.logLines.first().toStdString();
            EXPECT_EQ(log.mid(at, c.logLines.size()), c.logLines);
        }
        for (const auto &[table, column, v] : c.stored)
            EXPECT_EQ(value(table, column, company), v) << column.toStdString();
    }
}

// Acceptance is told from refusal by the log alone: an accepted value appears in the line of its
// position, a refused one in the message about the valid range. Where a kind has a limit, values
// on both sides are used, such as DATMES 12 and 13 or SUFIXO 0002 and 0000.
TEST_F(ImportTest, EveryValidationKind)
{
    struct KindCase {
        const char *kind;
        QString value;
        bool passes;
        // For a refused value this is the replacement the message must name: ULUNICA 1 is replaced
        // by 0. Left out, it is a null string, and the message must say nulo.
        QString shown; // the value logged (and stored) when it passes, if another
    };
    const QString root = "12121212";
    // These digits are 06. The first sum is 66 with remainder 0, so this root also covers the
    // branch of cnpjDigits that yields 0, and the refused 00 is wrong in its second digit only.
    const QString dv = cnpjDigits(root + "0001");
    // Several outcomes depend on the other fields of goodCompany. DVCNAE 5 passes because CNAE is
    // 6201. Campinas, CEP 04077000 and DDD 11 belong to the state of São Paulo, so they fail for a
    // unit in PE. DISTRITO takes a made-up name in Recife, although an unknown district is refused
    // for São Paulo. QUALQUER stands for a kind without a rule, and such a kind refuses its value.
    const QVector<KindCase> cases = {
        {"SIMPLES", "1", true},
        {"SIMPLES", "4", true},
        {"SIMPLES", "5", false},
        {"SIMPLES", "", false},
        {"SITCAD", "01", true},
        {"SITCAD", "02", false},
        {"SITCAD", "04", true},
        {"SITCADRUX", "02", true},
        {"SITCADRUX", "05", false},
        {"SITCADRUXP", "03", true},
        {"SITCADRUXP", "04", false},
        {"MUDESTR", "06", true},
        {"MUDESTR", "04", false},
        {"ESTRUTRUXS", "05", true},
        {"ESTRUTRUXS", "07", false},
        {"OUTFORMLIG", "03", true},
        {"OUTFORMLIG", "04", false},
        {"DATMES", "", true},
        {"DATMES", "12", true},
        {"DATMES", "13", false},
        {"DATMES", "1", false},
        {"DATANO", "", true},
        {"DATANO", "2024", true},
        {"DATANO", "1999", true},
        {"DATANO", "2025", false},
        {"FAIXA_1-3", "3", true},
        {"FAIXA_1-3", "0", false},
        {"FAIXA_1-2", "2", true},
        {"FAIXA_1-2", "3", false},
        {"FAIXA_0-1", "0", true},
        {"FAIXA_0-1", "2", false},
        {"VALESTOQ", "4", true},
        {"VALESTOQ", "5", false},
        {"CLASCOM", "1", true},
        {"CLASCOM", "4", false},
        {"SITCADUL", "4", true},
        {"SITCADUL", "0", false},
        {"OUTRASSIT", "0", true},
        {"OUTRASSIT", "4", false},
        {"DSCTIPOUL", "5", true},
        {"DSCTIPOUL", "6", false},
        {"CONSORCIO", "02", true},
        {"CONSORCIO", "03", false},
        {"SITCADPRD", "08", true},
        {"SITCADPRD", "09", false},
        {"SUFIXO", "0002", true},
        {"SUFIXO", "0000", false},
        {"SUFIXO", "12a4", false},
        {"SUFIXO", "123", false},
        {"SUFIXOPRD", "0002", true},
        {"SUFIXOPRD", "0003", false},
        {"ULUNICA", "0", true},
        {"ULUNICA", "1", false, "0"},
        {"CNAE", "4711", true},
        {"CNAE", "9999", false},
        {"DVCNAE", "5", true},
        {"DVCNAE", "3", false},
        // the collection unit's state (PE) and municipality (Recife) hold here
        {"MUNICIPIO", "RECIFE", true, "Recife"},
        {"MUNICIPIO", "Campinas", false},
        {"DISTRITO", "qualquer", true},
        {"CEP", "51020000", true},
        {"CEP", "04077000", false},
        {"DDD", "81", true},
        {"DDD", "11", false},
        {"DDDGERAL", "11", true},
        {"DDDGERAL", "20", false},
        {"LOGRADOURO", "rua", true, "Rua"},
        {"LOGRADOURO", "Alameda", false},
        {"SIGLAUF", "df", true, "DF"},
        {"SIGLAUF", "XX", false},
        {"DVCNPJ", dv, true},
        {"DVCNPJ", "00", false, dv},
        {"QUALQUER", "x", false}};
    // These rows set up two of the kinds. The root stands twice in T_CADUL, and ULUNICA is
    // expected to refuse 1 and give 0. INFCADUL holds the suffix 0002, which SUFIXOPRD accepts,
    // while 0003 has no row and is refused.
    insertRows(*db, "T_CADUL", {"EMPRESA"}, {{root}, {root}});
    insertRows(*db, "INFCADUL", {"EMPRESA", "SUFIXOUL"}, {{root, "0002"}});
    // Texts after the registration's state, municipality, suffix and CNAE.
    const QVector<int> positions = {55, 58, 59, 61, 70, 148, 150, 152};
    // Each pass puts up to eight cases into one line, one per position. The layout is not reset in
    // between, so positions left over in a shorter last pass keep their former kind, but only
    // those listed in used are checked.
    for (int first = 0; first < cases.size(); first += positions.size()) {
        // Every pass imports the same root, and a company already stored is not read beyond its
        // first field, so the row has to go before the next import.
        db->execute("DELETE FROM InfCad");
        ImportLine line = goodCompany(root);
        QVector<std::pair<int, KindCase>> used;
        for (int i = 0; i < positions.size() && first + i < cases.size(); ++i) {
            const KindCase &c = cases[first + i];
            setLayout(*db, positions[i], "IND_VALIDACAO", c.kind);
            line.at(positions[i], c.value);
            used.append({positions[i], c});
        }
        const QStringList log = run(line.text().toUtf8());
        for (const auto &[position, c] : used) {
            SCOPED_TRACE(std::string(c.kind) + " " + c.value.toStdString());
            const QString campo = importPositions()[position - 1].column;
            // The test is isNull and not isEmpty, so an empty text could still be given as an
            // expected value. A null one means the value is shown as the file has it.
            const QString shown = c.shown.isNull() ? c.value : c.shown;
            // Name and value are filled in by one arg call. With separate calls, a percent sign
            // and digit inside the first text could be taken for a placeholder.
            const QString accepted = QStringLiteral("   Posição: %1 - Variável: %2 - Valor: %3")
                                         .arg(position)
                                         .arg(campo, shown);
            const QString refused =
                QStringLiteral("   Dados na posição %1 para inclusão no campo "
                               "(%2) está fora da faixa válida ou não consta "
                               "na base de dados. Valor Informado: %3 será "
                               "gravado %4 para este campo")
                    .arg(position)
                    .arg(campo, c.value, c.shown.isNull() ? QString("nulo") : c.shown);
            // Both messages are checked in each case, so a value that is accepted and refused at
            // once, or neither, fails.
            EXPECT_EQ(log.contains(accepted), c.passes);
            EXPECT_EQ(log.contains(refused), !c.passes);
        }
    }
}

// The closing line depends on how many lines became companies and on whether a field was refused,
// and the steps go through these combinations. What an earlier step stored stays, hence three
// companies at the end: 11222333, 22333444 and 33444555.
TEST_F(ImportTest, CompaniesThatAreNotImportedAndTheSummaries)
{
    ImportResult result;
    // a 7-digit root
    QStringList log = runLines({goodCompany("1234567").text()});
    // Before these come the dashes, the heading and the line for position 1, so a short root is
    // logged as a field and then refused. A root of more than 8 characters is refused without that
    // line, which is why its test looks at index 2.
    EXPECT_EQ(log.mid(3, 2), QStringList({"", "   A Raiz do CNPJ da Empresa deve ter 8 posições. "
                                              "A empresa(1234567) não foi importada!"}));
    EXPECT_EQ(log.last(), kRecuo + "Importação concluída. Nenhum questionário foi importado. "
                                   "Verifique as restrições nas mensagens acima");
    expectCompanyCount(0);

    // the same company twice: the second line is not read beyond its root
    log = runLines({goodCompany().text(), goodCompany().text()});
    const int second = log.indexOf("-----------Inicializando a importação da empresa: 2");
    // A missing heading gives -1, and the comparison below would then look at the start of the
    // log.
    ASSERT_GT(second, 0);
    EXPECT_EQ(
        log.mid(second + 1, 3),
        QStringList({"   Posição: 1 - Variável: EMPRESA - Valor: 11222333", "",
                     "   A Empresa 11222333 ) já possui questionário cadastrado. Caso deseje "
                     "importar os dadaso da empresa exclua o questionário e tente novamente."}));
    EXPECT_EQ(log.last(), kRecuo + "Importação concluída parcialmente. Questionários importados 1 "
                                   "do total de 2");
    expectCompanyCount(1);

    // some imported, with restrictions
    ImportLine restricted = goodCompany("22333444");
    // The emptied DVCNPJ is refused, so this company is imported with a restriction. The second
    // line has a root of one digit and is turned away, which makes the result partial as well.
    restricted.set("SEDE", "0002").set("DVCNPJ", "");
    log = runLines({restricted.text(), goodCompany("1").text()});
    EXPECT_EQ(log.last(), kRecuo + "Importação concluída parcialmente. Questionários importados 1 "
                                   "do total de 2. Um ou mais questionários possuem restrições "
                                   "verifique nas mensagens acima.");
    // all imported, with restrictions
    ImportLine other = goodCompany("33444555");
    // A single value outside the range of SIMPLES is enough to change the closing line, although
    // the company itself is imported.
    other.set("SIMPLES", "7");
    log = runLines({other.text()});
    EXPECT_EQ(log.last(), kRecuo + "Todos os questionários foram importados, mas possuem "
                                   "restrições. Verifique nas mensagens acima.");
    expectCompanyCount(3);
}

TEST_F(ImportTest, RootLongerThanEightIsRefusedAsReadNeverCut)
{
    // An existing 11223344 must not take the line of 112233449.
    runLines({goodCompany("11223344").text()});
    expectCompanyCount(1);
    // The message gives a root of 14 characters whole, but one of 3000 is cut to its first 2000
    // with the full length added, which keeps the log line bounded.
    const struct {
        QString root;
        QString shown;
    } cases[] = {
        {"112233449", "112233449"},
        {"11223344000199", "11223344000199"},
        {QString(3000, '7'), QString(2000, '7') + "... (3000 caracteres)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.left(20).toStdString());
        ImportResult result;
        const QStringList log = runLines({goodCompany(c.root).text()}, &result);
        EXPECT_EQ(log.mid(2, 2), QStringList({"", "   A Raiz do CNPJ da Empresa deve ter 8 "
                                                  "posições. A empresa(" +
                                                      c.shown + ") não foi importada!"}));
        // The space after the 1 keeps positions 10 and above from matching. Together the filters
        // show that the root was neither logged as a field, nor reported as cut, nor matched with
        // the stored company.
        EXPECT_TRUE(log.filter("Posição: 1 ").isEmpty());
        EXPECT_TRUE(log.filter("posição 1 ").isEmpty());
        EXPECT_TRUE(log.filter("já possui").isEmpty());
        EXPECT_EQ(result.importadas, 0);
        expectCompanyCount(1);
    }
}

TEST_F(ImportTest, ShortLineImportsWithTheMissingFieldsEmpty)
{
    ImportResult result;
    // Seventy fields end just before V0001 at position 71, so the company's own data is given and
    // the numbers that follow are missing. V0001 then stays null while V0021 becomes 0, and the
    // totals V0005 and V0127 count a missing number as 0.
    const QStringList log = run(goodCompany().text(70).toUtf8() + "\r\n", &result);
    EXPECT_EQ(result.importadas, 1);
    EXPECT_TRUE(log.contains("   Posição: 189 - Variável: V0100 - Valor: null"));
    EXPECT_EQ(value("InfEmp", "V0001"), QVariant());
    EXPECT_EQ(value("InfEmp", "V0021"), 0.0);
    EXPECT_EQ(value("InfEmp", "V0005"), 0.0);
    EXPECT_EQ(value("InfReg", "V0127"), 0.0);
    EXPECT_EQ(value("InfCad", "RAZAO"), "EMPRESA DE TESTE LTDA");
}

TEST_F(ImportTest, RemovedFieldIsIgnoredWhateverItsType)
{
    // V0212 is given the plain number 55 and SITE an ordinary text, so neither has a content
    // problem. Both must still end as null because of the kind alone, and being ignored counts as
    // a restriction.
    setLayout(*db, 175, "IND_VALIDACAO", "IGNORAR"); // V0212, a number
    setLayout(*db, 55, "IND_VALIDACAO", "IGNORAR");  // SITE, a text
    ImportResult result;
    const QStringList log =
        run(goodCompany().set("V0212", "55").set("SITE", "www.x.com.br").text().toUtf8(), &result);
    EXPECT_TRUE(
        log.contains("   Dados na posição 175 para inclusão no campo (V0212) serão ignorados "
                     "porque o campo foi removido do questionario"));
    EXPECT_TRUE(log.contains("   Dados na posição 55 para inclusão no campo (SITE) serão ignorados "
                             "porque o campo foi removido do questionario"));
    EXPECT_TRUE(result.restricoes);
    EXPECT_EQ(value("InfEmp", "V0212"), QVariant());
    EXPECT_EQ(value("InfCad", "SITE"), QVariant());
}

TEST_F(ImportTest, FailureInsideTheTransactionLeavesNoPartOfTheCompany)
{
    // ABORT undoes only the failing insert and leaves the transaction open, so rows already
    // written for this company would stay unless the importer rolls back. The trigger is temporary
    // and belongs to this connection, which is the one the importer is given.
    db->execute("CREATE TEMP TRIGGER falha BEFORE INSERT ON InfReg WHEN NEW.EMPRESA = '99999999' "
                "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END");
    ImportResult result;
    // The failing company comes first, so the good one after it shows that the import goes on and
    // can still open and commit a transaction.
    const QStringList log =
        runLines({goodCompany("99999999").set("DVCNPJ", "").text(), goodCompany().text()}, &result);
    const int at = log.indexOf(kRecuo + "Ocorreu um erro na importação e não foram gravados os "
                                        "dados para a empresa: 99999999");
    ASSERT_GT(at, 0);
    // The last of these lines must carry the text given to RAISE, so the database's own message
    // reaches the log.
    EXPECT_EQ(log.mid(at + 1, 2),
              QStringList({kRecuo + "Por favor, verifique se o layout do arquivo está correto.",
                           "   Mensagem de erro para o suporte: falha de teste"}));
    EXPECT_EQ(result.importadas, 1);
    expectCompanyCount(1);
    EXPECT_EQ(value("InfCad", "EMPRESA", "99999999"), QVariant());
    EXPECT_EQ(value("InfEmp", "EMPRESA", "99999999"), QVariant());
}

TEST_F(ImportTest, FileInEachEncoding)
{
    // Already in capitals, so the stored text must equal the input even though RAZAO is put into
    // capitals, and the accented letters show a wrong decoding at once.
    const QString razao = "AÇÃO É FÁCIL ÀS VEZES";
    const QString line1 = goodCompany("11222333").set("RAZAO", razao).text();
    ImportLine second = goodCompany("44555666");
    second.set("SEDE", "0001").set("DVCNPJ", "").set("RAZAO", razao);
    const QString line2 = second.text();
    const QString line3 = goodCompany("55666777").set("DVCNPJ", "").set("RAZAO", razao).text();

    ImportResult result;
    // Each encoding gets a file and a root of its own, because the utf8 flag of the result
    // describes a file as a whole.
    run(toCp1252(line1), &result);
    EXPECT_FALSE(result.utf8);
    run(line2.toUtf8(), &result);
    EXPECT_TRUE(result.utf8);
    // If the mark stayed in the text it would lengthen the first field, and the root would be
    // refused as longer than 8 characters.
    run("\xEF\xBB\xBF" + line3.toUtf8(), &result); // with a byte-order mark
    EXPECT_TRUE(result.utf8);
    for (const char *root : {"11222333", "44555666", "55666777"}) {
        EXPECT_EQ(value("InfCad", "RAZAO", root), razao) << root;
        EXPECT_EQ(value("InfCad", "NMUNEMP", root), "São Paulo") << root;
    }
    // Windows-1252 bytes that happen to be no valid UTF-8 stay Windows-1252.
    EXPECT_EQ(decodeImportText("S\xE3o Paulo \x80 \x93x\x94"), "São Paulo € “x”");
    // C3 A3 is one complete UTF-8 character, while the E3 above is followed by a plain letter and
    // cannot be one. That difference decides which way the bytes are read.
    EXPECT_EQ(decodeImportText("S\xC3\xA3o Paulo"), "São Paulo");
}

TEST_F(ImportTest, BadInputIsLoggedAndNeverLeavesHalfACompany)
{
    ImportResult result;
    // empty file
    QStringList log = run(QByteArray(), &result);
    // There is no dashed line or heading here, since no company was started; only the closing text
    // follows the two blank lines.
    EXPECT_EQ(log, QStringList({"", "",
                                kRecuo + "Nenhum questionário foi importado. Verifique se o "
                                         "arquivo está no leiaute correto."}));
    // Blank lines and a line of bare separators count as no company, so the log is the same as for
    // the empty file.
    EXPECT_EQ(run("\r\n\r\n;;;\r\n"), log);

    // binary garbage
    QByteArray garbage(64 * 1024, '\0');
    // A fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator random(8);
    for (char &c : garbage)
        c = char(random.bounded(256));
    log = run(garbage, &result);
    // Random bytes contain line breaks, so there are lines to read. The import must get through
    // them and still end with a closing line.
    EXPECT_GT(result.linhas, 0);
    EXPECT_TRUE(log.last().startsWith(kRecuo));
    EXPECT_EQ(result.importadas, 0);
    expectCompanyCount(0);

    // a line of thousands of fields, a field of megabytes, no final line break
    QString wide = goodCompany("11222333").text();
    // Adds 5000 fields after position 298. They must be reported and dropped without costing the
    // company its import.
    for (int i = 0; i < 5000; ++i)
        wide += ";x";
    // RAZAO gets two mebibytes of text. The column keeps 55 characters, and the messages about the
    // cut must not repeat the whole value.
    const QString huge = goodCompany("22333444")
                             .set("SEDE", "0001")
                             .set("DVCNPJ", "")
                             .set("RAZAO", QString(2 * 1024 * 1024, 'A'))
                             .text();
    const QString last = goodCompany("33444555").set("DVCNPJ", "").text();
    // CR LF stands only between the lines, so the last company ends together with the file.
    log = run((wide + "\r\n" + huge + "\r\n" + last).toUtf8(), &result);
    EXPECT_EQ(result.linhas, 3);
    EXPECT_EQ(result.importadas, 3);
    EXPECT_TRUE(log.contains("   A linha possui mais de 298 campos. Os dados após a posição 298 "
                             "foram ignorados."));
    // Long values are shortened in the log, for a root at 2000 characters plus a note of its
    // length, so 3000 leaves room for the rest of the message.
    for (const QString &line : log)
        EXPECT_LT(line.size(), 3000);
    EXPECT_EQ(value("InfCad", "RAZAO", "22333444"), QString(55, 'A'));
    EXPECT_EQ(value("InfCad", "EMPRESA", "33444555"), "33444555");
    expectCompanyCount(3);
}

TEST_F(ImportTest, UnreadableFileIsReportedAsNotOpened)
{
    ImportCallbacks callbacks;
    int lines = 0;
    // Only the calls are counted: without a file there must be no log line, and the reason is
    // given in the result's error.
    callbacks.log = [&lines](const QString &) { ++lines; };
    // Called directly, since run() would create its own file and expects it to open.
    const ImportResult r = ImportaQuestionario(*db, home.file("nao-existe.txt"), callbacks);
    EXPECT_FALSE(r.opened);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(lines, 0);
}

} // namespace

namespace
{

// The layout and reference tables that ship with the program.
class ShippedDataImportTest : public DbTest
{
};

// No field may be refused here, so a change to the shipped layout or tables that turns a valid
// value away fails this test. It also shows that goodCompany is not valid merely because the
// generated layout is lenient.
TEST_F(ShippedDataImportTest, GoodCompanyPassesEveryCheckOfTheShippedLayout)
{
    prepareDataFolder(*db, QDir(QOV_BINARY_DIR).filePath("reference"));
    // With a missing or partly loaded layout the checks below would fail for unclear reasons, so
    // the test stops here.
    ASSERT_EQ(db->scalar("SELECT count(1) FROM T_DEF_INF").toInt(), 298);
    const QString path = home.file("real.txt");
    ImportLine line = goodCompany();
    // goodCompany leaves these two empty, which the generated layout lets pass because it gives
    // them no kind. They are filled in for the checks of the shipped one.
    line.set("MUDLOGUC", "2").set("MUDRAZAOEMP", "2");
    line.set("NMUNUC", "recife").set("BAIRROUC", "Boa Viagem");
    writeFile(path, toCp1252(line.text()));
    QStringList log;
    ImportCallbacks callbacks;
    callbacks.log = [&log](const QString &l) { log << l; };
    const ImportResult r = ImportaQuestionario(*db, path, callbacks);
    EXPECT_EQ(r.importadas, 1);
    // On failure the messages about refused fields are printed from the log, as the flag alone
    // does not tell which field it was.
    EXPECT_FALSE(r.restricoes) << log.filter("Dados na posição").join('\n').toStdString();
    EXPECT_EQ(log.last(), QString(29, ' ') + "Importação concluída com sucesso!");
    // The root is fixed in the query because this test imports a single company and its fixture
    // has no value() helper.
    const auto cad = [&](const char *c) {
        return db->scalar(QString("SELECT %1 FROM InfCad WHERE EMPRESA = '11222333'").arg(c));
    };
    EXPECT_EQ(cad("NMUNUC"), "Recife");
    // The shipped tables give other codes than the small fixture. Moema lies in district 53
    // instead of 02, so its code becomes 35 + 50308 + 53 + 0000, and the code of Boa Viagem ends
    // in 011 instead of 010.
    EXPECT_EQ(cad("CODDISTREMP"), "53");
    EXPECT_EQ(cad("CODBAIRROEMP"), "3550308530000");
    EXPECT_EQ(cad("CODDISTRUC"), "05");
    EXPECT_EQ(cad("CODBAIRROUC"), "261160605011");
}

} // namespace
