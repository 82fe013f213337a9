#include "test_support.h"

#include "data/formats.h"
#include "delivery/json_dump.h"

#include <QFile>

using namespace qov;
using qov::test::DbTest;
using qov::test::readAll;

namespace {

class JsonDumpTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A cut-down GInfJust with text, float and integer columns, so that one record shows how
        // each type is written.
        db->createTable(TableDef{"GInfJust",
                                 {{"EMPRESA", ColumnType::Text, 8, false},
                                  {"CODERRO", ColumnType::Text, 3, false},
                                  {"VALOR", ColumnType::Float, 0, false},
                                  {"QTD", ColumnType::Integer, 0, false}},
                                 {}});
    }
};

} // namespace

TEST_F(JsonDumpTest, EmptyTableIsOneLineWithAnEmptyObject)
{
    db->createTable(schema::tableFor("GInfReg"));
    GravaTabelaJson(*db, "GInfReg");
    EXPECT_EQ(readAll(home.file("GInfReg.json")), QByteArray("{ \"GInfReg\":[{}] }"));
}

TEST_F(JsonDumpTest, RecordsAreQuotedEscapedAndSingleByte)
{
    db->execute("insert into GInfJust values ('12345678', '1', 0.5, -3)");
    db->execute("insert into GInfJust values (:e, '2', NULL, NULL)", {{"e", "a\\\"b"}});
    db->execute("insert into GInfJust values (:e, '3', 1234.5, 7)", {{"e", "ç\r\nÉ"}});
    GravaTabelaJson(*db, "GInfJust");
    const QByteArray expected =
        "{ \"GInfJust\":["
        "{\"EMPRESA\":\"12345678\",\"CODERRO\":\"1\",\"VALOR\":\"0,5\",\"QTD\":\"-3\"}, "
        "{\"EMPRESA\":\"a\\\\\\\"b\",\"CODERRO\":\"2\",\"VALOR\":\"\",\"QTD\":\"\"}, "
        "{\"EMPRESA\":\"\xE7\r\n\xC9\",\"CODERRO\":\"3\",\"VALOR\":\"1234,5\",\"QTD\":\"7\"}"
        "] }";
    const QByteArray first = readAll(home.file("GInfJust.json"));
    EXPECT_EQ(first, expected);
    EXPECT_EQ(TabelaJson(*db, "GInfJust"), expected);
    // A second run overwrites with the same bytes.
    GravaTabelaJson(*db, "GInfJust");
    EXPECT_EQ(readAll(home.file("GInfJust.json")), first);
}

TEST_F(JsonDumpTest, EveryStoredFormOfAValueGivesTheTextOfItsColumnType)
{
    // Values as the tables may hold them (typed, or text where a number was
    // expected), each with the bytes the dump must write for it.
    const struct {
        // The column type decides the text, not the stored form: 'abc' in VALOR gives 0, while
        // 12.5 in EMPRESA keeps its point. In QTD 2.5 rounds to 3, and ' 12x' gives 0 rather than
        // its leading 12.
        const char *column;
        const char *value; // SQL expression
        // Bytes as they stand in the file, escapes included. A character without a single-byte
        // form becomes one ? per UTF-16 unit, so the emoji gives two.
        QByteArray text;
    } cases[] = {
        {"VALOR", "1e15", "1E15"},
        {"VALOR", "123456789012345.0", "123456789012345"},
        {"VALOR", "-0.0", "0"},
        {"VALOR", "-42", "-42"},
        {"VALOR", "2.5e-7", "2,5E-7"},
        {"VALOR", "9007199254740993", "9,00719925474099E15"},
        {"VALOR", "1e308 * 10", "INF"},
        {"VALOR", "'12,5'", "12,5"},
        {"VALOR", "'abc'", "0"},
        {"QTD", "2.5", "3"},
        {"QTD", "'12'", "12"},
        {"QTD", "' 12x'", "0"},
        {"QTD", "-9223372036854775807 - 1", "-9223372036854775808"},
        {"EMPRESA", "'Ação ÿ'", "A\xE7\xE3o \xFF"},
        {"EMPRESA", "'€ Ÿ'", "\x80 \x9F"},
        {"EMPRESA", "char(129) || char(128)", "\x81?"},
        {"EMPRESA", "'日本 😀'", "?? ??"},
        {"EMPRESA", "CAST(x'C328' AS TEXT)", "?("},
        {"EMPRESA", "x'4142'", "AB"},
        {"EMPRESA", "'a\\b\"c'", "a\\\\b\\\"c"},
        {"EMPRESA", "12.5", "12.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        db->execute("delete from GInfJust");
        db->execute(QStringLiteral("insert into GInfJust (%1) values (%2)")
                        .arg(QLatin1String(c.column), QString::fromUtf8(c.value)));
        GravaTabelaJson(*db, "GInfJust");
        QByteArray expected = "{ \"GInfJust\":[{\"EMPRESA\":\"\",\"CODERRO\":\"\",\"VALOR\":\"\","
                              "\"QTD\":\"\"}] }";
        const QByteArray field = "\"" + QByteArray(c.column) + "\":\"";
        // Inserts just after the opening quote of the tested column; the other three columns are
        // NULL and stay empty.
        expected.insert(expected.indexOf(field) + field.size(), c.text);
        EXPECT_EQ(readAll(home.file("GInfJust.json")), expected);
    }
}

TEST_F(JsonDumpTest, MissingTableRaises)
{
    EXPECT_THROW(GravaTabelaJson(*db, "GInfCad"), DbError);
}

TEST(Formats, GeneralFormatOfFloats)
{
    // Fifteen significant digits are kept, which turns 0.1 + 0.2 into 0,3. Fifteen whole digits
    // still print plainly, 1e15 needs sixteen and switches to an exponent, and at the small end
    // 0.00001 is plain but 0.000001 is not.
    const struct {
        double value;
        const char *text;
    } cases[] = {{0, "0"},          {0.5, "0,5"},       {1234.5, "1234,5"},
                 {-2, "-2"},        {100, "100"},       {1e15, "1E15"},
                 {123456789012345.0, "123456789012345"}, {0.1 + 0.2, "0,3"},
                 {0.00001, "0,00001"}, {0.000001, "1E-6"}, {1.5e20, "1,5E20"}};
    for (const auto &c : cases)
        EXPECT_EQ(formatFloatGeneral(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(Formats, MasksAndParsing)
{
    // Masks are written with a comma for thousands and a point for decimals, and the output swaps
    // them. Unused # places vanish with their separator, so 999 under ##,##0 stays 999.
    EXPECT_EQ(formatFloatMask("###,###,###,##0", 1234567), "1.234.567");
    EXPECT_EQ(formatFloatMask("##,##0", 999), "999");
    EXPECT_EQ(formatFloatMask("####0", 12345.4), "12345");
    EXPECT_EQ(formatFloatMask("###,##0.00", -1234.5), "-1.234,50");
    double v = 0;
    EXPECT_TRUE(parseFloatText("1234,50", &v));
    EXPECT_DOUBLE_EQ(v, 1234.5);
    EXPECT_FALSE(parseFloatText("abc", &v));
    EXPECT_FALSE(parseFloatText("", &v));
}
