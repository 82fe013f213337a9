// The company commands inside the real main window, with the validation
// engine: register, type, validate, follow a message, close.
#include "main_window_fixture.h"

#include "app/ui/frm_qov_inf.h"
#include "base/error_focus.h"
#include "company/ui/novo_cnpj_dialog.h"
#include "critique/focus_lists.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"
#include "entry/topics.h"
#include "entry/ui/chapter_window.h"
#include "entry/ui/mform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace qov::test
{
namespace
{

// Drives the real main window through its menu commands and typed keys, then checks menu states,
// the error list, keyboard focus and stored values. Both tests begin with registerCompany, which
// leaves a questionnaire open that later steps reach through TmForm::instance(). A command that
// opens a modal dialog does not return until the dialog closes, so the answers are queued as
// timers before the command runs. After a close, deferred deletions are delivered by hand before
// the form is checked to be gone.
class MainWindowFlowTest : public MainWindowTest
{
protected:
    // Looks only in the chapter shown at the moment, so the topic must be selected first. Gives
    // null when no questionnaire or chapter is open, or when the named field is not a QLineEdit.
    QLineEdit *field(const char *name)
    {
        TmForm *f = TmForm::instance();
        return f && f->FormAtual() ? qobject_cast<QLineEdit *>(f->FormAtual()->campo(name))
                                   : nullptr;
    }
    // Sends real key events, so the field's own input handling runs as it does for a user. The
    // assertion leaves only this helper; the calling test goes on after a failure.
    void type(const char *name, const char *text)
    {
        QLineEdit *e = field(name);
        ASSERT_TRUE(e) << name;
        e->setFocus();
        QTest::keyClicks(e, text);
    }

    // Registers a company through the new-company dialog, typing its CNPJ.
    void registerCompany(const QString &cnpj14)
    {
        // Queued before executa because that call blocks in the dialog; the timer fires inside the
        // dialog's own event loop, when it is the active modal widget.
        QTimer::singleShot(0, [cnpj14] {
            auto *d = qobject_cast<TfrmNovoCnpj *>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            QApplication::setActiveWindow(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(d));
            d->mskraiz()->setFocus();
            // Each digit goes to whatever holds the focus, not to a fixed field: the dialog itself
            // must move on from mskraiz as its parts fill up. The visibility test stops the typing
            // if the dialog closes early.
            for (const QChar c : cnpj14)
                if (d->isVisible())
                    QTest::keyClicks(QApplication::focusWidget(), QString(c));
        });
        // A guard against hanging: if a modal window is still up after ten seconds it is closed,
        // so executa can return and the checks can fail normally.
        QTimer::singleShot(10000, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        recorder.scriptedAnswers = {ResultNo}; // last year's data: no
        w->executa(TFrmQovInf::Cadastrar);
    }
};

TEST_F(MainWindowFlowTest, RegisterValidateFollowAMessageAndClose)
{
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Cadastrar)->isEnabled());
    EXPECT_FALSE(w->menuItem(TFrmQovInf::Abrir)->isEnabled()) << "no company yet";
    registerCompany(QStringLiteral("12345678000195"));
    EXPECT_TRUE(recorder.texts(MessageKind::Confirmacao)
                    .contains("Deseja recuperar as informações cadastrais, receita total e "
                              "informações regionalizadas do ano de 2023?"));

    TmForm *form = TmForm::instance();
    ASSERT_TRUE(form);
    ASSERT_EQ(w->mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w->mdiArea()->subWindowList().first()->widget(), form);
    EXPECT_EQ(w->janelaQuestionario(), form);
    // The company is known by the first eight of the fourteen digits typed.
    EXPECT_EQ(w->EmpresaAtual(), "12345678");
    EXPECT_FALSE(w->menuItem(TFrmQovInf::Cadastrar)->isEnabled());
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Fechar)->isEnabled());
    EXPECT_TRUE(w->estado(TFrmQovInf::Gravar)) << "delivery, once its window exists";
    EXPECT_FALSE(w->menuItem(TFrmQovInf::Backup)->isEnabled());

    // Salaried staff going down from 31-03 to 30-06 without dismissal pay.
    w->activateWindow();
    // Without an active window QApplication::focusWidget() stays null and the focus checks below
    // could not hold.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Brings chapter 005 up first, since type finds only fields of the current chapter.
    form->selecionaTopico(TopicoDoCapitulo("005"));
    type("db005V0001", "10");
    type("db005V0006", "8");
    w->executa(TFrmQovInf::VerPendencia);
    EXPECT_TRUE(errorFocus().HaErros);
    // Asks the table rather than the form, so it passes only if the typed data was written out; no
    // save command was given.
    EXPECT_EQ(dm->DbQov.scalar("select V0010 from InfEmp").toDouble(), 8) << "saved by the run";
    QTreeWidget *list = w->lstListErros();
    QTreeWidgetItem *item = nullptr;
    // Finds the message by its code, because its row depends on which other rules report
    // something. The leading space and the colon are part of the caption.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0).startsWith(" 297: "))
            item = list->topLevelItem(i);
    ASSERT_TRUE(item);
    list->setCurrentItem(item);
    item->setSelected(true);
    // Calls the click handler directly; the current and selected item must be set beforehand, as a
    // mouse click would have done.
    w->lstListErrosClick();
    EXPECT_EQ(form->topicoSelecionado(), TopicoDoCapitulo("005"));
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "db005V0001");
    ASSERT_TRUE(form->BarraErro());
    EXPECT_TRUE(form->BtnProximo()->isEnabled());
    // Its last field is in chapter 08.
    for (int i = 1; i < errorFocus().TotCampos; ++i)
        form->spProxClick();
    // The click already stood on the first field, so the loop began at 1: TotCampos - 1 steps end
    // on the last field, crossing into another chapter on the way.
    EXPECT_EQ(form->topicoSelecionado(), TopicoDoCapitulo("008"));
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "db008V0046");

    // Optional picture, taken only when the variable names a folder. Events are processed first so
    // that the grab shows the new size.
    if (!qEnvironmentVariableIsEmpty("QOV_SCREENSHOTS")) {
        w->resize(1280, 900);
        QCoreApplication::processEvents();
        w->grab().save(QDir(qEnvironmentVariable("QOV_SCREENSHOTS")).filePath("principal.png"));
    }

    // A QPointer turns null when its object is destroyed, so it can be tested after the close,
    // when the plain form pointer must no longer be used.
    QPointer<TmForm> guard(form);
    w->executa(TFrmQovInf::Fechar);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(w->janelaQuestionario(), nullptr);
    EXPECT_EQ(w->EmpresaAtual(), "");
    EXPECT_EQ(dm->DbQov.scalar("select MARCAERRO from InfCad").toString(), "E");
    // Abrir was disabled at the start for want of a company; the one just registered makes it
    // available.
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Abrir)->isEnabled());
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Cadastrar)->isEnabled());
    EXPECT_FALSE(w->menuItem(TFrmQovInf::VerErros)->isEnabled());
}

// An import while a company is open refreshes the company list, but must not
// open the way to a second company (or to deleting the open one) behind the
// open questionnaire.
TEST_F(MainWindowFlowTest, ImportWhileACompanyIsOpenKeepsTheCompanyOpenState)
{
    registerCompany(QStringLiteral("12345678000195"));
    ASSERT_TRUE(TmForm::instance());
    // Opening for writing and closing leaves a file of zero bytes: the import runs but has no rows
    // to bring in.
    QFile empty(home.file("vazio.csv"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();

    QTimer::singleShot(0, [&empty] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        d->selectFile(empty.fileName());
        // accept is protected in QFileDialog, so it is invoked by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    QTimer::singleShot(500, [] {
        // the import's log window, when it shows one
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->isModal())
                top->close();
    });
    w->executa(TFrmQovInf::ImportarArquivo);

    EXPECT_EQ(w->janelaQuestionario(), TmForm::instance());
    EXPECT_FALSE(w->menuItem(TFrmQovInf::Abrir)->isEnabled())
        << "a second company behind the open one";
    EXPECT_FALSE(w->menuItem(TFrmQovInf::Cadastrar)->isEnabled());
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Fechar)->isEnabled());
    EXPECT_FALSE(w->menuItem(TFrmQovInf::Backup)->isEnabled());

    // The questionnaire window's own close button closes the company through
    // the close sequence; then the refreshed list opens again.
    QPointer<TmForm> guard(TmForm::instance());
    w->mdiArea()->subWindowList().first()->close();
    // Lets the event loop run whatever the close has queued before the remaining deferred
    // deletions are delivered.
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard);
    EXPECT_EQ(w->janelaQuestionario(), nullptr);
    EXPECT_EQ(dm->DbQov.scalar("select MARCAERRO from InfCad").toString(), "E") << "critique ran";
    EXPECT_TRUE(w->menuItem(TFrmQovInf::Abrir)->isEnabled());
}

} // namespace
} // namespace qov::test
