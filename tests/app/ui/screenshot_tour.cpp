// Not a test: a tour that saves pictures of the main window in each state for
// a person to look at. Run it under a virtual display:
//   QOV_SCREENSHOTS=/tmp/shots QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" \
//     build/test_app_ui --gtest_also_run_disabled_tests --gtest_filter='*ScreenshotTour*'
#include "shell_fixture.h"

#include "app/ui/about_box.h"
#include "app/ui/msg_box_dlg.h"
#include "app/ui/splash.h"

#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTest>
#include <QTreeWidget>

using namespace qov;
using namespace qov::test;

namespace {
// Keeps the event loop running for the given time, so that posted events, layouts and repaints are
// done before a picture is taken.
void settle(int ms = 150)
{
    QTest::qWait(ms);
}

void save(QWidget *w, const QString &dir, const QString &name)
{
    settle();
    w->grab().save(QDir(dir).filePath(name + ".png"));
}

// An open menu is a window of its own and would be missing from a grab of the main window, so this
// takes the whole primary screen.
void saveScreen(const QString &dir, const QString &name)
{
    settle();
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + ".png"));
}
} // namespace

TEST_F(ShellTest, DISABLED_ScreenshotTour)
{
    const QString dir = qEnvironmentVariable("QOV_SCREENSHOTS");
    if (dir.isEmpty())
        GTEST_SKIP() << "QOV_SCREENSHOTS names the folder for the pictures";
    QDir().mkpath(dir);

    TFrmsplash splash;
    splash.mostra();
    save(&splash, dir, "00-splash");
    splash.hide();

    // The hooks go in before the data module starts. They only record their calls, so nothing
    // opens during the tour.
    w->setFeatures(allFeatures());
    w->showMaximized();
    startDataModule();
    save(w.get(), dir, "01-no-company");

    // Sending the button's own status tip to the window stands in for a mouse resting on it. The
    // empty tip below ends that state.
    QStatusTipEvent hint(w->botao(TFrmQovInf::Cadastrar)->statusTip());
    QApplication::sendEvent(w.get(), &hint);
    addCompany("12345678");
    w->reavaliaListaEmpresas(true);
    save(w.get(), dir, "02-companies-none-open");
    QStatusTipEvent none{QString()};
    QApplication::sendEvent(w.get(), &none);

    // Activating the menu's action opens it without blocking, so the picture can be taken while it
    // is down. It is hidden again to keep it out of later pictures.
    w->menuBar()->setActiveAction(w->mnFerramentas()->menuAction());
    saveScreen(dir, "03-menu-ferramentas");
    w->mnFerramentas()->hide();
    w->menuBar()->setActiveAction(nullptr);

    // A stand-in for the questionnaire window.
    auto *q = new FakeQuestionario;
    q->setWindowTitle("Questionário - 12.345.678/0001-95");
    auto *outline = new QTreeWidget(q);
    outline->setHeaderHidden(true);
    outline->resize(320, 400);
    for (const char *t : {"I - Informações Cadastrais", "II - Informações da Empresa"})
        outline->addTopLevelItem(new QTreeWidgetItem(QStringList{t}));
    // The sub-window takes over the raw pointer, so nothing here deletes it.
    QMdiSubWindow *sub = w->mdiArea()->addSubWindow(q);
    sub->resize(640, 420);
    sub->show();
    w->questionarioExibido(q, "12345678");
    save(w.get(), dir, "04-company-open");

    CamposFocus().campos = {"db005V0001;db006V0020", "db03ARazao", "db008V0046"};
    w->ListaErros().add(" 297: Pessoal assalariado diminuiu sem indenizações.", ImageJustifica, 2);
    w->ListaErros().add(" 316: Responda o questionário complementar.", ImageConfirma, 0);
    w->ListaErros().add(" 324: Razão social não informada.", ImageErro, 1);
    w->spVerErrosClick();
    w->lstListErros()->topLevelItem(1)->setSelected(true);
    save(w.get(), dir, "05-error-list");

    // The value 0 locks the window and 1 releases it. Settling after the release lets it be
    // handled before the questionnaire is reported closed.
    postBloqueio(w.get(), 0, "Atividade");
    settle();
    save(w.get(), dir, "06-locked");
    postBloqueio(w.get(), 1, "Atividade");
    settle();

    w->questionarioFechado();
    save(w.get(), dir, "07-questionnaire-closed");

    TMsgBoxDlg dlg(w.get());
    dlg.prepara("Pesquisa de CNAE", "Confirma a atividade escolhida?", 2, 0x4009);
    // Shown rather than executed, since a modal loop would hold the tour here until somebody
    // answered.
    dlg.show();
    save(&dlg, dir, "08-mostramensagem-0x4009");
    dlg.hide();

    TFrmsobresistema about(w.get());
    about.show();
    save(&about, dir, "09-about");
    about.hide();
    // The save helpers drop the result of writing, so this check is what fails the run when the
    // folder takes no pictures.
    EXPECT_TRUE(QFileInfo::exists(QDir(dir).filePath("05-error-list.png")));
}
