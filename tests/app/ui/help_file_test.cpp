// The help file made at build time: every section a window opens is in it,
// its links lead to sections that exist, and each chapter's section lists
// every item of the chapter.
#include "build_paths.h"
#include "test_support.h"

#include "base/help_topics.h"
#include "entry/chapter_items.h"
#include "reports/registration_items.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace qov::test
{
namespace
{

const QString kDocs = QStringLiteral(QOV_BINARY_DIR "/docs");

class HelpFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = help::findFile({kDocs}, QStringLiteral("2024"));
        ASSERT_FALSE(path.isEmpty()) << "no HELPQOVINFO24.HTM in " << kDocs.toStdString();
        ASSERT_TRUE(file.load(path));
    }
    // The item table of a chapter's section: its text before the list of messages.
    QString itemTable(const QString &chapter)
    {
        const QString section = file.sectionHtml(help::anchorForChapter(chapter));
        return section.left(section.indexOf(QLatin1String("Mensagens da crítica")));
    }
    QString path;
    help::HelpFile file;
};

TEST_F(HelpFileTest, EveryAnchorTheProgramOpensIsASection)
{
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("HELPQOVINFO24.HTM"));
    EXPECT_TRUE(file.hasAnchor(QStringLiteral("RelaçãodeAtividades")));
    for (const QString &anchor : help::anchorsOpened())
        EXPECT_TRUE(file.hasAnchor(anchor)) << anchor.toStdString();
    // The sections are unique: one anchor, one place.
    EXPECT_EQ(QSet<QString>(file.anchors().begin(), file.anchors().end()).size(),
              file.anchors().size());
}

TEST_F(HelpFileTest, LinksLeadToSectionsAndThePrintableGuide)
{
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int internal = 0;
    bool printable = false;
    for (auto it = href.globalMatch(file.html()); it.hasNext();) {
        const QString target = it.next().captured(1);
        if (target.startsWith(QLatin1Char('#'))) {
            ++internal;
            EXPECT_TRUE(file.hasAnchor(target.mid(1))) << target.toStdString();
        } else if (target == QLatin1String("help.pdf")) {
            printable = true;
        }
    }
    EXPECT_GT(internal, 40); // the contents and the links between sections
    EXPECT_TRUE(printable);
    EXPECT_TRUE(file.html().contains(QStringLiteral(">Versão para impressão</a>")));
    EXPECT_TRUE(QFileInfo::exists(QDir(kDocs).filePath(QStringLiteral("help.pdf"))));
    // Pictures named by the file are beside it.
    static const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\""));
    for (auto it = img.globalMatch(file.html()); it.hasNext();) {
        const QString src = it.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(QDir(kDocs).filePath(src))) << src.toStdString();
    }
}

// Every item code of a chapter stands in the item table of its own section.
TEST_F(HelpFileTest, EachChapterSectionCoversItsItems)
{
    auto covers = [](const QString &table, const QString &code) {
        const QRegularExpression cell(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])")
                                          .arg(QRegularExpression::escape(code)));
        return cell.match(table).hasMatch();
    };
    int checked = 0;
    for (const ChapterDef &def : chapterDefs()) {
        const QString table = itemTable(def.code);
        ASSERT_FALSE(table.isEmpty()) << def.code.toStdString();
        for (const ChapterItem &item : def.items) {
            if (item.code.isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(covers(table, item.code))
                << "chapter " << def.code.toStdString() << " item " << item.code.toStdString();
        }
    }
    for (const reports::PrintSection &s : reports::registrationSections()) {
        const QString table = itemTable(s.code);
        ASSERT_FALSE(table.isEmpty()) << s.code.toStdString();
        for (const reports::PrintItem &item : s.items) {
            if (item.code.isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(covers(table, item.code))
                << "chapter " << s.code.toStdString() << " item " << item.code.toStdString();
        }
    }
    EXPECT_GE(checked, 270); // every chapter had items to check
    // A section holds its own chapter only: chapter 06's items are not in 05's table.
    EXPECT_FALSE(covers(itemTable(QStringLiteral("005")), QStringLiteral("021A")));
}

// `qov guide` reads the same file: its sections, one section as text, and the
// refusal of a section that is not there.
TEST_F(HelpFileTest, CommandLineReadsTheSections)
{
    TempHome home;
    QString out, err;
    ASSERT_EQ(runQov(home.path(), {QStringLiteral("guide")}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(
        out.contains(QStringLiteral("RelaçãodeAtividades\t    Capítulo 04 — Dados cadastrais "
                                    "complementares\n")))
        << out.left(400).toStdString();
    ASSERT_EQ(
        runQov(home.path(), {QStringLiteral("guide"), QStringLiteral("Capitulo005")}, &out, &err),
        0);
    const QStringList lines = out.split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("Capítulo 05 — Número de pessoas ocupadas"));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("Total  005 (total calculado)  010 (total calculado)  "
                                      "015 (total calculado)  020 (total calculado)")))
        << out.left(1500).toStdString();
    EXPECT_EQ(runQov(home.path(), {QStringLiteral("guide"), QStringLiteral("Nada")}, &out, &err),
              1);
    EXPECT_EQ(err.trimmed(),
              QStringLiteral("A seção \"Nada\" não foi encontrada no arquivo de ajuda "
                             "HELPQOVINFO24.HTM."));
}

} // namespace
} // namespace qov::test
