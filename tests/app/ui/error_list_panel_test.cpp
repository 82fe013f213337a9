/*
 * Tests the error list panel without running a critique: the messages are added by hand and the
 * main window's own handlers do the rest. Each message carries an index into CamposFocus().campos,
 * where a line names the fields it concerns. A click turns those names into chapter topics, stores
 * them in the shared error focus state and asks the fake questionnaire to open the first one. The
 * tests also cover showing and hiding the panel, the details window and copying to the clipboard.
 */
#include "shell_fixture.h"

#include "app/ui/lista_erros.h"
#include "entry/topics.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace qov;
using namespace qov::test;

namespace
{

class ErrorListTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        w->resize(1000, 700);
        w->questionarioExibido(&q, "12345678");
        w->show();
        QApplication::processEvents();
    }

    // A run with three messages: their field-name lines in order of addition.
    void fillRun()
    {
        // The last argument of each add() below is an index into this list, so both must be kept
        // in step. Sorting does not break the tie: message 100 moves to the top of the list but
        // still finds its line, "dbXYZV0001;db005V0002", through its index 2. A semicolon
        // separates the fields of one message.
        CamposFocus().campos = {"db005V0001;db006V0020", "db03ARazao", "dbXYZV0001;db005V0002"};
        ErrorList &l = w->ListaErros();
        l.add(" 316: Informe o questionário complementar.", ImageConfirma, 0);
        l.add(" 324: Razão social em branco.", ImageErro, 1);
        l.add(" 100: Campo sem capítulo.", ImageJustifica, 2);
        w->spVerErrosClick(); // shows the panel; the list holds a run's items
    }

    // Searches by code because sorting makes the row differ from the order of addition. Captions
    // begin with a space, hence the one put before the code. An unknown code gives nullptr, which
    // click() reports as a failure.
    QTreeWidgetItem *itemStartingWith(const QString &code)
    {
        QTreeWidget *list = w->lstListErros();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0).startsWith(" " + code))
                return list->topLevelItem(i);
        return nullptr;
    }

    // Sends a real mouse click to the middle of the item, so the panel has to be visible. A failed
    // ASSERT leaves only this helper; the calling test continues.
    void click(QTreeWidgetItem *item)
    {
        ASSERT_NE(item, nullptr);
        QApplication::processEvents(); // the panel lays out when shown
        QTreeWidget *list = w->lstListErros();
        // An item that is not laid out has no valid rectangle, and the click would miss it.
        ASSERT_TRUE(list->visualItemRect(item).isValid());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(item).center());
    }

    FakeQuestionario q;
};

} // namespace

TEST_F(ErrorListTest, PanelTitleLabelsAndPopup)
{
    QWidget *title = w->findChild<QWidget *>("panListTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->height(), 15);
    // The double spaces in the expected texts are part of the comparison.
    EXPECT_EQ(title->toolTip(), "Clique aqui  para fechar a janela \"Lista de Erros\"");
    EXPECT_EQ(w->findChild<QLabel *>("lblListTitle")->text(), " Lista de Erros");
    EXPECT_EQ(w->findChild<QLabel *>("lblDuploClick")->text(),
              "[Duplo Click no Erro=Detalhes do Erro]");
    EXPECT_EQ(w->findChild<QLabel *>("lblClickDireito")->text(),
              "[Click no Erro c/botão  direito do mouse = Imprime Erros]");
    QTreeWidget *list = w->lstListErros();
    EXPECT_EQ(list->headerItem()->text(0), "Validação");
    EXPECT_EQ(list->columnWidth(0), 770);
    // The message column stretches with the list, never below 770.
    TListaErros wide;
    wide.show();
    wide.resize(1300, 200);
    // Lets the pending resize and layout events take effect before the column is measured.
    QCoreApplication::processEvents();
    EXPECT_GE(wide.columnWidth(0), wide.viewport()->width());
    EXPECT_GT(wide.columnWidth(0), 770);
    wide.resize(400, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(wide.columnWidth(0), 770);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Flattens the menu to one string per action, "text|shortcut", with "-" for a separator, so
    // that order, texts and shortcuts are compared at once. An action without a shortcut ends in a
    // bare bar.
    QStringList popup;
    for (QAction *a : w->pmnImpErros()->actions())
        popup << (a->isSeparator() ? "-" : a->text() + "|" + a->shortcut().toString());
    EXPECT_EQ(popup,
              QStringList({"Imprimir Erros|", "-", "Copiar|Ctrl+C", "Selecionar tudo|Ctrl+A"}));
}

TEST_F(ErrorListTest, ShowHideAndTitleClick)
{
    EXPECT_TRUE(w->panel2()->isHidden());
    // An empty list shows "Nenhum Erro Encontrado!" in blue and is not active.
    w->spVerErrosClick();
    EXPECT_FALSE(w->panel2()->isHidden());
    EXPECT_TRUE(errorFocus().PainelVisivel);
    EXPECT_FALSE(errorFocus().ListaAtiva);
    ASSERT_EQ(w->ListaErros().count(), 1);
    EXPECT_EQ(w->ListaErros().item(0).caption, "Nenhum Erro Encontrado!");
    EXPECT_EQ(w->ListaErros().item(0).image, 3);
    EXPECT_EQ(static_cast<TListaErros *>(w->lstListErros())->corTexto(), QColor(Qt::blue));
    EXPECT_EQ(w->botao(TFrmQovInf::VerErros)->toolTip(), "Ocultar Lista de Erros");
    EXPECT_EQ(w->menuItem(TFrmQovInf::VerErros)->text(), "Ocultar Lista de Erros");
    EXPECT_TRUE(errorFocus().MostraIntro);
    // Showing the panel has reopened the questionnaire's chapter exactly once.
    EXPECT_EQ(q.reaberturas, 1);

    // Clicking "Nenhum Erro Encontrado!" opens no chapter.
    click(w->lstListErros()->topLevelItem(0));
    EXPECT_TRUE(q.selecoes.isEmpty());
    EXPECT_TRUE(errorFocus().CampoFoco.isEmpty());
    EXPECT_EQ(w->mostraDetalhesErro(), nullptr);

    // The same call toggles the panel: it is visible now, so this hides it and the captions change
    // back to "Exibir".
    w->spVerErrosClick();
    EXPECT_TRUE(w->panel2()->isHidden());
    EXPECT_FALSE(errorFocus().PainelVisivel);
    EXPECT_EQ(w->botao(TFrmQovInf::VerErros)->toolTip(), "Exibir Lista de Erros");
    EXPECT_EQ(w->menuItem(TFrmQovInf::VerErros)->text(), "Exibir Lista de Erros");

    // Shown again, because the click on the title needs an open panel to close.
    w->spVerErrosClick();
    QWidget *title = w->findChild<QWidget *>("panListTitle");
    QTest::mouseClick(title, Qt::LeftButton);
    EXPECT_TRUE(w->panel2()->isHidden());
    EXPECT_FALSE(errorFocus().PainelVisivel);

    // Closing the questionnaire window empties and hides the list.
    w->spVerErrosClick();
    w->questionarioFechado();
    EXPECT_TRUE(w->panel2()->isHidden());
    // Zero and not one: the "Nenhum Erro Encontrado!" item is removed as well.
    EXPECT_EQ(w->ListaErros().count(), 0);
    EXPECT_FALSE(w->estado(TFrmQovInf::VerErros));
}

TEST_F(ErrorListTest, ClickFillsTheErrorFocusFields)
{
    fillRun();
    ASSERT_TRUE(errorFocus().ListaAtiva);
    // Sorted by caption.
    EXPECT_EQ(w->lstListErros()->topLevelItem(0)->text(0), " 100: Campo sem capítulo.");

    const int topic005 = TopicoDoCapitulo("005");
    const int topic006 = TopicoDoCapitulo("006");
    const int topic03A = TopicoDoCapitulo("03A");
    // The message without a chapter ends in topic 0 further down, so real chapters must give more
    // than 0 for the comparisons to mean anything.
    ASSERT_GT(topic005, 0);
    ASSERT_GT(topic03A, 0);

    // Expected state after a click on each message. In texto the first three characters of the
    // caption are gone: " 316: Informe" becomes "6: Informe". Message 316 names two fields in
    // different chapters and so expects two topics, in the order of the fields.
    const struct {
        const char *code;
        bool complementar;
        QStringList campos;
        QVector<int> topicos;
        int image;
        const char *texto;
    } cases[] = {
        {"316",
         true,
         {"db005V0001", "db006V0020"},
         {topic005, topic006},
         ImageConfirma,
         "6: Informe o questionário complementar."},
        {"324", false, {"db03ARazao"}, {topic03A}, ImageErro, "4: Razão social em branco."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Emptied on each pass, so that it holds only the topic requested by this click.
        q.selecoes.clear();
        click(itemStartingWith(c.code));
        const ErrorFocusState &ef = errorFocus();
        EXPECT_EQ(ef.CodigoErro, c.code);
        EXPECT_EQ(ef.TextoErro, c.texto);
        EXPECT_EQ(ef.ErroComplementar, c.complementar);
        EXPECT_TRUE(ef.ModoFocoErro);
        EXPECT_EQ(ef.CampoFoco, c.campos.first());
        EXPECT_EQ(ef.CamposErro, c.campos);
        EXPECT_EQ(ef.TopicosErro, c.topicos);
        // Positions count from 1: message 316 starts at field 1 of 2.
        EXPECT_EQ(ef.PosCampo, 1);
        EXPECT_EQ(ef.TotCampos, c.campos.size());
        EXPECT_EQ(ef.TopicoAlvo, c.topicos.first());
        EXPECT_EQ(ef.TipoErro, c.image);
        EXPECT_TRUE(ef.MostraIntro);
        // The questionnaire window is asked to open the chapter.
        EXPECT_EQ(q.selecoes, QVector<int>{c.topicos.first()});
    }

    // Clicking the topic already selected re-opens it.
    const int before = q.reaberturas;
    // 324 was the last case of the loop, so its topic is the one selected now.
    click(itemStartingWith("324"));
    EXPECT_EQ(q.reaberturas, before + 1);

    // A first field whose chapter has no topic: the error box, no navigation.
    recorder.clear();
    q.selecoes.clear();
    click(itemStartingWith("100"));
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{"Formulário dbXYZV0001  não encontrado."});
    // The first field decides. The second one, db005V0002, belongs to a known chapter, yet the
    // message gets no focus fields at all.
    EXPECT_FALSE(errorFocus().ModoFocoErro);
    EXPECT_TRUE(errorFocus().CampoFoco.isEmpty());
    EXPECT_TRUE(errorFocus().CamposErro.isEmpty());
    // The questionnaire is still called, but with topic 0.
    EXPECT_EQ(q.selecoes, QVector<int>{0});
    // The code is recorded even though the field could not be reached.
    EXPECT_EQ(errorFocus().CodigoErro, "100");

    // The details window shows the message's help text, one new window each time.
    click(itemStartingWith("316"));
    QWidget *details = w->mostraDetalhesErro();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->windowTitle(), "Informações detalhadas do Erro: 316");
    EXPECT_EQ(details->size(), QSize(500, 300));
    EXPECT_TRUE(details->isVisible());
    QWidget *again = w->mostraDetalhesErro();
    EXPECT_NE(again, details);
    details->close();
    again->close();

    // A list that is not active only records the code.
    errorFocus().ListaAtiva = false;
    q.selecoes.clear();
    click(itemStartingWith("324"));
    EXPECT_EQ(errorFocus().CodigoErro, "324");
    EXPECT_FALSE(errorFocus().ModoFocoErro);
    EXPECT_TRUE(errorFocus().CampoFoco.isEmpty());
    EXPECT_TRUE(q.selecoes.isEmpty());
    EXPECT_EQ(w->mostraDetalhesErro(), nullptr);
}

TEST_F(ErrorListTest, CopyTakesSelectedItemsInListOrderOrTheFocusedOne)
{
    QAction *copiar = w->findChild<QAction *>("mnCopiar");
    QAction *todos = w->findChild<QAction *>("mnSelecionarTudo");
    QClipboard *clipboard = QGuiApplication::clipboard();

    // An empty list copies an empty text.
    clipboard->setText("antes");
    // The clipboard was preset to "antes", so an empty text proves that the copy replaced it.
    copiar->trigger();
    EXPECT_EQ(clipboard->text(), "");

    ErrorList &l = w->ListaErros();
    // The codes are already in caption order, so row i holds message 101 + i. A single arg() fills
    // both places marked %1.
    for (int code : {101, 102, 103, 104, 105})
        l.add(QStringLiteral(" %1: Mensagem %1.").arg(code), ImageErro, code - 101);
    QTreeWidget *list = w->lstListErros();
    // The expected text of one copied item; each item ends in "\r\n", the last one too.
    auto line = [](int code) { return QStringLiteral(" %1: Mensagem %1.\r\n").arg(code); };

    // Nothing selected: only the focused item.
    list->setCurrentItem(list->topLevelItem(2), 0, QItemSelectionModel::NoUpdate);
    // Clearing the selection keeps the current item, so row 2, message 103, is focused but not
    // selected.
    list->clearSelection();
    copiar->trigger();
    EXPECT_EQ(clipboard->text(), line(103));

    // One selected.
    list->clearSelection();
    // Row 2 is still the current item, so getting 102 shows that a selection takes precedence over
    // the focus.
    list->topLevelItem(1)->setSelected(true);
    copiar->trigger();
    EXPECT_EQ(clipboard->text(), line(102));

    // Three selected, in another order than the list's: copied in list order.
    list->clearSelection();
    // Selects 105, 101 and 103 in that order, while the copy must give 101, 103, 105.
    for (int i : {4, 0, 2})
        list->topLevelItem(i)->setSelected(true);
    copiar->trigger();
    EXPECT_EQ(clipboard->text(), line(101) + line(103) + line(105));

    // Select all, with the list's selection event switched off meanwhile.
    QSignalSpy changed(list, &QTreeWidget::itemSelectionChanged);
    todos->trigger();
    EXPECT_EQ(list->selectedItems().size(), 5);
    // Five items became selected without a single signal reaching the spy.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(w->textoCopiaErros().count("\r\n"), 5);
}
