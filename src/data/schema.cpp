/*
 * Holds the table definitions as code: columns with type, size and required flag, plus the
 * indexes. Small helpers build the columns, buildAll assembles the tables into one list, and
 * allTables keeps that list for the life of the program. find looks a name up there, and tableFor
 * goes further by deriving the definition of a prefixed work copy from its source table. The two
 * name lists at the end divide the same tables into company and reference tables, so a new table
 * needs an entry in both places.
 */
#include "data/schema.h"

#include "data/db_error.h"

namespace qov {

// Compares without regard to case and answers -1 when no column has the name.
int TableDef::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The pointer leads into this object's own column list, so it is valid only while the TableDef
// lives and its columns aren't changed. An unknown name gives nullptr.
const ColumnDef *TableDef::column(const QString &name) const
{
    const int i = columnIndex(name);
    return i < 0 ? nullptr : &columns[i];
}

namespace schema {
namespace {

ColumnDef text(const QString &name, int size, bool required = false)
{
    return {name, ColumnType::Text, size, required};
}
ColumnDef flt(const QString &name) { return {name, ColumnType::Float, 0, false}; }
ColumnDef integer(const QString &name) { return {name, ColumnType::Integer, 0, false}; }

// Pads to four digits, so 7 gives V0007 and 212 gives V0212.
QString varName(int n) { return QStringLiteral("V%1").arg(n, 4, 10, QLatin1Char('0')); }

// Both ends are included: 1 to 75 adds 75 float columns.
void addVars(QVector<ColumnDef> &cols, int from, int to)
{
    for (int n = from; n <= to; ++n)
        cols << flt(varName(n));
}

void addFloats(QVector<ColumnDef> &cols, const QStringList &names)
{
    for (const QString &n : names)
        cols << flt(n);
}

// The two columns that open each company table. The result is a fresh list, so a caller can append
// its own columns without touching another table's.
QVector<ColumnDef> companyKey(bool required = false)
{
    return {text("ANOPESQ", 4, required), text("EMPRESA", 8, required)};
}

// The index name must begin with the table name, because tableFor cuts off that many characters
// when it renames the index for a work copy.
IndexDef byEmpresa(const QString &table) { return {table + "_EMPRESA", {"EMPRESA"}, false}; }

TableDef infCad()
{
    TableDef t{"InfCad", companyKey(), {byEmpresa("InfCad")}};
    auto &c = t.columns;
    c << text("SEDE", 4) << text("DVCNPJ", 2) << text("RAZAO", 55) << text("NFANTEMP", 55)
      << text("NOMLOGEMP", 52) << text("NUMLOGEMP", 6) << text("COMPLEMP", 15)
      << text("BAIRROEMP", 45) << text("CEPEMP", 8) << text("DDDEMP", 2) << text("TELEMP", 9)
      << text("RAMALEMP", 5) << text("FAXEMP", 9) << text("SGLUFEMP", 2) << text("NMUNEMP", 45)
      << text("EMAILEMP", 50) << text("UCALT", 4) << text("DVUCALT", 2) << text("NOMLOGUC", 52)
      << text("NUMLOGUC", 6) << text("COMPLUC", 15) << text("BAIRROUC", 45) << text("CEPUC", 8)
      << text("DDDUC", 2) << text("TELUC", 9) << text("RAMALUC", 5) << text("FAXUC", 9)
      << text("SGLUFUC", 2) << text("NMUNUC", 45) << text("NRESPUC", 55)
      << text("CARGORESPUC", 55) << text("DDDRESPUC", 2) << text("TELRESPUC", 9)
      << text("RAMALRESPUC", 5) << text("EMAILUC", 50) << text("UTILDISK", 1)
      << text("UTILCD", 1) << text("UTILINTERNET", 1) << text("UTILEMAIL", 1)
      << text("SITCAD", 2) << text("MUDESTR", 2) << text("RAIZLIG", 8) << text("SUFLIG", 4)
      << text("DVLIG", 2) << text("SERVICO1", 300) << flt("PERC1") << text("SERVICO2", 300)
      << flt("PERC2") << text("SERVICO3", 300) << flt("PERC3") << text("CNAE", 4)
      << text("DVCNAE", 1) << text("SIMPLES", 1) << text("MARCAERRO", 1) << text("CODUFEMP", 2)
      << text("CODMUNEMP", 5) << text("CODDISTREMP", 2) << text("NDISTREMP", 45)
      << text("CODUFUC", 2) << text("CODMUNUC", 5) << text("CODDISTRUC", 2)
      << text("NDISTRUC", 45) << text("SITE", 70) << text("CODBAIRROEMP", 13)
      << text("CODBAIRROUC", 13) << text("MUDLOGEMP", 1) << text("MUDLOGUC", 1)
      << text("RAZAO_ANT", 55) << text("DATIVEMP_ANT", 66) << text("MUDRAZAOEMP", 1)
      << text("DRAZAO_ANT", 200) << text("RAIZLIG1", 8) << text("SUFLIG1", 4)
      << text("DVLIG1", 2) << text("DESC_LOG_EMP", 60) << text("DESC_LOG_UC", 60)
      << text("MUDATIV", 1) << text("MUDANO", 4) << text("DESCATIV", 255)
      << text("NOMEMAQ", 60) << text("DATMES", 2) << text("DATANO", 4)
      << integer("IND_IMPORTADO") << text("RAIZLIG2", 8) << text("SUFLIG2", 4)
      << text("DVLIG2", 2) << text("OUTFORMASLIG", 2);
    return t;
}

// Unlike InfCad, this table requires both key columns. The numbered float columns come from
// ranges, with the irregular names listed between them.
TableDef infEmp()
{
    TableDef t{"InfEmp", companyKey(true), {byEmpresa("InfEmp")}};
    auto &c = t.columns;
    c << text("V0076A1", 50) << text("V0076A2", 50) << text("V0076A3", 50);
    addVars(c, 1, 75);
    // V0076 is listed here by hand, which is why the ranges stop at 75 and resume at 77. Widening
    // either range to take in 76 would declare the column twice.
    addFloats(c, {"V0074A", "V0075A", "V0075B", "V0076", "V0076B1", "V0076B2", "V0076B3"});
    addVars(c, 77, 99);
    addFloats(c, {"V035A", "V0021A", "V0047A", "V0049A", "V0054A", "V0056A", "V0074B", "V0080A",
                  "V0083A", "V0090A", "V0096A"});
    addVars(c, 212, 240);
    // These names have three digits after the V, so varName can't produce them; it would write
    // V0214, which the range above already adds.
    addFloats(c, {"V214A", "V214B", "V214C", "V217A", "V217B", "V218A", "V219A", "V219B",
                  "V220A", "V220B", "V220C", "V223A", "V223B", "V224A", "V225A", "V225B"});
    return t;
}

// One layout serves two tables that differ in name and in the closing SUGESTAO column. The range
// 100 to 211 gives 112 float columns, so there are 116 columns with SUGESTAO and 115 without.
TableDef infReg(const QString &name, bool withSugestao)
{
    TableDef t{name, companyKey(), {byEmpresa(name)}};
    addVars(t.columns, 100, 211);
    t.columns << text("OBSGERAL", 500);
    if (withSugestao)
        t.columns << text("SUGESTAO", 500);
    return t;
}

QVector<TableDef> buildAll()
{
    QVector<TableDef> all;
    all << infCad() << infEmp() << infReg("InfReg", true);
    // EMPRESA leads the index, so it serves a search by EMPRESA alone as well as one by EMPRESA
    // and CODERRO.
    all << TableDef{"InfJust",
                    companyKey() << text("CODERRO", 3) << text("JUSTERRO", 200)
                                 << text("MSGERRO", 500),
                    {{"InfJust_EMPRESA", {"EMPRESA", "CODERRO"}, false}}};
    // Every column but DESCRICAO is required, so a row must carry its full set of codes.
    all << TableDef{"InfComplem",
                    companyKey(true) << text("CODERRO", 3, true) << text("ITEM", 3, true)
                                     << text("CNAE", 4, true) << text("QUESTAO", 1, true)
                                     << text("DESCRICAO", 200),
                    {{"InfComplem_EMPRESA", {"EMPRESA", "CODERRO", "ITEM"}, false}}};
    all << infReg("InfReg_Imp", false);
    all << TableDef{"cnaesel",
                    {text("ANOPESQ", 4), text("EMPRESA", 8), text("CNAESEL", 4),
                     text("DVCNAESEL", 1), text("DSCCNAESEL", 250)},
                    {{"cnaesel_EMPRESA", {"EMPRESA"}, false}}};
    // reference tables
    all << TableDef{"Cnae",
                    {text("CNAE", 4), text("DVCNAE", 1), text("DSCCNAE", 100)},
                    {{"Cnae_CNAE", {"CNAE"}, false}}};
    // CODMUNIC gets an index of its own because the first index starts with UF and doesn't contain
    // it.
    all << TableDef{"municipios",
                    {text("UF", 2), text("CODMUNIC", 5), text("DSCMUNIC", 45)},
                    {{"municipios_UF", {"UF", "DSCMUNIC"}, false},
                     {"municipios_CODMUNIC", {"CODMUNIC"}, false}}};
    all << TableDef{"distritos",
                    {text("UF", 2), text("CODMUNIC", 5), text("CODDISTRITO", 2),
                     text("DSCDISTRITO", 45)},
                    {{"distritos_MUNIC", {"UF", "CODMUNIC"}, false}}};
    all << TableDef{"lograd", {text("DESC_LOG", 30)}, {}};
    all << TableDef{"lograd_DF", {text("DESC_LOGRAD", 60)}, {}};
    all << TableDef{"v_bairro",
                    {text("CODUF", 2), text("CODMUNIC", 5), text("DIST", 2), text("SETOR", 3),
                     text("BAIRRO", 60)},
                    {{"v_bairro_MUNIC", {"CODUF", "CODMUNIC"}, false}}};
    all << TableDef{"v_cep",
                    {text("cepini", 8), text("cepfin", 8), text("munic", 7)},
                    {{"v_cep_cepini", {"cepini"}, false}}};
    all << TableDef{"T_CADUL", {text("EMPRESA", 8)}, {{"T_CADUL_EMPRESA", {"EMPRESA"}, false}}};
    all << TableDef{"INFCADUL",
                    {text("EMPRESA", 8), text("SUFIXOUL", 4)},
                    {{"INFCADUL_EMPRESA", {"EMPRESA"}, false}}};
    all << TableDef{"T_DEF_INF",
                    {integer("POSICAO"), text("TIPO", 1), integer("TAMANHO"), text("CAMPO", 20),
                     integer("IND_SONUMEROS"), text("IND_VALIDACAO", 20)},
                    {{"T_DEF_INF_POSICAO", {"POSICAO"}, false}}};
    return all;
}

// Work copies carry a prefix before their source table's name.
const char *const kWorkPrefixes[] = {"BkpRst", "G"};

} // namespace

// The list is built on the first call and never changed afterwards, so the references handed out
// here and the pointers from find stay valid while the program runs.
const QVector<TableDef> &allTables()
{
    static const QVector<TableDef> all = buildAll();
    return all;
}

// Knows only the defined names, ignoring case; a work copy's name gives nullptr here and needs
// tableFor.
const TableDef *find(const QString &table)
{
    for (const TableDef &t : allTables())
        if (t.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// Returns a copy, since a work table has no stored definition. A defined name wins over a prefix.
// For GInfCad the direct search fails, the prefix G matches, and the remaining InfCad supplies the
// columns. A name that fits neither way, such as an empty one, throws.
TableDef tableFor(const QString &table)
{
    if (const TableDef *t = find(table))
        return *t;
    for (const char *prefix : kWorkPrefixes) {
        const QString p = QLatin1String(prefix);
        if (table.startsWith(p, Qt::CaseInsensitive)) {
            // When the rest of the name is unknown, the loop goes on to the next prefix instead of
            // failing at once.
            if (const TableDef *src = find(table.mid(p.size()))) {
                TableDef copy = *src;
                copy.name = table;
                // Swaps the table part of each index name: InfCad_EMPRESA loses its first 6
                // characters and becomes GInfCad_EMPRESA, so it differs from the source's index
                // name.
                for (IndexDef &ix : copy.indexes)
                    ix.name = table + ix.name.mid(src->name.size());
                return copy;
            }
        }
    }
    throw DbError(QStringLiteral("Tabela desconhecida: %1").arg(table), table);
}

QStringList companyTables()
{
    return {"InfCad", "InfEmp", "InfReg", "InfJust", "InfComplem", "InfReg_Imp", "cnaesel"};
}

// The loader works through the tables in this order and appends .csv to each name as spelled here,
// so the spelling matters where file names are case-sensitive. Each name must also be defined in
// buildAll, or tableFor throws once its CSV file is present.
QStringList referenceTables()
{
    return {"Cnae", "municipios", "distritos", "lograd", "lograd_DF", "v_bairro",
            "v_cep", "T_CADUL", "INFCADUL", "T_DEF_INF"};
}

} // namespace schema
} // namespace qov
