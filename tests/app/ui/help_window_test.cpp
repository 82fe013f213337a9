// The help window as the user reaches it: F1 in a chapter or a dialog opens
// that window's section, the chapter 04 button and the error details link do
// the same, the window's contents, search, history and printable version work,
// and a missing help file or section is reported.
#include "../../company/ui/main_window_fixture.h"
#include "url_recorder.h"

#include "activity/ui/mcad004.h"
#include "app/ui/help_window.h"
#include "base/error_focus.h"
#include "base/help_topics.h"
#include "base/settings.h"
#include "company/company_registry.h"
#include "company/ui/novo_cnpj_dialog.h"
#include "data/reference_data.h"
#include "entry/topics.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>

namespace qov::test
{
namespace
{

// Adds two helpers to the questionnaire window fixture. The tests compare secaoAtual(), what the
// help window reports, with the heading actually scrolled into view, since either could be right
// without the other.
class HelpWindowTest : public QuestionnaireWindowTest
{
protected:
    // The heading at the top of the help text on screen.
    static QString headingOnScreen(TFrmAjuda *help)
    {
        QCoreApplication::processEvents();
        // The point lies just inside the top left corner of the view, so its text block is the
        // section's heading only if the browser has scrolled that section to the top.
        return help->navegador()->cursorForPosition(QPoint(4, 4)).block().text();
    }
    // Takes the title from the help file itself, so the tests need not repeat its wording. An
    // anchor without a heading gives an empty string, which the caller has to rule out before
    // comparing.
    QString titleOf(const QString &anchor)
    {
        help::HelpFile file;
        file.load(help::findFile(settings::documentFolders(), QStringLiteral("2024")));
        for (const auto &h : file.headings())
            if (h.anchor == anchor)
                return h.title;
        return QString();
    }
};

TEST_F(HelpWindowTest, F1InAChapterOpensItsSection)
{
    TmForm *form = abreQuestionario();
    ASSERT_TRUE(form);
    // One focusable field per chapter and the section that F1 must open from it. Chapter 004 shows
    // why the anchor is listed and not derived: it is not "Capitulo" plus the code.
    const struct {
        const char *chapter;
        const char *field;
        const char *anchor;
    } cases[] = {
        {"005", "db005V0001", "Capitulo005"},
        {"004", "db004PERC1", "RelaçãodeAtividades"},
        {"014", "db014V0100", "Capitulo014"},
        {"03B", "db03BNRESPUC", "Capitulo03B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chapter);
        // The topic must be selected first, because FormAtual() is then the form that holds the
        // field.
        form->selecionaTopico(TopicoDoCapitulo(QString::fromLatin1(c.chapter)));
        auto *field = form->FormAtual()->findChild<QWidget *>(QString::fromLatin1(c.field));
        ASSERT_TRUE(field);
        // A widget gets the application's focus only in an active window, so the main window is
        // activated before setFocus; the ASSERT below confirms that it worked.
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        field->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_F1);
        TFrmAjuda *help = w->janelaAjuda();
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isVisible());
        // Decoded as UTF-8 because "RelaçãodeAtividades" has accented letters; the chapter codes
        // and field names are plain ASCII.
        const QString anchor = QString::fromUtf8(c.anchor);
        EXPECT_EQ(help->secaoAtual(), anchor);
        const QString title = titleOf(anchor);
        ASSERT_FALSE(title.isEmpty());
        EXPECT_EQ(headingOnScreen(help), title);
        // The entry selected in the contents has to follow the section as well.
        EXPECT_EQ(help->sumario()->currentItem()->text(0), title);
        // Hidden again so that isVisible() in the next pass proves that F1 showed the window.
        help->hide();
    }
    EXPECT_TRUE(recorder.texts(MessageKind::Erro).isEmpty());
    EXPECT_TRUE(recorder.texts(MessageKind::Aviso).isEmpty());

    // The chapter 04 button opens the same section as F1 there.
    form->selecionaTopico(TopicoDoCapitulo("004"));
    auto *ajuda = form->FormAtual()->findChild<QPushButton *>(QStringLiteral("btnAjuda"));
    ASSERT_TRUE(ajuda);
    // Returns the guide to its beginning, so that the section checked below can only come from the
    // button.
    w->janelaAjuda()->mostra(help::findFile(settings::documentFolders(), "2024"), QString());
    ajuda->click();
    EXPECT_EQ(w->janelaAjuda()->secaoAtual(), QStringLiteral("RelaçãodeAtividades"));
}

TEST_F(HelpWindowTest, F1InADialogOpensItsSection)
{
    TfrmNovoCnpj dialog(w->host(), w.get());
    dialog.show();
    // Showing a window is asynchronous; the focus and the key must wait until it is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *raiz = dialog.findChild<QWidget *>(QStringLiteral("mskraiz"));
    ASSERT_TRUE(raiz);
    raiz->setFocus();
    QTest::keyClick(raiz, Qt::Key_F1);
    ASSERT_TRUE(w->janelaAjuda());
    EXPECT_EQ(w->janelaAjuda()->secaoAtual(), help::kNovoCnpj);
}

TEST_F(HelpWindowTest, ErrorDetailsLinkToTheChapterOfTheField)
{
    // The state that a run and a click would leave is set by hand. ListaAtiva has to be true,
    // because an inactive list gives no details window.
    ErrorFocusState &ef = errorFocus();
    ef.ListaAtiva = true;
    ef.CodigoErro = QStringLiteral("057");
    // Two fields in different chapters: the link follows the first, so it names chapter 05 and not
    // 08.
    ef.CamposErro = QStringList{QStringLiteral("db005V0001"), QStringLiteral("db008V0046")};
    QWidget *details = w->mostraDetalhesErro();
    ASSERT_TRUE(details);
    EXPECT_EQ(details->windowTitle(), QStringLiteral("Informações detalhadas do Erro: 057"));
    EXPECT_FALSE(details->findChild<QPlainTextEdit *>()->toPlainText().isEmpty());
    auto *link = details->findChild<QLabel *>(QStringLiteral("lblAjudaCapitulo"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->text().contains(QStringLiteral(">Ajuda do capítulo 05<")));
    // Emitting the signal does what a click on the link would do, without having to find the
    // link's position in the label.
    emit link->linkActivated(QStringLiteral("Capitulo005"));
    ASSERT_TRUE(w->janelaAjuda());
    EXPECT_EQ(w->janelaAjuda()->secaoAtual(), QStringLiteral("Capitulo005"));
    details->close();

    // A message of the registration chapter links to chapter 03's section.
    ef.CodigoErro = QStringLiteral("003");
    // The anchor keeps the chapter's letter, "Capitulo03A", while the visible text drops it and
    // says "capítulo 03".
    ef.CamposErro = QStringList{QStringLiteral("db03ARazao")};
    details = w->mostraDetalhesErro();
    link = details->findChild<QLabel *>(QStringLiteral("lblAjudaCapitulo"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->text().contains(QStringLiteral("href=\"Capitulo03A\">Ajuda do capítulo 03<")))
        << link->text().toStdString();
    details->close();
}

// The steps build on each other: history needs the two sections opened before it, and the
// printable version uses the file that the menu command opened.
TEST_F(HelpWindowTest, ContentsSearchHistoryAndPrintableVersion)
{
    w->menuItem(TFrmQovInf::Conteudo)->trigger();
    TFrmAjuda *help = w->janelaAjuda();
    ASSERT_TRUE(help);
    // An empty section name means the beginning of the guide.
    EXPECT_TRUE(help->secaoAtual().isEmpty());
    EXPECT_EQ(headingOnScreen(help), QStringLiteral("Qovaria 2024 — Guia do Usuário"));
    // The contents list every section; a click opens one.
    const auto found = help->sumario()->findItems(QStringLiteral("Pesquisa de CNAE"),
                                                  Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    help->sumario()->itemClicked(found.first(), 0);
    EXPECT_EQ(help->secaoAtual(), help::kPesquisaCnae);
    // A link between sections, then back and forward.
    emit help->navegador()->anchorClicked(QUrl(QStringLiteral("#Justificativas")));
    EXPECT_EQ(help->secaoAtual(), help::kJustificativas);
    // Going back must restore the section name too, not just the scroll position.
    help->navegador()->backward();
    EXPECT_EQ(help->secaoAtual(), help::kPesquisaCnae);
    EXPECT_EQ(headingOnScreen(help), QStringLiteral("Pesquisa de CNAE"));
    help->navegador()->forward();
    EXPECT_EQ(help->secaoAtual(), help::kJustificativas);

    // Search: found, again from the top after the last one, and not found.
    help->campoBusca()->setText(QStringLiteral("Palavra Completa"));
    ASSERT_TRUE(help->procura());
    EXPECT_EQ(help->navegador()->textCursor().selectedText(), QStringLiteral("Palavra Completa"));
    const int first = help->navegador()->textCursor().position();
    // Repeats the search until it is back at the first hit, which takes one call if the text
    // occurs once. Should the search give up at the end, procura() returns false, the loop stops
    // as well and the status check below fails.
    while (help->procura() && help->navegador()->textCursor().position() != first) {
    }
    EXPECT_EQ(help->situacao()->text(), QStringLiteral("A busca recomeçou do início do guia."));
    help->campoBusca()->setText(QStringLiteral("xyzzy nada"));
    EXPECT_FALSE(help->procura());
    EXPECT_EQ(help->situacao()->text(), QStringLiteral("Texto não encontrado: \"xyzzy nada\"."));

    // The printable version is help.pdf beside the help file, in the desktop's viewer.
    UrlRecorder rec;
    QDesktopServices::setUrlHandler("file", &rec, "open");
    help->findChild<QPushButton *>(QStringLiteral("btnImpressao"))->click();
    emit help->navegador()->anchorClicked(QUrl(QStringLiteral("help.pdf")));
    QDesktopServices::unsetUrlHandler("file");
    // One URL from the button and one from the link in the text. The link's relative "help.pdf"
    // must resolve to the same file beside the guide.
    ASSERT_EQ(rec.urls.size(), 2);
    EXPECT_TRUE(rec.urls[0].toLocalFile().endsWith("/docs/help.pdf"))
        << rec.urls[0].toString().toStdString();
    EXPECT_EQ(rec.urls[1], rec.urls[0]);
    EXPECT_TRUE(recorder.entries.isEmpty()) << recorder.texts().join('\n').toStdString();
}

TEST_F(HelpWindowTest, MissingFileSectionOrPrintableVersionIsReported)
{
    TFrmAjuda help;
    // The file name is asked for with its folder, but the message gives the name alone.
    EXPECT_FALSE(help.mostra(home.path() + "/nada/HELPQOVINFO24.HTM", help::kNovoCnpj));
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{
                  QStringLiteral("Não foi possível abrir o arquivo de ajuda HELPQOVINFO24.HTM.")});

    // A copy of the help file alone: the section that is not there, and no PDF beside it.
    const QString copy = home.path() + "/HELPQOVINFO24.HTM";
    ASSERT_TRUE(QFile::copy(help::findFile(settings::documentFolders(), "2024"), copy));
    recorder.clear();
    // A missing section makes the call return false with a warning, whereas a missing file is an
    // error.
    EXPECT_FALSE(help.mostra(copy, QStringLiteral("SemEssaSecao")));
    EXPECT_TRUE(help.isVisible()) << "the guide still opens, at its beginning";
    EXPECT_TRUE(help.secaoAtual().isEmpty());
    EXPECT_TRUE(help.mostra(copy, help::kImpressao));
    emit help.navegador()->anchorClicked(QUrl(QStringLiteral("#OutraQueNaoExiste")));
    // A link that leads nowhere leaves the current section as it was.
    EXPECT_EQ(help.secaoAtual(), help::kImpressao);
    help.findChild<QPushButton *>(QStringLiteral("btnImpressao"))->click();
    // The three warnings come in the order of the calls: the unknown section, the dead link, then
    // the button. Opening kImpressao in between adds none.
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              (QStringList{
                  QStringLiteral("A seção \"SemEssaSecao\" não foi encontrada no arquivo de ajuda "
                                 "HELPQOVINFO24.HTM."),
                  QStringLiteral("A seção \"OutraQueNaoExiste\" não foi encontrada no arquivo "
                                 "de ajuda HELPQOVINFO24.HTM."),
                  QStringLiteral("Não foi possível abrir o arquivo help.pdf.")}));
}

} // namespace
} // namespace qov::test

