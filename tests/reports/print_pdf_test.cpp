// qov print on a data folder: the questionnaire, filled or blank, a choice of
// chapters, and the error report, checked through the text of the PDF files.
#include "build_paths.h"
#include "test_support.h"

#include "base/settings.h"
#include "critique/critica.h"
#include "entry/chapter_items.h"
#include "reports/questionnaire_reports.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace qov::test
{
namespace
{

// The trailing slash matters, because insertCompany appends the table name and ".txt" directly to
// this path.
const QString kBase = QStringLiteral(QOV_SOURCE_DIR "/tests/critique/golden/_base/");
// 130 characters without a space, so the layout has no word boundary to break at and must split
// the word itself.
const QString kLongWord = QString(130, QLatin1Char('W'));
// The long word sits near the end with a closing phrase behind it, so text lost at the break or
// after it makes the memo comparison fail.
const QString kObservacao =
    QStringLiteral("A empresa iniciou a prestação de serviços de consultoria em março e "
                   "ampliou o quadro de pessoal no segundo semestre, o que explica a variação "
                   "do pessoal ocupado entre as datas de referência. ") +
    kLongWord + QStringLiteral(" FIM DA OBSERVAÇÃO.");
const QString kJustificativaLonga = QStringLiteral(
    "Os salários de Minas Gerais foram pagos pela matriz em São Paulo durante todo o ano, "
    "conforme a folha consolidada da empresa; a filial mineira não tem folha própria.");

// Reads KEY=value lines, splitting at the first '='. Lines starting with '#', lines without '='
// and lines with nothing before it are skipped. The key is trimmed but the value is not: "A = b"
// gives key "A" and value " b". A repeated key keeps its last value, and a file that cannot be
// opened gives an empty map.
QMap<QString, QString> keyValues(const QString &file)
{
    QMap<QString, QString> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split('\n')) {
        const int eq = line.indexOf('=');
        if (!line.startsWith('#') && eq > 0)
            out.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return out;
}

// Values are bound as parameters, while table and column names go straight into the SQL text and
// so must be valid identifiers. A map with CODERRO and EMPRESA gives "(CODERRO,EMPRESA) values
// (:CODERRO,:EMPRESA)"; one loop fills both lists, which keeps each name paired with its mark.
void insertRow(Database &db, const QString &table, const QMap<QString, QString> &values)
{
    QStringList names, marks;
    Params params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        names << it.key();
        marks << ":" + it.key();
        params.set(it.key(), it.value());
    }
    db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(table, names.join(','), marks.join(',')),
               params);
}

// The base company of the critique cases (clean), with `overrides`, under another root.
void insertCompany(Database &db, const QString &empresa, const QMap<QString, QString> &overrides)
{
    for (const QString &table : {"InfCad", "InfEmp", "InfReg"}) {
        QMap<QString, QString> row = keyValues(kBase + table + ".txt");
        // The root is replaced in all three rows, which keeps them tied to the same company. It
        // comes before the overrides, so an override of EMPRESA would win.
        row["EMPRESA"] = empresa;
        // Override keys have the form Table.Column. For "InfEmp.V0021" and table InfEmp, mid(7)
        // leaves "V0021". A key naming none of the three tables is ignored without an error.
        for (auto it = overrides.begin(); it != overrides.end(); ++it)
            if (it.key().startsWith(table + "."))
                row[it.key().mid(table.size() + 1)] = it.value();
        insertRow(db, table, row);
    }
}

// The tests share one data folder, filled once before the first of them runs. Each test then calls
// print, which runs the program on that folder and turns the PDF into text. A change to the
// companies set up here therefore affects several tests.
class PrintPdf : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // The folder is initialised before the direct inserts below. A failed assertion leaves
        // this method at once, so no row is inserted after a failed init.
        ASSERT_EQ(runQov(s_dir->path(), {"init"}), 0);
        Database db;
        db.setDirectory(s_dir->path());
        db.setPassword(settings::tablePassword());
        db.connect();
        // These values are chosen for their printed form: 1234567.89 is expected as 1.234.567,89
        // and 2500000 as 2.500.000. The memo tests line breaking.
        insertCompany(db, "11222333",
                      {{"InfEmp.V0021", "1234567.89"},
                       {"InfEmp.V0039", "2500000"},
                       {"InfReg.OBSGERAL", kObservacao},
                       {"InfReg.SUGESTAO", "Manter o formulário eletrônico."}});
        // A company whose trade name is too short: the critique lists message 004.
        insertCompany(db, "44555666", {{"InfCad.NFANTEMP", "AB"}});
        // One that passes every rule.
        insertCompany(db, "77888999", {});
        // 120, 131 and 253 belong to message families with one code per state, while 158 has a
        // message of its own. Code 120 gets the long text, so that wrapping is tested in the
        // justification report too.
        const QStringList codes = {"120", "131", "158", "253"};
        for (const QString &code : codes)
            insertRow(db, "InfJust",
                      {{"ANOPESQ", "2024"},
                       {"EMPRESA", "11222333"},
                       {"CODERRO", code},
                       {"JUSTERRO",
                        code == "120" ? kJustificativaLonga : "Justificativa do erro " + code}});
        // Code and check digit are stored apart and expected in print as "7020-4".
        insertRow(db, "cnaesel",
                  {{"ANOPESQ", "2024"},
                   {"EMPRESA", "11222333"},
                   {"CNAESEL", "7020"},
                   {"DVCNAESEL", "4"}});
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with the database and the PDFs.
        delete s_dir;
        s_dir = nullptr;
    }

    // Runs qov print and answers the PDF's text (empty when it failed).
    QString print(const QStringList &args, int *code = nullptr, QString *err = nullptr)
    {
        const QString pdf = s_dir->filePath(QStringLiteral("out%1.pdf").arg(++m_count));
        QString errText;
        const int rc =
            runQov(s_dir->path(), QStringList{"print"} + args + QStringList{"--pdf", pdf}, nullptr,
                   &errText);
        // Exit code and error text are handed over before the early return, because the tests of
        // refused calls need them when there is no PDF.
        if (code)
            *code = rc;
        if (err)
            *err = errText;
        if (rc != 0)
            return QString();
        QProcess p;
        // -layout keeps labels and values on the same text line, which the line-based patterns
        // rely on, and "-" sends the text to standard output. If pdftotext cannot start, the
        // result is empty, just as after a failed run.
        p.start("pdftotext", {"-layout", pdf, "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Turns each run of blanks and line breaks into one space, so a phrase is found even when the
    // layout wraps or spreads it. Checks that depend on line ends must use the unflattened text.
    static QString flat(const QString &text)
    {
        QString out = text;
        return out.replace(QRegularExpression("\\s+"), " ");
    }

    static QTemporaryDir *s_dir;
    // googletest builds a new fixture object for each test, so numbering restarts at out1.pdf in
    // every test. Names differ only among the calls of one test.
    int m_count = 0;
};

QTemporaryDir *PrintPdf::s_dir = nullptr;

// The order counts: the filled questionnaire test searches for each title after the previous one.
const QStringList kAllTitles = {"I - INFORMAÇÕES CADASTRAIS", "05 - NÚMERO DE PESSOAS OCUPADAS",
                                "07 - ORIGEM DA RECEITA",     "10 - OUTROS CUSTOS",
                                "11 - DESPESAS FINANCEIRAS",  "III - DADOS DE REGIONALIZAÇÃO",
                                "JUSTIFICATIVA DOS ERROS",    "OBSERVAÇÕES GERAIS"};

TEST_F(PrintPdf, FilledQuestionnaireHasTheTitleBandsComputedLabelsAndBrazilianNumbers)
{
    // Starts at -1 so that a code left unset cannot pass for success.
    int code = -1;
    QString err;
    const QString text = print({"11222333"}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    // Drawn in qov's own process, by its main thread, without a word on the terminal.
    EXPECT_EQ(err, QString());
    const QString f = flat(text);
    for (const QString &expected :
         {QString("ZUNK"), QString("Instituto ZUNK de Estatística"), QString("Qovaria - 2024"),
          QString("Empresa: 11222333"), QString("SITUAÇÃO CADASTRAL EM 31-12-2024"),
          QString("CNAE de Seleção: 7020-4"), QString("Receita Líquida de 2023"),
          QString("VALOR EM REAIS 2023"), QString("VALOR EM REAIS 2024"), QString("31/12/2024"),
          QString("11222333/0001-81"), QString("EMPRESA EXEMPLO DE SERVICOS LTDA"),
          QString("(X) 01 - Em operação"), QString("Página 1 de ")})
        EXPECT_TRUE(f.contains(expected)) << expected.toStdString();
    EXPECT_EQ(f.count(" ano de 2024"), 2);
    // Every report, in the composite's order.
    int at = -1;
    for (const QString &title : kAllTitles) {
        // The search resumes just past the last title found. A missing title gives -1 and fails
        // the check, but max keeps the old position, so the remaining titles are still tested in
        // order.
        const int next = f.indexOf(title, at + 1);
        EXPECT_GT(next, at) << title.toStdString();
        at = std::max(at, next);
    }
    // Values beside their item codes, in the Brazilian format.
    EXPECT_TRUE(
        QRegularExpression("021 +Receita bruta de prestação de serviços +1\\.234\\.567,89\\n")
            .match(text)
            .hasMatch());
    EXPECT_TRUE(
        QRegularExpression("039 +Salários e outras .* +2\\.500\\.000\\n").match(text).hasMatch());
    // The memo is printed whole, the long word broken over lines but not cut.
    QString compact = text;
    // With all whitespace removed from both sides, a word broken over two lines joins up again:
    // "WWW\n  WWW" becomes "WWWWWW". Missing characters still show as a difference.
    compact.remove(QRegularExpression("\\s"));
    QString expectedMemo = kObservacao;
    EXPECT_TRUE(compact.contains(expectedMemo.remove(QRegularExpression("\\s"))));
    EXPECT_TRUE(compact.contains(QString(kJustificativaLonga).remove(QRegularExpression("\\s"))));
}

// The item codes of the list chapters stand in the order of the chapter windows.
TEST_F(PrintPdf, ChapterItemsFollowTheWindowOrder)
{
    // Reports 03 and 04 hold only chapters of one value column (07 to 10).
    const QString text = print({"11222333", "--chapters", "08,10"});
    ASSERT_FALSE(text.isEmpty());
    // Matches three digits and an optional capital at the start of a line, followed by a space or
    // the line end. Headings such as "08 - GASTOS COM PESSOAL" have two digits and are not picked
    // up.
    static const QRegularExpression codeAtStart("^ *(\\d{3}[A-Z]?)(?: |$)",
                                                QRegularExpression::MultilineOption);
    QStringList printed;
    for (auto it = codeAtStart.globalMatch(text); it.hasNext();)
        printed << it.next().captured(1);
    QStringList expected;
    // Asking for 08 brings its whole report, chapters 07 to 09, and 10 adds the next one, hence
    // four chapters here. The ids have three digits, unlike those on the command line, and must
    // exist because the result is dereferenced directly.
    for (const char *chapter : {"007", "008", "009", "010"})
        for (const ChapterItem &item : chapterDef(chapter)->items)
            if (!item.code.isEmpty())
                expected << item.code;
    // Both lists could shrink together if items vanished from the chapter definitions, so the
    // total of 49 is fixed here separately.
    EXPECT_EQ(expected.size(), 3 + 11 + 9 + 26);
    EXPECT_EQ(printed, expected);
}

TEST_F(PrintPdf, JustificationReportShowsTheMessageOfEachCodeRange)
{
    const QString f = flat(print({"11222333", "--chapters", "JUST"}));
    ASSERT_FALSE(f.isEmpty());
    EXPECT_TRUE(f.contains("CNPJ Raiz : 11222333/0001-81"));
    EXPECT_TRUE(f.contains("Razão Social : EMPRESA EXEMPLO DE SERVICOS LTDA"));
    // The codes are in ascending order, and the loop below requires each line, such as "158 -
    // Número excessivo...", to appear after the one before it.
    const struct {
        const char *code;
        const char *message;
    } cases[] = {
        {"120", "Empresa da UF: MG com PO em 31/12 e sem Salários, Retiradas"},
        {"131", "Unidade Local da UF: RO sem Receita ou Receita sem Unidade Local"},
        {"158", "Número excessivo de Unidades Locais de Serviços"},
        {"253", "Empresa de Transporte, Telecomunicação ou Informática com Receita de Serviços e "
                "sem Unidade Local na UF MG"},
    };
    int at = -1;
    for (const auto &c : cases) {
        const QString line = QString("%1 - %2").arg(c.code, QString::fromUtf8(c.message));
        const int pos = f.indexOf(line);
        EXPECT_GT(pos, at) << line.toStdString();
        at = std::max(at, pos);
        EXPECT_TRUE(f.contains("Justificativa")) << c.code;
    }
    // No unfilled placeholder may reach the page in place of a state.
    EXPECT_FALSE(f.contains("%s"));
}

// Within a family the state follows from the distance to its first code. The family at 104 starts
// with RO, so 120 is 16 places on and gives MG; the one at 131 runs through 27 states and ends
// with DF at 157. Codes outside 1 to 380 give an empty text.
TEST(MessageOfCode, FamiliesTakeTheStateOfTheirPosition)
{
    TCriticaQOVINF critica;
    const struct {
        int code;
        const char *expected;
    } cases[] = {
        {-1, ""},
        {0, ""},
        {381, ""},
        {104, "Empresa da UF: RO com PO em 31/12 e sem Salários, Retiradas"},
        {157, "Unidade Local da UF: DF sem Receita ou Receita sem Unidade Local"},
        {185, "Empresa da UF: DF sem dados de Regionalização na UF: DF"},
        {212, "UF: DF com Receita/Unidade Local sem PO/Salários em Regionalização"},
        {264, "UF: RO com dados de regionalização no ano anterior sem dados de regionalização no "
              "ano de referência ou vice-versa"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(reports::mensagemDoCodigo(critica, c.code), QString::fromUtf8(c.expected))
            << c.code;
    // Codes next to the families, such as 103 before 104 and 213 after 212, and the two ends of
    // the range. They must return the critique's own text unchanged, which catches a family
    // boundary that is off by one.
    for (int own : {1, 103, 158, 213, 236, 291, 380})
        EXPECT_EQ(reports::mensagemDoCodigo(critica, own), critica.MensagemErro(own)) << own;
}

TEST_F(PrintPdf, BlankQuestionnairePrintsEveryChapterWithEmptyFields)
{
    int code = -1;
    QString err;
    const QString text = print({"--blank"}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    const QString f = flat(text);
    for (const QString &title : kAllTitles)
        EXPECT_TRUE(f.contains(title)) << title.toStdString();
    // Data of the stored companies, ticked boxes and formatted amounts must not leak into the
    // blank form, although the same folder holds them.
    for (const QString &absent : {QString("11222333"), QString("EMPRESA EXEMPLO"), QString("(X)"),
                                  QString("CNAE de Seleção"), QString("1.234.567")})
        EXPECT_FALSE(f.contains(absent)) << absent.toStdString();
    // Codes and labels stand with empty values.
    EXPECT_TRUE(QRegularExpression("021 +Receita bruta de prestação de serviços *\\n")
                    .match(text)
                    .hasMatch());
    EXPECT_TRUE(f.contains("( ) 01 - Em operação"));
    EXPECT_TRUE(f.contains("SITUAÇÃO CADASTRAL EM 31-12-2024"));
    // One justification band without code or text.
    EXPECT_TRUE(QRegularExpression("CNPJ Raiz : *\\n").match(text).hasMatch());
}

TEST_F(PrintPdf, TheChapterChoicePrintsWholeReports)
{
    const QString notCad = "I - INFORMAÇÕES CADASTRAIS";
    // Each case lists titles that must appear and titles from neighbouring reports that must not.
    // The id 03b is given in lower case and 13B in upper case; both are expected to work.
    const struct {
        QStringList args;
        QStringList present;
        QStringList absent;
    } cases[] = {
        // Chapter 08 alone prints the whole of its report: chapters 07 to 09.
        {{"--chapters", "08"},
         {"07 - ORIGEM DA RECEITA", "08 - GASTOS COM PESSOAL", "09 - GASTOS COM MATERIAIS"},
         {notCad, "06 - DEMONSTRATIVO", "10 - OUTROS CUSTOS", "JUSTIFICATIVA DOS ERROS",
          "OBSERVAÇÕES GERAIS"}},
        {{"--chapters", "03b"},
         {"03 - DADOS CADASTRAIS DA SEDE", "03 - DADOS CADASTRAIS DA UNIDADE DE COLETA",
          "04 - DADOS CADASTRAIS COMPLEMENTARES"},
         {"05 - NÚMERO DE PESSOAS", "14 - DADOS DE REGIONALIZAÇÃO"}},
        {{"--chapters", "13B,OBS"},
         {"11 - DESPESAS FINANCEIRAS", "13B - ATIVO IMOBILIZADO", "OBSERVAÇÕES GERAIS"},
         {notCad, "10 - OUTROS CUSTOS", "JUSTIFICATIVA DOS ERROS"}},
        {{"--all"}, kAllTitles, {}},
    };
    for (const auto &c : cases) {
        const QString f = flat(print(QStringList{"11222333"} + c.args));
        // The arguments label each failure, since all cases run through the same checks.
        const std::string name = c.args.join(' ').toStdString();
        ASSERT_FALSE(f.isEmpty()) << name;
        for (const QString &p : c.present)
            EXPECT_TRUE(f.contains(p)) << name << ": " << p.toStdString();
        for (const QString &a : c.absent)
            EXPECT_FALSE(f.contains(a)) << name << ": " << a.toStdString();
    }
}

TEST_F(PrintPdf, ErrorReportListsTheMessagesOfTheCritique)
{
    int code = -1;
    QString err;
    QString f = flat(print({"44555666", "--errors"}, &code, &err));
    ASSERT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(f.contains("RELATÓRIO DE ERROS"));
    EXPECT_TRUE(f.contains("CNPJ Raiz: 44555666/0001-81"));
    EXPECT_TRUE(f.contains("Descrição dos Erros"));
    EXPECT_TRUE(f.contains("004: Nome Fantasia menor que 3 (três) caracteres."));

    // A company without messages: the heading and an empty description.
    const QString text = print({"77888999", "--errors"}, &code, &err);
    ASSERT_EQ(code, 0) << err.toStdString();
    f = flat(text);
    EXPECT_TRUE(f.contains("RELATÓRIO DE ERROS"));
    // After the heading only blanks may follow before the institute's name, so nothing is printed
    // as a description. This needs the raw text, because flat would remove the line break.
    EXPECT_TRUE(
        QRegularExpression("Descrição dos Erros *\\n\\s*Instituto ZUNK").match(text).hasMatch())
        << text.toStdString();
    // Messages are listed as a three-digit code and a colon, like "004: ", so no such pattern may
    // occur here.
    EXPECT_FALSE(QRegularExpression("\\d{3}: ").match(f).hasMatch());
}

TEST_F(PrintPdf, RefusesBadCallsWithoutWritingAFile)
{
    // An unknown company ends with code 1, while a bad chapter, conflicting options or missing
    // arguments end with code 2. In "08,99" one valid chapter does not save the call.
    const struct {
        QStringList args;
        int code;
        const char *err;
    } cases[] = {
        {{"99999999"}, 1, "Empresa não cadastrada: 99999999"},
        {{"11222333", "--chapters", "08,99"}, 2, "Capítulo desconhecido: 99"},
        {{"11222333", "--chapters", "08", "--all"}, 2, "usage: qov print"},
        {{"11222333", "--errors", "--blank"}, 2, "usage: qov print"},
        {{}, 2, "usage: qov print"},
    };
    for (const auto &c : cases) {
        // Earlier tests leave PDFs in the shared folder, so the count is compared with the one
        // before the call and not with zero.
        const int before = QDir(s_dir->path()).entryList({"*.pdf"}).size();
        int code = -1;
        QString err;
        print(c.args, &code, &err);
        EXPECT_EQ(code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.err))) << err.toStdString();
        EXPECT_EQ(QDir(s_dir->path()).entryList({"*.pdf"}).size(), before);
    }
}

} // namespace
} // namespace qov::test
