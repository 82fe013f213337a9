// Opening a chapter of the questionnaire window (create, bind, show) and one
// keystroke in a value field with its totals, offscreen.
#include "questionnaire_bench.h"

#include "entry/topics.h"
#include "entry/ui/chapter_window.h"
#include "entry/ui/item_chapter.h"
#include "entry/ui/mform.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace
{

using qov::bench::settle;

qov::TmForm *g_form = nullptr;

void BM_OpenTopic(benchmark::State &state)
{
    const int topic = int(state.range(0));
    qov::bench::timeTopicOpening(state, *g_form, topic);
    state.SetLabel(qov::topicos().at(topic - 1).code.toStdString());
}
BENCHMARK(BM_OpenTopic)
    ->Arg(6)
    ->Arg(7)
    ->Arg(11)
    ->Arg(15)
    ->Arg(19)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

void BM_KeystrokeWithTotals(benchmark::State &state)
{
    g_form->selecionaTopico(qov::TopicoDoCapitulo("006"));
    settle();
    auto *edit = qobject_cast<QLineEdit *>(g_form->FormAtual()->campo("db006V0022"));
    edit->setFocus();
    bool typed = false;
    for (auto _ : state) {
        // Alternately a digit and Backspace: every keystroke changes V0022,
        // V0028 and V0035 and their fields.
        const int key = typed ? Qt::Key_Backspace : Qt::Key_7;
        const QString text = typed ? QStringLiteral("\b") : QStringLiteral("7");
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
        typed = !typed;
    }
    if (qov::Dmquestionario()->QryEmp->asFloat("V0035") != edit->text().toDouble())
        state.SkipWithError("totals did not follow");
}
BENCHMARK(BM_KeystrokeWithTotals)->Unit(benchmark::kMicrosecond);

// The saves every topic switch makes (registration and company rows).
void BM_SaveRowsOnSwitch(benchmark::State &state)
{
    qov::TDmquestionario *dm = qov::Dmquestionario();
    for (auto _ : state) {
        dm->GravaDataSet(dm->QryCad);
        dm->GravaDataSet(dm->QryEmp);
    }
}
BENCHMARK(BM_SaveRowsOnSwitch)->Unit(benchmark::kMillisecond);

// Create, bind and show a chapter alone, without the saves of the chapter left.
void BM_BuildChapter(benchmark::State &state)
{
    const int topic = int(state.range(0));
    const QString code = qov::topicos().at(topic - 1).code;
    QWidget host;
    host.resize(1000, 760);
    host.show();
    for (auto _ : state) {
        auto *chapter = qov::createItemChapter(code, &host);
        chapter->resize(host.size());
        chapter->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete chapter;
        state.ResumeTiming();
    }
    state.SetLabel(code.toStdString());
}
BENCHMARK(BM_BuildChapter)
    ->Arg(6)
    ->Arg(7)
    ->Arg(11)
    ->Arg(15)
    ->Arg(19)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qov::bench::QuestionnaireBench bench(argc, argv);
    bench.dm.start(bench.dir.path());
    if (!bench.registerCompany())
        return 1;
    g_form = &bench.openForm();
    bench.run(argc, argv);
    return 0;
}
