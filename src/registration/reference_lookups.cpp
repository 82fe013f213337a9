/*
 * Answers name and code questions from the reference tables by reading the rows needed once and
 * searching them in memory afterwards. The loaders look in a cache first, run their query on a
 * miss and keep the result, an empty one included, so a repeated question costs no second query.
 * Names are compared through chaveNome() on both sides. The one-call functions at the end,
 * CodigoUF() aside, build a temporary object on the default database, so what they read is
 * discarded when they return.
 */
#include "registration/reference_lookups.h"

#include "base/uf_table.h"
#include "data/db_utils.h"

namespace qov
{

namespace
{

constexpr QChar kAcute = QChar(0x00B4);

// Capitals whose neighbourhoods the reference data lists (state code + municipality code).
const char *const kCapitaisComBairros[] = {"2611606", "3106200", "3304557", "4106902",
                                           "4314902", "2304400", "3550308", "5300108",
                                           "5208707", "1501402", "2927408"};
// The three of them whose neighbourhoods are listed per district.
const char *const kCapitaisComDistritos[] = {"3550308", "5300108", "5208707"};

bool oneOf(const QString &key, const char *const *list, int count)
{
    for (int i = 0; i < count; ++i)
        if (key == QLatin1String(list[i]))
            return true;
    return false;
}

template <int N> bool oneOf(const QString &key, const char *const (&list)[N])
{
    return oneOf(key, list, N);
}

} // namespace

ReferenceLookups::ReferenceLookups(Database &db) : m_db(db) {}

QString ReferenceLookups::chaveNome(const QString &nome)
{
    QString key = nome;
    // Only the free-standing accent is replaced, not the one inside a letter: "D´Oeste" becomes
    // "D'OESTE", while "Brasília" keeps its accent as "BRASÍLIA".
    key.replace(kAcute, QLatin1Char('\''));
    return key.toUpper();
}

// The pointer leads into the cached rows and is not meant to be kept; the callers here read what
// they need from it at once. Null means that the state has no municipality under that key.
const ReferenceLookups::Municipio *ReferenceLookups::municipio(const QString &codUf,
                                                               const QString &nome)
{
    auto it = m_municipios.find(codUf);
    if (it == m_municipios.end()) {
        // The rows keep the query's order and byKey maps a name's key to a row index.
        // QHash::insert() overwrites, so filling byKey from the last row back leaves the earliest:
        // with one key at rows 2 and 7, index 7 is entered first and then replaced by 2.
        Municipios list;
        Statement st(m_db,
                     QStringLiteral("SELECT CODMUNIC, DSCMUNIC FROM MUNICIPIOS WHERE UF = :UF"));
        st.bind({{"UF", codUf}});
        while (st.step()) {
            list.rows.append({st.column(0).toString(), st.column(1).toString()});
        }
        // The first row of a name wins, as a query would answer it.
        for (int i = list.rows.size() - 1; i >= 0; --i)
            list.byKey.insert(chaveNome(list.rows[i].nome), i);
        it = m_municipios.insert(codUf, list);
    }
    const auto found = it->byKey.constFind(chaveNome(nome));
    return found == it->byKey.constEnd() ? nullptr : &it->rows[found.value()];
}

QString ReferenceLookups::codigoMunicipio(const QString &codUf, const QString &nome)
{
    const Municipio *m = municipio(codUf, nome);
    return m ? m->codigo : QString();
}

bool ReferenceLookups::municipioExiste(const QString &codUf, const QString &nome)
{
    return municipio(codUf, nome) != nullptr;
}

QString ReferenceLookups::municipioOficial(const QString &siglaUf, const QString &nome)
{
    const Municipio *m = municipio(CodigoUF(siglaUf), nome);
    // The name is copied before replace(), which works in place, so the cached row keeps the
    // table's spelling.
    return m ? QString(m->nome).replace(kAcute, QLatin1Char('\'')) : QString();
}

const QVector<ReferenceLookups::Distrito> &ReferenceLookups::distritos(const QString &codUf,
                                                                       const QString &codMunic)
{
    const QString key = codUf + QLatin1Char('|') + codMunic;
    auto it = m_distritos.find(key);
    if (it == m_distritos.end()) {
        QVector<Distrito> rows;
        Statement st(m_db, QStringLiteral("SELECT CODDISTRITO, DSCDISTRITO FROM DISTRITOS "
                                          "WHERE UF = :UF AND CODMUNIC = :CODMUNIC"));
        st.bind({{"UF", codUf}, {"CODMUNIC", codMunic}});
        while (st.step()) {
            const QString nome = st.column(1).toString();
            rows.append({st.column(0).toString(), nome, chaveNome(nome)});
        }
        it = m_distritos.insert(key, rows);
    }
    return *it;
}

const QVector<ReferenceLookups::Bairro> &ReferenceLookups::bairros(const QString &codUf,
                                                                   const QString &codMunic)
{
    const QString key = codUf + QLatin1Char('|') + codMunic;
    auto it = m_bairros.find(key);
    if (it == m_bairros.end()) {
        QVector<Bairro> rows;
        Statement st(m_db, QStringLiteral("SELECT DIST, SETOR, BAIRRO FROM V_BAIRRO "
                                          "WHERE CODUF = :CODUF AND CODMUNIC = :CODMUNIC"));
        st.bind({{"CODUF", codUf}, {"CODMUNIC", codMunic}});
        while (st.step()) {
            const QString nome = st.column(2).toString();
            rows.append({st.column(0).toString(), st.column(1).toString(), nome, chaveNome(nome)});
        }
        it = m_bairros.insert(key, rows);
    }
    return *it;
}

// Recognises the capital by abbreviation and name, not by code. Case is evened out but a missing
// accent is not: "são paulo" matches, while "SAO PAULO" does not and is treated as any other
// municipality.
QString ReferenceLookups::capitalComDistritos(const QString &siglaUf, const QString &municipio)
{
    const QString uf = siglaUf.trimmed().toUpper();
    const QString nome = chaveNome(municipio);
    if (uf == QLatin1String("DF") && nome == QStringLiteral("BRASÍLIA"))
        return QStringLiteral("00108");
    if (uf == QLatin1String("GO") && nome == QStringLiteral("GOIÂNIA"))
        return QStringLiteral("08707");
    if (uf == QLatin1String("SP") && nome == QStringLiteral("SÃO PAULO"))
        return QStringLiteral("50308");
    return QString();
}

// An empty code from capitalComDistritos() means that no district check applies, so the input goes
// back as it came. Otherwise the table's spelling is returned with an acute accent left as stored,
// unlike in municipioOficial().
QString ReferenceLookups::distritoOficial(const QString &siglaUf, const QString &municipio,
                                          const QString &distrito)
{
    const QString codMunic = capitalComDistritos(siglaUf, municipio);
    if (codMunic.isEmpty())
        return distrito;
    const QString key = chaveNome(distrito);
    for (const Distrito &d : distritos(CodigoUF(siglaUf), codMunic))
        if (d.chave == key)
            return d.nome;
    return QString();
}

bool ReferenceLookups::distritoValido(const QString &siglaUf, const QString &municipio,
                                      const QString &distrito)
{
    const QString codMunic = capitalComDistritos(siglaUf, municipio);
    if (codMunic.isEmpty())
        return true;
    const QString key = chaveNome(distrito);
    for (const Distrito &d : distritos(CodigoUF(siglaUf), codMunic))
        if (d.chave == key)
            return true;
    return false;
}

// The query runs on the first call for a list and `sql` is ignored afterwards, so a NameList must
// be used with one query only. The loaded flag, not an empty hash, marks the list as read, so an
// empty table is not queried again.
QString ReferenceLookups::nameIn(NameList &list, const char *sql, const QString &tipo)
{
    if (!list.loaded) {
        Statement st(m_db, QString::fromLatin1(sql));
        while (st.step()) {
            const QString nome = st.column(0).toString();
            const QString key = chaveNome(nome);
            if (!list.byKey.contains(key))
                list.byKey.insert(key, nome);
        }
        list.loaded = true;
    }
    return list.byKey.value(chaveNome(tipo));
}

QString ReferenceLookups::logradouroOficial(const QString &siglaUf, const QString &tipo)
{
    // A type missing from the Federal District's list falls through to the general one, so "DF"
    // can get its answer from either table.
    if (siglaUf.trimmed().toUpper() == QLatin1String("DF")) {
        const QString df = nameIn(m_logradDf, "SELECT DESC_LOGRAD FROM LOGRAD_DF", tipo);
        if (!df.isEmpty())
            return df;
    }
    return nameIn(m_lograd, "SELECT DESC_LOG FROM LOGRAD", tipo);
}

// Tries the pair first: a neighbourhood row whose district carries the given name settles the code
// in whatever municipality. After that the kind of municipality decides: "05" outside the listed
// capitals, the district name first in those listed per district, the neighbourhood first in the
// others.
QString ReferenceLookups::codigoDistrito(const QString &bairro, const QString &distrito,
                                         const QString &codUf, const QString &codMunic)
{
    const QVector<Bairro> &bs = bairros(codUf, codMunic);
    const QVector<Distrito> &ds = distritos(codUf, codMunic);
    const QString bairroKey = chaveNome(bairro);
    const QString distritoKey = chaveNome(distrito);

    // The neighbourhood within the district of that name.
    for (const Bairro &b : bs) {
        if (b.chave != bairroKey)
            continue;
        for (const Distrito &d : ds)
            if (d.codigo == b.dist && d.chave == distritoKey)
                return b.dist;
    }
    const Distrito *porDistrito = nullptr;
    for (const Distrito &d : ds)
        if (d.chave == distritoKey) {
            porDistrito = &d;
            break;
        }
    const Bairro *porBairro = nullptr;
    for (const Bairro &b : bs)
        if (b.chave == bairroKey) {
            porBairro = &b;
            break;
        }
    // This is the fallback for when the preferred source finds nothing. If the district name gives
    // "03" and the neighbourhood row "06", the result starts as "03"; for 2611606 it then becomes
    // "06", for 3550308 it stays "03".
    QString result = porDistrito ? porDistrito->codigo : porBairro ? porBairro->dist : QString();

    const QString chave = codUf + codMunic;
    // Outside the listed capitals the fallback is discarded, so "05" is returned even when one of
    // the names was found.
    if (!oneOf(chave, kCapitaisComBairros))
        return QStringLiteral("05");
    if (oneOf(chave, kCapitaisComDistritos)) {
        if (porDistrito)
            result = porDistrito->codigo;
    } else if (porBairro) {
        result = porBairro->dist;
    }
    return result;
}

// In the capitals listed per district a row counts only if its district equals codDistrito, and
// five zeros take the place of the sector. Elsewhere the first row of that name decides and
// codDistrito is not used.
QString ReferenceLookups::codigoBairro(const QString &bairro, const QString &codDistrito,
                                       const QString &codUf, const QString &codMunic)
{
    const QString key = chaveNome(bairro);
    const bool porDistrito = oneOf(codUf + codMunic, kCapitaisComDistritos);
    for (const Bairro &b : bairros(codUf, codMunic)) {
        if (b.chave != key)
            continue;
        if (porDistrito) {
            if (b.dist == codDistrito)
                return codUf + codMunic + codDistrito + QStringLiteral("00000");
            continue;
        }
        // For 2611606 with dist "06" and setor "0012" this gives "2611606" + "06" + "0012" =
        // "2611606060012".
        return codUf + codMunic + b.dist.left(2) + b.setor;
    }
    return QString();
}

const ReferenceLookups::CnaeRow &ReferenceLookups::cnaeRow(const QString &cnae)
{
    auto it = m_cnae.constFind(cnae);
    if (it == m_cnae.constEnd()) {
        Statement st(m_db, QStringLiteral("SELECT DVCNAE FROM CNAE WHERE CNAE = :CNAE "));
        st.bind({{"CNAE", cnae}});
        CnaeRow row;
        // A missing code is cached too, with existe false and an empty dv. dvCnae() alone cannot
        // tell it from a row whose check digit is empty; cnaeExiste() can.
        row.existe = st.step();
        if (row.existe)
            row.dv = st.column(0).toString();
        it = m_cnae.insert(cnae, row);
    }
    return it.value();
}

bool ReferenceLookups::cnaeExiste(const QString &cnae)
{
    return cnaeRow(cnae).existe;
}

QString ReferenceLookups::dvCnae(const QString &cnae)
{
    return cnaeRow(cnae).dv;
}

int ReferenceLookups::unidadesLocais(const QString &raiz)
{
    auto it = m_unidades.constFind(raiz);
    if (it == m_unidades.constEnd()) {
        const int n = m_db.scalar(QStringLiteral("SELECT count(1) as QTDE FROM T_CADUL "
                                                 "WHERE EMPRESA = :RAIZ "),
                                  {{"RAIZ", raiz}})
                          .toInt();
        it = m_unidades.insert(raiz, n);
    }
    return it.value();
}

bool ReferenceLookups::sufixoUnidadeLocal(const QString &raiz, const QString &sufixo)
{
    const QString key = raiz + QLatin1Char('|') + sufixo;
    auto it = m_sufixos.constFind(key);
    if (it == m_sufixos.constEnd()) {
        const bool found =
            m_db.scalar(QStringLiteral("SELECT SUFIXOUL FROM INFCADUL WHERE "
                                       "EMPRESA = :EMPRESA AND SUFIXOUL = :SUFIXOUL"),
                        {{"EMPRESA", raiz}, {"SUFIXOUL", sufixo}})
                .isValid();
        it = m_sufixos.insert(key, found);
    }
    return it.value();
}

QString CodigoUF(const QString &siglaUf)
{
    return ufCode(siglaUf);
}

namespace
{
// The result is a QString value, so it outlives the temporary ReferenceLookups. Without an open
// default database it is empty, which a caller cannot tell from an unknown name. For many
// look-ups, one shared object avoids reading the same rows again on every call.
template <typename F> QString onDefaultDatabase(F f)
{
    Database *db = BancoPadrao();
    if (!db || !db->isConnected())
        return QString();
    ReferenceLookups lookups(*db);
    return f(lookups);
}
} // namespace

QString CodigoMunicipio(const QString &codUf, const QString &nome)
{
    return onDefaultDatabase([&](ReferenceLookups &l) { return l.codigoMunicipio(codUf, nome); });
}

QString MunicipioOficial(const QString &siglaUf, const QString &nome)
{
    return onDefaultDatabase(
        [&](ReferenceLookups &l) { return l.municipioOficial(siglaUf, nome); });
}

// Without a connection this is empty for any municipality, whereas the member function returns the
// name unchanged outside the three capitals.
QString DistritoOficial(const QString &siglaUf, const QString &municipio, const QString &distrito)
{
    return onDefaultDatabase(
        [&](ReferenceLookups &l) { return l.distritoOficial(siglaUf, municipio, distrito); });
}

QString LogradouroOficial(const QString &siglaUf, const QString &tipo)
{
    return onDefaultDatabase(
        [&](ReferenceLookups &l) { return l.logradouroOficial(siglaUf, tipo); });
}

QString CodigoDistrito(const QString &bairro, const QString &distrito, const QString &codUf,
                       const QString &codMunic)
{
    return onDefaultDatabase(
        [&](ReferenceLookups &l) { return l.codigoDistrito(bairro, distrito, codUf, codMunic); });
}

QString CodigoBairro(const QString &bairro, const QString &codDistrito, const QString &codUf,
                     const QString &codMunic)
{
    return onDefaultDatabase(
        [&](ReferenceLookups &l) { return l.codigoBairro(bairro, codDistrito, codUf, codMunic); });
}

} // namespace qov
