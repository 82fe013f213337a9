/*
 * Holds the field order of the import file as code: each append in build() takes the next
 * position, so the sequence of calls is the format itself. The Builder helpers differ in the table
 * they name and the storing rule they default to. importPositions() runs build() once and hands
 * out the same list from then on; the importer indexes it by position minus one. Inserting or
 * moving a column shifts those after it, and the importer needs some columns before the ones
 * checked against them, such as SGLUFEMP before NMUNEMP.
 */
#include "import/import_layout.h"

namespace qov
{

namespace
{

QString var(int n)
{
    // Pads with zeros to four digits: 21 gives "V0021" and 212 gives "V0212".
    return QStringLiteral("V%1").arg(n, 4, 10, QLatin1Char('0'));
}

class Builder
{
public:
    QVector<ImportPosition> out;

    void add(ImportTable table, const QString &column, StoreRule rule)
    {
        // The size is read before the append, so the first entry gets position 1 and the last 298.
        out.append({int(out.size()) + 1, column, table, rule});
    }
    void cad(const QString &column, StoreRule rule = StoreRule::Text)
    {
        add(ImportTable::Cad, column, rule);
    }
    void cadUpper(const QString &column) { add(ImportTable::Cad, column, StoreRule::TextUpper); }
    void emp(const QString &column, StoreRule rule = StoreRule::Number)
    {
        add(ImportTable::Emp, column, rule);
    }
    void empRange(int from, int to, StoreRule rule = StoreRule::Number)
    {
        for (int n = from; n <= to; ++n)
            emp(var(n), rule);
    }
    void regRange(int from, int to)
    {
        for (int n = from; n <= to; ++n)
            add(ImportTable::Reg, var(n), StoreRule::Number);
    }
};

QVector<ImportPosition> build()
{
    Builder b;
    b.cad("EMPRESA");
    b.cad("SEDE");
    b.cad("DVCNPJ");
    b.cadUpper("RAZAO");
    b.cadUpper("NFANTEMP");
    // head office address
    b.cad("SGLUFEMP");
    b.cad("NMUNEMP");
    b.cad("NDISTREMP");
    b.cad("DESC_LOG_EMP");
    b.cadUpper("NOMLOGEMP");
    b.cad("NUMLOGEMP", StoreRule::StreetNumber);
    b.cadUpper("COMPLEMP");
    b.cadUpper("BAIRROEMP");
    for (const char *c : {"CEPEMP", "DDDEMP", "TELEMP", "RAMALEMP", "EMAILEMP", "UCALT", "DVUCALT"})
        b.cad(c);
    // collection unit address and respondent
    b.cad("SGLUFUC");
    b.cad("NMUNUC");
    b.cad("NDISTRUC");
    b.cad("DESC_LOG_UC");
    b.cadUpper("NOMLOGUC");
    b.cad("NUMLOGUC", StoreRule::StreetNumber);
    b.cadUpper("COMPLUC");
    b.cadUpper("BAIRROUC");
    for (const char *c : {"CEPUC", "DDDUC", "TELUC", "RAMALUC"})
        b.cad(c);
    b.cadUpper("NRESPUC");
    b.cadUpper("CARGORESPUC");
    for (const char *c : {"DDDRESPUC", "TELRESPUC", "RAMALRESPUC", "EMAILUC", "SITCAD", "MUDESTR",
                          "DATMES", "DATANO", "RAIZLIG", "SUFLIG", "DVLIG"})
        b.cad(c);
    for (int i = 1; i <= 3; ++i) {
        b.cadUpper(QStringLiteral("SERVICO%1").arg(i));
        b.cad(QStringLiteral("PERC%1").arg(i), StoreRule::ZeroNumber);
    }
    for (const char *c : {"CNAE", "DVCNAE", "SIMPLES", "SITE", "MUDLOGEMP", "MUDLOGUC", "RAZAO_ANT",
                          "DATIVEMP_ANT", "MUDRAZAOEMP", "DRAZAO_ANT", "RAIZLIG1", "SUFLIG1",
                          "DVLIG1", "RAIZLIG2", "SUFLIG2", "DVLIG2"})
        b.cad(c);
    b.cad("MUDATIV", StoreRule::Mudativ);
    b.cad("MUDANO");
    b.cad("DESCATIV");
    // company-level variables (71-188)
    for (int from : {1, 6, 11, 16})
        b.empRange(from, from + 3);
    b.emp("V0021", StoreRule::ZeroNumber);
    b.emp("V0021A", StoreRule::ZeroNumber);
    b.empRange(22, 27, StoreRule::ZeroNumber);
    b.empRange(29, 34);
    b.emp("V035A");
    b.empRange(36, 38);
    b.empRange(39, 47);
    b.emp("V0047A");
    b.emp("V0049");
    b.emp("V0049A");
    b.empRange(50, 54);
    b.emp("V0054A");
    b.emp("V0056");
    b.emp("V0056A");
    b.empRange(57, 74);
    for (const char *c : {"V0074A", "V0074B", "V0075", "V0075B", "V0076"})
        b.emp(c);
    for (int i = 1; i <= 3; ++i) {
        b.emp(QStringLiteral("V0076A%1").arg(i), StoreRule::Text);
        b.emp(QStringLiteral("V0076B%1").arg(i));
    }
    b.empRange(78, 80);
    b.emp("V0080A");
    b.emp("V0081");
    b.empRange(83, 86);
    b.empRange(88, 90);
    b.emp("V0090A");
    b.empRange(91, 92);
    b.empRange(94, 96);
    b.emp("V0096A");
    b.empRange(97, 98);
    b.empRange(212, 213);
    b.empRange(227, 230);
    b.empRange(232, 237);
    b.empRange(239, 240);
    // regional variables (189-296): four groups of 27 states
    b.regRange(100, 126);
    b.regRange(128, 154);
    b.regRange(156, 182);
    b.regRange(184, 210);
    // These two take positions 297 and 298, after the regional block, so they cannot be grouped
    // with their tables above.
    b.cad("OUTFORMASLIG");
    b.emp("V0083A");
    // Checked in debug builds; the importer loops up to kImportFieldCount and indexes this list
    // with it.
    Q_ASSERT(b.out.size() == kImportFieldCount);
    return b.out;
}

} // namespace

const QVector<ImportPosition> &importPositions()
{
    static const QVector<ImportPosition> positions = build();
    return positions;
}

} // namespace qov
