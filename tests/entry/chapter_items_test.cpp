// The item tables of chapters 05 to 15 against the tables and the totals.
#include "data/derived_totals.h"
#include "data/schema.h"
#include "entry/chapter_items.h"
#include "entry/topics.h"

#include <QSet>
#include <gtest/gtest.h>

namespace qov
{
namespace
{

// Checks the chapter definitions against the schema's columns, the derived-total rules and the
// widths and input rules written out below. The tests walk chapterDefs() and its items, with
// chapterFieldName() naming the field in a failure. The first two compare both ways: an item
// without a column fails, and so does an entered column without an item; a total without a rule
// fails, and so does a rule's target on a form that is not marked as a total. The tests share no
// state and need no order.
TEST(ChapterItemsTest, EveryItemIsAColumnOfItsTableOnce)
{
    const TableDef emp = schema::tableFor("InfEmp");
    const TableDef reg = schema::tableFor("InfReg");
    // Filled across all the chapters, so a variable placed on two different forms fails as well as
    // one repeated within a form.
    QSet<QString> seen;
    QStringList chapters;
    for (const ChapterDef &d : chapterDefs()) {
        chapters << d.code;
        EXPECT_GT(TopicoDoCapitulo(d.code), 0) << d.code.toStdString();
        const TableDef &t = d.source == ChapterSource::Emp ? emp : reg;
        for (const ChapterItem &it : d.items) {
            const std::string name = chapterFieldName(d.code, it.variable).toStdString();
            // VTOTCAP07 needs no column, being a calculated total.
            EXPECT_TRUE(it.variable == "VTOTCAP07" || t.column(it.variable)) << name;
            EXPECT_FALSE(seen.contains(it.variable)) << name << " appears twice";
            seen.insert(it.variable);
            EXPECT_LT(it.row, d.rows.size()) << name;
            // Without column headers the size is 0, and qMax() raises the limit to 1 so that
            // column 0 still passes.
            EXPECT_LT(it.column, qMax(1, int(d.columns.size()))) << name;
            // Item NNN is V0NNN, with the two exceptions the forms keep.
            if (!it.code.isEmpty() && it.variable != "V035A")
                EXPECT_EQ("V0" + it.code, it.variable) << name;
        }
    }
    EXPECT_EQ(chapters, (QStringList{"005", "006", "007", "008", "009", "010", "011", "012", "12A",
                                     "013", "13A", "13B", "014", "015"}));
    // Every variable of InfReg and every InfEmp variable of items 1-99, 212, 213
    // and 227-240 stands on one of these chapters (214-226 belong to no chapter here).
    for (const ColumnDef &c : reg.columns)
        if (c.name.startsWith("V0"))
            EXPECT_TRUE(seen.contains(c.name)) << c.name.toStdString();
    for (const ColumnDef &c : emp.columns) {
        const int n = variableNumber(c.name);
        // Five characters leave out longer names such as V0076A1. V0022 gives 22 and must be on a
        // form; V0214 gives 214 and is skipped.
        const bool entered =
            c.name.startsWith("V0") && c.name.size() == 5 &&
            ((n >= 1 && n <= 99) || n == 212 || n == 213 || (n >= 227 && n <= 240));
        if (entered)
            EXPECT_TRUE(seen.contains(c.name)) << c.name.toStdString();
    }
}

TEST(ChapterItemsTest, TotalsAreExactlyTheDerivedTotals)
{
    // Added by hand, so chapter 07's total is accepted even if no rule yields it.
    QSet<QString> targets{"VTOTCAP07"};
    for (const TotalRule &r : totalRules())
        targets.insert(r.target);
    QSet<QString> shownTotals;
    QSet<QString> all;
    for (const ChapterDef &d : chapterDefs())
        for (const ChapterItem &it : d.items) {
            all.insert(it.variable);
            if (it.total)
                shownTotals.insert(it.variable);
        }
    // Every derived total on a form is read-only; totals of fields not on
    // these forms (14-17: V214C, V219B, V220C, V225B) are not shown here.
    for (const QString &t : targets)
        if (all.contains(t))
            EXPECT_TRUE(shownTotals.contains(t)) << t.toStdString();
    // A total is disabled in the window, so one without a rule could be neither typed nor
    // computed.
    for (const QString &t : shownTotals)
        EXPECT_TRUE(targets.contains(t)) << t.toStdString();
}

TEST(ChapterItemsTest, WidthsAndRules)
{
    for (const ChapterDef &d : chapterDefs())
        for (const ChapterItem &it : d.items) {
            const std::string name = chapterFieldName(d.code, it.variable).toStdString();
            const int n = variableNumber(it.variable);
            // Twelve digits unless a branch says otherwise. In 014, V0127 takes 6 and V0128 takes
            // 12; in 015, V0183 takes 5 and V0184 takes 12.
            int width = 12;
            if (d.code == "005" || (d.code == "014" && n <= 127))
                width = 6;
            else if (d.code == "007")
                width = 3;
            else if (d.code == "015" && n <= 183)
                width = 5;
            else if (it.rule == InputRule::Letters)
                width = 50;
            EXPECT_EQ(it.width, width) << name;
            const bool strict = it.variable == "V0093" || it.variable == "V0231" ||
                                it.variable == "V0238" || it.variable == "V0099";
            // Comparing the two booleans also fails an item outside the four that carries
            // StrictDigits.
            EXPECT_EQ(it.rule == InputRule::StrictDigits, strict) << name;
            EXPECT_EQ(it.rule == InputRule::Letters, it.variable.startsWith("V0076A")) << name;
        }
    EXPECT_FALSE(chapterDef("12A")->savesOnClose);
    // Compares pointers: both spellings must find the same definition object.
    EXPECT_EQ(chapterDef("12a"), chapterDef("12A"));
    EXPECT_EQ(chapterDef("006")->hints.size(), 4);
    EXPECT_EQ(chapterDef("008")->hints.size(), 2);
}

} // namespace
} // namespace qov
