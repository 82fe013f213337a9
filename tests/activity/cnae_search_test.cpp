// The CNAE search: word patterns by mode and field, synonyms on the first
// search only, repeated searches, and the search object's three answers.
#include "test_support.h"

#include "activity/cnae_search.h"
#include "base/settings.h"
#include "data/cp1252.h"
#include "data/reference_data.h"

#include <QDir>
#include <QSet>

namespace qov::test
{
namespace
{

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// A small list: words that differ by where "carga" stands, codes that start
// with 123 or hold it elsewhere, accents.
const char *const kLista[] = {
    "1230-1 Transporte de carga",
    "1234-5 Transporte de cargas perigosas",
    "4123-0 Operação de descarga em portos",
    "0123-4 Manutenção de máquinas",
    "5000-2 Locação de automóveis",
    "5001-0 Aluguel de equipamentos",
    "5002-9 Arrendamento mercantil de imóveis",
    "5003-7 Serviços de higienização e limpeza",
};

const char *const kSinonimos[] = {
    "aluguel alugueis locacao locacoes arrendamento",
    "automovel automoveis carro carros",
    "limpeza faxina higienizacao",
};

QStringList lines(std::initializer_list<const char *> l)
{
    QStringList out;
    for (const char *s : l)
        out << u(s);
    return out;
}

template <size_t N> QStringList lines(const char *const (&l)[N])
{
    QStringList out;
    for (const char *s : l)
        out << u(s);
    return out;
}

void writeLines(const QString &path, const QStringList &l)
{
    writeFile(path, toCp1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

class CnaeSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeLines(home.file("SrcCNAE.dat"), lines(kLista));
        writeLines(home.file("SrcSIN.dat"), lines(kSinonimos));
        writeLines(home.file("SrcReg.dat"),
                   lines({"// regras de teste", "locac* ; Locação ; Informe o que aluga",
                          "locac* de automove* ; Locação de automóveis ; Informe se com motorista",
                          "servico* ; Serviços ; Informe qual serviço"}));
    }
    CnaeSearch search()
    {
        return CnaeSearch(sharedCnaeList(home.path()), sharedSynonyms(home.path()));
    }
    QStringList ids(const CnaeSearch &s)
    {
        QStringList out;
        for (int r = 0; r < s.results().size(); ++r)
            out << s.result(r)->idCnae;
        return out;
    }
    TempHome home;
};

TEST_F(CnaeSearchTest, ModesFieldsSynonymsAndAccents)
{
    struct Case {
        const char *label;
        SearchField field;
        SearchMode mode;
        bool firstSearch; // synonyms apply
        const char *text;
        QStringList expected;
    };
    const Case cases[] = {
        {"word start",
         SearchField::Description,
         SearchMode::InicioPalavra,
         false,
         "carga",
         {"1230-1", "1234-5"}},
        {"whole word, plural alike",
         SearchField::Description,
         SearchMode::PalavraCompleta,
         false,
         "carga",
         {"1230-1", "1234-5"}},
        {"word end: whole words first",
         SearchField::Description,
         SearchMode::FimPalavra,
         false,
         "carga",
         {"1230-1", "1234-5", "4123-0"}},
        {"anywhere",
         SearchField::Description,
         SearchMode::QualquerLugar,
         false,
         "carga",
         {"1230-1", "1234-5", "4123-0"}},
        {"every word must match",
         SearchField::Description,
         SearchMode::QualquerLugar,
         false,
         "transporte perigosas",
         {"1234-5"}},
        {"code starts with",
         SearchField::Code,
         SearchMode::QualquerLugar,
         false,
         "123",
         {"1230-1", "1234-5"}},
        {"code as the mask shows it",
         SearchField::Code,
         SearchMode::InicioPalavra,
         false,
         "1234-5",
         {"1234-5"}},
        {"accents in the list",
         SearchField::Description,
         SearchMode::PalavraCompleta,
         false,
         "manutencao maquinas",
         {"0123-4"}},
        {"accents and case in the text",
         SearchField::Description,
         SearchMode::PalavraCompleta,
         false,
         "MANUTENÇÃO DE MÁQUINAS",
         {"0123-4"}},
        {"stop words are left out",
         SearchField::Description,
         SearchMode::PalavraCompleta,
         false,
         "locação dos automóveis",
         {"5000-2"}},
        {"synonyms on the first search, the word itself first",
         SearchField::Description,
         SearchMode::QualquerLugar,
         true,
         "aluguel",
         {"5001-0", "5000-2", "5002-9"}},
        {"synonyms are whole words",
         SearchField::Description,
         SearchMode::QualquerLugar,
         true,
         "faxina",
         {"5003-7"}},
        {"the same word typed again",
         SearchField::Description,
         SearchMode::QualquerLugar,
         false,
         "aluguel",
         {"5001-0"}},
        {"nothing found", SearchField::Description, SearchMode::QualquerLugar, false, "xyz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        CnaeSearch s = search();
        s.setField(c.field);
        s.setMode(c.mode);
        if (!c.firstSearch)
            s.search(u("-")); // the first search of a dialog is the search object's
        ASSERT_TRUE(s.search(u(c.text)));
        EXPECT_EQ(ids(s), c.expected);
    }
}

TEST_F(CnaeSearchTest, RepeatedFilterDoesNothingUnlessTheModeChanged)
{
    CnaeSearch s = search();
    ASSERT_TRUE(s.isFirstSearch());
    EXPECT_TRUE(s.search(u("aluguel")));
    EXPECT_EQ(s.results().size(), 3) << "first search, with synonyms";
    EXPECT_FALSE(s.isFirstSearch());
    // "Filtrar" on the same text: a manual search, without synonyms.
    EXPECT_TRUE(s.search(u("aluguel")));
    EXPECT_EQ(ids(s), QStringList{"5001-0"});
    EXPECT_FALSE(s.search(u("aluguel"))) << "the same text again does nothing";
    s.setMode(SearchMode::QualquerLugar); // the same mode is no change
    EXPECT_FALSE(s.search(u("aluguel")));
    s.setMode(SearchMode::FimPalavra);
    EXPECT_TRUE(s.search(u("aluguel")));
    EXPECT_FALSE(s.search(u("aluguel")));
    EXPECT_TRUE(s.search(u("carga")));
    EXPECT_EQ(ids(s), (QStringList{"1230-1", "1234-5", "4123-0"}));

    // After a change of mode every text runs, whatever it ends with.
    s.setMode(SearchMode::InicioPalavra);
    EXPECT_TRUE(s.search(u("carga") + QChar(255)));
    EXPECT_TRUE(s.search(u("carga")));
    EXPECT_FALSE(s.search(u("carga")));
}

TEST_F(CnaeSearchTest, FirstSearchRunsForAnEmptyText)
{
    // A dialog opened without a description shows every class, and the next
    // search is a typed one.
    CnaeSearch s = search();
    EXPECT_TRUE(s.search(QString()));
    EXPECT_FALSE(s.isFirstSearch());
    QSet<QString> classes;
    for (const CnaeRecord &r : s.list().records())
        classes.insert(r.idCnae);
    EXPECT_EQ(s.results().size(), classes.size());
    EXPECT_TRUE(s.search(QString())) << "no typed search ran before";
    EXPECT_FALSE(s.search(QString()));
}

// Singular and plural alike in every mode, in the first search and in the
// searches typed afterwards.
TEST_F(CnaeSearchTest, PluralAndSingularFindTheSameLines)
{
    const std::pair<const char *, const char *> pairs[] = {
        {"transporte de cargas", "transportes de carga"},
        {"locações de automóveis", "locação de automóvel"},
        {"máquina", "MÁQUINAS"},
        {"serviço de higienização", "serviços de higienizações"},
    };
    for (const SearchMode mode : {SearchMode::InicioPalavra, SearchMode::PalavraCompleta,
                                  SearchMode::FimPalavra, SearchMode::QualquerLugar})
        for (const bool first : {true, false})
            for (const auto &[a, b] : pairs) {
                SCOPED_TRACE(searchModeName(mode).toStdString() + (first ? " first " : " typed ") +
                             a);
                QStringList found[2];
                for (int i = 0; i < 2; ++i) {
                    CnaeSearch s = search();
                    s.setMode(mode);
                    if (!first)
                        s.search(u("-"));
                    s.search(u(i == 0 ? a : b));
                    found[i] = ids(s);
                }
                EXPECT_FALSE(found[0].isEmpty());
                EXPECT_EQ(found[0], found[1]);
            }
}

// The order: lines holding every word whole before the rest; a class's title
// before its other lines, shorter lines first; each class once, at its best line.
TEST_F(CnaeSearchTest, BestMatchFirstAndEachClassOnce)
{
    TempHome other; // a folder of its own: the list of `home` may be cached already
    writeLines(other.file("SrcCNAE.dat"),
               lines({"6201-5 Desenvolvimento de programas de computador sob encomenda",
                      "6201-5 Desenvolvimento de software sob encomenda",
                      "6201-5 Software house",
                      "6202-3 Desenvolvimento e licenciamento de programas de computador",
                      "5911-1 Produção de programas de televisão",
                      "1830-0 Reprodução de materiais gravados",
                      "1830-0 Reprodução de software em qualquer suporte",
                      "4930-2 Transporte rodoviário de carga",
                      "4930-2 Transportadora de cargas e encomendas",
                      "4911-6 Transporte ferroviário de carga",
                      "5250-8 Agenciamento de cargas e organização do transporte"}));
    writeLines(other.file("SrcSIN.dat"), lines({"software programas_de_computador"}));
    auto list = sharedCnaeList(other.path());
    auto synonyms = sharedSynonyms(other.path());
    struct Case {
        bool first;
        const char *text;
        QStringList ids, descriptions;
    };
    const Case cases[] = {
        // Typed: only the lines holding the word; the shortest line of a class first.
        {false, "softwares", {"6201-5", "1830-0"}, {u("Software house"), u("Reprodução de software em qualquer suporte")}},
        // First search: the synonym of several words widens the word, found as
        // those words in order; the lines with the word itself lead.
        {true,
         "software",
         {"6201-5", "1830-0", "6202-3"},
         {u("Software house"), u("Reprodução de software em qualquer suporte"),
          u("Desenvolvimento e licenciamento de programas de computador")}},
        // Whole words before parts of words; titles before wordings.
        {false,
         "transporte carga",
         {"4930-2", "4911-6", "5250-8"},
         {u("Transporte rodoviário de carga"), u("Transporte ferroviário de carga"),
          u("Agenciamento de cargas e organização do transporte")}},
        {false,
         "transport carga",
         {"4930-2", "4911-6", "5250-8"},
         {u("Transporte rodoviário de carga"), u("Transporte ferroviário de carga"),
          u("Agenciamento de cargas e organização do transporte")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        CnaeSearch s(list, synonyms);
        if (!c.first)
            s.search(u("-"));
        s.search(u(c.text));
        EXPECT_EQ(ids(s), c.ids);
        QStringList descriptions;
        for (int r = 0; r < s.results().size(); ++r)
            descriptions << s.result(r)->descCnae;
        EXPECT_EQ(descriptions, c.descriptions);
    }
}

TEST_F(CnaeSearchTest, ListIsReadOncePerProcessAndFindsDescriptions)
{
    const int before = cnaeListLoads();
    auto a = sharedCnaeList(home.path());
    auto b = sharedCnaeList(home.path());
    EXPECT_EQ(a.get(), b.get());
    EXPECT_LE(cnaeListLoads(), before + 1);
    ASSERT_EQ(a->size(), 8);
    EXPECT_EQ(a->at(3).idCnae, u("0123-4"));
    EXPECT_EQ(a->at(3).descCnae, u("Manutenção de máquinas"));
    EXPECT_EQ(a->at(3).cnae(), u("0123"));
    EXPECT_EQ(a->at(3).dv(), u("4"));
    EXPECT_EQ(a->findDescription(u("  MANUTENÇÃO DE MÁQUINAS ")), 3);
    EXPECT_EQ(a->findDescription(u("Manutenção")), -1);
}

TEST_F(CnaeSearchTest, SearchObjectAnswersZeroOneOrTwo)
{
    TPesqCNAE p(home.path());
    int shown = 0;
    int answer = TPesqCNAE::Cancelada;
    int row = -1;
    QString shownText;
    auto dialog = [&](CnaeSearch &s, const QString &text, int *chosen) {
        ++shown;
        shownText = text;
        EXPECT_FALSE(s.isFirstSearch()) << "the dialog opens with its first search done";
        EXPECT_EQ(s.mode(), SearchMode::QualquerLugar);
        *chosen = row;
        return answer;
    };
    // No rule covers the whole description: no search.
    EXPECT_EQ(p.validate(u("Transporte rodoviário de carga"), dialog), 0);
    EXPECT_EQ(p.validate(u("locação de guindastes pesados"), dialog), 0);
    EXPECT_EQ(shown, 0);
    // A rule matches and the best match is (nearly) the same text: accepted silently.
    EXPECT_EQ(p.validate(u("LOCAÇÃO DE AUTOMÓVEIS"), dialog), 0);
    EXPECT_EQ(shown, 0);
    const TPesqCNAE::Check accepted = p.check(u("LOCAÇÃO DE AUTOMÓVEIS"));
    EXPECT_TRUE(accepted.needsSearch);
    EXPECT_TRUE(accepted.accepted());
    EXPECT_GE(accepted.bestScore, 0.9);
    // A rule matches and nothing is close enough: the user chooses...
    answer = TPesqCNAE::Escolhida;
    row = 1;
    EXPECT_EQ(p.validate(u("Locação"), dialog), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownText, u("Locação"));
    EXPECT_EQ(p.descricao(), u("Aluguel de equipamentos"));
    EXPECT_EQ(p.cnae(), u("5001"));
    EXPECT_EQ(p.dv(), u("0"));
    // ...or cancels.
    answer = TPesqCNAE::Cancelada;
    EXPECT_EQ(p.validate(u("Serviços"), dialog), 2);
    EXPECT_EQ(shown, 2);
    const TPesqCNAE::Check search = p.check(u("Serviços"));
    EXPECT_TRUE(search.needsSearch);
    EXPECT_FALSE(search.accepted());
    EXPECT_EQ(search.ruleText2, u("Informe qual servico")); // rule lines are read without accents
}

TEST_F(CnaeSearchTest, MissingFilesAreReported)
{
    QFile::remove(home.file("SrcSIN.dat"));
    {
        TPesqCNAE p(home.path());
        EXPECT_EQ(p.synonymsProblem(), u("Arquivo inexistente: \r\n") +
                                           QDir::toNativeSeparators(home.file("SrcSIN.dat")));
    }
    QFile::remove(home.file("SrcReg.dat"));
    EXPECT_EQ(errorOf<MissingDataFile>([&] { TPesqCNAE p(home.path()); }),
              u("Arquivo inexistente: \r\n") + QDir::toNativeSeparators(home.file("SrcReg.dat")));
    TempHome empty;
    EXPECT_EQ(errorOf<MissingDataFile>([&] { sharedCnaeList(empty.path()); }),
              u("Arquivo inexistente: \r\n") + QDir::toNativeSeparators(empty.file("SrcCNAE.dat")));
}

// The shipped files: generic descriptions ask for a search, precise ones do not.
TEST(CnaeSearchShipped, GenericDescriptionsNeedASearch)
{
    TempHome home;
    copyReferenceDataFiles(settings::referenceFolder(), home.path());
    TPesqCNAE p(home.path());
    // Titles, subclass titles and everyday wordings of all 673 classes.
    EXPECT_GT(p.list()->size(), 2 * 1331);
    EXPECT_TRUE(p.needsSearch(u("Prestação de serviços")));
    EXPECT_TRUE(p.needsSearch(u("LOCAÇÃO DE EQUIPAMENTOS")));
    EXPECT_FALSE(p.needsSearch(u("Limpeza de prédios e domicílios")));
    // A generic description is never its own best match in the index: the
    // dialog opens instead of accepting it silently.
    for (const char *generic :
         {"Serviços de informática", "SERVICOS DE INFORMATICA", "Telecomunicações",
          "Locação de equipamentos", "Locação de máquinas e equipamentos", "Transporte",
          "Consultoria", "Manutenção", "Serviços", "Prestação de serviços",
          "Intermediação de negócios", "Terceirização de serviços", "Apoio administrativo"}) {
        const TPesqCNAE::Check g = p.check(u(generic));
        EXPECT_TRUE(g.needsSearch) << generic;
        EXPECT_FALSE(g.accepted()) << generic << " " << g.bestScore;
    }
    const TPesqCNAE::Check c = p.check(u("locação de máquinas e equipamentos"));
    ASSERT_TRUE(c.needsSearch);
    EXPECT_FALSE(c.candidates.isEmpty());
    for (int i : c.candidates)
        EXPECT_TRUE(p.list()->at(i).plainDesc.contains(
            QRegularExpression(u("\\b(aluguel|alugueis|locacao|locacoes|arrendamento)\\b"),
                               QRegularExpression::CaseInsensitiveOption)))
            << p.list()->at(i).descCnae.toStdString();
}

} // namespace
} // namespace qov::test
