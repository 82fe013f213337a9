/*
 * Runs checkEmail over a table of addresses and compares both its verdict and its whole report
 * with what each row predicts. A row lists only the problem fragments; the loop puts the fixed
 * heading in front and joins them in row order, so one string comparison covers wording, order and
 * completeness. The verdict must be true exactly when a row lists no problem.
 */
#include "base/email_check.h"

#include <gtest/gtest.h>

using namespace qov;

namespace
{
// An empty or all-blank address yields this fragment alone, without the complaint about a missing
// @.
const char *const kBlank = "\r\n - o e-mail está em branco.";
const char *const kNoAt = " - não contém o símbolo @ obrigatório.";
const char *const kAtFirst = " - não contém caracteres antes do @.";
const char *const kSpace = " - não pode conter espaços no e-mail.";
const char *const kTwoAts = " - não pode conter mais de um símbolo \"@\".";
const char *const kNoDotAfterAt = " - não possui o símbolo \".\" após o \"@\"";
const char *const kShortEnd = " - deve possuir no mínimo 2 caracteres após o último ponto.";
const char *const kDotNearAt = " - não pode conter pontos próximos ao \"@\".";
const char *const kDoubleDot = " - não pode conter pontos seguidos. Ex: \"..\"";
const char *const kLeadingDot = " - não pode iniciar com pontos.";
const char *const kBr = " - se deseja utilizar o domínio \".br\", verifique se está correto.";

// Takes a string, not a char, because one reported character may fill several UTF-8 bytes, as "ã"
// does.
std::string invalid(const char *c)
{
    return std::string(" - não pode conter caracteres inválidos \"") + c + "\".";
}
} // namespace

TEST(EmailCheck, EveryMessageInItsOrder)
{
    struct Case {
        const char *address;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"fulano_de-tal@empresa.com.br", {}},
        {"USER@EXAMPLE.COM.BR", {}},
        {"user@example.com", {}}, // ".com" holds no ".b": the ".br" check stays silent
        {"", {kBlank}},
        {"   ", {kBlank}},
        {"semarroba.com.br", {kNoAt}},
        {"@dominio.com.br", {kAtFirst}},
        {"joao silva@x.com.br", {kSpace, invalid(" ")}},
        {"joão@x.com.br", {invalid("ã")}},
        {"a#b!@x.com.br", {invalid("#"), invalid("!")}},
        {"a@b@c.com.br", {kTwoAts}},
        {"a@b", {kNoDotAfterAt}},
        {"a.b@c", {kNoDotAfterAt}},
        {"a@b.c", {kShortEnd}},
        {"a.@b.com.br", {kDotNearAt}},
        {"a@.b.com.br", {kDotNearAt}},
        {"a..b@c.com.br", {kDoubleDot}},
        {".a@b.com.br", {kLeadingDot}},
        {"user@example.bt", {kBr}},
        {"user@x.b", {kShortEnd, kBr}},
        {"@..", {kAtFirst, kShortEnd, kDotNearAt, kDoubleDot}},
        {".x y@@.", {kSpace, invalid(" "), kTwoAts, kShortEnd, kDotNearAt, kLeadingDot}},
    };
    for (const Case &c : cases) {
        // Valid addresses get this heading too: with no problems the report is exactly this text,
        // not an empty string.
        std::string expected = "Erros encontrados: ";
        // Order counts: "@.." must report the empty part before the @, the short ending, the dot
        // beside the @ and the double dot, in that sequence.
        for (const std::string &p : c.problems)
            expected += p;
        QString report;
        EXPECT_EQ(checkEmail(QString::fromUtf8(c.address), &report), c.problems.empty())
            << c.address;
        EXPECT_EQ(report.toStdString(), expected) << c.address;
    }
}
