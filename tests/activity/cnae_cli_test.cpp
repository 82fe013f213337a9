// `qov cnae-search` and `qov cnae-check` on the shipped search files.
#include "test_support.h"

#include <QSet>

#include "base/settings.h"
#include "data/reference_data.h"

#include <QDir>
#include <QRegularExpression>

namespace qov::test
{
namespace
{

// Turns UTF-8 source bytes into characters, so that "ç" is one QChar when expected text is
// compared with output.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// GoogleTest builds a new fixture for each test, and with it a new TempHome, so a test may run
// init or delete search files without touching its neighbours.
class CnaeCliTest : public ::testing::Test
{
protected:
    // Copies the search files only and creates no tables: the table test relies on cnae-table
    // failing until init has run.
    void SetUp() override { copyReferenceDataFiles(settings::referenceFolder(), home.path()); }
    TempHome home;
};

TEST_F(CnaeCliTest, SearchPrintsMatchingLinesInListOrder)
{
    QString out, err;
    // Exit codes as these tests pin them: 0 for an answer, 1 for nothing found or a missing file
    // or table, 2 for wrong usage.
    ASSERT_EQ(runQov(home.path(), {"cnae-search", "--code", "492"}, &out, &err), 0)
        << err.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // Without lines the loops below would pass without checking anything.
    ASSERT_FALSE(lines.isEmpty());
    // In "4930-2 Transporte" the code takes indexes 0 to 3, the dash 4, the check digit 5 and the
    // space 6.
    for (const QString &l : lines)
        EXPECT_TRUE(l.startsWith("492") && l.at(4) == '-' && l.at(6) == ' ') << l.toStdString();
    QStringList codes;
    for (const QString &l : lines)
        codes << l.left(6);
    // Codes have a fixed width, so sorting them as text is the same as sorting them by number.
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted) << "list order";

    // Whole words or word starts, on a word without synonyms.
    EXPECT_EQ(runQov(home.path(), {"cnae-search", "--mode", "palavra", "rodoviari"}, &out, &err),
              1);
    // "rodoviari" only begins "rodoviário": as a whole word it finds nothing, as a word start it
    // does. The two calls also cover both spellings of the option, "--mode palavra" and
    // "--mode=inicio".
    ASSERT_EQ(runQov(home.path(), {"cnae-search", "--mode=inicio", "rodoviari"}, &out, &err), 0);
    const QStringList starts = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(starts.isEmpty());
    for (const QString &l : starts)
        EXPECT_TRUE(l.contains(
            QRegularExpression(u("\\brodovi[aá]ri"), QRegularExpression::CaseInsensitiveOption)))
            << l.toStdString();

    // Synonyms as on a first search: a search for "aluguel" finds "Locação" too.
    ASSERT_EQ(runQov(home.path(), {"cnae-search", "aluguel", "automoveis"}, &out, &err), 0);
    EXPECT_TRUE(out.contains(u("Locação de automóveis")) ||
                out.contains(u("Aluguel de automóveis")))
        << out.toStdString();

    // A search without result keeps standard output empty and puts its message on the error
    // stream.
    EXPECT_EQ(runQov(home.path(), {"cnae-search", "zzqxw"}, &out, &err), 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(err.trimmed(), u("Nenhum registro encontrado !"));
}

// Best match first, each class once; --typed searches as the dialog does once
// the user types, without synonyms.
TEST_F(CnaeCliTest, SearchPrintsTheBestMatchFirstTypedOrNot)
{
    QString out, err;
    for (const char *option : {"", "--typed"}) {
        SCOPED_TRACE(option);
        QStringList args = {"cnae-search"};
        // The empty option stands for the plain run and must not be passed on, or it would become
        // an argument of its own.
        if (*option)
            args << option;
        // The description goes in as a single argument here, while other calls pass one argument
        // per word; both forms must work.
        ASSERT_EQ(runQov(home.path(), args + QStringList{u("transporte rodoviário de cargas")},
                         &out, &err),
                  0)
            << err.toStdString();
        EXPECT_TRUE(out.startsWith("4930-2 ")) << out.toStdString();
        ASSERT_EQ(runQov(home.path(), args + QStringList{"software"}, &out, &err), 0);
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.first().startsWith("6201-5 ")) << out.toStdString();
        QStringList classes;
        for (const QString &l : lines)
            classes << l.left(6);
        // The set drops duplicates, so the sizes agree only if no class is repeated.
        EXPECT_EQ(classes.size(), QSet<QString>(classes.begin(), classes.end()).size())
            << "each class once";
    }
    // Without synonyms every line holds the words themselves.
    ASSERT_EQ(runQov(home.path(), {"cnae-search", "--typed", "aluguel", "automoveis"}, &out, &err),
              0);
    // Printed lines keep their accents although the search text had none; the cut "automóve" fits
    // both "automóvel" and "automóveis".
    for (const QString &l : out.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(l.contains(u("luguel"), Qt::CaseInsensitive) &&
                    l.contains(u("automóve"), Qt::CaseInsensitive))
            << l.toStdString();
}

// The table dialog's "Consultar": plain words through the index, code parts, nothing found.
TEST_F(CnaeCliTest, TableFindsPlainWordsAndCodes)
{
    QString out, err;
    EXPECT_EQ(runQov(home.path(), {"cnae-table", "software"}, &out, &err), 1) << "no tables yet";
    EXPECT_EQ(err.trimmed(), u("Erro na Abertura da tabela CNAE"));
    // init creates the tables in the same home, so the calls after it find them.
    ASSERT_EQ(runQov(home.path(), {"init"}, &out, &err), 0) << err.toStdString();
    ASSERT_EQ(runQov(home.path(), {"cnae-table", "software"}, &out, &err), 0) << err.toStdString();
    // The table prints code and check digit with a space between them, "6201 5", where cnae-search
    // prints "6201-5".
    EXPECT_TRUE(out.startsWith(u("6201 5 Desenvolvimento de programas de computador sob encomenda\n")))
        << out.toStdString();
    ASSERT_EQ(runQov(home.path(), {"cnae-table", "salões", "de", "beleza"}, &out, &err), 0);
    EXPECT_TRUE(out.startsWith("9602 5 ")) << out.toStdString();
    // A code part anywhere in the code, as the dialog's LIKE.
    ASSERT_EQ(runQov(home.path(), {"cnae-table", "620"}, &out, &err), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 6); // 6201-6204, 6209 and 5620
    // Only the four code digits count, without the check digit; 5620 qualifies because "620"
    // starts at its second digit.
    for (const QString &l : lines)
        EXPECT_TRUE(l.left(4).contains("620")) << l.toStdString();
    EXPECT_EQ(runQov(home.path(), {"cnae-table", "zzqxw"}, &out, &err), 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(err.trimmed(), u("Nenhum registro encontrado"));
    EXPECT_EQ(runQov(home.path(), {"cnae-table"}, &out, &err), 2);
}

TEST_F(CnaeCliTest, CheckTellsWhetherADescriptionNeedsASearch)
{
    QString out, err;
    ASSERT_EQ(
        runQov(home.path(), {"cnae-check", u("Limpeza em prédios e em domicílios")}, &out, &err), 0)
        << err.toStdString();
    // "0" means that no search is needed. The exit code is 0 for either answer, so a caller has to
    // read the output.
    EXPECT_EQ(out, "0\n");
    ASSERT_EQ(
        runQov(home.path(), {"cnae-check", u("Prestação"), u("de"), u("serviços")}, &out, &err), 0);
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "search");
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d \\S").match(lines[i]).hasMatch())
            << lines[i].toStdString();
}

TEST_F(CnaeCliTest, UsageAndMissingFiles)
{
    QString out, err;
    EXPECT_EQ(runQov(home.path(), {"cnae-search"}, &out, &err), 2);
    EXPECT_EQ(runQov(home.path(), {"cnae-search", "--mode", "meio", "x"}, &out, &err), 2);
    EXPECT_TRUE(err.startsWith("usage: qov cnae-search"));
    EXPECT_EQ(runQov(home.path(), {"cnae-check"}, &out, &err), 2);

    // SrcCNAE.dat is still in place at this point, so the message can only be about the rules
    // file.
    QFile::remove(QDir(home.path()).filePath("SrcReg.dat"));
    EXPECT_EQ(runQov(home.path(), {"cnae-check", "servicos"}, &out, &err), 1);
    // The line break inside the message is part of its text; the path follows in the platform's
    // own notation.
    EXPECT_EQ(err, u("Arquivo inexistente: \r\n") +
                       QDir::toNativeSeparators(QDir(home.path()).filePath("SrcReg.dat")) + "\n");
    QFile::remove(QDir(home.path()).filePath("SrcCNAE.dat"));
    EXPECT_EQ(runQov(home.path(), {"cnae-search", "carga"}, &out, &err), 1);
    EXPECT_TRUE(err.startsWith(u("Arquivo inexistente: \r\n"))) << err.toStdString();
}

} // namespace
} // namespace qov::test
