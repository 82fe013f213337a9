// The registration chapters 03 with the shipped geographic tables, offscreen:
// opening the head office and the collection unit (window built, lists opened,
// neighbourhood list built) and choosing a municipality of São Paulo state
// (645 municipalities) with the district list and the neighbourhood list rebuilt.
#include "questionnaire_bench.h"

#include "build_paths.h"
#include "data/reference_data.h"
#include "entry/ui/select_combo_box.h"
#include "registration/ui/registration_chapters.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>

namespace
{

using qov::bench::settle;

qov::TmForm *g_form = nullptr;

void BM_OpenRegistrationTopic(benchmark::State &state)
{
    const int topic = int(state.range(0));
    qov::bench::timeTopicOpening(state, *g_form, topic);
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
    qov::bench::QuestionnaireBench bench(argc, argv);
    qov::TDmquestionario &dm = bench.dm;
    QTemporaryDir refs;
    const QDir src(QStringLiteral(QOV_SOURCE_DIR "/data/reference"));
    for (const char *t : {"municipios", "distritos", "v_bairro", "lograd", "lograd_DF"})
        QFile::copy(src.filePath(QLatin1String(t) + ".csv"),
                    refs.filePath(QLatin1String(t) + ".csv"));
    qov::loadReferenceTables(dm.DbQov, refs.path());
    dm.start(bench.dir.path());
    qov::installRegistrationChapters();
    if (!bench.registerCompany())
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
    g_form = &bench.openForm();
    bench.run(argc, argv);
    return 0;
}
