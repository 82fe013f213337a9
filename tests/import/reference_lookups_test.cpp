/*
 * Checks address, activity and local-unit lookups against reference rows that are put into the
 * test database before each test runs. Names go in with varying case and apostrophes and come back
 * either in their official spelling or as a code. The codes build on each other: state, then
 * municipality, then district, then neighbourhood. A name that is not found gives an empty string,
 * not an error, though the district code falls back to 05 outside the capitals. The one-call
 * functions reach the database through a shared default, which their test registers and clears
 * again.
 */
#include "import_fixture.h"
#include "test_support.h"

#include "data/db_utils.h"
#include "registration/address_cascade.h"
#include "registration/reference_lookups.h"

using namespace qov;
using namespace qov::test;

namespace
{

class LookupsTest : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the reference rows are written through db.
        DbTest::SetUp();
        fillReferenceFixture(*db);
    }
};

TEST_F(LookupsTest, StateAndMunicipality)
{
    ReferenceLookups l(*db);
    // The state code needs no database and ignores case; an unknown abbreviation gives an empty
    // string.
    EXPECT_EQ(CodigoUF("SP"), "35");
    EXPECT_EQ(CodigoUF("df"), "53");
    EXPECT_EQ(CodigoUF("XX"), "");
    // The municipality code comes back without its state prefix: 50308, not 3550308. Case is
    // ignored even for accented letters, but the accents themselves must match, so "Sao Paulo"
    // finds nothing. The state is part of the key, so São Paulo under 26 finds nothing either.
    EXPECT_EQ(l.codigoMunicipio("35", "SÃO PAULO"), "50308");
    EXPECT_EQ(l.codigoMunicipio("35", "são paulo"), "50308");
    EXPECT_EQ(l.codigoMunicipio("26", "São Paulo"), "");
    EXPECT_EQ(l.codigoMunicipio("35", "Sao Paulo"), "");
    // the table keeps the acute accent for the apostrophe; either spelling finds it
    EXPECT_EQ(l.codigoMunicipio("11", "ALTA FLORESTA D'OESTE"), "00015");
    EXPECT_EQ(l.codigoMunicipio("11", "Alta Floresta D´Oeste"), "00015");
    // This lookup takes the state's abbreviation where codigoMunicipio takes its numeric code. The
    // result has a plain apostrophe, although the table holds an acute accent.
    EXPECT_EQ(l.municipioOficial("RO", "alta floresta d'oeste"), "Alta Floresta D'Oeste");
    EXPECT_EQ(l.municipioOficial("sp", "CAMPINAS"), "Campinas");
    EXPECT_EQ(l.municipioOficial("SP", "Recife"), "");
    EXPECT_EQ(l.municipioOficial("", "Campinas"), "");
    // a name that would end an SQL literal is only a value
    EXPECT_EQ(l.codigoMunicipio("35", "x' OR '1'='1"), "");
}

TEST_F(LookupsTest, DistrictNamesOfTheThreeCapitalsWithDistricts)
{
    ReferenceLookups l(*db);
    EXPECT_EQ(l.distritoOficial("SP", "São Paulo", "MOEMA"), "Moema");
    // Where districts are listed, an unlisted name gives an empty string, and distritoValido then
    // reports false for it.
    EXPECT_EQ(l.distritoOficial("SP", "SÃO PAULO", "Liberdade"), "");
    EXPECT_EQ(l.distritoOficial("DF", "Brasília", "taguatinga"), "Taguatinga");
    EXPECT_EQ(l.distritoOficial("GO", "Goiânia", "GOIÂNIA"), "Goiânia");
    // anywhere else the name is kept as given
    EXPECT_EQ(l.distritoOficial("SP", "Campinas", "qualquer UM"), "qualquer UM");
    EXPECT_TRUE(l.distritoValido("SP", "Campinas", "qualquer"));
    EXPECT_FALSE(l.distritoValido("SP", "São Paulo", "Liberdade"));
}

TEST_F(LookupsTest, StreetTypesWithTheFederalDistrictListFirst)
{
    ReferenceLookups l(*db);
    EXPECT_EQ(l.logradouroOficial("SP", "RUA"), "Rua");
    // "Quadra" is known only through the Federal District's own list, so it fails for SP. DF still
    // reaches the general list when its own has no match, as "avenida" shows.
    EXPECT_EQ(l.logradouroOficial("SP", "Quadra"), "");
    EXPECT_EQ(l.logradouroOficial("DF", "QUADRA"), "Quadra");
    EXPECT_EQ(l.logradouroOficial("DF", "avenida"), "Avenida");
    // Unlike municipioOficial, this returns the acute accent even when an apostrophe was typed.
    EXPECT_EQ(l.logradouroOficial("MG", "travessa d'ajuda"), "Travessa D´Ajuda");
}

TEST_F(LookupsTest, DistrictCode)
{
    struct Case {
        const char *bairro, *distrito, *uf, *munic, *expected, *why;
    };
    // The rows follow the precedence of the rules. A match of neighbourhood and district together
    // wins anywhere, then the rule for the capital applies, then the default 05. São Paulo and the
    // other capitals differ in which name counts first: Vila Olímpia with Sé gives Sé's 01, not
    // its own 02, while Graças with Recife gives Graças's 07, not Recife's 05.
    const Case cases[] = {
        {"Moema", "moema", "35", "50308", "02", "neighbourhood inside the district of that name"},
        {"Vila Olímpia", "Sé", "35", "50308", "01", "São Paulo: the district's code wins"},
        {"Vila Olímpia", "", "35", "50308", "02", "São Paulo: else the neighbourhood's"},
        {"Nenhum", "Nenhum", "35", "50308", "", "São Paulo: nothing found"},
        {"Graças", "Recife", "26", "11606", "07", "other capitals: the neighbourhood's code wins"},
        {"Nenhum", "recife", "26", "11606", "05", "other capitals: else the district's"},
        {"Sítio D'Água", "", "26", "11606", "05", "apostrophe in the neighbourhood"},
        {"SÍTIO D´ÁGUA", "", "26", "11606", "05", "acute accent for the apostrophe"},
        {"Centro", "Sousas", "35", "09502", "05", "outside the capitals the default is 05"},
        {"", "", "35", "09502", "05", "even with nothing given"},
        {"", "", "", "", "05", "even without a municipality"},
        {"Centro de Sousas", "Sousas", "35", "09502", "10",
         "a match of both names ends the lookup"},
    };
    ReferenceLookups l(*db);
    for (const Case &c : cases)
        EXPECT_EQ(l.codigoDistrito(c.bairro, c.distrito, c.uf, c.munic), c.expected) << c.why;
}

TEST_F(LookupsTest, NeighbourhoodCode)
{
    ReferenceLookups l(*db);
    // The code is state, municipality, district and a serial number joined: 35 + 50308 + 02 +
    // 00000. The serial has five digits here but three in Recife, so the lengths are 14 and 12.
    EXPECT_EQ(l.codigoBairro("MOEMA", "02", "35", "50308"), "35503080200000");
    // A district that is given must match: Moema lies in 02, so asking for it in 01 finds nothing.
    // An empty district, as in the next case, does not narrow the search.
    EXPECT_EQ(l.codigoBairro("Moema", "01", "35", "50308"), "");
    EXPECT_EQ(l.codigoBairro("boa viagem", "", "26", "11606"), "261160605010");
    EXPECT_EQ(l.codigoBairro("Sítio D'Água", "05", "26", "11606"), "261160605020");
    EXPECT_EQ(l.codigoBairro("Sítio D´Água", "05", "26", "11606"), "261160605020");
    EXPECT_EQ(l.codigoBairro("Centro", "05", "35", "09502"), "");
}

TEST_F(LookupsTest, OneCallFormsUseTheDefaultDatabase)
{
    // The default database is shared state, so it is cleared first to start from a known point. It
    // is cleared again at the end because the registration gets a plain pointer to this fixture's
    // db.
    LimpaBancoPadrao();
    EXPECT_EQ(CodigoMunicipio("35", "Campinas"), "");
    RegistraBancoPadrao(db.get());
    EXPECT_EQ(CodigoMunicipio("35", "Campinas"), "09502");
    EXPECT_EQ(MunicipioOficial("RO", "Alta Floresta D'Oeste"), "Alta Floresta D'Oeste");
    EXPECT_EQ(DistritoOficial("SP", "São Paulo", "sé"), "Sé");
    EXPECT_EQ(LogradouroOficial("DF", "setor"), "Setor");
    EXPECT_EQ(CodigoDistrito("Boa Viagem", "Recife", "26", "11606"), "05");
    EXPECT_EQ(CodigoBairro("Sé", "01", "35", "50308"), "35503080100000");
    LimpaBancoPadrao();
}

TEST_F(LookupsTest, CnaeAndLocalUnits)
{
    // The company is entered twice on purpose: unidadesLocais counts T_CADUL rows, so it must give
    // 2, while the suffix check looks in INFCADUL.
    insertRows(*db, "T_CADUL", {"EMPRESA"}, {{"11222333"}, {"11222333"}, {"22333444"}});
    insertRows(*db, "INFCADUL", {"EMPRESA", "SUFIXOUL"}, {{"11222333", "0002"}});
    ReferenceLookups l(*db);
    EXPECT_TRUE(l.cnaeExiste("6201"));
    EXPECT_EQ(l.dvCnae("6201"), "5");
    EXPECT_FALSE(l.cnaeExiste("9999"));
    EXPECT_EQ(l.dvCnae("9999"), "");
    EXPECT_EQ(l.unidadesLocais("11222333"), 2);
    EXPECT_EQ(l.unidadesLocais("22333444"), 1);
    EXPECT_EQ(l.unidadesLocais("33444555"), 0);
    EXPECT_TRUE(l.sufixoUnidadeLocal("11222333", "0002"));
    EXPECT_FALSE(l.sufixoUnidadeLocal("11222333", "0003"));
}

// The neighbourhood list of the registration chapter and the codes it stores.
TEST_F(LookupsTest, NeighbourhoodListAndStoredCodes)
{
    // Where neighbourhoods are listed, OUTRO BAIRRO heads the list even if no district matches;
    // elsewhere the list is empty, without that entry.
    const struct {
        const char *uf, *mun, *dist;
        QStringList items;
    } lists[] = {
        // listed per district in São Paulo
        {"35", "50308", "02", {"OUTRO BAIRRO", "Moema", "Vila Olímpia"}},
        {"35", "50308", "", {"OUTRO BAIRRO"}},
        // the whole municipality in Recife, an apostrophe included
        {"26", "11606", "", {"OUTRO BAIRRO", "Boa Viagem", "Graças", "Sítio D'Água"}},
        // not a capital whose neighbourhoods are listed
        {"35", "09502", "10", {}},
        // a value that would end an SQL literal is only a value
        {"35", "50308", "0' OR '1'='1", {"OUTRO BAIRRO"}},
    };
    for (const auto &c : lists)
        EXPECT_EQ(listaBairros(*db, c.uf, c.mun, c.dist), c.items) << c.uf << c.mun << c.dist;

    ReferenceLookups l(*db);
    // For Moema the lookup yields 35503080200000, 14 characters, so the stored code loses its last
    // zero. Recife's 12 characters fit whole.
    const struct {
        const char *bairro, *distrito, *uf, *mun, *codDistr, *codBairro;
    } codes[] = {
        {"Sítio D'Água", "", "26", "11606", "05", "261160605020"},
        {"SÍTIO D´ÁGUA", "", "26", "11606", "05", "261160605020"},
        // cut to the column's 13 characters
        {"Moema", "Moema", "35", "50308", "02", "3550308020000"},
        {"Centro", "", "35", "09502", "05", ""},
    };
    for (const auto &c : codes) {
        const CodigosEndereco e = codigosEndereco(l, QString::fromUtf8(c.bairro),
                                                  QString::fromUtf8(c.distrito), c.uf, c.mun);
        EXPECT_EQ(e.distrito, c.codDistr) << c.bairro;
        EXPECT_EQ(e.bairro, c.codBairro) << c.bairro;
    }
}

} // namespace
