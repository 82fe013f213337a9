// Every window on a 1024 x 768 screen: the main window with each chapter of
// the questionnaire, and each dialog. Nothing may sit outside its window,
// no window may be larger than the screen, and no chapter may need a
// sideways scroll bar. Each window but the few without help opens a section
// of the built help file on F1. With QOV_SCREENSHOTS set to a folder, each
// window is also saved there as PNG.
#include "../../company/ui/main_window_fixture.h"
#include "build_paths.h"

#include "activity/ui/cnae_table_dialog.h"
#include "app/ui/about_box.h"
#include "app/ui/frm_qov_inf.h"
#include "app/ui/help_window.h"
#include "app/ui/msg_box_dlg.h"
#include "app/ui/splash.h"
#include "base/help_topics.h"
#include "company/company_registry.h"
#include "company/ui/abre_cnpj_dialog.h"
#include "company/ui/novo_cnpj_dialog.h"
#include "delivery/ui/frm_grava_cnpj.h"
#include "delivery/ui/transmissao_windows.h"
#include "entry/ui/chapter_window.h"
#include "entry/ui/mform.h"
#include "import/ui/frm_importa_quest.h"
#include "justification/complementary.h"
#include "justification/ui/fcomplem.h"
#include "justification/ui/fjust.h"
#include "office/ui/painel_empresas.h"
#include "reports/ui/frm_print_cap.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace qov::test
{
namespace
{

const QSize kScreen(1024, 768);

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

// Inside a scrolled area a widget may lie beyond the window: the area scrolls to it.
bool scrolled(const QWidget *w, const QWidget *top)
{
    for (const QWidget *a = w; a && a != top; a = a->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(a->parentWidget()))
            if (a == area->viewport())
                return true;
    return false;
}

// The window is no larger than the screen and everything visible in it lies
// within it.
void expectFits(QWidget *window, const std::string &name)
{
    SCOPED_TRACE(name);
    EXPECT_LE(window->width(), kScreen.width());
    EXPECT_LE(window->height(), kScreen.height());
    EXPECT_LE(window->minimumWidth(), kScreen.width());
    EXPECT_LE(window->minimumHeight(), kScreen.height());
    const QRect inside = window->rect();
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || c->isWindow() || scrolled(c, window))
            continue;
        const QRect r(c->mapTo(window, QPoint()), c->size());
        EXPECT_TRUE(inside.contains(r))
            << c->metaObject()->className() << " " << c->objectName().toStdString() << " at "
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in "
            << inside.width() << "x" << inside.height();
    }
    const QString shots = qEnvironmentVariable("QOV_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        window->grab().save(QDir(shots).filePath(QString::fromStdString(name) + ".png"));
    }
}

// The section F1 opens in the window is one of the built help file.
void expectHelpSection(const QObject *window, const std::string &name)
{
    static help::HelpFile file;
    if (file.path().isEmpty()) {
        const QString path =
            help::findFile({QStringLiteral(QOV_BINARY_DIR "/docs")}, QStringLiteral("2024"));
        ASSERT_TRUE(file.load(path)) << "no help file: " << path.toStdString();
    }
    const QString anchor = help::anchorOf(window);
    EXPECT_FALSE(anchor.isEmpty()) << name << " opens no help section";
    EXPECT_TRUE(file.hasAnchor(anchor)) << name << ": no section " << anchor.toStdString();
}

enum class Ajuda { Com, Sem };

// A dialog as the program shows it: laid out, on screen, at its own size.
void expectDialogFits(QWidget *dialog, const std::string &name, Ajuda ajuda = Ajuda::Com)
{
    dialog->show();
    settle();
    expectFits(dialog, name);
    if (ajuda == Ajuda::Com)
        expectHelpSection(dialog, name);
    dialog->hide();
}

using ScreenFitTest = MainWindowTest;

TEST_F(ScreenFitTest, EveryWindowAndChapterFits1024x768AndOpensItsHelp)
{
    ASSERT_TRUE(criaEmpresa(*dm, "12345678", "0001", "95", "Alfa Serviços"));
    dm->fechaEmpresa();
    w->showNormal();
    w->setGeometry(QRect(QPoint(0, 0), kScreen));
    w->reavaliaListaEmpresas(true);
    settle();
    expectFits(w.get(), "main_window");

    // The questionnaire, opened as the user opens it, in the main window.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TFrmAbreCnpj *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->LstCnpjs()->topLevelItem(0)->setSelected(true);
        d->btnokClick();
    });
    w->executa(TFrmQovInf::Abrir);
    TmForm *form = TmForm::instance();
    ASSERT_TRUE(form);
    settle();
    for (int topic = 1; topic <= 22; ++topic) {
        form->selecionaTopico(topic);
        settle();
        ChapterWindow *chapter = form->FormAtual();
        ASSERT_TRUE(chapter) << topic;
        const std::string name =
            "topico_" + std::to_string(topic) + "_" + chapter->className().toStdString();
        expectFits(w.get(), name);
        expectHelpSection(chapter, name);
        if (QScrollArea *box = chapter->scrollBox()) {
            EXPECT_LE(box->widget()->minimumSizeHint().width(), box->viewport()->width()) << name;
            EXPECT_FALSE(box->horizontalScrollBar()->isVisible()) << name;
        }
    }

    // The dialogs.
    IMainWindowHost &host = w->host();
    TfrmNovoCnpj novo(host, w.get());
    expectDialogFits(&novo, "novo_cnpj");
    for (int modo : {TFrmAbreCnpj::ModoBackup, TFrmAbreCnpj::ModoRestore, TFrmAbreCnpj::ModoAbrir,
                     TFrmAbreCnpj::ModoImportacao}) {
        TFrmAbreCnpj abre(host, w.get());
        abre.setModoAbertura(modo);
        expectDialogFits(&abre, "abre_cnpj_" + std::to_string(modo));
    }
    TFrmGravaCnpj grava(dm->DbQov, w.get(), w.get());
    expectDialogFits(&grava, "grava_cnpj");
    TfrmEnviarQuestionario envia(w.get());
    expectDialogFits(&envia, "enviar_questionario");
    TfrmObterRecibo recibo("QOVXX", "X", "2024", w.get());
    expectDialogFits(&recibo, "obter_recibo");
    QPrinter printer;
    TFrmPrintCapQov impressao(w.get(), "12345678", 1, &printer);
    expectDialogFits(&impressao, "impressao");
    TfrmJust just("088", " 088: Salário médio fora da faixa.", w.get());
    expectDialogFits(&just, "justificativa");
    for (const ConjuntoComplementar &c : ConjuntosComplementares()) {
        TQuestionComplem q(c, QStringLiteral("7719"), QStringLiteral("2024"),
                           QStringLiteral("12345678"));
        TfrmComplem complem(q, w.get());
        expectDialogFits(&complem, "complementar_" + std::to_string(c.codigo));
    }
    TfrmCnae cnae(w.get());
    expectDialogFits(&cnae, "codigos_cnae");
    TfrmImportaQuest importa(w.get());
    expectDialogFits(&importa, "importa_questionario");
    office::TFrmPainelEmpresas painel(*dm, w.get());
    expectDialogFits(&painel, "painel_empresas");
    TFrmAjuda ajuda(w.get());
    expectDialogFits(&ajuda, "ajuda", Ajuda::Sem);
    TFrmsobresistema sobre(w.get());
    expectDialogFits(&sobre, "sobre", Ajuda::Sem);
    TFrmsplash splash;
    expectDialogFits(&splash, "splash", Ajuda::Sem);
    TMsgBoxDlg msg(w.get());
    msg.prepara("CNAE", "Confirma a atividade?", 2, 0x4009);
    expectDialogFits(&msg, "mensagem", Ajuda::Sem);
}

} // namespace
} // namespace qov::test
