// Opening a company, attaching a table and posting a row on the encrypted store.
#include "base/settings.h"
#include "data/data_folder.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qov;

namespace {

// Fills the store on the first call only: companies 10000000 to 10000999, each with one row in
// InfCad, InfEmp and InfReg. The benchmarks share it, so rows posted by one are seen by those that
// run later.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    static bool ready = false;
    if (!ready) {
        Database db;
        db.setDirectory(dir.path());
        db.setPassword(settings::tablePassword());
        db.connect();
        db.createMissingTables();
        for (int i = 0; i < 1000; ++i) {
            const QString e = QStringLiteral("%1").arg(10000000 + i);
            db.execute("insert into InfCad (ANOPESQ, EMPRESA, SEDE, DVCNPJ, RAZAO) values "
                       "('2024', :e, '0001', '00', 'Empresa')",
                       {{"e", e}});
            db.execute("insert into InfEmp (ANOPESQ, EMPRESA, V0001, V0022) values ('2024', :e, 3, 100)",
                       {{"e", e}});
            db.execute("insert into InfReg (ANOPESQ, EMPRESA, V0100) values ('2024', :e, 1)",
                       {{"e", e}});
        }
        ready = true;
    }
    return dir;
}

void BM_OpenCompanyWithTotals(benchmark::State &state)
{
    LimpaBancoPadrao();
    TDmquestionario dm;
    dm.start(folder().path());
    int i = 0;
    for (auto _ : state) {
        // Steps through the 1000 stored companies and then starts again at 10000000, so no
        // iteration reopens the company that the previous one opened.
        dm.abreEmpresa(QStringLiteral("%1").arg(10000000 + (i++ % 1000)));
        benchmark::DoNotOptimize(dm.QryEmp->asFloat("V0005"));
    }
    LimpaBancoPadrao();
}
BENCHMARK(BM_OpenCompanyWithTotals)->Unit(benchmark::kMillisecond);

void BM_AttachTable(benchmark::State &state)
{
    Database db;
    db.setDirectory(folder().path());
    db.setPassword(settings::tablePassword());
    db.connect();
    db.attach({"InfCad"}); // the key is derived once per file and kept
    for (auto _ : state) {
        // The release has to be inside the loop to give attach something to do, so the reported
        // time covers the pair.
        db.releaseTable("InfCad");
        db.attach({"InfCad"});
    }
}
BENCHMARK(BM_AttachTable)->Unit(benchmark::kMicrosecond);

void BM_PostInfEmpRow(benchmark::State &state)
{
    LimpaBancoPadrao();
    TDmquestionario dm;
    dm.start(folder().path());
    dm.abreEmpresa("10000001");
    double v = 0;
    for (auto _ : state) {
        // The rising value makes the row differ from the stored one on every iteration, starting
        // with 0 against the 3 inserted by folder(), so each GravaDataSet has a change to write.
        dm.QryEmp->setValue("V0001", v++);
        dm.GravaDataSet(dm.QryEmp);
    }
    LimpaBancoPadrao();
}
BENCHMARK(BM_PostInfEmpRow)->Unit(benchmark::kMillisecond);

// Sets one field of the open row with a new value each time and, unlike BM_PostInfEmpRow, makes no
// GravaDataSet call. The time is thus that of the change in memory and of what it triggers, which
// is why it is reported in microseconds.
void BM_KeystrokeWithTotals(benchmark::State &state)
{
    LimpaBancoPadrao();
    TDmquestionario dm;
    dm.start(folder().path());
    dm.abreEmpresa("10000001");
    double v = 0;
    for (auto _ : state)
        dm.QryEmp->fieldByName("V0022").setAsFloat(v++);
    LimpaBancoPadrao();
}
BENCHMARK(BM_KeystrokeWithTotals)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
