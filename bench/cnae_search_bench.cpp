// The CNAE search over the shipped index: reading the index from disk (once
// per process in the program), one search of three words with synonyms in
// "Qualquer lugar" (the first search of a dialog), searches typed in the
// dialog over everyday descriptions in every mode, and the check of a
// description that needs a search. Targets: loading <= 30 ms, one search <= 5 ms.
#include "activity/cnae_search.h"
#include "base/settings.h"
#include "data/reference_data.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

QString g_folder;

void BM_FirstSearchWithSynonyms(benchmark::State &state)
{
    auto list = qov::sharedCnaeList(g_folder);
    auto synonyms = qov::sharedSynonyms(g_folder);
    const QString text = QString::fromUtf8("aluguel máquinas equipamentos");
    int found = 0;
    for (auto _ : state) {
        qov::CnaeSearch search(list, synonyms);
        search.search(text);
        benchmark::DoNotOptimize(search.results().constData());
        found = int(search.results().size());
    }
    if (found == 0)
        state.SkipWithError("nothing found");
    state.SetLabel(std::to_string(list->size()) + " lines");
}
BENCHMARK(BM_FirstSearchWithSynonyms)->Unit(benchmark::kMillisecond);

// Reading and preparing the index as the first window that needs it does.
void BM_LoadIndex(benchmark::State &state)
{
    const QString path = qov::searchDataFile(g_folder, QStringLiteral("SrcCNAE.dat"));
    for (auto _ : state) {
        const qov::CnaeList list = qov::CnaeList::fromLines(qov::readDataFileLines(path));
        benchmark::DoNotOptimize(list.records().constData());
    }
    state.SetLabel(std::to_string(qov::sharedCnaeList(g_folder)->size()) + " lines");
}
BENCHMARK(BM_LoadIndex)->Unit(benchmark::kMillisecond);

// One search typed in the dialog over the full index, per mode, cycling
// through everyday descriptions.
void BM_TypedSearch(benchmark::State &state)
{
    auto list = qov::sharedCnaeList(g_folder);
    const auto mode = qov::SearchMode(state.range(0));
    const QString texts[] = {QString::fromUtf8("transporte rodoviário de cargas"),
                             QString::fromUtf8("serviços de informática"),
                             QString::fromUtf8("salão de beleza"),
                             QString::fromUtf8("aluguel de carros"),
                             QString::fromUtf8("portaria de condomínio"),
                             QString::fromUtf8("manutenção")};
    size_t i = 0;
    for (auto _ : state) {
        const QVector<int> rows = qov::filterCnaeList(*list, texts[i++ % 6],
                                                      qov::SearchField::Description, mode, nullptr);
        benchmark::DoNotOptimize(rows.constData());
    }
    state.SetLabel(qov::searchModeName(mode).toStdString());
}
BENCHMARK(BM_TypedSearch)
    ->Arg(int(qov::SearchMode::InicioPalavra))
    ->Arg(int(qov::SearchMode::PalavraCompleta))
    ->Arg(int(qov::SearchMode::FimPalavra))
    ->Arg(int(qov::SearchMode::QualquerLugar))
    ->Unit(benchmark::kMillisecond);

void BM_ManualSearch(benchmark::State &state)
{
    auto list = qov::sharedCnaeList(g_folder);
    qov::CnaeSearch search(list, qov::sharedSynonyms(g_folder));
    search.search(QStringLiteral("x"));
    const QString texts[] = {QStringLiteral("transporte carga"), QStringLiteral("servicos")};
    int i = 0;
    for (auto _ : state) {
        search.search(texts[i ^= 1]);
        benchmark::DoNotOptimize(search.results().constData());
    }
}
BENCHMARK(BM_ManualSearch)->Unit(benchmark::kMillisecond);

void BM_ValidateNeedingSearch(benchmark::State &state)
{
    qov::TPesqCNAE pesquisa(g_folder);
    const QString text = QString::fromUtf8("Manutenção");
    int shown = 0;
    auto dialog = [&shown](qov::CnaeSearch &, const QString &, int *) {
        ++shown;
        return int(qov::TPesqCNAE::Cancelada);
    };
    int result = 0;
    for (auto _ : state) {
        result = pesquisa.validate(text, dialog);
        benchmark::ClobberMemory();
    }
    if (result != qov::TPesqCNAE::Cancelada)
        state.SkipWithError("the dialog's answer was not returned");
    if (shown == 0)
        state.SkipWithError("the description needed no search");
}
BENCHMARK(BM_ValidateNeedingSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    qov::copyReferenceDataFiles(qov::settings::referenceFolder(), dir.path());
    g_folder = dir.path();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
