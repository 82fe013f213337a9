#pragma once
// Shared by the benchmarks of the questionnaire window: an offscreen
// application on a fresh data folder with its tables, one registered company
// with the questionnaire window open on it, and the timed opening of a topic.
#include "base/messages.h"
#include "base/settings.h"
#include "company/company_registry.h"
#include "company/plain_main_window_host.h"
#include "data/dmquestionario.h"
#include "entry/ui/mform.h"

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace qov::bench
{

inline void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Times the opening of `topic` (create, bind, show, paint); going back to the
// instructions, and `check` of what was opened, are not timed.
inline void timeTopicOpening(benchmark::State &state, TmForm &form, int topic,
                             const std::function<void()> &check = {})
{
    for (auto _ : state) {
        form.selecionaTopico(topic);
        QCoreApplication::processEvents(); // layout and paint of the new chapter
        state.PauseTiming();
        if (check)
            check();
        form.selecionaTopico(1);
        settle();
        state.ResumeTiming();
    }
}

class QuestionnaireBench
{
public:
    // The application and the data folder's tables; the data module is not started.
    QuestionnaireBench(int &argc, char **argv)
        : m_offscreen(qputenv("QT_QPA_PLATFORM", "offscreen")), app(argc, argv)
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        qputenv("QOV_HOME", dir.path().toLocal8Bit());
        dm.DbQov.setDirectory(dir.path());
        dm.DbQov.setPassword(settings::tablePassword());
        dm.DbQov.connect();
        dm.DbQov.createMissingTables();
    }

    // Company 12345678/0001-95 registered and made current.
    bool registerCompany() { return criaEmpresa(dm, "12345678", "0001", "95"); }

    // The questionnaire window of the company, shown and active.
    TmForm &openForm()
    {
        form = std::make_unique<TmForm>(host);
        form->resize(1280, 800);
        form->show();
        QApplication::setActiveWindow(form.get());
        settle();
        return *form;
    }

    // The benchmarks named on the command line; the window back at the instructions.
    void run(int &argc, char **argv)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        form->selecionaTopico(1);
        settle();
    }

private:
    bool m_offscreen;

public:
    QApplication app;
    QTemporaryDir dir;
    RecordingMessages quiet;
    ScopedMessages scope{&quiet};
    TDmquestionario dm;
    PlainMainWindowHost host;
    std::unique_ptr<TmForm> form;
};

} // namespace qov::bench
