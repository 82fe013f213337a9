// Opening topic 4 (the activity chapter with its search object) in the
// questionnaire window, offscreen.
#include "questionnaire_bench.h"

#include "activity/ui/mcad004.h"
#include "base/ui/shell_features.h"
#include "data/reference_data.h"
#include "entry/topics.h"

namespace
{

qov::TmForm *g_form = nullptr;

void BM_OpenActivityTopic(benchmark::State &state)
{
    qov::bench::timeTopicOpening(state, *g_form, qov::TopicoDoCapitulo(QStringLiteral("004")), [&] {
        // The check looks at the form the window currently shows: if it is not a TmdiCad004, the
        // benchmark ends as an error, so the time of another chapter is not reported as this
        // one's.
        if (!qobject_cast<qov::TmdiCad004 *>(g_form->FormAtual()))
            state.SkipWithError("topic 4 is not the activity chapter");
    });
}
BENCHMARK(BM_OpenActivityTopic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qov::bench::QuestionnaireBench bench(argc, argv);
    qov::copyReferenceDataFiles(qov::settings::referenceFolder(), bench.dir.path());
    bench.dm.start(bench.dir.path());
    qov::ShellFeatures features;
    qov::installActivityChapter(features);
    qov::sharedCnaeList(bench.dir.path()); // read once, at start
    if (!bench.registerCompany())
        return 1;
    // The benchmark function receives only its State, so it reaches the window through this
    // global, which must be set before bench.run.
    g_form = &bench.openForm();
    bench.run(argc, argv);
    // Exit code 1 means the company could not be registered, 2 that messages were collected in
    // bench.quiet.
    return bench.quiet.entries.isEmpty() ? 0 : 2;
}
