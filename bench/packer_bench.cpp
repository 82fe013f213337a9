// Packing and unpacking a delivery file, and adding to and extracting a backup
// archive, on files shaped like the real ones: encrypted table files (which do
// not compress), small index descriptions and JSON dumps.
#include "backup/zlb_archive.h"
#include "delivery/packer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qov;

namespace
{

// Fills the buffer with pseudo-random 32-bit words, which stand for encrypted pages because they
// do not compress either. The fixed seed gives the same bytes on each run, so timings stay
// comparable. Only size / 4 whole words are written, so size must be a multiple of 4; the table
// sizes, multiples of 1024, are.
QByteArray encryptedPages(int size, quint32 seed)
{
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    rng.fillRange(reinterpret_cast<quint32 *>(out.data()), size / 4);
    return out;
}

// Builds one JSON array of rows. The generator is seeded from the shape alone, so equal rows and
// fields give equal values: 12 rows of 4 fields always start from seed 12 * 31 + 4 = 376. When
// bounded(3) yields 0, about one time in three, the value is an empty string.
QByteArray jsonDump(const QString &table, int rows, int fields)
{
    QRandomGenerator rng(rows * 31 + fields);
    QByteArray out = "{ \"" + table.toLatin1() + "\":[";
    for (int r = 0; r < rows; ++r) {
        if (r)
            out += ", ";
        out += "{\"ANOPESQ\":\"2024\",\"EMPRESA\":\"12345678\"";
        for (int f = 0; f < fields; ++f)
            out += ",\"V" + QByteArray::number(f).rightJustified(4, '0') + "\":\"" +
                   (rng.bounded(3) ? QByteArray::number(rng.bounded(5000000)) : QByteArray()) +
                   "\"";
        out += "}";
    }
    return out + "] }";
}

// One line per column, named V0000, V0001 and so on, with the same four-digit padding as the field
// names in jsonDump.
QByteArray indexDescription(int columns)
{
    QByteArray out = "format=1\n";
    for (int c = 0; c < columns; ++c)
        out += "column=V" + QByteArray::number(c).rightJustified(4, '0') + ";float;8\n";
    return out + "index=EMPRESA;unique\n";
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// The shape of one table's three files: datSize is in bytes, rows and fields size the JSON dump,
// and fields is also the column count of the index description.
struct Table {
    const char *name;
    int datSize;
    int rows;
    int fields;
};
// The order matters: deliveryFiles takes the first five entries and backupFiles takes all six, so
// an entry put before the last one changes what a delivery holds.
const Table Tables[] = {{"InfCad", 180 * 1024, 1, 120},    {"InfEmp", 300 * 1024, 1, 240},
                        {"InfReg", 220 * 1024, 27, 110},   {"InfJust", 90 * 1024, 12, 4},
                        {"InfComplem", 120 * 1024, 1, 60}, {"InfReg_Imp", 100 * 1024, 27, 20}};

// The fifteen files of a delivery in their packing order.
QStringList deliveryFiles(const QString &folder)
{
    // The names returned are relative to folder, unlike the full paths of backupFiles, so the
    // caller has to give the packer the same folder as its base directory.
    QStringList names;
    // Each table gets its own seed, so no .dat file repeats the content of another.
    quint32 seed = 1;
    // Five tables with three files each make the fifteen names; InfReg_Imp, the sixth, is left to
    // the backup.
    for (int t = 0; t < 5; ++t) {
        const Table &table = Tables[t];
        const QString g = QStringLiteral("G") + table.name;
        write(folder + '/' + g + ".dat", encryptedPages(table.datSize, seed++));
        write(folder + '/' + g + ".idx", indexDescription(table.fields));
        write(folder + '/' + g + ".json", jsonDump(g, table.rows, table.fields));
        names << g + ".dat" << g + ".idx" << g + ".json";
    }
    return names;
}

// The eighteen members of a backup in their order.
QStringList backupFiles(const QString &folder)
{
    QStringList paths;
    quint32 seed = 100;
    for (const Table &table : Tables) {
        const QString b = folder + "/BkpRst" + table.name;
        write(b + ".dat", encryptedPages(table.datSize, seed++));
        // Here the JSON comes before the index, whereas a delivery has the index second; the list
        // built below keeps that order for the archive.
        write(b + ".json",
              jsonDump(QStringLiteral("BkpRst") + table.name, table.rows, table.fields));
        write(b + ".idx", indexDescription(table.fields));
        paths << b + ".dat" << b + ".json" << b + ".idx";
    }
    return paths;
}

QStringList header()
{
    return {"PESQ=QOVXX",
            "TIPO=X",
            "UF=SP",
            "ANO=24",
            "VER=1.01",
            "MODULO=INF",
            "COUNT=1",
            "MES001=00",
            "CNPJ001=12345678000195",
            "RAZAO001=Empresa de Servicos Ltda"};
}

// The files are written and the packer is set up once, outside the loop, so only pack() is timed.
// Each iteration packs the same input to the same output name.
void BM_PackDelivery(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList files = deliveryFiles(dir.path());
    TPacker packer;
    packer.setBaseDirectory(dir.path());
    packer.setFileName(dir.filePath("out/SPQOVXX2400-12345678000195.pck"));
    // The output name lies in this folder, so it is made before the first pack().
    QDir(dir.path()).mkpath("out");
    packer.setFiles(files);
    packer.setHeader(header());
    for (auto _ : state)
        packer.pack();
}
BENCHMARK(BM_PackDelivery)->Unit(benchmark::kMillisecond);

void BM_UnpackDelivery(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("out");
    TPacker packer;
    packer.setBaseDirectory(dir.path());
    packer.setFiles(deliveryFiles(dir.path()));
    packer.setFileName(dir.filePath("d.pck"));
    packer.setHeader(header());
    packer.pack();
    // From here on the base directory is the empty out folder, so unpacking does not write over
    // the source files that were packed.
    packer.setBaseDirectory(dir.filePath("out"));
    for (auto _ : state) {
        // The packer has just packed, or has unpacked in the previous iteration, so it is closed
        // before each unpack. The close is part of the measured time.
        packer.close();
        packer.unpackAll();
    }
}
BENCHMARK(BM_UnpackDelivery)->Unit(benchmark::kMillisecond);

void BM_TestIntegrity(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("tmp");
    TPacker packer;
    packer.setBaseDirectory(dir.path());
    packer.setTempDirectory(dir.filePath("tmp"));
    packer.setFiles(deliveryFiles(dir.path()));
    packer.setFileName(dir.filePath("d.pck"));
    packer.setHeader(header());
    packer.pack();
    // DoNotOptimize keeps the result in use, so the compiler cannot drop the check as dead work.
    for (auto _ : state)
        benchmark::DoNotOptimize(packer.testIntegrity(true));
}
BENCHMARK(BM_TestIntegrity)->Unit(benchmark::kMillisecond);

void BM_ArchiveAddBackup(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList files = backupFiles(dir.path());
    const QString archive = dir.filePath("BkpQov24_12345678.dat");
    for (auto _ : state) {
        // Each iteration starts without an archive, so it measures creating one and not adding to
        // the members of the last. The removal is timed too.
        QFile::remove(archive);
        TZLBArchive a;
        a.createArchive(archive);
        a.addFiles(files); // written once, as the backup does
        a.closeArchive();
    }
}
BENCHMARK(BM_ArchiveAddBackup)->Unit(benchmark::kMillisecond);

void BM_ArchiveExtractBackup(benchmark::State &state)
{
    QTemporaryDir dir;
    const QStringList files = backupFiles(dir.path());
    const QString archive = dir.filePath("BkpQov24_12345678.dat");
    {
        // The inner scope destroys the writing archive object before the loop opens the same file
        // for extraction.
        TZLBArchive a;
        a.createArchive(archive);
        for (const QString &f : files)
            a.addFile(f);
    }
    QDir(dir.path()).mkpath("out");
    for (auto _ : state) {
        TZLBArchive a;
        a.setCheckCRC(true);
        a.openArchive(archive);
        a.extractAll(dir.filePath("out"));
    }
}
BENCHMARK(BM_ArchiveExtractBackup)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
