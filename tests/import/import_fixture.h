/*
 * Builds what the import tests feed to the importer: the T_DEF_INF layout, a few reference rows,
 * and text lines with their fields in file order. importPositions() ties these together:
 * fillImportLayout writes one layout row per position from it, and ImportLine uses it to place a
 * value by column name. goodCompany is the baseline line that tests take and then alter. The fill
 * functions need a connected database that already has the tables, and setLayout has an effect
 * only after fillImportLayout, since it updates existing rows.
 */
#pragma once
// Fixtures of the import tests: a T_DEF_INF layout generated from the import's
// position table and the columns' types and sizes, a handful of reference rows,
// and a builder for lines of the import file.
#include "data/database.h"
#include "data/schema.h"
#include "import/import_layout.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <gtest/gtest.h>

namespace qov::test
{

// Validation kinds and digit-only fields of the generated layout.
inline QString layoutKind(const QString &column)
{
    // A column missing here gets a null kind. DDDRESPUC is the odd one among the area codes: its
    // kind DDDGERAL takes 11 for a unit in PE, where DDD refuses it.
    static const QHash<QString, QString> kinds = {{"DVCNPJ", "DVCNPJ"},
                                                  {"DVUCALT", "DVCNPJ"},
                                                  {"SGLUFEMP", "SIGLAUF"},
                                                  {"SGLUFUC", "SIGLAUF"},
                                                  {"NMUNEMP", "MUNICIPIO"},
                                                  {"NMUNUC", "MUNICIPIO"},
                                                  {"NDISTREMP", "DISTRITO"},
                                                  {"NDISTRUC", "DISTRITO"},
                                                  {"DESC_LOG_EMP", "LOGRADOURO"},
                                                  {"DESC_LOG_UC", "LOGRADOURO"},
                                                  {"CEPEMP", "CEP"},
                                                  {"CEPUC", "CEP"},
                                                  {"DDDEMP", "DDD"},
                                                  {"DDDUC", "DDD"},
                                                  {"DDDRESPUC", "DDDGERAL"},
                                                  {"SITCAD", "SITCAD"},
                                                  {"MUDESTR", "MUDESTR"},
                                                  {"DATMES", "DATMES"},
                                                  {"DATANO", "DATANO"},
                                                  {"CNAE", "CNAE"},
                                                  {"DVCNAE", "DVCNAE"},
                                                  {"SIMPLES", "SIMPLES"},
                                                  {"OUTFORMASLIG", "OUTFORMLIG"}};
    return kinds.value(column);
}

inline bool layoutDigitsOnly(const QString &column)
{
    // Lists columns whose value must be digits, so TELEMP 5555-123 is refused and stored empty.
    // NUMLOGEMP is not among them: 12A there becomes S/N instead.
    static const QStringList digits = {
        "EMPRESA",   "SEDE",        "DVCNPJ",  "CEPEMP", "DDDEMP", "TELEMP",   "RAMALEMP",
        "UCALT",     "DVUCALT",     "CEPUC",   "DDDUC",  "TELUC",  "RAMALUC",  "DDDRESPUC",
        "TELRESPUC", "RAMALRESPUC", "RAIZLIG", "SUFLIG", "DVLIG",  "RAIZLIG1", "SUFLIG1",
        "DVLIG1",    "RAIZLIG2",    "SUFLIG2", "DVLIG2", "CNAE",   "DVCNAE",   "MUDANO"};
    return digits.contains(column);
}

// One T_DEF_INF row per position: numbers "F", texts "S" with their column's size.
inline void fillImportLayout(Database &db)
{
    // Clearing first lets this run on a database that already has a layout without leaving two
    // rows for one position.
    db.execute("DELETE FROM T_DEF_INF");
    db.beginTransaction({"T_DEF_INF"});
    for (const ImportPosition &p : importPositions()) {
        const QString table = p.table == ImportTable::Cad   ? "InfCad"
                              : p.table == ImportTable::Emp ? "InfEmp"
                                                            : "InfReg";
        // column() must find the name, as its result is used unchecked on the next line. The test
        // PositionsFollowTheFileOrderAndNameRealColumns covers that for the whole position table.
        const ColumnDef *col = schema::find(table)->column(p.column);
        const bool text = col->type == ColumnType::Text;
        // A number gets size 0, so the digit limits the tests see, such as 12 for V0022, do not
        // come from this table.
        db.execute("INSERT INTO T_DEF_INF (POSICAO, TIPO, TAMANHO, CAMPO, IND_SONUMEROS, "
                   "IND_VALIDACAO) VALUES (:p, :t, :s, :c, :d, :v)",
                   {{"p", p.position},
                    {"t", text ? "S" : "F"},
                    {"s", text ? col->size : 0},
                    {"c", p.column},
                    {"d", layoutDigitsOnly(p.column) ? 1 : 0},
                    {"v", layoutKind(p.column)}});
    }
    db.commit();
}

// Changes one position of the layout.
inline void setLayout(Database &db, int position, const QString &field, const QVariant &value)
{
    // The field name goes into the SQL text because a column name cannot be a bound parameter. A
    // position without a row matches nothing and so changes nothing.
    db.execute("UPDATE T_DEF_INF SET " + field + " = :v WHERE POSICAO = :p",
               {{"v", value}, {"p", position}});
}

inline void insertRows(Database &db, const QString &table, const QStringList &columns,
                       const QVector<QStringList> &rows)
{
    QStringList marks;
    // Numbered placeholders start at 1, as in ?1, ?2, ?3 for three columns, which is why the
    // values below are set at i + 1. A row must hold as many values as there are columns, in the
    // same order.
    for (int i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    db.beginTransaction({table});
    for (const QStringList &row : rows) {
        Params params;
        for (int i = 0; i < row.size(); ++i)
            params.setAt(i + 1, row[i]);
        db.execute("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                       marks.join(", ") + ")",
                   params);
    }
    db.commit();
}

// São Paulo and Recife (capitals with neighbourhoods), Campinas (no capital),
// Brasília, Goiânia and a name with an apostrophe.
inline void fillReferenceFixture(Database &db)
{
    // A match gives back the spelling used here: SÃO PAULO in the file is stored as São Paulo.
    // Campinas also serves as a real name in the wrong state.
    insertRows(db, "municipios", {"UF", "CODMUNIC", "DSCMUNIC"},
               {{"35", "50308", "São Paulo"},
                {"35", "09502", "Campinas"},
                {"26", "11606", "Recife"},
                {"53", "00108", "Brasília"},
                {"52", "08707", "Goiânia"},
                {"11", "00015", "Alta Floresta D´Oeste"}});
    insertRows(db, "distritos", {"UF", "CODMUNIC", "CODDISTRITO", "DSCDISTRITO"},
               {{"35", "50308", "01", "Sé"},
                {"35", "50308", "02", "Moema"},
                {"35", "09502", "05", "Campinas"},
                {"35", "09502", "10", "Sousas"},
                {"26", "11606", "05", "Recife"},
                {"53", "00108", "05", "Taguatinga"},
                {"52", "08707", "05", "Goiânia"}});
    // The expected neighbourhood codes come from these rows. Moema gives 35 + 50308 + 02 + 0000
    // for São Paulo, while Boa Viagem gives 26 + 11606 + 05 + 010, with the sector at the end.
    insertRows(db, "v_bairro", {"CODUF", "CODMUNIC", "DIST", "SETOR", "BAIRRO"},
               {{"35", "50308", "01", "001", "Sé"},
                {"35", "50308", "02", "002", "Moema"},
                {"35", "50308", "02", "003", "Vila Olímpia"},
                {"35", "09502", "10", "001", "Centro de Sousas"},
                {"26", "11606", "05", "010", "Boa Viagem"},
                {"26", "11606", "07", "012", "Graças"},
                {"26", "11606", "05", "020", "Sítio D'Água"}});
    // Travessa D´Ajuda has an acute accent here, and a test gives it as TRAVESSA D'AJUDA, so the
    // lookup must treat both marks as equal.
    insertRows(db, "lograd", {"DESC_LOG"}, {{"Rua"}, {"Avenida"}, {"Travessa D´Ajuda"}});
    insertRows(db, "lograd_DF", {"DESC_LOGRAD"}, {{"Quadra"}, {"Setor"}});
    insertRows(db, "Cnae", {"CNAE", "DVCNAE", "DSCCNAE"},
               {{"6201", "5", "Desenvolvimento de programas"}, {"4711", "3", "Comércio"}});
}

// The two check digits of a 12-digit CNPJ root + suffix; empty for any other
// text (a line with a short or long root gets no check digits).
inline QString cnpjDigits(const QString &base)
{
    if (base.size() != 12)
        return QString();
    QString digits = base;
    // Two passes, the second including the digit the first one appended. Weights run from the
    // right as 2 to 9 and then start again at 2. For 112223330001 the first sum is 102, remainder
    // 3, digit 8; the second is 120, remainder 10, digit 1, so the result is 81.
    for (int n = 12; n <= 13; ++n) {
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += digits[i].digitValue() * ((n - 1 - i) % 8 + 2);
        // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0.
        digits += QString::number(sum % 11 < 2 ? 0 : 11 - sum % 11);
    }
    return digits.mid(12);
}

// A line of the import file, built by column name.
class ImportLine
{
public:
    // The list has its full length from the start, so a setter can write to any index and an
    // untouched field still keeps its place between the separators.
    ImportLine() : m_fields(kImportFieldCount) {}
    ImportLine &set(const QString &column, const QString &value)
    {
        for (const ImportPosition &p : importPositions())
            if (p.column == column) {
                // Positions count from 1 and the list from 0. Matching by name alone works because
                // no column occurs in two of the three tables.
                m_fields[p.position - 1] = value;
                return *this;
            }
        // A misspelt column fails the test but still returns the line, so a chain of set calls
        // goes on.
        ADD_FAILURE() << "no position for " << column.toStdString();
        return *this;
    }
    ImportLine &at(int position, const QString &value)
    {
        // The position must lie from 1 to kImportFieldCount, as it is used directly as an index.
        m_fields[position - 1] = value;
        return *this;
    }
    QString text(int fields = kImportFieldCount) const
    {
        // text(70) ends with position 70 and has no separator after it. A value containing a
        // semicolon would shift the fields behind it.
        return QStringList(m_fields.mid(0, fields)).join(';');
    }

private:
    QStringList m_fields;
};

// A company whose every field passes the generated layout's checks.
inline ImportLine goodCompany(const QString &root = "11222333")
{
    ImportLine l;
    // Check digits are worked out from the root, so SEDE and DVCNPJ, or UCALT and DVUCALT, must
    // change together. A root that is not 8 characters long leaves both pairs empty.
    l.set("EMPRESA", root).set("SEDE", "0001").set("DVCNPJ", cnpjDigits(root + "0001"));
    l.set("RAZAO", "Empresa de Teste Ltda").set("NFANTEMP", "Teste");
    // Letter case differs from the reference rows. The company lies in SP and the collection unit
    // in PE, so a check that looked at the wrong one's state would show.
    l.set("SGLUFEMP", "sp").set("NMUNEMP", "SÃO PAULO").set("NDISTREMP", "moema");
    l.set("DESC_LOG_EMP", "RUA").set("NOMLOGEMP", "das Flores").set("NUMLOGEMP", "100");
    l.set("BAIRROEMP", "Moema").set("CEPEMP", "04077000").set("DDDEMP", "11");
    l.set("TELEMP", "55551234").set("EMAILEMP", "contato@teste.com.br");
    l.set("UCALT", "0001").set("DVUCALT", cnpjDigits(root + "0001"));
    l.set("SGLUFUC", "PE").set("NMUNUC", "Recife").set("NDISTRUC", "Recife");
    l.set("DESC_LOG_UC", "avenida").set("NOMLOGUC", "Boa Viagem").set("NUMLOGUC", "S/N");
    l.set("BAIRROUC", "Boa Viagem").set("CEPUC", "51020000").set("DDDUC", "81");
    l.set("TELUC", "33334444").set("NRESPUC", "Maria").set("CARGORESPUC", "Contadora");
    l.set("DDDRESPUC", "81").set("TELRESPUC", "33334444").set("EMAILUC", "maria@teste.com.br");
    l.set("SITCAD", "01").set("MUDESTR", "00");
    l.set("SERVICO1", "programas").set("PERC1", "100").set("PERC2", "null");
    l.set("CNAE", "6201").set("DVCNAE", "5").set("SIMPLES", "1").set("MUDLOGEMP", "2");
    l.set("MUDATIV", "1").set("MUDANO", "2023").set("OUTFORMASLIG", "00");
    // These feed the totals: 1 + 2 + 3 + 4 gives V0005 = 10, and 100 - 10 - 5 from V0021, V0026
    // and V0027 gives V0028 = 85.
    l.set("V0001", "1").set("V0002", "2").set("V0003", "3").set("V0004", "4");
    l.set("V0021", "100").set("V0026", "10").set("V0027", "5").set("V0029", "1");
    l.set("V0030", "null");
    l.set("V0083", "5").set("V0083A", "7");
    l.set("V0227", "1").set("V0228", "2").set("V0229", "3").set("V0230", "4");
    l.set("V0076A1", "Outros serviços").set("V0076B1", "9").set("V0075B", "9");
    l.set("V0100", "1").set("V0126", "2").set("V0184", "1000");
    return l;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // ASSERT_TRUE leaves only this function, so the caller goes on after a failed open. Without
    // truncation, a shorter second file on the same path would keep the tail of the first.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace qov::test
