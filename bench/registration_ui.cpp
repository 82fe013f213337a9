// The registration chapters 03 with the shipped geographic tables, offscreen:
// opening the head office and the collection unit (window built, lists opened,
// neighbourhood list built) and choosing a municipality of São Paulo state
// (645 municipalities) with the district list and the neighbourhood list rebuilt.
#include "app/main_window_host.h"
#include "app/messages.h"
#include "build_paths.h"
#include "company/company_registry.h"
#include "data/dmquestionario.h"
#include "data/reference_data.h"
#include "data/settings.h"
#include "entry/ui/mform.h"
#include "entry/ui/registration_chapters.h"
#include "entry/ui/select_combo_box.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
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

void BM_OpenRegistrationTopic(benchmark::State &state)
{
    const int topic = int(state.range(0));
    for (auto _ : state) {
        g_form->selecionaTopico(topic);
        QCoreApplication::processEvents(); // layout and paint of the new chapter
        state.PauseTiming();
        g_form->selecionaTopico(1);
        settle();
        state.ResumeTiming();
    }
    state.SetLabel(topic == 2 ? "03A" : "03B");
}
BENCHMARK(BM_OpenRegistrationTopic)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Create, fill and show a registration chapter alone, without the saves that
// every topic switch of the questionnaire window makes.
void BM_BuildRegistrationChapter(benchmark::State &state)
{
    const int topic = int(state.range(0));
    QWidget host;
    host.resize(1100, 700);
    host.show();
    for (auto _ : state) {
        qov::ChapterWindow *chapter =
            topic == 2 ? static_cast<qov::ChapterWindow *>(new qov::TmdiCad03A(&host))
                       : new qov::TmdiCad03B(&host);
        chapter->resize(host.size());
        chapter->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        delete chapter;
        state.ResumeTiming();
    }
    state.SetLabel(topic == 2 ? "03A" : "03B");
}
BENCHMARK(BM_BuildRegistrationChapter)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A municipality chosen in the list and confirmed with Enter, alternately
// São Paulo (96 districts, neighbourhoods per district) and Campinas.
void BM_ChooseMunicipalityInSP(benchmark::State &state)
{
    g_form->selecionaTopico(2);
    settle();
    auto *chapter = qobject_cast<qov::TmdiCad03A *>(g_form->FormAtual());
    auto *mun = chapter ? chapter->endereco()->mun : nullptr;
    if (!mun || mun->count() != 645) {
        state.SkipWithError("municipality list of SP not open");
        return;
    }
    const int saoPaulo = mun->findText(QStringLiteral("São Paulo"));
    const int campinas = mun->findText(QStringLiteral("Campinas"));
    bool sp = false;
    for (auto _ : state) {
        sp = !sp;
        mun->setCurrentIndex(sp ? saoPaulo : campinas);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(mun, &press);
    }
    qov::TDmquestionario *dm = qov::Dmquestionario();
    if (dm->QryCad->asString("CODMUNEMP") != (sp ? "50308" : "09502"))
        state.SkipWithError("the municipality was not stored");
    g_form->selecionaTopico(1);
    settle();
}
BENCHMARK(BM_ChooseMunicipalityInSP)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir, refs;
    qputenv("QOV_HOME", dir.path().toLocal8Bit());
    qov::RecordingMessages quiet;
    qov::ScopedMessages scope(&quiet);
    qov::TDmquestionario dm;
    dm.DbQov.setDirectory(dir.path());
    dm.DbQov.setPassword(qov::settings::tablePassword());
    dm.DbQov.connect();
    dm.DbQov.createMissingTables();
    const QDir src(QStringLiteral(QOV_SOURCE_DIR "/data/reference"));
    for (const char *t : {"municipios", "distritos", "v_bairro", "lograd", "lograd_DF"})
        QFile::copy(src.filePath(QLatin1String(t) + ".csv"),
                    refs.filePath(QLatin1String(t) + ".csv"));
    qov::loadReferenceTables(dm.DbQov, refs.path());
    dm.start(dir.path());
    qov::installRegistrationChapters();
    qov::PlainMainWindowHost host;
    if (!qov::criaEmpresa(dm, "12345678", "0001", "95"))
        return 1;
    dm.abreEmpresa("12345678");
    // Both addresses in São Paulo, district Moema, neighbourhood listed.
    for (const char *s : {"EMP", "UC"}) {
        const QString x = QLatin1String(s);
        dm.QryCad->setValue("SGLUF" + x, "SP");
        dm.QryCad->setValue("CODUF" + x, "35");
        dm.QryCad->setValue("NMUN" + x, "São Paulo");
        dm.QryCad->setValue("CODMUN" + x, "50308");
        dm.QryCad->setValue("NDISTR" + x, "Moema");
        dm.QryCad->setValue("CODDISTR" + x, "53");
        dm.QryCad->setValue("BAIRRO" + x, "MOEMA");
    }
    dm.QryCad->setValue("UCALT", "0002");
    dm.GravaDataSet(dm.QryCad);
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
    return 0;
}
