// The shipped reference data, loaded into a fresh data folder the way
// `qov init` does, checked for what a broken conversion would damage.
#include "test_support.h"

#include "base/settings.h"
#include "data/data_folder.h"
#include "data/reference_data.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <memory>

using namespace qov;

namespace
{

using Rows = QVector<QStringList>;

// State code -> CEP prefix ranges (3 digits, inclusive) of the state table.
const QHash<QString, QVector<std::pair<QString, QString>>> &stateCepRanges()
{
    // Built on the first call and shared afterwards. States 13, 52 and 53 have two ranges because
    // another state's prefixes lie between them: 693 belongs to 14 and splits 13 into 690-692 and
    // 694-698.
    static const QHash<QString, QVector<std::pair<QString, QString>>> ranges = {
        {"11", {{"768", "769"}}},
        {"12", {{"699", "699"}}},
        {"13", {{"690", "692"}, {"694", "698"}}},
        {"14", {{"693", "693"}}},
        {"15", {{"660", "688"}}},
        {"16", {{"689", "689"}}},
        {"17", {{"770", "779"}}},
        {"21", {{"650", "659"}}},
        {"22", {{"640", "649"}}},
        {"23", {{"600", "639"}}},
        {"24", {{"590", "599"}}},
        {"25", {{"580", "589"}}},
        {"26", {{"500", "569"}}},
        {"27", {{"570", "579"}}},
        {"28", {{"490", "499"}}},
        {"29", {{"400", "489"}}},
        {"31", {{"300", "399"}}},
        {"32", {{"290", "299"}}},
        {"33", {{"200", "289"}}},
        {"35", {{"010", "199"}}},
        {"41", {{"800", "879"}}},
        {"42", {{"880", "899"}}},
        {"43", {{"900", "999"}}},
        {"50", {{"790", "799"}}},
        {"51", {{"780", "788"}}},
        {"52", {{"728", "729"}, {"737", "767"}}},
        {"53", {{"700", "727"}, {"730", "736"}}},
    };
    return ranges;
}

// Widens the three-digit prefixes to full eight-digit codes and compares them as text, which
// agrees with numeric order because the lengths are equal. For state 35 the limits become 01000000
// and 19999999. Both ends must fall in the same range of the state, so one that starts in 692 and
// ends in 694 is refused for 13. An unknown state has no ranges and gives false.
bool rangeInsideState(const QString &state, const QString &from, const QString &to)
{
    for (const auto &r : stateCepRanges().value(state))
        if (from >= r.first + "00000" && to <= r.second + "99999")
            return true;
    return false;
}

// Weighs the four digits by 5, 4, 3 and 2 and uses the remainder of the sum by 11 as index into
// the table. For 7711 the sum is 35 + 28 + 3 + 2 = 68, the remainder is 2 and the digit is 0; for
// 6201 it is 40, remainder 7, digit 5. The argument must have at least four characters, which the
// callers ensure by matching or cutting the code first.
QString checkDigit(const QString &cnae)
{
    static const char digits[] = {'1', '1', '0', '9', '8', '7', '6', '5', '4', '3', '2'};
    const int sum = 5 * cnae[0].digitValue() + 4 * cnae[1].digitValue() + 3 * cnae[2].digitValue() +
                    2 * cnae[3].digitValue();
    return QString(QChar(digits[sum % 11]));
}

// Description normaliser and rule matcher of the text validator, enough to
// check that the shipped rules catch what they are meant to catch.
QString normalise(QString text)
{
    // The two strings run in parallel: the letter at position k of the first is replaced by the
    // one at position k of the second, so they must keep the same length.
    static const QString from = QStringLiteral("ÀÁÂÃÄÅÇÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜàáâãäåçèéêëìíîïòóôõöùúûü");
    static const QString to = QStringLiteral("AAAAAACEEEEIIIIOOOOOUUUUaaaaaaceeeeiiiiooooouuuu");
    // Written without accents because the text has already lost its own by the time they are
    // compared: "não" is found as "nao". The word "de" is not in the list and stays in the result.
    static const QStringList stopWords = {
        "a",    "e",  "o",  "c",   "c/",  "p",         "p/",        "ao",  "os",     "ou",
        "aos",  "as", "na", "no",  "da",  "exclusive", "inclusive", "do",  "das",    "dos",
        "como", "em", "se", "sem", "por", "para",      "etc",       "que", "quando", "nao"};
    for (int i = 0; i < text.size(); ++i) {
        const int k = from.indexOf(text[i]);
        if (k >= 0)
            text[i] = to[k];
    }
    // The added spaces let the first and last words match as whole words between blanks, like
    // those in the middle.
    text = ' ' + text.toLower() + ' ';
    bool changed = true;
    // One pass is not enough for neighbours, as two words share the space between them. In " a a "
    // the first replacement uses up that space and leaves " a ", which the next pass removes. The
    // loop ends because each replacement shortens the text.
    while (changed) {
        changed = false;
        for (const QString &w : stopWords) {
            const QString needle = ' ' + w + ' ';
            if (text.contains(needle)) {
                text.replace(needle, QStringLiteral(" "));
                changed = true;
            }
        }
    }
    // Drops the two added spaces. If the text held nothing but stop words a single space is left,
    // and the result is empty.
    text = text.mid(1, text.size() - 2);
    // Runs after the stop words so that "c/" and "p/" are still whole when they are looked for. A
    // stop word set free by this step, such as the one in "(a)", stays in the text.
    text.replace(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")), QStringLiteral(" "));
    return text.simplified();
}

// Tells whether a rule matches the description in full, not just a part of it. With a pattern
// "transporte" the text "Transporte" is covered, while "Transporte rodoviário de cargas" leaves
// words over and is not. The description is normalised here; the pattern is used as the file has
// it, with case ignored.
bool ruleCoversText(const QString &ruleLine, const QString &description)
{
    QString pattern = ruleLine.section(';', 0, 0).trimmed();
    // The asterisk has to be replaced first. The text put in for the apostrophe contains an
    // asterisk itself, and in the reverse order that one would be replaced again and change the
    // meaning.
    pattern.replace('*', QStringLiteral("[\\w]*")).replace('\'', QStringLiteral("[\\w]*"));
    QStringList words = pattern.simplified().split(' ', Qt::SkipEmptyParts);
    // Word limits on both sides keep a pattern word from matching inside a longer one, so "manut"
    // alone does not match "manutencao" but "manut*" does.
    for (QString &w : words)
        w = QStringLiteral("\\b") + w + QStringLiteral("\\b");
    // Joined by one space, which is what normalise leaves between words. A rule with an empty
    // pattern matches nothing but an empty description, since the match removes no text.
    const QRegularExpression re(words.join(' '), QRegularExpression::CaseInsensitiveOption);
    const QString text = normalise(description);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    QString rest = text;
    // Takes out the first match alone; whatever else the description says remains and makes the
    // answer false.
    rest.remove(m.capturedStart(), m.capturedLength());
    return rest.trimmed().isEmpty();
}

} // namespace

// Loads the reference data once for the whole suite and gives the tests short ways to query it.
// The database and the folder are shared, so a test that changed a table would affect the ones
// after it; the tests here read, apart from one repeated fill that must find nothing to do.
class ReferenceDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<test::TempHome>();
        db = std::make_unique<Database>();
        // Folder and password must be set before prepareDataFolder, which works on this database
        // and reports the tables it filled.
        db->setDirectory(home->path());
        db->setPassword(settings::tablePassword());
        filled = prepareDataFolder(*db, settings::referenceFolder());
    }
    static void TearDownTestSuite()
    {
        // The database goes before the folder that holds its files.
        db.reset();
        home.reset();
    }

    // Returns the whole result with each value as text, in the order of the selected columns. The
    // tests address the columns by position, so a changed SELECT list means changed indexes too.
    static Rows rows(const QString &sql, const Params &params = {})
    {
        Statement st(*db, sql);
        st.bind(params);
        Rows out;
        while (st.step()) {
            QStringList row;
            for (int i = 0; i < st.columnCount(); ++i)
                row << st.column(i).toString();
            out << row;
        }
        return out;
    }
    static qint64 count(const QString &sql, const Params &params = {})
    {
        return db->scalar(sql, params).toLongLong();
    }
    // A file that cannot be opened fails the test but does not stop it, because ASSERT_TRUE cannot
    // be used in a function that returns a value; the caller then gets no bytes.
    static QByteArray dataFile(const QString &name)
    {
        QFile f(QDir(db->directory()).filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }
    // Lines of a shipped Windows-1252 file; every line must end in CR LF.
    static QStringList dataLines(const QString &name)
    {
        const QByteArray bytes = dataFile(name);
        EXPECT_TRUE(bytes.endsWith("\r\n")) << name.toStdString();
        QStringList out;
        // The split leaves the CR at the end of each piece and an empty piece after the final line
        // end, which is skipped. A blank line of the file arrives as a lone CR, so it is not
        // skipped and is returned as an empty string.
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.isEmpty())
                continue;
            EXPECT_TRUE(line.endsWith('\r')) << name.toStdString() << ": " << line.toStdString();
            // The cast matters where char is signed: there a byte from 0x80 up is negative, and
            // the range test would miss it.
            for (char c : line) // bytes where Windows-1252 and Latin-1 differ are not used
                EXPECT_FALSE(uchar(c) >= 0x80 && uchar(c) <= 0x9F) << name.toStdString();
            // Latin-1 decoding gives the right letters because the loop above rejects the bytes
            // where the two code pages differ.
            out << QString::fromLatin1(line.chopped(line.endsWith('\r') ? 1 : 0));
        }
        return out;
    }

    static std::unique_ptr<test::TempHome> home;
    static std::unique_ptr<Database> db;
    // Names of the tables that the first fill loaded; the first test checks its list against them.
    static QStringList filled;
};

std::unique_ptr<test::TempHome> ReferenceDataTest::home;
std::unique_ptr<Database> ReferenceDataTest::db;
QStringList ReferenceDataTest::filled;

TEST_F(ReferenceDataTest, FreshFolderGetsEveryTableAndDataFile)
{
    for (const char *t : {"Cnae", "municipios", "distritos", "lograd", "lograd_DF", "v_bairro",
                          "v_cep", "T_DEF_INF"}) {
        EXPECT_TRUE(filled.contains(t)) << t;
        EXPECT_GT(count(QStringLiteral("SELECT count(1) FROM \"%1\"").arg(t)), 0) << t;
    }
    // These three must be created by the fill but hold no rows.
    for (const char *t : {"T_CADUL", "INFCADUL", "cnaesel"}) {
        EXPECT_TRUE(db->tableExists(t)) << t;
        EXPECT_EQ(count(QStringLiteral("SELECT count(1) FROM \"%1\"").arg(t)), 0) << t;
    }
    for (const QString &name : referenceDataFiles())
        EXPECT_TRUE(QFile::exists(QDir(db->directory()).filePath(name))) << name.toStdString();
    // A folder already filled keeps its tables as they are.
    EXPECT_TRUE(prepareDataFolder(*db, settings::referenceFolder()).isEmpty());
}

TEST_F(ReferenceDataTest, MunicipalitiesAreCompleteWithTheirAccents)
{
    EXPECT_EQ(count("SELECT count(1) FROM municipios"), 5570);
    // State and municipality codes have fixed lengths, 2 and 5 digits, so joining them cannot make
    // two different pairs look alike. The same number as the plain count means that no pair is
    // repeated.
    EXPECT_EQ(count("SELECT count(DISTINCT UF || CODMUNIC) FROM municipios"), 5570);
    // Municipalities per state: a lost or merged line shows here.
    const QVector<std::pair<QString, int>> perState = {
        {"11", 52},  {"12", 22},  {"13", 62},  {"14", 15},  {"15", 144}, {"16", 16},  {"17", 139},
        {"21", 217}, {"22", 224}, {"23", 184}, {"24", 167}, {"25", 223}, {"26", 185}, {"27", 102},
        {"28", 75},  {"29", 417}, {"31", 853}, {"32", 78},  {"33", 92},  {"35", 645}, {"41", 399},
        {"42", 295}, {"43", 497}, {"50", 79},  {"51", 141}, {"52", 246}, {"53", 1}};
    // The 27 counts add up to the 5570 checked above, so with both checks passed no row can have a
    // state code outside this list.
    for (const auto &[uf, n] : perState)
        EXPECT_EQ(count("SELECT count(1) FROM municipios WHERE UF = :uf", {{"uf", uf}}), n)
            << uf.toStdString();
    // A sample with tilde, acute, circumflex and cedilla, with an apostrophe and with codes that
    // start with zero, which would be lost if the codes were handled as numbers.
    const QVector<std::tuple<QString, QString, QString>> names = {
        {"35", "50308", "São Paulo"},         {"35", "23107", "Itaquaquecetuba"},
        {"53", "00108", "Brasília"},          {"52", "08707", "Goiânia"},
        {"33", "04557", "Rio de Janeiro"},    {"15", "01402", "Belém"},
        {"35", "02606", "Aparecida d'Oeste"}, {"42", "12809", "Balneário Piçarras"},
        {"51", "07008", "Poxoréu"},           {"23", "06306", "Itapajé"}};
    for (const auto &[uf, code, name] : names)
        EXPECT_EQ(db->scalar("SELECT DSCMUNIC FROM municipios WHERE UF = :uf AND CODMUNIC = :c",
                             {{"uf", uf}, {"c", code}})
                      .toString(),
                  name);
    // The import's look-up compares upper-case names.
    EXPECT_EQ(db->scalar("SELECT CODMUNIC FROM MUNICIPIOS WHERE UF = :UF AND UPPER(DSCMUNIC) = :D",
                         {{"UF", "35"}, {"D", QStringLiteral("SÃO PAULO")}})
                  .toString(),
              "50308");
    // Stops at the first bad row. The character 0xC3 is the sign of UTF-8 read as Latin-1: the "é"
    // of "Belém" would turn into two characters, the first of them "Ã". The names are in mixed
    // case, so a rightly decoded one has no capital "Ã" inside; one that began with it would be
    // refused as well.
    for (const QStringList &r : rows("SELECT UF, CODMUNIC, DSCMUNIC FROM municipios")) {
        ASSERT_TRUE(QRegularExpression("^\\d{2}$").match(r[0]).hasMatch())
            << r.join(',').toStdString();
        ASSERT_TRUE(QRegularExpression("^\\d{5}$").match(r[1]).hasMatch())
            << r.join(',').toStdString();
        // Text decoded twice or with the wrong code page leaves these behind.
        ASSERT_FALSE(r[2].contains(QChar(0xFFFD)) || r[2].contains(QChar(0xC3)) ||
                     r[2] != r[2].trimmed() || r[2].isEmpty())
            << r.join(',').toStdString();
    }
}

TEST_F(ReferenceDataTest, CnaeCheckDigitsAndRequiredClasses)
{
    const Rows cnae = rows("SELECT CNAE, DVCNAE, DSCCNAE FROM Cnae ORDER BY CNAE");
    EXPECT_EQ(cnae.size(), 673);
    // Class to check digit, filled while the rows are checked and then used for both lists of
    // codes below. It also serves to find a class that appears twice.
    QHash<QString, QString> digitOf;
    for (const QStringList &r : cnae) {
        ASSERT_TRUE(QRegularExpression("^\\d{4}$").match(r[0]).hasMatch()) << r[0].toStdString();
        // The format was asserted just before, so checkDigit gets the four digits it needs.
        EXPECT_EQ(r[1], checkDigit(r[0])) << r[0].toStdString();
        EXPECT_FALSE(r[2].trimmed().isEmpty());
        EXPECT_LE(r[2].size(), 100) << r[0].toStdString();
        EXPECT_FALSE(digitOf.contains(r[0])) << "repeated " << r[0].toStdString();
        digitOf.insert(r[0], r[1]);
    }
    // The classes accepted by the survey's activity rule, with their digits.
    const QString accepted = QStringLiteral(
        "01610 01628 01636 02306 37011 37029 38114 38122 38211 38220 38319 38327 38394 39005 "
        "45200 45439 49116 49124 49213 49221 49230 49248 49299 49302 49507 50114 50122 50211 "
        "50220 50301 50912 50998 51111 51129 51200 52117 52125 52214 52222 52231 52290 52311 "
        "52320 52397 52401 52508 53105 53202 55108 55906 56112 56121 56201 58115 58123 58131 "
        "58191 58212 58221 58239 58298 59111 59120 59138 59146 59201 60101 60217 60225 61108 "
        "61205 61302 61418 61426 61434 61906 62015 62023 62031 62040 62091 63119 63194 63917 "
        "63992 66118 66126 66134 66193 66215 66223 66291 66304 68102 68218 68226 69117 69206 "
        "70204 71111 71120 71197 71201 73114 73122 73190 73203 74102 74200 74901 77110 77195 "
        "77217 77225 77233 77292 77314 77322 77331 77390 77403 78108 78205 78302 79112 79121 "
        "79902 80111 80129 80200 80307 81117 81214 81222 81290 81303 82113 82199 82202 82300 "
        "82911 82920 82997 85503 85911 85929 85937 85996 90019 90027 90035 92003 93115 93131 "
        "93191 93212 93298 95118 95126 95215 95291 96017 96025 96033 96092 49400");
    const QStringList codes = accepted.split(' ');
    // Guards the literal above, which is joined from pieces: without the space at the end of a
    // piece two codes would merge into one and the count would fall below 166.
    ASSERT_EQ(codes.size(), 166);
    for (const QString &k : codes) {
        // Splits a code such as 77110 into class 7711 and digit 0. The first check tests the digit
        // rule itself, the second the shipped table, so a failure shows which of the two is wrong.
        EXPECT_EQ(checkDigit(k.left(4)), k.mid(4)) << "rule of the digit " << k.toStdString();
        EXPECT_EQ(digitOf.value(k.left(4)), k.mid(4)) << k.toStdString();
    }
    // Classes the questionnaire, the complementary questions and the rules name.
    const QString named = QStringLiteral(
        "0161 0210 0220 0230 1811 1812 1813 1821 1822 1830 3831 3832 3839 4399 4520 4543 4618 "
        "4911 4912 4921 4922 4923 4924 4929 4930 4950 5011 5012 5021 5022 5030 5091 5099 5111 "
        "5112 5120 5212 5221 5222 5229 5232 5250 5310 5320 5510 5590 5611 5612 5620 5811 5812 "
        "5813 5819 5821 5822 5823 5829 5914 6010 6021 6022 6110 6120 6130 6141 6142 6143 6190 "
        "6201 6202 6203 6204 6209 6311 6319 6399 6611 6612 6613 6629 6810 6821 6822 7120 7311 "
        "7312 7319 7320 7420 7711 7719 7722 7723 7731 7732 7739 7810 7820 7830 7911 8011 8012 "
        "8111 8121 8129 8130 8219 8230 8292 8299 8592 8593 8599 9002 9200 9321 9329 9511 9512 "
        "9521 9529 9601 9602 9603");
    // These codes have no check digit, and it is enough that the class exists.
    for (const QString &c : named.split(' '))
        EXPECT_TRUE(digitOf.contains(c)) << c.toStdString();
    EXPECT_EQ(db->scalar("SELECT DSCCNAE FROM Cnae WHERE CNAE = :c", {{"c", "7711"}}).toString(),
              QStringLiteral("Locação de automóveis sem condutor"));
}

TEST_F(ReferenceDataTest, ImportLayoutFollowsTheFieldOrder)
{
    // The expected names stand in the order of their positions: 70 registration fields first, then
    // 228 more, which makes the 298 asserted below. The index in this list plus one is the POSICAO
    // in the table, so an entry in the wrong place shifts the rest.
    QStringList expected = {
        "EMPRESA",     "SEDE",      "DVCNPJ",       "RAZAO",       "NFANTEMP",     "SGLUFEMP",
        "NMUNEMP",     "NDISTREMP", "DESC_LOG_EMP", "NOMLOGEMP",   "NUMLOGEMP",    "COMPLEMP",
        "BAIRROEMP",   "CEPEMP",    "DDDEMP",       "TELEMP",      "RAMALEMP",     "EMAILEMP",
        "UCALT",       "DVUCALT",   "SGLUFUC",      "NMUNUC",      "NDISTRUC",     "DESC_LOG_UC",
        "NOMLOGUC",    "NUMLOGUC",  "COMPLUC",      "BAIRROUC",    "CEPUC",        "DDDUC",
        "TELUC",       "RAMALUC",   "NRESPUC",      "CARGORESPUC", "DDDRESPUC",    "TELRESPUC",
        "RAMALRESPUC", "EMAILUC",   "SITCAD",       "MUDESTR",     "DATMES",       "DATANO",
        "RAIZLIG",     "SUFLIG",    "DVLIG",        "SERVICO1",    "PERC1",        "SERVICO2",
        "PERC2",       "SERVICO3",  "PERC3",        "CNAE",        "DVCNAE",       "SIMPLES",
        "SITE",        "MUDLOGEMP", "MUDLOGUC",     "RAZAO_ANT",   "DATIVEMP_ANT", "MUDRAZAOEMP",
        "DRAZAO_ANT",  "RAIZLIG1",  "SUFLIG1",      "DVLIG1",      "RAIZLIG2",     "SUFLIG2",
        "DVLIG2",      "MUDATIV",   "MUDANO",       "DESCATIV"};
    // Appends a run of numbered fields, both ends included and padded to four digits: vars(1, 4)
    // gives V0001 to V0004.
    auto vars = [&](int from, int to) {
        for (int n = from; n <= to; ++n)
            expected << QStringLiteral("V%1").arg(n, 4, 10, QLatin1Char('0'));
    };
    // The gaps between the runs are part of the expectation: V0005, V0010 and V0015 have no place
    // in the layout.
    vars(1, 4);
    vars(6, 9);
    vars(11, 14);
    vars(16, 19);
    expected << "V0021"
             << "V0021A";
    vars(22, 27);
    vars(29, 34);
    // Written out because it has three digits and a letter, which vars cannot produce. It takes
    // the place between V0034 and V0036; there is no V0035.
    expected << "V035A";
    vars(36, 47);
    expected << "V0047A"
             << "V0049"
             << "V0049A";
    vars(50, 54);
    expected << "V0054A"
             << "V0056"
             << "V0056A";
    vars(57, 74);
    expected << "V0074A"
             << "V0074B"
             << "V0075"
             << "V0075B"
             << "V0076"
             << "V0076A1"
             << "V0076B1"
             << "V0076A2"
             << "V0076B2"
             << "V0076A3"
             << "V0076B3"
             << "V0078"
             << "V0079"
             << "V0080"
             << "V0080A"
             << "V0081";
    vars(83, 86);
    expected << "V0088"
             << "V0089"
             << "V0090"
             << "V0090A"
             << "V0091"
             << "V0092"
             << "V0094"
             << "V0095"
             << "V0096"
             << "V0096A"
             << "V0097"
             << "V0098"
             << "V0212"
             << "V0213";
    // The order is that of the layout and not of the numbers: 227 to 240 come before 100 to 210.
    // Sorting the runs would move the fields to wrong positions. The last four runs have 27 fields
    // each.
    for (const auto &[from, to] : {std::pair{227, 230},
                                   {232, 237},
                                   {239, 240},
                                   {100, 126},
                                   {128, 154},
                                   {156, 182},
                                   {184, 210}})
        vars(from, to);
    // The two closing fields, at positions 297 and 298; V0083A stands far from V0083.
    expected << "OUTFORMASLIG"
             << "V0083A";
    ASSERT_EQ(expected.size(), 298);

    const Rows layout = rows("SELECT POSICAO, TIPO, TAMANHO, CAMPO, IND_SONUMEROS, IND_VALIDACAO "
                             "FROM T_DEF_INF ORDER BY POSICAO");
    // Both sizes are asserted because the loop below uses one index for the two lists.
    ASSERT_EQ(layout.size(), 298);
    const QSet<QString> kinds = {"",         "SUFIXO",     "DVCNPJ",     "SIGLAUF",   "MUNICIPIO",
                                 "DISTRITO", "LOGRADOURO", "CEP",        "DDD",       "DDDGERAL",
                                 "SITCAD",   "MUDESTR",    "OUTFORMLIG", "DATMES",    "DATANO",
                                 "CNAE",     "DVCNAE",     "SIMPLES",    "FAIXA_1-3", "FAIXA_1-2"};
    // The definitions of the three tables an imported field may belong to.
    const TableDef cad = schema::tableFor("InfCad"), emp = schema::tableFor("InfEmp"),
                   reg = schema::tableFor("InfReg");
    for (int i = 0; i < 298; ++i) {
        const QStringList &r = layout[i];
        SCOPED_TRACE(r.join(',').toStdString());
        // Positions start at 1 and have no gaps.
        EXPECT_EQ(r[0].toInt(), i + 1);
        EXPECT_EQ(r[3], expected[i]);
        // The tables are tried in the order InfCad, InfEmp, InfReg. A name present in more than
        // one, such as EMPRESA, is therefore checked against InfCad. A field found in none of them
        // leaves null, and the assertion after this stops the test before it is used.
        const ColumnDef *c = cad.column(r[3])   ? cad.column(r[3])
                             : emp.column(r[3]) ? emp.column(r[3])
                                                : reg.column(r[3]);
        ASSERT_NE(c, nullptr);
        // A text column must be declared "S" with the very size of the column, so that layout and
        // table accept the same length. Other types are "F" and must not carry the digits-only
        // flag.
        if (c->type == ColumnType::Text) {
            EXPECT_EQ(r[1], "S");
            EXPECT_EQ(r[2].toInt(), c->size);
        } else {
            EXPECT_EQ(r[1], "F");
            EXPECT_EQ(r[4], "0");
        }
        EXPECT_TRUE(kinds.contains(r[5]));
    }
    const QVector<std::tuple<QString, QString, QString>> checks = {
        {"SEDE", "1", "SUFIXO"},
        {"UCALT", "1", "SUFIXO"},
        {"DVCNPJ", "1", "DVCNPJ"},
        {"SGLUFEMP", "0", "SIGLAUF"},
        {"NMUNUC", "0", "MUNICIPIO"},
        {"NDISTREMP", "0", "DISTRITO"},
        {"CEPEMP", "1", "CEP"},
        {"DDDUC", "1", "DDD"},
        {"DDDRESPUC", "1", "DDDGERAL"},
        {"CNAE", "1", "CNAE"},
        {"DVCNAE", "1", "DVCNAE"},
        {"MUDLOGUC", "1", "FAIXA_1-3"},
        {"MUDRAZAOEMP", "1", "FAIXA_1-2"},
        {"OUTFORMASLIG", "1", "OUTFORMLIG"},
        {"TELEMP", "1", ""},
        {"RAZAO", "0", ""},
        {"NUMLOGEMP", "0", ""}};
    for (const auto &[field, digitsOnly, kind] : checks) {
        // The position comes from the expected names, whose match with the layout rows was checked
        // above: RAZAO is at index 3. A field added to the checks must be one of the 298, or
        // indexOf gives -1.
        const int pos = expected.indexOf(field);
        EXPECT_EQ(layout[pos][4], digitsOnly) << field.toStdString();
        EXPECT_EQ(layout[pos][5], kind) << field.toStdString();
    }
}

TEST_F(ReferenceDataTest, CepRangesLieInsideTheirStateAndFindTheirMunicipality)
{
    const Rows ranges = rows("SELECT cepini, cepfin, munic FROM v_cep ORDER BY cepini");
    // Empty at the start, so the first range passes the comparison below.
    QString previousEnd;
    QSet<QString> covered;
    for (const QStringList &r : ranges) {
        SCOPED_TRACE(r.join(',').toStdString());
        ASSERT_TRUE(QRegularExpression("^\\d{8}$").match(r[0]).hasMatch());
        ASSERT_TRUE(QRegularExpression("^\\d{8}$").match(r[1]).hasMatch());
        ASSERT_TRUE(QRegularExpression("^\\d{7}$").match(r[2]).hasMatch());
        // Comparing as text is right here because both codes were just asserted to have eight
        // digits.
        EXPECT_LE(r[0], r[1]);
        // Works because the rows are sorted by their start: if each one begins after the end of
        // the one before, no two of them can overlap, even when they are not neighbours.
        EXPECT_GT(r[0], previousEnd); // no overlaps
        previousEnd = r[1];
        EXPECT_TRUE(rangeInsideState(r[2].left(2), r[0], r[1]));
        // The seven digits are the state's 2 followed by the municipality's 5: 3550308 is looked
        // up as 35 and 50308, and must be found exactly once.
        EXPECT_EQ(count("SELECT count(1) FROM municipios WHERE UF = :u AND CODMUNIC = :m",
                        {{"u", r[2].left(2)}, {"m", r[2].mid(2)}}),
                  1);
        // Collects the municipalities that have at least one range, for the check of the capitals.
        covered << r[2];
    }
    const QVector<std::pair<QString, QString>> capitals = {
        {"11", "Porto Velho"},    {"12", "Rio Branco"},     {"13", "Manaus"},
        {"14", "Boa Vista"},      {"15", "Belém"},          {"16", "Macapá"},
        {"17", "Palmas"},         {"21", "São Luís"},       {"22", "Teresina"},
        {"23", "Fortaleza"},      {"24", "Natal"},          {"25", "João Pessoa"},
        {"26", "Recife"},         {"27", "Maceió"},         {"28", "Aracaju"},
        {"29", "Salvador"},       {"31", "Belo Horizonte"}, {"32", "Vitória"},
        {"33", "Rio de Janeiro"}, {"35", "São Paulo"},      {"41", "Curitiba"},
        {"42", "Florianópolis"},  {"43", "Porto Alegre"},   {"50", "Campo Grande"},
        {"51", "Cuiabá"},         {"52", "Goiânia"},        {"53", "Brasília"}};
    // The code is looked up by name, so this also tests the accents. A name that is not found
    // leaves just the state code, which is not in the set of seven-digit codes, and the check
    // fails.
    for (const auto &[uf, name] : capitals) {
        const QString code =
            db->scalar("SELECT CODMUNIC FROM municipios WHERE UF = :u AND DSCMUNIC = :n",
                       {{"u", uf}, {"n", name}})
                .toString();
        EXPECT_TRUE(covered.contains(uf + code)) << name.toStdString();
    }
    // The critique's CEP look-up statement.
    const QVector<std::pair<QString, QString>> ceps = {
        {"01310100", "3550308"}, {"08490000", "3550308"}, {"70040010", "5300108"},
        {"73010000", "5300108"}, {"20040020", "3304557"}, {"90010000", "4314902"},
        {"06010000", "3534401"}, {"72800000", ""},        {"00999999", ""}};
    // The two last cases must find nothing: 72800000 has a prefix of state 52 but no range in the
    // table, and 00999999 lies below the lowest prefix, 010. The first row is enough in the
    // others, as the ranges were shown not to overlap.
    for (const auto &[cep, munic] : ceps) {
        const Rows found = rows("select * from v_cep where cepini <= :cep and  cepfin >= :cep "
                                "order by cepini",
                                {{"cep", cep}});
        EXPECT_EQ(found.isEmpty() ? QString() : found.first()[2], munic) << cep.toStdString();
    }
}

TEST_F(ReferenceDataTest, NeighbourhoodsBelongToKnownDistricts)
{
    // Exact numbers of districts for two municipalities; for the third below at least one is
    // enough.
    EXPECT_EQ(count("SELECT count(1) FROM distritos WHERE UF = '35' AND CODMUNIC = '50308'"), 96);
    EXPECT_EQ(count("SELECT count(1) FROM distritos WHERE UF = '53' AND CODMUNIC = '00108'"), 33);
    EXPECT_GE(count("SELECT count(1) FROM distritos WHERE UF = '52' AND CODMUNIC = '08707'"), 1);
    for (const QStringList &r :
         rows("SELECT UF, CODMUNIC, CODDISTRITO, DSCDISTRITO FROM distritos")) {
        EXPECT_TRUE(QRegularExpression("^\\d{2}$").match(r[2]).hasMatch()) << r[2].toStdString();
        // Exactly one match means that the district's municipality exists and is not repeated.
        EXPECT_EQ(count("SELECT count(1) FROM municipios WHERE UF = :u AND CODMUNIC = :m",
                        {{"u", r[0]}, {"m", r[1]}}),
                  1);
        // Every district offers at least its own neighbourhood list.
        EXPECT_GT(
            count("SELECT count(1) FROM v_bairro WHERE coduf = :u AND codmunic = :m AND dist = :d",
                  {{"u", r[0]}, {"m", r[1]}, {"d", r[2]}}),
            0)
            << r[3].toStdString();
    }
    // The reverse of the loop above: there each district must have neighbourhoods, here no
    // neighbourhood may point to a district that is missing. Both are needed to show that the two
    // tables agree.
    EXPECT_EQ(count("SELECT count(1) FROM v_bairro b WHERE NOT EXISTS (SELECT 1 FROM distritos d "
                    "WHERE d.UF = b.CODUF AND d.CODMUNIC = b.CODMUNIC AND d.CODDISTRITO = b.DIST)"),
              0);
    // The twelve capitals whose neighbourhoods the registration chapter lists.
    const QStringList capitals = {"1501402", "2304400", "2507507", "2611606", "2927408", "3106200",
                                  "3304557", "3550308", "4106902", "4314902", "5208707", "5300108"};
    // The codes are cut into 2 digits of state and 5 of municipality. Ten is a lower limit, enough
    // to notice a list that was cut short.
    for (const QString &c : capitals)
        EXPECT_GE(count("SELECT count(1) FROM v_bairro WHERE coduf = :u AND codmunic = :m",
                        {{"u", c.left(2)}, {"m", c.mid(2)}}),
                  10)
            << c.toStdString();
    // With the twelve capitals found above, this shows that the table has no other municipality.
    // As each district has neighbourhoods, the district table is limited to these twelve too.
    EXPECT_EQ(count("SELECT count(DISTINCT CODUF || CODMUNIC) FROM v_bairro"), 12);
    // Names are unique within a municipality and codes fit the neighbourhood code.
    EXPECT_EQ(count("SELECT count(1) FROM (SELECT CODUF, CODMUNIC, upper(BAIRRO) FROM v_bairro "
                    "GROUP BY 1, 2, 3 HAVING count(1) > 1)"),
              0);
    // The lengths are fixed at 3 for the sector and 2 for the district.
    EXPECT_EQ(count("SELECT count(1) FROM v_bairro WHERE length(SETOR) <> 3 OR length(DIST) <> 2"),
              0);
    // The district look-up joins a neighbourhood with its district by name.
    EXPECT_EQ(
        db->scalar("SELECT b.DIST FROM v_bairro b JOIN distritos d ON d.UF = b.CODUF AND "
                   "d.CODMUNIC = b.CODMUNIC AND d.CODDISTRITO = b.DIST WHERE b.CODUF = '35' "
                   "AND b.CODMUNIC = '50308' AND upper(b.BAIRRO) = upper(:b) AND "
                   "upper(d.DSCDISTRITO) = upper(:d)",
                   {{"b", QStringLiteral("vila olímpia")}, {"d", QStringLiteral("ITAIM BIBI")}})
            .toString(),
        "34");
}

TEST_F(ReferenceDataTest, StreetTypes)
{
    // Exactly one row is expected, so a type that is missing and one listed twice both fail. Both
    // sides are put in upper case, and the spelling in the table may differ from this list in
    // case.
    for (const char *t :
         {"Rua", "Avenida", "Alameda", "Travessa", "Rodovia", "Estrada", "Praça", "Outro"})
        EXPECT_EQ(count("SELECT count(1) FROM LOGRAD WHERE upper(DESC_LOG) = upper(:t)",
                        {{"t", QString::fromUtf8(t)}}),
                  1)
            << t;
    // This table has its own column name, DESC_LOGRAD, where the one above has DESC_LOG.
    for (const char *t : {"Quadra", "Conjunto", "Setor", "Área Especial"})
        EXPECT_EQ(count("SELECT count(1) FROM LOGRAD_DF WHERE upper(DESC_LOGRAD) = upper(:t)",
                        {{"t", QString::fromUtf8(t)}}),
                  1)
            << t;
}

TEST_F(ReferenceDataTest, CnaeSearchListMatchesTheTable)
{
    const QStringList lines = dataLines("SrcCNAE.dat");
    QHash<QString, QString> digitOf;
    for (const QStringList &r : rows("SELECT CNAE, DVCNAE FROM Cnae"))
        digitOf.insert(r[0], r[1]);
    QSet<QString> listed;
    // Class, hyphen, check digit, one space and a text that does not start with a blank: "7711-0
    // Locação de automóveis sem condutor" gives 7711, 0 and the wording.
    const QRegularExpression form("^(\\d{4})-(\\d) (\\S.*)$");
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = form.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        // Also fails for a class unknown to the table: the look-up then gives an empty string,
        // which cannot equal the captured digit.
        EXPECT_EQ(digitOf.value(m.captured(1)), m.captured(2)) << line.toStdString();
        EXPECT_LE(m.captured(3).size(), 122) << line.toStdString();
        listed << m.captured(1);
    }
    // Each listed class was compared with the table above, so equal sizes mean that the two sets
    // are the same and no class is left out of the search.
    EXPECT_EQ(listed.size(), digitOf.size());
    EXPECT_GT(lines.size(), digitOf.size()); // further wordings beside the official ones
    EXPECT_TRUE(lines.contains(QStringLiteral("7711-0 Locação de automóveis sem condutor")));
    // Subclass titles of CNAE 2.3 under their class, and everyday wordings.
    for (const char *line : {"8599-6 Formação de condutores", "7490-1 Serviços de tradução, "
                             "interpretação e similares", "4930-2 Transporte rodoviário de mudanças",
                             "6201-5 Web design", "8599-6 Autoescola"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
}

TEST_F(ReferenceDataTest, GenericDescriptionsOpenTheSearch)
{
    QStringList rules;
    for (const QString &line : dataLines("SrcReg.dat")) {
        // Lines that begin with two slashes are remarks of the data file and take no part in the
        // matching.
        if (line.startsWith("//"))
            continue;
        // Two semicolons make three fields; ruleCoversText uses the first one as its pattern.
        EXPECT_EQ(line.count(';'), 2) << line.toStdString();
        rules << line;
    }
    // True when a single rule covers the whole description; parts covered by different rules are
    // not added together.
    auto caught = [&](const QString &description) {
        for (const QString &rule : rules)
            if (ruleCoversText(rule, description))
                return true;
        return false;
    };
    // Upper case, accents and several words are mixed in on purpose of the check: each description
    // has to be covered after normalising.
    for (const char *generic :
         {"Serviços", "SERVIÇOS", "Prestação de serviços", "Manutenção",
          "Outros serviços prestados às empresas", "Assessoria", "Consultoria",
          "Consultoria e assessoria", "Locação de equipamentos", "Transporte", "Informática",
          "Representação comercial", "Telecomunicação", "Serviços de informática",
          "Serviços gerais", "Manutenção em geral"})
        EXPECT_TRUE(caught(QString::fromUtf8(generic))) << generic;
    // These contain or resemble the general words but say more. A rule that covers just
    // "manutencao" leaves "de computadores" over, so a rule made too wide is noticed here.
    for (const char *specific :
         {"Transporte rodoviário de cargas", "Desenvolvimento de software sob encomenda",
          "Manutenção de computadores", "Limpeza de prédios e escritórios",
          "Consultoria em gestão empresarial", "Locação de automóveis sem motorista"})
        EXPECT_FALSE(caught(QString::fromUtf8(specific))) << specific;
}

TEST_F(ReferenceDataTest, SynonymsAndGenericJustificationsAreNormalised)
{
    // Gathers the members of the groups read so far, to find one that appears in two of them.
    QSet<QString> words;
    for (const QString &group : dataLines("SrcSIN.dat")) {
        // A member of several words joins them with "_".
        EXPECT_TRUE(QRegularExpression("^[a-z0-9]+(_[a-z0-9]+)*( [a-z0-9]+(_[a-z0-9]+)*)+$")
                        .match(group)
                        .hasMatch())
            << group.toStdString();
        QStringList single; // the members of one word are as a search normalises them
        for (const QString &m : group.split(' '))
            if (!m.contains('_'))
                single << m;
        // Text that normalise leaves unchanged has no capitals, accents or stop words. A member
        // that failed this could not be equal to a word of a normalised search text.
        EXPECT_EQ(normalise(single.join(' ')), single.join(' '));
        for (const QString &w : group.split(' ')) {
            // A member must belong to one group only: sameGroup below stops at the first group
            // that holds its first word and would not look into a second.
            EXPECT_FALSE(words.contains(w)) << "in two groups: " << w.toStdString();
            words << w;
        }
    }
    EXPECT_TRUE(words.contains("automovel") && words.contains("carro"));
    // Common equivalences of respondents' words.
    const auto sameGroup = [](const char *a, const char *b) {
        for (const QString &group : dataLines("SrcSIN.dat")) {
            const QStringList members = group.split(' ');
            // The answer is settled by the group that has the first word; if no group has it, the
            // result is false.
            if (members.contains(a))
                return members.contains(b);
        }
        return false;
    };
    EXPECT_TRUE(sameGroup("software", "programas_de_computador"));
    EXPECT_TRUE(sameGroup("ti", "tecnologia_da_informacao"));
    EXPECT_TRUE(sameGroup("frete", "transporte_de_carga"));
    EXPECT_TRUE(sameGroup("autoescola", "formacao_de_condutores"));
    QStringList all;
    for (const char *file : {"srcjcomum.dat", "srcjust.dat"}) {
        const QStringList lines = dataLines(file);
        EXPECT_FALSE(lines.isEmpty()) << file;
        // The pattern admits capitals without accents, digits and a few signs, with single spaces
        // and none at the ends. Hence the spelling "INFORMACAO CORRETA" in the list below.
        for (const QString &line : lines)
            EXPECT_TRUE(
                QRegularExpression("^[A-Z0-9(),:]+( [A-Z0-9(),:]+)*$").match(line).hasMatch())
                << file << ": " << line.toStdString();
        all << lines;
    }
    // Looked up in the lines of both files together, so it does not matter which of the two has
    // the phrase. The whole line must be equal, not just contain it.
    for (const char *generic : {"OK", "CORRETO", "ESTA CORRETO", "DADOS CORRETOS", "CONFERE",
                                "INFORMACAO CORRETA", "CONFORME CONTABILIDADE"})
        EXPECT_TRUE(all.contains(generic)) << generic;
}
