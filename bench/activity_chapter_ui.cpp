// Opening topic 4 (the activity chapter with its search object) in the
// questionnaire window, offscreen.
#include "app/main_window_host.h"
#include "app/messages.h"
#include "app/ui/shell_features.h"
#include "company/company_registry.h"
#include "data/dmquestionario.h"
#include "data/reference_data.h"
#include "data/settings.h"
#include "entry/topics.h"
#include "entry/ui/mcad004.h"
#include "entry/ui/mform.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

qov::TmForm *g_form = nullptr;

void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_OpenActivityTopic(benchmark::State &state)
{
    const int topic = qov::TopicoDoCapitulo(QStringLiteral("004"));
    for (auto _ : state) {
        g_form->selecionaTopico(topic);
        QCoreApplication::processEvents(); // layout and paint of the new chapter
        state.PauseTiming();
        if (!qobject_cast<qov::TmdiCad004 *>(g_form->FormAtual()))
            state.SkipWithError("topic 4 is not the activity chapter");
        g_form->selecionaTopico(1);
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenActivityTopic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;
    qputenv("QOV_HOME", dir.path().toLocal8Bit());
    qov::RecordingMessages quiet;
    qov::ScopedMessages scope(&quiet);
    qov::TDmquestionario dm;
    dm.DbQov.setDirectory(dir.path());
    dm.DbQov.setPassword(qov::settings::tablePassword());
    dm.DbQov.connect();
    dm.DbQov.createMissingTables();
    qov::copyReferenceDataFiles(qov::settings::referenceFolder(), dir.path());
    dm.start(dir.path());
    qov::ShellFeatures features;
    qov::installActivityChapter(features);
    qov::sharedCnaeList(dir.path()); // read once, at start
    qov::PlainMainWindowHost host;
    if (!qov::criaEmpresa(dm, "12345678", "0001", "95"))
        return 1;
    qov::TmForm form(host);
    form.resize(1280, 800);
    form.show();
    QApplication::setActiveWindow(&form);
    settle();
    g_form = &form;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form.selecionaTopico(1);
    settle();
    return quiet.entries.isEmpty() ? 0 : 2;
}
