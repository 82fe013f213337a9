#include "base/normalizer.h"
#include "base/parse_str.h"
#include "base/valid_text.h"

#include <gtest/gtest.h>

using namespace qov;

static QString u(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(Normalizer, AccentTableKeepsEnye)
{
    EXPECT_EQ(removeAccents(u("ÀÁÂÃÄÅ Ç ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ")),
              u("AAAAAA C EEEE IIII OOOOO UUUU"));
    EXPECT_EQ(removeAccents(u("àáâãäå ç èéêë ìíîï òóôõö ùúûü")),
              u("aaaaaa c eeee iiii ooooo uuuu"));
    EXPECT_EQ(removeAccents(u("Ññ ÆØÝý´")), u("Ññ ÆØÝý´"));
    EXPECT_EQ(stopWords().size(), 30);
}

TEST(Normalizer, NormalizesDescriptions)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Prestação de serviços da informática", "prestacao de servicos informatica"},
        {"Manutenção e reparação de máquinas", "manutencao reparacao de maquinas"},
        // a stop word is removed only as a whole word; runs of them all go
        {"a a a casa", "casa"},
        {"Serviços p/ empresas, exclusive transporte", "servicos empresas transporte"},
        {"  Não   sei  ", "sei"},
        {"Comércio/Serviços-(Ltda.)", "comercio servicos ltda"},
        {"Piñata", "pi ata"}, // ñ is not translated and is no letter of the rule
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(normalizeText(u(in)), u(out)) << in;
}

TEST(ParseStr, SplitsAtSeparatorOutsideQuotes)
{
    TParseStr p;
    p.setLine(u(" manut* ; \"Manutenção; reparação\" ;  texto \"dois\" "));
    ASSERT_EQ(p.count(), 3);
    EXPECT_EQ(p.field(0), u("manut*"));
    EXPECT_EQ(p.field(1), u("Manutenção; reparação"));
    EXPECT_EQ(p.field(2), u("texto \"dois\""));
    EXPECT_EQ(p.field(3), QString());
    EXPECT_EQ(p.field(-1), QString());

    p.setLine(u("\"diz \"\"oi\"\"\";;x;"));
    EXPECT_EQ(p.fields(), QStringList({u("diz \"oi\""), QString(), u("x"), QString()}));

    TParseStr comma(QLatin1Char(','));
    comma.setLine(u("a,b;c"));
    EXPECT_EQ(comma.fields(), QStringList({u("a"), u("b;c")}));
    comma.setLine(u("a,b;c")); // the same line again keeps its fields
    EXPECT_EQ(comma.count(), 2);
}

// Singular and plural alike: the regular inflections meet in the search form;
// different words stay apart and short words, codes and stems are left alone.
TEST(Normalizer, SearchFormFoldsRegularPlurals)
{
    const std::pair<const char *, const char *> alike[] = {
        {"cargas", "carga"},         {"serviços", "serviço"},     {"transportes", "transporte"},
        {"caminhões", "caminhão"},   {"pães", "pão"},             {"locações", "locação"},
        {"jornais", "jornal"},       {"materiais", "material"},   {"imóveis", "imóvel"},
        {"papéis", "papel"},         {"aluguéis", "aluguel"},     {"faróis", "farol"},
        {"azuis", "azul"},           {"motores", "motor"},        {"luzes", "luz"},
        {"meses", "mês"},            {"viagens", "viagem"},       {"garagens", "garagem"},
        {"torres", "torre"},         {"análises", "análise"},     {"classes", "classe"},
        {"CONDUTORES", "condutor"},
        {"Transportes rodoviários de cargas", "transporte rodoviário de carga"},
    };
    for (const auto &[plural, singular] : alike)
        EXPECT_EQ(searchText(u(plural)), searchText(u(singular))) << plural << " / " << singular;
    const std::pair<const char *, const char *> apart[] = {
        {"carga", "cargo"}, {"porta", "porto"}, {"mesa", "mes"}, {"casa", "caso"}};
    for (const auto &[a, b] : apart)
        EXPECT_NE(searchText(u(a)), searchText(u(b))) << a << " / " << b;
    EXPECT_EQ(searchText(u("Prestação de serviços da informática")),
              u("prestacao de servico informatica"));
    EXPECT_EQ(searchText(u("gás bus 4930s manutenc")), u("gas bus 4930s manutenc"));
    EXPECT_EQ(singularForm(u("carros")), u("carro"));
}

TEST(ValidText, RulePattern)
{
    EXPECT_EQ(rulePattern(u("manut* de  equip'")),
              u("\\bmanut[\\w]*\\b \\bde\\b \\bequip[\\w]*\\b"));
    EXPECT_EQ(rulePattern(u("informatica")), u("\\binformatica\\b"));
}

TEST(ValidText, RuleMustCoverTheWholeText)
{
    TValidText v;
    QStringList texts;
    QStringList found;
    v.setOnRuleMatched([&](const QString &t1, const QString &t2) { texts << t1 << t2; });
    v.setOnTextMatched([&](const QString &m, int length, int position) {
        found << QStringLiteral("%1|%2|%3").arg(m).arg(length).arg(position);
    });
    v.setRules({u("// comentário"), u(""), u("servi* informatica;genérico;T1"),
                u("prestação de servi* informática ; \"Informática; genérica\" ; T2"),
                u("servicos;só serviços;T3"), u("consultoria;x;y")});

    // "servi* informatica" is found but does not cover "prestacao de ..."; the next rule does.
    EXPECT_TRUE(v.validate(u("Prestação de serviços da informática")));
    EXPECT_EQ(v.text(), u("prestacao de servico informatica")); // words in singular form
    // the rule line's accents are translated as a whole, texts included
    EXPECT_EQ(texts, QStringList({u("Informatica; generica"), u("T2")}));
    EXPECT_EQ(found, QStringList({u("prestacao de servico informatica|32|1")}));
    EXPECT_EQ(v.ruleText1(), u("Informatica; generica"));

    texts.clear();
    found.clear();
    // The rule written in the plural covers the singular, and the plural.
    EXPECT_TRUE(v.validate(u("  SERVIÇO, da ")));
    EXPECT_EQ(texts, QStringList({u("so servicos"), u("T3")}));
    EXPECT_EQ(found, QStringList({u("servico|7|1")}));
    texts.clear();
    EXPECT_TRUE(v.validate(u("Serviços")));
    EXPECT_EQ(texts, QStringList({u("so servicos"), u("T3")}));

    // Rules match whole words only, and the match must leave nothing else.
    texts.clear();
    EXPECT_FALSE(v.validate(u("Serviços de informática e consultoria")));
    EXPECT_FALSE(v.validate(u("autoservicos")));
    EXPECT_FALSE(v.validate(u("")));
    EXPECT_TRUE(texts.isEmpty());
    EXPECT_EQ(TValidText::version(), u("1.3"));
}

TEST(ValidText, ContinuesAfterTheWinningRule)
{
    TValidText v;
    QStringList texts;
    v.setOnRuleMatched([&](const QString &t1, const QString &) { texts << t1; });
    v.setRules({u("limp*;primeira;"), u("(mal formada;x;"), u("limpeza;segunda;"), u("outra;x;")});
    EXPECT_TRUE(v.validate(u("Limpeza")));
    EXPECT_TRUE(v.validateNext());
    EXPECT_FALSE(v.validateNext());
    EXPECT_EQ(texts, QStringList({u("primeira"), u("segunda")}));
    // A new text starts again from the first rule.
    EXPECT_TRUE(v.validate(u("limpador")));
    EXPECT_EQ(texts.last(), u("primeira"));
}
