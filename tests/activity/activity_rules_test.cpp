// The activity chapter's rules without a window: percentages and the CNAE
// they choose, the year of a change of activity, the complementary tests and
// the deletion of the complementary answers.
#include "test_support.h"

#include "activity/activity_rules.h"
#include "critique/complementary_tests.h"
#include "justification/complementary.h"

namespace qov::test
{
namespace
{

// The expected texts and descriptions contain accented letters, so the literals must be read as
// UTF-8.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(ActivityRules, PercentagesChooseTheActivityOfTheCnae)
{
    // The choice and the message are checked separately: 101 still chooses activity 1 although it
    // is refused. 60, 30 and 11 are each allowed but add up to 101, which brings the message about
    // the sum, while 90 and 200 bring the one about a single value. A total below 100, such as
    // 30/30/30, gives no message. Ties depend on position: 40/20/40 chooses 3, but 20/40/40 leaves
    // the CNAE as it is.
    const struct {
        const char *p1, *p2, *p3;
        int activity; // 0: the CNAE stays
        const char *message;
    } cases[] = {
        {"50", "50", "0", 2, ""}, // a tie goes to the later activity
        {"30", "30", "30", 0, ""},
        {"60", "20", "20", 1, ""},
        {"10", "20", "70", 3, ""},
        {"40", "40", "", 2, ""}, // empty counts as 0
        {"20", "40", "40", 0, ""},
        {"40", "20", "40", 3, ""},
        {"100", "", "", 1, ""},
        {"101", "", "", 1, "Valor percentual não pode ser maior do que 100%!"},
        {"90", "", "200", 3, "Valor percentual não pode ser maior do que 100%!"},
        {"60", "30", "11", 1,
         "A somatória dos valores percentuais da receita não pode ultrapassar 100%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.p1) + "/" + c.p2 + "/" + c.p3);
        EXPECT_EQ(mainActivity(percentValue(u(c.p1)), percentValue(u(c.p2)), percentValue(u(c.p3))),
                  c.activity);
        EXPECT_EQ(percentageError(u(c.p1), u(c.p2), u(c.p3)), u(c.message));
    }
}

TEST(ActivityRules, YearOfTheChangeOfActivity)
{
    const QString ref = QStringLiteral("2024");
    // With 2024 as the survey year, 2021 is the earliest year accepted, since 2024 - 3 = 2021.
    // While typing, only a year after the survey is refused; an unfinished "202" or the too early
    // 2020 is reported on leaving the field.
    const struct {
        const char *year;
        const char *typing;
        const char *exit;
    } cases[] = {
        {"2024", "", ""},
        {"2021", "", ""},
        {"2020", "", "Ano informado não pode ser menor que 3 anos antes do ano da pesquisa: 2020"},
        {"2025", "Ano informado não pode ser maior que o ano da pesquisa: 2025",
         "Ano informado não pode ser maior que o ano da pesquisa: 2025"},
        {"202", "", "Ano deve conter quatro dígitos."},
        {"", "", "Ano deve conter quatro dígitos."},
        {"3", "", "Ano deve conter quatro dígitos."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(changeYearTypingError(u(c.year), ref), u(c.typing));
        EXPECT_EQ(changeYearExitError(u(c.year), ref), u(c.exit));
    }
}

TEST(ActivityRules, ComplementaryTests)
{
    // The code depends on the CNAE as well as on the test: test 1 gives 318, 327 or 322 in these
    // rows. For 0210 an empty description is enough, while 7739 holds for EMPILHADEIRAS and not
    // for ANDAIMES. AGÊNCIA and AGENCIA both lead to test 3.
    const struct {
        const char *cnae;
        const char *description;
        int test; // the one test that holds, 0 none
        int code;
    } cases[] = {
        {"7711", "ALUGUEL DE CARROS", 1, 318},
        {"0210", "", 1, 327},
        {"4930", "TRANSPORTE DE MUDANÇAS", 1, 322},
        {"4930", "TRANSPORTE DE JORNAIS", 2, 326}, // "JORNA" leaves test 1 for test 2
        {"5320", "ENTREGA DE LIVROS", 2, 326},
        {"5320", "ENTREGA DE ENCOMENDAS", 0, 0},
        {"5250", "AGÊNCIA DE CARGA", 3, 331},
        {"5232", "FRETE  AGENCIA MARITIMA", 3, 331},
        {"5232", "DESCONSOLIDAÇÃO DE CARGA", 3, 331},
        {"5232", "CARGA E DESCARGA", 0, 0},
        {"7739", "LOCAÇÃO DE EMPILHADEIRAS", 4, 332},
        {"7739", "LOCAÇÃO DE ANDAIMES", 0, 0},
        {"6201", "DESENVOLVIMENTO DE PROGRAMAS", 5, 336},
        {"6202", "SERVIÇO DE SOFTWARE", 5, 336},
        {"6203", "LICENÇA DE USO", 5, 336},
        {"6209", "LOCAÇÃO DE SISTEMA", 5, 336},
        {"6209", "SUPORTE TÉCNICO", 0, 0},
        {"  ", "DESENVOLVIMENTO DE PROGRAMAS", 0, 0},
        {"", "LOCAÇÃO DE EMPILHADEIRAS", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cnae) + " " + c.description);
        // Trimming turns the CNAE of two spaces into an empty one, so both blank rows expect no
        // test whatever the description says.
        const QString cnae = u(c.cnae).trimmed();
        const std::array<int, 5> tests = TestesComplementares(cnae, u(c.description));
        // Test t is stored at index t - 1, with 0 when it does not hold. Going through all five
        // also proves that no second test holds beside the expected one.
        for (int t = 1; t <= 5; ++t)
            EXPECT_EQ(tests[t - 1] != 0, t == c.test) << "test " << t;
        EXPECT_EQ(TemQuestionarioComplementar(cnae, u(c.description)), c.test != 0);
        // Skipped for rows without a test, where the index would be -1.
        if (c.test)
            EXPECT_EQ(tests[c.test - 1], c.code);
    }
    // The stored description is compared trimmed and upper-cased.
    EXPECT_EQ(TestesComplementares(u("7739"), u("  locação de guindaste "))[3], 332);
}

// Adds nothing to DbTest but a suite name of its own, as GoogleTest does not allow TEST and TEST_F
// to share one suite.
class ComplementaryAnswersTest : public DbTest
{
};

TEST_F(ComplementaryAnswersTest, DeletesOnlyTheCompanysAnswersOfTheYear)
{
    // Only the year, the root and the item vary; they are bound as parameters, which lets the root
    // with a quote be stored unchanged.
    const QString insert = QStringLiteral(
        "insert into InfComplem (ANOPESQ, EMPRESA, CODERRO, CNAE, QUESTAO, ITEM, DESCRICAO) "
        "values (:a, :e, '316', '7732', '1', :i, '')");
    const struct {
        const char *ano, *empresa, *item;
    } rows[] = {
        {"2024", "12345678", "1"}, {"2024", "12345678", "2"}, {"2023", "12345678", "1"},
        {"2024", "87654321", "1"}, {"2024", "1234'678", "1"},
    };
    for (const auto &r : rows)
        db->execute(insert, {{"a", u(r.ano)}, {"e", u(r.empresa)}, {"i", u(r.item)}});
    // Items 1 and 2 of this company in 2024 go. Its 2023 row, the other company and the root with
    // the quote stay, so 5 - 2 = 3 rows remain. The counts cover the whole table, which must
    // therefore start empty.
    EXPECT_EQ(ApagaRespostasComplementares(*db, u("2024"), u("12345678")), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from InfComplem")).toInt(), 3);
    // A quote in the root is a value like any other.
    EXPECT_EQ(ApagaRespostasComplementares(*db, u("2024"), u("1234'678")), 1);
    // The whole text has to be compared as one root, which matches no row. If it became part of
    // the SQL, its condition would be true for other rows and the final count of 2 would not hold.
    EXPECT_EQ(ApagaRespostasComplementares(*db, u("2024"), u("x' or '1'='1")), 0);
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from InfComplem")).toInt(), 2);
}

} // namespace
} // namespace qov::test
