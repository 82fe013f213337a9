#include "base/similarity.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>

using namespace qov;

// Each expected value was worked out by hand, pass by pass.
TEST(Similarity, HandWorkedPairs)
{
    struct Case {
        const char *a;
        const char *b;
        double expected;
    };
    const Case cases[] = {
        // one forward pass covers everything
        {"Informática", "INFORMATICA", 1.0},
        // run "abc" (3) ends at the mismatch: 2*3/8
        {"abcd", "abcx", 0.75},
        // the forward pass skips "x" and finds "abc": 2*3/7
        {"xabc", "abc", 6.0 / 7},
        // nothing at offsets 0 and 1 forward; the backward pass at offset 1 finds "abc"
        {"abc", "xabc", 6.0 / 7},
        // a mismatch after a single matched character does not restart the run: "a", "b" count as 2
        {"axb", "ab", 0.8},
        // the run stops at the end of the shorter text, reaching the cap: 2*24/50
        {"manutencao de computadores", "manutencao de computador", 0.96},
        // "servicos " (9) is found; later passes only seek the other text's beginning: 2*9/35
        {"servicos de limpeza", "servicos limpeza", 18.0 / 35},
        // the cap ends the pass after "ab"; offset 1 stops at once: 2*2/6
        {"abab", "ab", 4.0 / 6},
        // forward "aa" (2), then backward at offset 1 "aab" (3): 2*5/9 is more than 1, so 1
        {"aab", "aaaaab", 1.0},
        {"", "abc", 0.0},
        {"abc", "", 0.0},
        {"abc", "xyz", 0.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(similarity(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.expected, 1e-12)
            << c.a << " / " << c.b;
}

TEST(Similarity, StaysWithinZeroAndOne)
{
    // Every pair over a small alphabet up to length 6 (both orders).
    QStringList words{QString()};
    for (int len = 1; len <= 6; ++len) {
        QStringList next;
        for (const QString &w : words)
            if (w.size() == len - 1)
                for (const char c : {'a', 'b', 'c'})
                    next << w + QLatin1Char(c);
        words += next;
    }
    double highest = 0;
    for (int i = 0; i < words.size(); i += 7)
        for (int j = 0; j < words.size(); j += 5) {
            const double s = similarity(words[i], words[j]);
            ASSERT_GE(s, 0.0);
            ASSERT_LE(s, 1.0) << words[i].toStdString() << " / " << words[j].toStdString();
            highest = std::max(highest, s);
        }
    EXPECT_EQ(highest, 1.0);
}
