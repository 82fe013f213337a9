// From a message of the error list to its fields: the error bar, previous /
// next, confirmation, the missing-field report and the close sequence.
#include "../../company/ui/questionnaire_fixture.h"

#include "entry/ui/chapter_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

namespace qov::test
{
namespace
{

using ErrorNavigationTest = QuestionnaireTest;

// Null when no widget of the application has the keyboard focus, so a result that is in doubt has
// to be asserted before it is used.
QWidget *focused()
{
    return QApplication::focusWidget();
}

// Walks a message with two fields from end to end: the click opens the first field's chapter, next
// goes on to the second and previous comes back. errorFocus() is read along the way for the
// position reached.
TEST_F(ErrorNavigationTest, TwoFieldsOpenTheFirstChapterAndNextReachesTheSecond)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    // A field is named by its chapter and its variable: db005V0001 is V0001 in chapter 005. The
    // condition returns true at once, so the critique reports the rule whatever the data.
    host.rules = {{297, ImageJustifica, "Variação do pessoal ocupado", "db005V0001;db006V0020",
                   [] { return true; }}};
    host.executaCritica();
    host.clickError(0);

    EXPECT_EQ(form->topicoSelecionado(), TopicoDoCapitulo("005"));
    ASSERT_TRUE(focused());
    EXPECT_EQ(focused()->objectName(), "db005V0001");
    ASSERT_TRUE(form->BarraErro());
    EXPECT_EQ(form->BarraErro()->findChild<QLabel *>("PanelCodigoErro")->text(), "Erro:297");
    // On the first of two fields there is nothing to go back to, and confirming stays off because
    // the message is of the ImageJustifica kind.
    EXPECT_FALSE(form->BtnAnterior()->isEnabled());
    EXPECT_TRUE(form->BtnProximo()->isEnabled());
    EXPECT_FALSE(form->BtnConfirma()->isEnabled());

    QTest::mouseClick(form->BtnProximo(), Qt::LeftButton);
    EXPECT_EQ(form->topicoSelecionado(), TopicoDoCapitulo("006"));
    // PosCampo counts from 1, so the second field is 2. It moves on even though that field cannot
    // be found.
    EXPECT_EQ(errorFocus().PosCampo, 2);
    // Chapter 06 has no V0020: the field is reported missing.
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{"Erro: 297 -  Variável: db006V0020 não encontrada!"});
    ASSERT_TRUE(form->BarraErro());
    EXPECT_TRUE(form->BtnAnterior()->isEnabled());
    EXPECT_FALSE(form->BtnProximo()->isEnabled());

    // Next on the last field stays there; previous goes back to 05.
    form->spProxClick();
    // spProxClick() was called directly because the button is disabled here and a mouse click
    // would have no effect on it.
    EXPECT_EQ(errorFocus().PosCampo, 2);
    QTest::mouseClick(form->BtnAnterior(), Qt::LeftButton);
    EXPECT_EQ(form->topicoSelecionado(), TopicoDoCapitulo("005"));
    EXPECT_EQ(focused()->objectName(), "db005V0001");
    // With the field reached, no navigation is left pending and no target field is remembered.
    EXPECT_FALSE(errorFocus().Navegando);
    EXPECT_TRUE(errorFocus().CampoFoco.isEmpty());
}

// A total cannot take the focus: its field is scrolled into view and framed,
// and the frame goes when the bar moves on.
TEST_F(ErrorNavigationTest, AnErrorOnATotalShowsAndMarksIt)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    // The low window leaves less of the chapter in view at once, which gives the scrolling check
    // below its meaning.
    form->resize(1000, 500);
    host.rules = {{77, ImageErro, "Regionalização", "db014V0127;db014V0100", [] { return true; }}};
    host.executaCritica();
    host.clickError(0);

    ASSERT_EQ(form->topicoSelecionado(), TopicoDoCapitulo("014"));
    QWidget *total = form->FormAtual()->campo("db014V0127");
    ASSERT_TRUE(total);
    EXPECT_FALSE(total->isEnabled());
    EXPECT_TRUE(total->property("erroMarcado").toBool());
    QScrollArea *box = form->FormAtual()->scrollBox();
    ASSERT_TRUE(box);
    // The total's place is taken relative to the viewport, not to the scrolled content, and
    // contains() wants the whole field inside, not just a part.
    const QRect inView(total->mapTo(box->viewport(), QPoint(0, 0)), total->size());
    EXPECT_TRUE(box->viewport()->rect().contains(inView)) << "the total is scrolled into view";

    form->spProxClick();
    EXPECT_EQ(focused()->objectName(), "db014V0100");
    EXPECT_FALSE(total->property("erroMarcado").toBool());
}

// A plain ImageErro on a single field goes without the bar; a second field, or a message to
// confirm or justify, brings it up.
TEST_F(ErrorNavigationTest, ErrorBarOnlyWhenWanted)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    const struct {
        int image;
        const char *fields;
        bool bar;
    } cases[] = {
        {ImageErro, "db008V0039", false},
        {ImageErro, "db008V0039;db008V0040", true},
        {ImageConfirma, "db008V0039", true},
        {ImageJustifica, "db008V0039", true},
    };
    // Each case replaces the rules and runs the critique again, so entry 0 is the message of the
    // present case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields);
        host.rules = {{74, c.image, "Pessoal assalariado", c.fields, [] { return true; }}};
        host.executaCritica();
        host.clickError(0);
        ASSERT_TRUE(focused());
        EXPECT_EQ(focused()->objectName(), "db008V0039");
        EXPECT_EQ(form->BarraErro() != nullptr, c.bar);
        // No semicolon means a single field, so there is nowhere to step to, and confirming is
        // open only for ImageConfirma.
        if (form->BarraErro() && QString(c.fields).count(';') == 0) {
            EXPECT_FALSE(form->BtnAnterior()->isEnabled());
            EXPECT_FALSE(form->BtnProximo()->isEnabled());
            EXPECT_EQ(form->BtnConfirma()->isEnabled(), c.image == ImageConfirma);
        }
    }
}

// Confirms one of two messages and follows it into InfJust, then answers No to another and checks
// that no row is added.
TEST_F(ErrorNavigationTest, ConfirmingStoresTheRowAndTheMessageDisappears)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    host.rules = {
        {103, ImageConfirma, "Receita muito alta. Confirme ou Retifique", "db006V0021",
         [] { return true; }},
        {57, ImageErro, "Total do PO em  31-03 não confere", "db005V0001", [] { return true; }}};
    host.executaCritica();
    ASSERT_EQ(contexto().ListaErros().count(), 2);
    host.clickError(1); // sorted: 057 first, 103 second
    ASSERT_TRUE(form->BarraErro());
    ASSERT_TRUE(form->BtnConfirma()->isEnabled());
    // Taken after the first critique, so that the difference below counts only the run caused by
    // the confirmation.
    const int runs = host.runs;
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    recorder.scriptedAnswers = {ResultYes};
    QTest::mouseClick(form->BtnConfirma(), Qt::LeftButton);

    EXPECT_EQ(recorder.texts(MessageKind::Confirmacao), QStringList{"Confirmação do erro: 103"});
    EXPECT_EQ(host.runs, runs + 1);
    EXPECT_EQ(stored("InfJust", "JUSTERRO").toString(), "Confirmação automática do erro :103");
    EXPECT_EQ(stored("InfJust", "CODERRO").toString(), "103");
    // The stored message ends with a full stop that the rule's own text does not have.
    EXPECT_EQ(stored("InfJust", "MSGERRO").toString(),
              "Receita muito alta. Confirme ou Retifique.");
    EXPECT_TRUE(ConfirmaErro().confirmado("103"));
    // Rule 103 still returns true; its message is gone because the error is now confirmed, and 057
    // alone is left.
    EXPECT_EQ(contexto().ListaErros().captions(),
              QStringList{" 057: Total do PO em  31-03 não confere."});

    // Answering No stores nothing but still runs the critique again.
    host.rules[0].code = 104;
    // Code 104 has no confirmation, so the same rule is listed again; sorted after 057, it is
    // entry 1.
    host.executaCritica();
    host.clickError(1);
    recorder.scriptedAnswers = {ResultNo};
    form->spConfClick();
    // The one row is that of 103 from the first half.
    EXPECT_EQ(dm->DbQov.scalar("select count(1) from InfJust").toInt(), 1);
    EXPECT_EQ(contexto().ListaErros().count(), 2);
}

// Closes two companies in turn, one with an error and one without, and checks the stored mark, the
// typed value and the commands after each.
TEST_F(ErrorNavigationTest, ClosingMarksTheCompanyAndRestoresTheCommands)
{
    for (const bool withErrors : {true, false}) {
        SCOPED_TRACE(withErrors);
        TmForm *form = openCompany(withErrors ? "12345678000195" : "11222333000181");
        ASSERT_TRUE(form);
        EXPECT_TRUE(host.isCommandEnabled(MainCommand::Fechar));
        EXPECT_FALSE(host.isCommandEnabled(MainCommand::Backup));
        EXPECT_FALSE(host.isCommandEnabled(MainCommand::QuestBranco));
        // The root is the first eight digits of the company number and picks out its rows in the
        // checks below.
        const QString root = withErrors ? "12345678" : "11222333";
        EXPECT_EQ(contexto().EmpresaAtual(), root);
        form->selecionaTopico(TopicoDoCapitulo("005"));
        QTest::keyClicks(qobject_cast<QLineEdit *>(form->FormAtual()->campo("db005V0001")), "4");
        // The flag is captured by value, so the rule fires only in the first pass: the mark is
        // then "E", and empty in the second.
        host.rules = {{57, ImageErro, "Total", "db005V0001", [withErrors] { return withErrors; }}};
        QPointer<TmForm> guard(form);
        ASSERT_TRUE(form->fecha());
        // An object released with deleteLater() lives until its deferred delete event is handled.
        // Sending these events here lets the guard, a QPointer, turn null before it is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(guard);
        EXPECT_EQ(TmForm::instance(), nullptr);
        EXPECT_EQ(stored("InfCad", "MARCAERRO", root).toString(), withErrors ? "E" : "");
        // The 4 was typed into db005V0001 and is read back from V0005 with no explicit save in the
        // test, so it has to be stored by the time the form is closed.
        EXPECT_EQ(stored("InfEmp", "V0005", root).toDouble(), 4);
        EXPECT_FALSE(host.isCommandEnabled(MainCommand::Fechar));
        EXPECT_FALSE(host.isCommandEnabled(MainCommand::VerPendencia));
        EXPECT_TRUE(host.isCommandEnabled(MainCommand::Abrir));
        EXPECT_TRUE(host.isCommandEnabled(MainCommand::Backup));
        EXPECT_EQ(contexto().ListaErros().count(), 0) << "the list is emptied";
    }
}

} // namespace
} // namespace qov::test
