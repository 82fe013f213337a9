// A full critique run of a company filled in every chapter: with the database
// look-ups (CEP, CNAE, complementary answers, previous year, justifications)
// and the rules alone.
#include "base/contexto_pesquisa.h"
#include "base/settings.h"
#include "critique/critica.h"
#include "critique/focus_lists.h"
#include "critique/reporting.h"
#include "critique/run.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qov;

namespace {

const QString kEmpresa = QStringLiteral("11222333");

// Every column of a row: text columns from `texts`, every number a varied value.
void insertFilled(Database &db, const QString &table, const QMap<QString, QString> &texts)
{
    const TableDef def = schema::tableFor(table);
    QStringList cols, marks;
    Params params;
    int n = 0;
    for (const ColumnDef &c : def.columns) {
        QVariant v;
        // A given text wins over the column's type. A column that is neither in `texts` nor a
        // Float is left out of the statement altogether, so it gets no value from here.
        if (texts.contains(c.name))
            v = texts.value(c.name);
        else if (c.type == ColumnType::Float)
            v = double((n * 7919) % 5000 + 100);
        else
            continue;
        cols << c.name;
        // n grows only for columns that are used, so skipped ones leave no gap in the numbering.
        // The placeholder and setAt below must use the same, already increased n: the first column
        // is ?1.
        marks << QStringLiteral("?%1").arg(++n);
        params.setAt(n, v);
    }
    db.execute(QStringLiteral("insert into %1 (%2) values (%3)")
                   .arg(table, cols.join(','), marks.join(',')),
               params);
}

// Creates the encrypted tables and the one filled company on the first call; later calls return
// the same directory. Being static, it lasts until the process ends, and the benchmarks share its
// contents. They call it before their timed loop, so the filling is not measured.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    static bool ready = false;
    if (ready)
        return dir;
    Database db;
    db.setDirectory(dir.path());
    db.setPassword(settings::tablePassword());
    db.connect();
    db.createMissingTables();
    const QMap<QString, QString> cad{{"ANOPESQ", "2024"},
                                     {"EMPRESA", kEmpresa},
                                     {"SEDE", "0001"},
                                     {"DVCNPJ", "81"},
                                     {"RAZAO", "EMPRESA EXEMPLO LTDA"},
                                     {"NFANTEMP", "EXEMPLO"},
                                     {"DESC_LOG_EMP", "RUA"},
                                     {"NOMLOGEMP", "DAS FLORES"},
                                     {"NUMLOGEMP", "100"},
                                     {"BAIRROEMP", "CENTRO"},
                                     {"CEPEMP", "01310100"},
                                     {"DDDEMP", "11"},
                                     {"TELEMP", "33334444"},
                                     {"SGLUFEMP", "SP"},
                                     {"NMUNEMP", "SAO PAULO"},
                                     {"CODUFEMP", "35"},
                                     {"CODMUNEMP", "50308"},
                                     {"CODDISTREMP", "05"},
                                     {"EMAILEMP", "contato@exemplo.com.br"},
                                     {"MUDLOGEMP", "N"},
                                     {"SITE", "www.exemplo.com.br"},
                                     {"UCALT", "0001"},
                                     {"DVUCALT", "81"},
                                     {"DESC_LOG_UC", "RUA"},
                                     {"NOMLOGUC", "DAS FLORES"},
                                     {"NUMLOGUC", "100"},
                                     {"BAIRROUC", "CENTRO"},
                                     {"CEPUC", "13010000"},
                                     {"DDDUC", "19"},
                                     {"TELUC", "33334444"},
                                     {"SGLUFUC", "SP"},
                                     {"NMUNUC", "CAMPINAS"},
                                     {"CODUFUC", "35"},
                                     {"CODMUNUC", "09502"},
                                     {"MUDLOGUC", "N"},
                                     {"NRESPUC", "MARIA"},
                                     {"CARGORESPUC", "CONTADORA"},
                                     {"DDDRESPUC", "11"},
                                     {"TELRESPUC", "988887777"},
                                     {"EMAILUC", "maria@exemplo.com.br"},
                                     {"SITCAD", "01"},
                                     {"MUDESTR", "01"},
                                     {"OUTFORMASLIG", "02"},
                                     {"RAIZLIG", "22333444"},
                                     {"SUFLIG", "0001"},
                                     {"DVLIG", "00"},
                                     {"SERVICO1", "LOCACAO DE AUTOMOVEIS"},
                                     {"SERVICO2", "TRANSPORTE DE JORNAIS"},
                                     {"SERVICO3", "CONSULTORIA"},
                                     {"CNAE", "7711"},
                                     {"DVCNAE", "0"},
                                     {"SIMPLES", "1"},
                                     {"V0076A1", "SEGUROS"}};
    insertFilled(db, "InfCad", cad);
    insertFilled(db, "InfEmp",
                 {{"ANOPESQ", "2024"},
                  {"EMPRESA", kEmpresa},
                  {"V0076A1", "SEGUROS"},
                  {"V0076A2", "LIMPEZA"},
                  {"V0076A3", ""}});
    insertFilled(db, "InfReg",
                 {{"ANOPESQ", "2024"}, {"EMPRESA", kEmpresa}, {"OBSGERAL", "Mudança"}});
    // The previous year's row: same company, but ANOPESQ is 2023 where the other tables have 2024.
    // Its number columns are filled by the same rule as the current ones.
    insertFilled(db, "InfReg_Imp", {{"ANOPESQ", "2023"}, {"EMPRESA", kEmpresa}});
    // Matches the CNAE and DVCNAE given to the company in InfCad above, so a look-up of its
    // activity has a row to find.
    db.execute("insert into Cnae (CNAE, DVCNAE) values ('7711', '0')");
    // The ranges are 49,000 codes wide and follow each other without gaps, from 00000000 to
    // 97999999. Zero padding to eight digits keeps text comparison in numeric order. The company's
    // two codes both fall inside: 01310100 in the range of i = 26 (01274000 to 01322999) and
    // 13010000 in that of i = 265 (12985000 to 13033999).
    for (int i = 0; i < 2000; ++i) // a CEP table of realistic length
        db.execute("insert into v_cep (cepini, cepfin, munic) values (:a, :b, :m)",
                   {{"a", QStringLiteral("%1").arg(i * 49000, 8, 10, QChar('0'))},
                    {"b", QStringLiteral("%1").arg(i * 49000 + 48999, 8, 10, QChar('0'))},
                    {"m", QStringLiteral("%1").arg(3500000 + i)}});
    db.execute("insert into InfComplem (ANOPESQ, EMPRESA, CODERRO, ITEM, CNAE, QUESTAO) values "
               "('2024', :e, '318', '1', '7711', '1')",
               {{"e", kEmpresa}});
    // One justification for each of four error codes, so the run meets items with a stored
    // justification as well as codes that have none.
    for (const char *code : {"088", "297", "340", "105"})
        db.execute("insert into InfJust (ANOPESQ, EMPRESA, CODERRO, JUSTERRO) values "
                   "('2024', :e, :c, 'Justificativa de teste')",
                   {{"e", kEmpresa}, {"c", QString::fromLatin1(code)}});
    // Set only after the last insert, so the early return above hands out a completely filled
    // folder.
    ready = true;
    return dir;
}

// The program's run: the engine created for the run, every look-up on the database.
void BM_CritiqueFullRun(benchmark::State &state)
{
    LimpaBancoPadrao();
    TDmquestionario dm;
    dm.start(folder().path());
    dm.abreEmpresa(kEmpresa);
    int items = 0;
    for (auto _ : state) {
        dm.QryJust->close(); // the command closes it; the first consultation reopens it
        // Overwritten on each iteration, so the counter shows the result of the last run and not a
        // sum over all of them.
        items = ExecutaCritica(*dm.QryCad, *dm.QryEmp, *dm.QryReg);
    }
    state.counters["items"] = items;
    LimpaBancoPadrao();
}
BENCHMARK(BM_CritiqueFullRun)->Unit(benchmark::kMillisecond);

// The rules alone: look-ups answered from memory, suppression without the table.
class EngineWithoutLookups : public TCriticaQOV {
public:
    EngineWithoutLookups() : TCriticaQOV(2) {} // kind 2: no lookup query
    // Answers "1" for whatever code is asked, without touching v_cep.
    void VerificaCep(const QString &, const QString &, QString &r) override { r = "1"; }
    // Appends a fixed digit instead of reading the Cnae table: "7711" becomes "77110", the same
    // digits the stored row would give.
    void BuscaCnae(const QString &cnae, QString &r) override { r = cnae + "0"; }
};

// Uses the same stored company as the full run, but replaces what the rules ask of the database:
// the engine's overrides answer the CEP and CNAE look-ups, and the callback set below answers for
// the justifications. The difference between the two benchmarks therefore comes largely from
// look-ups and engine creation.
void BM_CritiqueRulesOnly(benchmark::State &state)
{
    LimpaBancoPadrao();
    TDmquestionario dm;
    dm.start(folder().path());
    dm.abreEmpresa(kEmpresa);
    setConsultaJustificativa([](const QString &, bool) { return true; });
    // Built once before the loop, so the cost of construction stays out of this figure.
    EngineWithoutLookups engine;
    for (auto _ : state) {
        // Error list and focus fields live outside the engine and outlast a run. Emptying both
        // first gives each iteration the same starting point and makes the counter below the items
        // of one run, not of all iterations together.
        contexto().ListaErros().clear();
        CamposFocus().campos.clear();
        engine.Executa(*dm.QryCad, *dm.QryEmp, *dm.QryReg);
    }
    state.counters["items"] = contexto().ListaErros().count();
    // The callback is set globally, not on this engine, so it is taken out again here; otherwise
    // it would still be in place for whatever runs next in the process.
    setConsultaJustificativa({});
    LimpaBancoPadrao();
}
BENCHMARK(BM_CritiqueRulesOnly)->Unit(benchmark::kMicrosecond);

// The engine is a local of the loop body, so its destruction is timed along with its construction.
// Reading the size of its error list gives the optimizer a result it must keep.
void BM_EngineConstruction(benchmark::State &state)
{
    for (auto _ : state) {
        TCriticaQOVINF engine;
        benchmark::DoNotOptimize(engine.Erros().size());
    }
}
BENCHMARK(BM_EngineConstruction)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own --benchmark_ options out of argc and argv, and has to come before
    // the benchmarks are run for filters and the like to apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
