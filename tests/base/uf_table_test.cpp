/*
 * Checks the table of Brazilian states from three sides: position and code, postal code (CEP)
 * ranges, and telephone area codes (DDD). States are passed around as a number from 1 to kUfCount
 * that ufIndex yields, with 0 for an unknown one, and the range and area code checks take that
 * number. Each of those two tests first tries chosen boundary values, then sweeps the number space
 * to show how many states claim each value.
 */
#include "base/uf_table.h"

#include <gtest/gtest.h>

#include <set>

using namespace qov;

TEST(UfTable, IndexAndCode)
{
    const QStringList order = QStringLiteral("RO AC AM RR PA AP TO MA PI CE RN PB PE AL SE BA MG "
                                             "ES RJ SP PR SC RS MS MT GO DF")
                                  .split(QLatin1Char(' '));
    // A wrong count stops the test here, before the loop compares positions.
    ASSERT_EQ(order.size(), kUfCount);
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(ufIndex(order[i]), i + 1);
        EXPECT_EQ(ufSigla(i + 1), order[i]);
    }
    // Surrounding spaces and lower case are tolerated; GO is the 26th name in the list above.
    EXPECT_EQ(ufIndex(QStringLiteral(" go ")), 26);
    EXPECT_EQ(ufIndex(QStringLiteral("XX")), 0);
    EXPECT_EQ(ufIndex(QString()), 0);
    EXPECT_EQ(ufCode(QStringLiteral("GO")), QStringLiteral("52"));
    EXPECT_EQ(ufCode(QStringLiteral("SP")), QStringLiteral("35"));
    EXPECT_EQ(ufCode(QStringLiteral("RO")), QStringLiteral("11"));
    EXPECT_EQ(ufCode(QStringLiteral("DF")), QStringLiteral("53"));
    EXPECT_EQ(ufCode(QStringLiteral("ZZ")), QString());
    // Positions run from 1 to 27, so the neighbours on both sides give an empty string.
    EXPECT_EQ(ufSigla(0), QString());
    EXPECT_EQ(ufSigla(28), QString());
}

TEST(UfTable, CepRanges)
{
    const int go = ufIndex(QStringLiteral("GO"));
    const int df = ufIndex(QStringLiteral("DF"));
    const int am = ufIndex(QStringLiteral("AM"));
    const int sp = ufIndex(QStringLiteral("SP"));
    struct Case {
        const char *cep;
        int uf;
        bool valid;
    };
    // GO and DF interlock: DF holds 72799999, GO starts at 72800000, DF resumes at 73000000 and GO
    // at 73700000. A check with one range per state would fail here. State 0 and text that is not
    // exactly eight digits are refused.
    const Case cases[] = {
        {"72800000", go, true},   {"72800000", df, false}, {"73000000", df, true},
        {"73000000", go, false},  {"73700000", go, true},  {"76799999", go, true},
        {"76800000", go, false},  {"70000000", df, true},  {"72799999", df, true},
        {"73699999", df, true},   {"69300000", am, false}, {"69400000", am, true},
        {"01000000", sp, true},   {"00999999", sp, false}, {"19999999", sp, true},
        {"72800000", 0, false},   {"", go, false},         {"7280000", go, false},
        {"728000000", go, false}, {"7280000A", go, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cepValidForUf(QString::fromLatin1(c.cep), c.uf), c.valid) << c.cep << " " << c.uf;

    // Every CEP prefix belongs to at most one UF; 000-009 and 789 to none.
    for (int prefix = 0; prefix <= 999; ++prefix) {
        // Prefix 7 becomes "00712345". One CEP is sampled per prefix, so this finds overlaps and
        // gaps between prefixes, not inside one.
        const QString cep = QStringLiteral("%1").arg(prefix, 3, 10, QLatin1Char('0')) + "12345";
        int owners = 0;
        for (int uf = 1; uf <= kUfCount; ++uf)
            owners += cepValidForUf(cep, uf);
        const bool unassigned = prefix < 10 || prefix == 789;
        EXPECT_EQ(owners, unassigned ? 0 : 1) << prefix;
    }
}

TEST(UfTable, AreaCodes)
{
    const int go = ufIndex(QStringLiteral("GO"));
    const int df = ufIndex(QStringLiteral("DF"));
    EXPECT_TRUE(dddValidForUf(QStringLiteral("61"), go));
    EXPECT_TRUE(dddValidForUf(QStringLiteral("61"), df));
    EXPECT_TRUE(dddValidForUf(QStringLiteral("64"), go));
    EXPECT_FALSE(dddValidForUf(QStringLiteral("62"), df));
    EXPECT_TRUE(dddValidForUf(QStringLiteral("74"), ufIndex(QStringLiteral("BA"))));
    EXPECT_TRUE(dddValidForUf(QStringLiteral("24"), ufIndex(QStringLiteral("RJ"))));
    EXPECT_FALSE(dddValidForUf(QStringLiteral("23"), ufIndex(QStringLiteral("RJ"))));
    EXPECT_TRUE(dddValidForUf(QStringLiteral("11"), ufIndex(QStringLiteral("SP"))));
    EXPECT_TRUE(dddValidForUf(QStringLiteral("42"), ufIndex(QStringLiteral("SC"))));
    EXPECT_FALSE(dddValidForUf(QStringLiteral("61"), 0));
    EXPECT_FALSE(dddValidForUf(QStringLiteral("6"), df));
    // The code must be exactly two digits; a leading zero is not stripped.
    EXPECT_FALSE(dddValidForUf(QStringLiteral("061"), df));
    EXPECT_TRUE(dddValidForAnyUf(QStringLiteral("69")));
    EXPECT_FALSE(dddValidForAnyUf(QStringLiteral("20")));
    EXPECT_FALSE(dddValidForAnyUf(QString()));

    // The table names 67 area codes; 42 and 61 belong to two UFs each.
    std::set<int> valid;
    std::set<int> shared;
    // Every two-digit code is tried against every state, and dddValidForAnyUf must agree with that
    // count.
    for (int code = 10; code <= 99; ++code) {
        int owners = 0;
        for (int uf = 1; uf <= kUfCount; ++uf)
            owners += dddValidForUf(QString::number(code), uf);
        EXPECT_EQ(dddValidForAnyUf(QString::number(code)), owners > 0);
        if (owners)
            valid.insert(code);
        if (owners > 1)
            shared.insert(code);
    }
    // A set counts a shared code once; adding up the owners would give 69.
    EXPECT_EQ(valid.size(), 67u);
    EXPECT_EQ(shared, (std::set<int>{42, 61}));
}
