// The CNAE search over the shipped list: one search of three words with
// synonyms in "Qualquer lugar" (the first search of a dialog), a manual
// search, and the check of a description that needs a search.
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
    const QString text = QString::fromUtf8("Locação de máquinas e equipamentos");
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
