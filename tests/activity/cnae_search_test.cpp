// The CNAE search: word patterns by mode and field, synonyms on the first
// search only, repeated searches, and the search object's three answers.
#include "test_support.h"

#include "activity/cnae_search.h"
#include "base/settings.h"
#include "data/cp1252.h"
#include "data/reference_data.h"

#include <QDir>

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
        {"whole word",
         SearchField::Description,
         SearchMode::PalavraCompleta,
         false,
         "carga",
         {"1230-1"}},
        {"word end",
         SearchField::Description,
         SearchMode::FimPalavra,
         false,
         "carga",
         {"1230-1", "4123-0"}},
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
        {"synonyms on the first search",
         SearchField::Description,
         SearchMode::QualquerLugar,
         true,
         "aluguel",
         {"5000-2", "5001-0", "5002-9"}},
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
    EXPECT_EQ(ids(s), (QStringList{"1230-1", "4123-0"}));

    // After a change of mode every text runs, whatever it ends with.
    s.setMode(SearchMode::InicioPalavra);
    EXPECT_TRUE(s.search(u("carga") + QChar(255)));
    EXPECT_TRUE(s.search(u("carga")));
    EXPECT_FALSE(s.search(u("carga")));
}

TEST_F(CnaeSearchTest, FirstSearchRunsForAnEmptyText)
{
    // A dialog opened without a description shows the whole list, and the
    // next search is a typed one.
    CnaeSearch s = search();
    EXPECT_TRUE(s.search(QString()));
    EXPECT_FALSE(s.isFirstSearch());
    EXPECT_EQ(s.results().size(), s.list().size());
    EXPECT_TRUE(s.search(QString())) << "no typed search ran before";
    EXPECT_FALSE(s.search(QString()));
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
    EXPECT_EQ(p.list()->size(), 999);
    EXPECT_TRUE(p.needsSearch(u("Prestação de serviços")));
    EXPECT_TRUE(p.needsSearch(u("LOCAÇÃO DE EQUIPAMENTOS")));
    EXPECT_FALSE(p.needsSearch(u("Limpeza de prédios e domicílios")));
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
