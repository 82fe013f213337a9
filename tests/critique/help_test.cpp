// The help display: stored texts, the families formatted for their state and
// the detail texts of the activity codes.
#include "critique/critica.h"
#include "critique/help_texts.h"
#include "critique/message_table.h"

#include <gtest/gtest.h>

namespace qov {
namespace {

// Expectations for one help text: the state abbreviation it must name, and the variable numbers it
// must cite, listed in the order in which they appear in the text rather than by value.
struct FamilyCase {
    const char *code;
    const char *uf;
    QList<int> cited;
};

TEST(Help, FamiliesCiteTheStateAndItsVariables)
{
    // The order inside the lists matters: 159 and 186 cite the same four variables, but 186 starts
    // with 156 and 184, and 237 names 184 before 156. Sorting a list would break its case.
    const FamilyCase cases[] = {
        {"104", "RO", {100, 128}},           {"130", "DF", {126, 154}},
        {"131", "RO", {156, 184}},           {"157", "DF", {182, 210}},
        {"159", "RO", {100, 128, 156, 184}}, {"178", "SP", {119, 147, 175, 203}},
        {"185", "DF", {126, 154, 182, 210}}, {"186", "RO", {156, 184, 100, 128}},
        {"212", "DF", {182, 210, 126, 154}}, {"237", "RO", {184, 156}},
        {"263", "DF", {210, 182}},           {"264", "RO", {100, 128, 156, 184}},
        {"290", "DF", {126, 154, 182, 210}},
    };
    for (const FamilyCase &c : cases) {
        const auto text = TextoAjudaErro(c.code);
        ASSERT_TRUE(text) << c.code;
        EXPECT_TRUE(text->contains(QStringLiteral(" %1").arg(c.uf))) << c.code;
        int from = 0;
        for (int n : c.cited) { // cited in this order
            // Each search starts where the previous number was found, so a number that occurs only
            // earlier in the text fails. After a miss the start becomes -1, which Qt takes as the
            // last character, so the remaining numbers of that case fail as well.
            const int at = text->indexOf(QStringLiteral("código %1").arg(n), from);
            EXPECT_GE(at, 0) << c.code << " " << n;
            from = at;
        }
        // A percent sign left in the text would mean that a placeholder was not filled in.
        EXPECT_FALSE(text->contains('%')) << c.code;
    }
}

TEST(Help, StoredDetailAndUnknownCodes)
{
    const TCriticaQOV engine;
    EXPECT_EQ(*TextoAjudaErro("002"), engine.AjudaErro(2));
    EXPECT_EQ(*TextoAjudaErro("158"), engine.AjudaErro(158));
    EXPECT_EQ(*TextoAjudaErro("372"), engine.AjudaErro(372));
    EXPECT_TRUE(TextoAjudaErro("341")->isEmpty());
    EXPECT_TRUE(TextoAjudaErro("213")->isEmpty()); // in the stored range, not registered

    const QString t316 = *TextoAjudaErro("316");
    EXPECT_TRUE(
        t316.startsWith("Empresa com CNAE 7732-2 (aluguel/locação de máquinas e equipamentos "
                        "para construção)"));
    EXPECT_TRUE(t316.contains("CNAE correta = 4399-1"));
    EXPECT_TRUE(
        t316.endsWith("ATENÇÃO: É IMPORTANTE ESSE DETALHAMENTO DA RESPOSTA, PARA QUE A CNAE "
                      "SEJA CORRETAMENTE ATRIBUIDA."));
    const QString t328 = *TextoAjudaErro("328");
    EXPECT_TRUE(
        t328.startsWith("Código CNAE 6810-2 - atividades imobiliária de imóveis (próprios)"));
    EXPECT_TRUE(t328.endsWith(QString::fromUtf8(kFraseJustifique)));
    EXPECT_TRUE(TextoAjudaErro("331")->startsWith(
        "Empresa  com  CNAE 5232-0  ou  5250-8 (Atividade  de  \""));
    for (const char *c : {"316", "317", "318", "319", "321", "322", "323", "326", "327", "329",
                          "330", "331", "332", "336", "337"})
        EXPECT_TRUE(TextoAjudaErro(c)->contains("CNAE correta = ")) << c;
    EXPECT_EQ(TextoAjudaErro("326")->count("CNAE correta = "), 12);

    // The memo starts with a known text so that "left alone" can be told from "cleared". A code
    // out of range (600) or not numeric (abc) keeps it, while "010" replaces it with the stored
    // text of code 10.
    QString memo = "anterior";
    MostraAjudaErro(memo, "600");
    EXPECT_EQ(memo, QString("anterior"));
    MostraAjudaErro(memo, "abc");
    EXPECT_EQ(memo, QString("anterior"));
    MostraAjudaErro(memo, "010");
    EXPECT_EQ(memo, engine.AjudaErro(10));
}

} // namespace
} // namespace qov
