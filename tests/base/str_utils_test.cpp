/*
 * Pins down the string helpers through literal inputs and results, with most weight on the edges:
 * empty search texts, lengths beyond the text, missing marks and token numbers out of range. Most
 * helpers answer such input with an empty or unchanged text. SwpStrL and xToken can instead throw
 * TextError, and those tests compare the exact message.
 */
#include "base/str_utils.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace qov;

static QString u(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(StrUtils, Replacements)
{
    EXPECT_EQ(replaceAll(u("aXbXc"), u("X"), u("--")), u("a--b--c"));
    EXPECT_EQ(replaceAll(u("aXbx"), u("x"), u("-")), u("aXb-")); // case-sensitive
    // An empty search text changes nothing here, while SwpStrL refuses it with an error.
    EXPECT_EQ(replaceAll(u("abc"), QString(), u("-")), u("abc"));
    EXPECT_EQ(replaceFirst(u("a.b.c"), u("."), u("/")), u("a/b.c"));
    EXPECT_EQ(replaceFirst(u("abc"), u("x"), u("/")), u("abc"));
    // one sweep of "  " -> " " leaves double blanks; the repeated one does not
    EXPECT_EQ(replaceAll(u("a     b"), u("  "), u(" ")), u("a   b"));
    // Five blanks shrink to three, then two, then one, as each sweep halves the pairs it finds.
    EXPECT_EQ(SwpStrL(u("a     b"), u("  "), u(" ")), u("a b"));
    EXPECT_EQ(SwpStrL(u("aaaab"), u("aa"), u("a")), u("ab"));
}

TEST(StrUtils, RepeatedReplacementRefusesEndlessWork)
{
    // Each pair could go on forever: the replacement contains the search text, or the search text
    // is empty. "ab" does not even occur in "aaa", so the refusal depends on the arguments and not
    // on the text.
    for (const auto &[from, to] :
         {std::pair{"a", "ba"}, std::pair{"ab", "ab"}, std::pair{"", "x"}}) {
        try {
            SwpStrL(u("aaa"), u(from), u(to));
            ADD_FAILURE() << "no refusal for " << from << " -> " << to;
        } catch (const TextError &e) {
            EXPECT_EQ(e.message(), u("[StrUtls.SwpStrL] Recursividade infinita"));
        }
    }
}

TEST(StrUtils, PiecesAndTrims)
{
    EXPECT_EQ(leftStr(u("abcdef"), 2), u("ab"));
    EXPECT_EQ(rightStr(u("abcdef"), 2), u("ef"));
    EXPECT_EQ(rightStr(u("ab"), 5), u("ab"));
    EXPECT_EQ(leftStr(u("ab"), -1), QString());
    EXPECT_EQ(cutEnds(u("[abc]"), 1), u("abc"));
    // One character is cut from each end, so a text of two leaves nothing.
    EXPECT_EQ(cutEnds(u("ab"), 1), QString());
    EXPECT_EQ(trimRightChars(u("--a-b--"), u("-")), u("--a-b"));
    // The second argument is a set of characters, not a prefix: "-." also strips a dot that
    // follows a hyphen.
    EXPECT_EQ(trimLeftChars(u("-.a-b--"), u("-.")), u("a-b--"));
    EXPECT_EQ(trimChars(u("0012300"), u("0")), u("123"));
    EXPECT_EQ(trimChars(u("000"), u("0")), QString());
    EXPECT_TRUE(isBlank(u("  \t")));
    EXPECT_TRUE(isBlank(QString()));
    EXPECT_FALSE(isBlank(u(" x ")));
    // The marks match in either case, but the text between them keeps its own.
    EXPECT_EQ(textBetween(u("Nome: <B>Ana</b> fim"), u("<b>"), u("</B>")), u("Ana"));
    EXPECT_EQ(textBetween(u("sem fim <b>Ana"), u("<b>"), u("</b>")), QString());
    EXPECT_EQ(textBetween(u("nada"), u("<b>"), u("</b>")), QString());
    EXPECT_EQ(replaceOutside(u("R$ 1.234,56"), u("0123456789"), QLatin1Char('_')),
              u("___1_234_56"));
    // Runs of blanks give no empty words, whereas xToken below counts an empty piece between two
    // separators.
    EXPECT_EQ(splitWords(u("  uma  frase de   teste ")),
              QStringList({u("uma"), u("frase"), u("de"), u("teste")}));
    EXPECT_EQ(joinWords({u("uma"), u("frase")}), u("uma frase"));
    EXPECT_EQ(iif(true, u("S"), u("N")), u("S"));
    EXPECT_EQ(iif(false, u("S"), u("N")), u("N"));
}

TEST(StrUtils, Tokens)
{
    // Tokens count from 1. Token 3 is empty and tokens 0 and 5 do not exist, yet all three return
    // an empty text, so a caller needs tokenCount to tell them apart.
    const QString text = u("10;abc;;x y");
    const std::pair<int, const char *> cases[] = {{1, "10"},  {2, "abc"}, {3, ""},
                                                  {4, "x y"}, {5, ""},    {0, ""}};
    for (const auto &[n, token] : cases)
        EXPECT_EQ(xToken(text, n, u(";")), u(token)) << n;
    // guard characters in the text do not disturb the tokens
    EXPECT_EQ(xToken(u("@;^#;x"), 2, u(";")), u("^#"));
    EXPECT_EQ(xToken(u("@;^#;x"), 3, u(";")), u("x"));
    EXPECT_EQ(xToken(u("@;^#;x"), 4, u(";")), QString());
    EXPECT_EQ(xToken(u("a::b"), 2, u("::")), u("b"));
    EXPECT_EQ(xTokenInt(text, 1, u(";"), -1), 10);
    // The last argument is returned both for a token that is no number and for one that is
    // missing.
    EXPECT_EQ(xTokenInt(text, 2, u(";"), -1), -1);
    EXPECT_EQ(xTokenInt(text, 9, u(";"), 7), 7);
    EXPECT_EQ(tokenCount(text, u(";")), 4);
    EXPECT_EQ(tokenCount(u("abc"), u(";")), 1);
    // A blank text has no tokens, although a text without separators has one.
    EXPECT_EQ(tokenCount(u("   "), u(";")), 0);
    EXPECT_EQ(tokenCount(QString(), u(";")), 0);
    // The text with @, ^ and # above still splits; adding $ leaves no guard character, and the
    // call throws even for the first token.
    try {
        xToken(u("@^#$;x"), 1, u(";"));
        ADD_FAILURE() << "no guard left, yet no error";
    } catch (const TextError &e) {
        EXPECT_EQ(e.message(), u("[xToken] ERRO INTERNO "));
    }
}

TEST(StrUtils, UniqueNames)
{
    const QRegularExpression form(QStringLiteral("^\\d{15}[A-Z]{3}$"));
    QString previous = uniqueName(true);
    EXPECT_TRUE(form.match(previous).hasMatch()) << previous.toStdString();
    for (int i = 0; i < 5; ++i) {
        const QString next = uniqueName(true);
        EXPECT_TRUE(form.match(next).hasMatch());
        // The time part has a fixed width of 15 digits, so comparing it as text gives the numeric
        // order. Calls in a tight loop must still produce strictly rising values.
        EXPECT_GT(next.left(15), previous.left(15)); // the time part always moves on
        previous = next;
    }
}
