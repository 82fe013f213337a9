/*
 * Builds a temporary data folder, fills its tables from key=value and CSV text, and runs the
 * validation engine on one company, giving its error list as lines of text. Rows are stored first,
 * through loadScenario or the insert methods; run then reopens the datasets so that they see those
 * rows. The error list, field lines, current company and justification hook are shared by the
 * whole program, so they are emptied or reset around each use.
 */
#include "critique_fixture.h"

#include "base/contexto_pesquisa.h"
#include "base/settings.h"
#include "critique/critica.h"
#include "critique/focus_lists.h"
#include "critique/reporting.h"
#include "data/reference_data.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace qov::test {

CritiqueHome::CritiqueHome()
{
    // Messages are captured before the data module exists, so those raised while it starts are
    // recorded too. The tables must be in the folder before start is called on it.
    m_scope = std::make_unique<ScopedMessages>(&recorder);
    copyEmptyTables(m_home.path());
    m_dm = std::make_unique<TDmquestionario>();
    m_dm->start(m_home.path());
    CamposFocus().clear();
    contexto().ListaErros().clear();
}

CritiqueHome::~CritiqueHome()
{
    // The data module goes first, while messages are still captured. The hook is dropped so that
    // none outlives this object.
    m_dm.reset();
    if (auto *plain = dynamic_cast<ContextoPesquisa *>(&contexto()))
        plain->setEmpresaAtual(QString());
    setConsultaJustificativa({});
    m_scope.reset();
}

void CritiqueHome::insertRow(const QString &table, const QMap<QString, QString> &values)
{
    const TableDef def = schema::tableFor(table);
    QStringList cols, marks;
    Params params;
    int n = 0;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const ColumnDef *col = def.column(it.key());
        if (!col)
            throw DbError(QStringLiteral("unknown column %1.%2").arg(table, it.key()));
        cols << col->name;
        marks << QStringLiteral("?%1").arg(++n);
        QVariant v;
        if (!it.value().isEmpty()) {
            if (col->type == ColumnType::Float)
                v = it.value().toDouble();
            else if (col->type == ColumnType::Integer)
                v = it.value().toLongLong();
            else
                v = it.value();
        }
        params.setAt(n, v);
    }
    db().execute(QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(table, cols.join(','), marks.join(',')),
                 params);
}

void CritiqueHome::insertCsv(const QString &table, const QString &file)
{
    const CsvTable csv = readCsv(file);
    for (const QStringList &row : csv.rows) {
        QMap<QString, QString> values;
        for (int i = 0; i < csv.header.size(); ++i)
            values.insert(csv.header[i], row.value(i));
        // A row shorter than the header gives empty text for the missing cells, which insertRow
        // stores as null.
        insertRow(table, values);
    }
}

// A missing file gives an empty map, not an error; loadScenario relies on this for optional files.
// Keys are trimmed and upper-cased so that overlay and base match, and a repeated key keeps its
// last value. Only the first equals sign splits: " v0010 =a=b" gives V0010 with "a=b".
QMap<QString, QString> CritiqueHome::readKeyValues(const QString &file)
{
    QMap<QString, QString> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const int eq = line.indexOf('=');
        if (eq > 0)
            out.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1));
    }
    return out;
}

namespace {
// Names the tables for the transaction and those emptied before each scenario; loadScenario
// refills from the same six.
const QStringList kCompanyTables{"InfCad",     "InfEmp",  "InfReg",
                                 "InfReg_Imp", "InfJust", "InfComplem"};
}

void CritiqueHome::loadScenario(const QString &baseDir, const QString &scenarioDir)
{
    const QDir base(baseDir), scen(scenarioDir);
    // Reference rows are written once per object, so a later call with another base folder keeps
    // those of the first.
    if (!m_referenceLoaded) {
        db().beginTransaction({"Cnae", "v_cep"});
        insertCsv(QStringLiteral("Cnae"), base.filePath("Cnae.csv"));
        insertCsv(QStringLiteral("v_cep"), base.filePath("v_cep.csv"));
        db().commit();
        m_referenceLoaded = true;
    }
    // One transaction: the encrypted files are synced once, not per row.
    db().beginTransaction(kCompanyTables);
    // Removes the rows of every company, so nothing is left over from the previous scenario.
    for (const QString &t : kCompanyTables)
        db().execute(QStringLiteral("delete from %1").arg(t));
    for (const char *table : {"InfCad", "InfEmp", "InfReg", "InfReg_Imp"}) {
        const QString name = QLatin1String(table) + ".txt";
        QMap<QString, QString> values = readKeyValues(base.filePath(name));
        const QMap<QString, QString> overlay = readKeyValues(scen.filePath(name));
        // An overlay key with an empty value also replaces the base value, which is how a scenario
        // sets a column to null.
        for (auto it = overlay.begin(); it != overlay.end(); ++it)
            values.insert(it.key(), it.value());
        if (!values.isEmpty())
            insertRow(QLatin1String(table), values);
    }
    for (const char *table : {"InfJust", "InfComplem"}) {
        const QString file = scen.filePath(QLatin1String(table) + ".csv");
        if (QFile::exists(file))
            insertCsv(QLatin1String(table), file);
    }
    db().commit();
    // Drops messages raised while loading, so that the recorder then holds those of the run.
    recorder.clear();
}

QStringList CritiqueHome::run(const QString &empresa, const QSet<int> *codes)
{
    if (auto *plain = dynamic_cast<ContextoPesquisa *>(&contexto()))
        plain->setEmpresaAtual(empresa);
    for (Query *q : {m_dm->QryCad, m_dm->QryEmp, m_dm->QryReg}) {
        // Closed and opened again so that rows inserted since the last run are read.
        q->close();
        q->setParam(QStringLiteral("pEmpresa"), empresa);
        q->open();
    }
    m_dm->QryJust->close();
    contexto().ListaErros().clear();
    CamposFocus().campos.clear();
    TCriticaQOVINF engine(0);
    if (codes) {
        // Works on a copy, because RemoveErro changes the engine's own table during the loop.
        // Without codes the table stays whole.
        const TArrRecErro all = engine.Erros();
        for (const RErro &e : all)
            if (!codes->contains(e.Codigo))
                engine.RemoveErro(e.Codigo);
    }
    engine.Executa(*m_dm->QryCad, *m_dm->QryEmp, *m_dm->QryReg);
    return errorListLines();
}

QStringList errorListLines()
{
    QStringList out;
    // Items come in list order, but each one's data is its index into the field lines, which keep
    // the order of reporting.
    for (const ErrorItem &i : contexto().ListaErros().items())
        out << QStringLiteral("%1\t%2\t%3\t%4")
                   .arg(i.caption, NomeTipoMensagem(i.image), CamposFocus().campos.value(i.data))
                   .arg(i.data);
    return out;
}

} // namespace qov::test
