#include "base/ui/cursor_stack.h"
#include "app/ui/form_base.h"
#include "app/ui/msg_box_dlg.h"
#include "app/ui/qt_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace qov;

namespace {

// Runs `inspect` on the modal dialog once it is shown, then closes it with the
// button whose text is `press` (or with Enter when empty).
void whenModalShown(std::function<void(QWidget *)> inspect, const QString &press = QString())
{
    // Held by a shared pointer so that the function can schedule itself again after whenModalShown
    // has returned.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [=] {
        QWidget *modal = QApplication::activeModalWidget();
        // The dialog may not be up at the first tick, so the attempt is repeated every 10 ms until
        // it is. A call that opens a modal dialog must follow.
        if (!modal || !modal->isVisible()) {
            QTimer::singleShot(10, *attempt);
            return;
        }
        // A failed ASSERT inside inspect only leaves inspect; the button is still pressed and the
        // caller gets released.
        inspect(modal);
        if (press.isEmpty()) {
            // The key goes to the widget with the focus, as a real key press would, so this also
            // tests which button holds it.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal,
                            Qt::Key_Return);
            return;
        }
        // The text must match exactly, with its "&". Hidden buttons are passed over because a
        // dialog may own buttons it does not show.
        for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
            if (b->text() == press && b->isVisible()) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << press.toStdString();
        // Without this the blocked call would never return and the test run would hang.
        modal->close();
    };
    QTimer::singleShot(0, *attempt);
}

// The order is that of findChildren, not the position on the screen.
QStringList visibleButtons(QWidget *w)
{
    QStringList out;
    for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
        if (b->isVisible())
            out << b->text();
    return out;
}

} // namespace

TEST(MostraMensagem, Bits0x4009ShowYesAndNoCentredWithNoFocused)
{
    QtMessages boxes;
    // Set as the last step of the inspection, so it proves that the inspection ran to its end and
    // no ASSERT left it early.
    int focusedResult = 0;
    whenModalShown([&](QWidget *modal) {
        auto *dlg = qobject_cast<TMsgBoxDlg *>(modal);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), "Confirmação");
        EXPECT_EQ(dlg->iconeVisivel(), 2);
        EXPECT_EQ(dlg->lblCaption()->text(), "CNAE");
        EXPECT_EQ(dlg->lblMsg()->toPlainText(), "Confirma a atividade?");
        EXPECT_EQ(visibleButtons(dlg), QStringList({"&Sim", "&Não"}));
        QPushButton *sim = dlg->botao(TMsgBoxDlg::Sim);
        QPushButton *nao = dlg->botao(TMsgBoxDlg::Nao);
        // (467 - 2 x 75 + 5) div 2 = 161, the next 75 pixels on: centred on the panel.
        EXPECT_EQ(sim->x(), 161);
        EXPECT_EQ(nao->x(), 236);
        // Both sides are whole-number halves, so an odd width such as 467 gives 233.
        EXPECT_EQ((sim->x() + nao->geometry().right()) / 2, dlg->pnlBtn()->width() / 2);
        EXPECT_TRUE(nao->isDefault());
        // Being the default is not enough: the helper sends Enter to the focused widget, so the
        // focus has to be here too.
        EXPECT_EQ(dlg->focusWidget(), nao);
        focusedResult = 1;
    });
    // Enter presses the focused button: "&Não".
    EXPECT_EQ(boxes.mostraMensagem("CNAE", "Confirma a atividade?", 2, 0x4009), ResultNo);
    EXPECT_EQ(focusedResult, 1);
}

TEST(MostraMensagem, ButtonOrderPlacesAndDefaultsFromTheBitSet)
{
    const struct {
        // The low bits show buttons: 0x2 Ok, 0x4 Não, 0x8 Sim. A high bit such as 0x8000 shows its
        // button and makes it the default, so 0x8000 | 0x8 gives Sim and Cancelar with Cancelar as
        // default. Without such a bit the leftmost button is the default. The order on the panel
        // is fixed and does not follow the bit values.
        int bits;
        QStringList buttons; // left to right
        const char *defaultButton;
    } cases[] = {
        {0x2, {"&Ok"}, "&Ok"},
        {0x8 | 0x4, {"&Sim", "&Não"}, "&Sim"},
        {0x10 | 0x20 | 0x8, {"&Sim", "&Novamente", "&Cancelar"}, "&Sim"},
        {0x8000 | 0x8, {"&Sim", "&Cancelar"}, "&Cancelar"},
        {0x2000 | 0x2, {"&Ok", "&Novamente"}, "&Novamente"},
        {0x10000 | 0x2, {"&Ok", "&Abortar"}, "&Abortar"},
        {0x80 | 0x100 | 0x200 | 0x800, {"C1", "C2", "C3"}, "C2"},
        {0x3FE,
         {"&Sim", "&Não", "&Ok", "&Novamente", "&Cancelar", "&Abortar", "C1", "C2", "C3"},
         "&Sim"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bits);
        TMsgBoxDlg dlg;
        dlg.prepara("Título", "Mensagem", 9, c.bits);
        QList<QPushButton *> shown;
        for (int b = 0; b < TMsgBoxDlg::NumBotoes; ++b)
            if (!dlg.botao(TMsgBoxDlg::Botao(b))->isHidden())
                shown << dlg.botao(TMsgBoxDlg::Botao(b));
        QStringList texts;
        for (QPushButton *b : shown)
            texts << b->text();
        EXPECT_EQ(texts, c.buttons);
        // Buttons stand 75 apart, and the 5 takes off the gap after the last one. Three buttons
        // start at (467 - 225 + 5) / 2 = 123. Nine give -203 / 2, which truncates to -101.
        const int first = (467 - int(shown.size()) * 75 + 5) / 2;
        for (int i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i]->x(), first + i * 75);
        ASSERT_NE(dlg.botaoPadrao(), nullptr);
        EXPECT_EQ(dlg.botaoPadrao()->text(), c.defaultButton);
        // A kind outside 1..4 keeps the design caption and shows no icon.
        EXPECT_EQ(dlg.windowTitle(), "Mensagem");
        EXPECT_EQ(dlg.iconeVisivel(), 0);
    }

    // Kinds, results of the buttons, and the scroll bar of a long message.
    const struct {
        int kind;
        const char *caption;
        const char *press;
        int result;
    } kinds[] = {{1, "Atenção", "&Ok", ResultOk},
                 {3, "Informação", "C3", ResultCustom3},
                 {4, "ERRO", "&Abortar", ResultAbort}};
    for (const auto &k : kinds) {
        QtMessages boxes;
        whenModalShown(
            [&](QWidget *modal) {
                auto *dlg = qobject_cast<TMsgBoxDlg *>(modal);
                ASSERT_NE(dlg, nullptr);
                EXPECT_EQ(dlg->windowTitle(), k.caption);
                EXPECT_EQ(dlg->iconeVisivel(), k.kind);
                EXPECT_EQ(dlg->lblMsg()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            },
            k.press);
        // The bits show Ok, C3 and Abortar together, so each case finds the button it presses.
        // Five lines of text bring the scroll bar.
        EXPECT_EQ(boxes.mostraMensagem("H", "1\n2\n3\n4\n5", k.kind, 0x2 | 0x200 | 0x40), k.result);
    }
    TMsgBoxDlg shortOne;
    // Four lines are the other side of the limit: the scroll bar stays off.
    shortOne.prepara("H", "1\n2\n3\n4", 1, 0x2);
    EXPECT_EQ(shortOne.lblMsg()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(MessageBoxes, FourBoxesWithTheirTitlesIconsAndPortugueseButtons)
{
    QtMessages boxes;
    const struct {
        // Boxes without an answer return 0 here, so all cases fit one function type.
        std::function<int()> show;
        const char *title;
        QMessageBox::Icon icon;
        QStringList buttons;
        const char *press;
        int answer;
    } cases[] = {
        {[&] {
             boxes.aviso("a");
             return 0;
         },
         "Aviso!",
         QMessageBox::Warning,
         {"OK"},
         "OK",
         0},
        {[&] {
             boxes.informacao("i");
             return 0;
         },
         "Informação!",
         QMessageBox::Information,
         {"OK"},
         "OK",
         0},
        {[&] {
             boxes.erro("e");
             return 0;
         },
         "Erro!",
         QMessageBox::Critical,
         {"OK"},
         "OK",
         0},
        {[&] { return boxes.confirmacao("c") ? ResultYes : ResultNo; },
         "Confirmação!",
         QMessageBox::Question,
         {"&Sim", "&Não"},
         "&Sim",
         ResultYes},
        {[&] { return boxes.confirmacao("c") ? ResultYes : ResultNo; },
         "Confirmação!",
         QMessageBox::Question,
         {"&Sim", "&Não"},
         "&Não",
         ResultNo},
        {[&] {
             boxes.mensagem("m");
             return 0;
         },
         "QovInf24",
         QMessageBox::NoIcon,
         {"OK"},
         "OK",
         0},
    };
    // Must be set before the loop, since the plain box is expected to show the application name as
    // its title.
    QCoreApplication::setApplicationName("QovInf24");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        whenModalShown(
            [&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->windowTitle(), c.title);
                EXPECT_EQ(box->icon(), c.icon);
                EXPECT_EQ(visibleButtons(box), c.buttons);
            },
            c.press);
        // Blocks until the button is clicked, which keeps everything the inspection captured by
        // reference alive while it runs.
        EXPECT_EQ(c.show(), c.answer);
    }
}

TEST(PerguntaUsuario, AnswersByKind)
{
    QWidget window;
    auto *outro = new QLineEdit(&window);
    auto *campo = new QLineEdit(&window);
    window.show();
    // A field receives the focus only in the active window, so the window is activated and its
    // events are run before the focus is checked.
    QApplication::setActiveWindow(&window);
    outro->setFocus();
    QApplication::processEvents();

    int shown = 0;
    auto count = [&](QWidget *modal) {
        ++shown;
        EXPECT_EQ(modal->windowTitle(), "Aviso ao Usuário");
    };
    // Any other kind: true, nothing shown. "SN" without a field: false, nothing shown.
    EXPECT_TRUE(PerguntaUsuario("x", "XX", campo));
    EXPECT_FALSE(PerguntaUsuario("x", "SN", nullptr));
    EXPECT_EQ(shown, 0);

    whenModalShown(count, "&Sim");
    EXPECT_TRUE(PerguntaUsuario("Confirma?", "SN", campo));
    // The field passed in receives the focus on "Sim", although outro had it before the question.
    EXPECT_EQ(window.focusWidget(), campo);

    whenModalShown(count, "&Não");
    EXPECT_FALSE(PerguntaUsuario("Confirma?", "SN", outro));
    EXPECT_EQ(window.focusWidget(), campo); // the focus goes back where it was

    whenModalShown(count, "OK");
    EXPECT_TRUE(PerguntaUsuario("Aviso", "OK", campo));
    EXPECT_EQ(shown, 3);
}

TEST(CursorStack, PushPopAndTheBottomEntryStays)
{
    TCursorStack stack;
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.top(), Qt::ArrowCursor);
    stack.Push(Qt::WaitCursor);
    stack.Push(Qt::IBeamCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    // Pop returns the cursor that is now on top, not the one it removed.
    EXPECT_EQ(stack.Pop(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(stack.Pop(), Qt::ArrowCursor);
    // At the bottom the override is lifted altogether instead of being set to an arrow, so widgets
    // get their own cursors back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Popping more often than pushing leaves the normal cursor.
    EXPECT_EQ(stack.Pop(), Qt::ArrowCursor);
    EXPECT_EQ(stack.Pop(), Qt::ArrowCursor);
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Deeper than the stack holds: the count stops at 21, one pop per push still ends normal.
    for (int i = 0; i < 30; ++i)
        stack.Push(Qt::WaitCursor);
    // Counting from the bottom entry, 20 pushes reach 21 and the other 10 no longer raise the
    // count.
    EXPECT_EQ(stack.count(), TCursorStack::kCapacidade);
    for (int i = 0; i < 30; ++i)
        stack.Pop();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorStack, WindowConstructionShowsTheHourglassUntilBuilt)
{
    // The stack is shared by the whole program, so the test compares with the count it finds and
    // does not assume 1.
    const int before = CursorStack().count();
    {
        TFormFrame frame;
        EXPECT_EQ(CursorStack().count(), before + 1);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The constructor's entry is taken off by the event loop, so the hourglass lasts until the
        // window's remaining set-up has had its turn.
        QApplication::processEvents();
        EXPECT_EQ(CursorStack().count(), before);
    }
    {
        // Destroyed before the event loop ran: the hourglass goes as well.
        TFormFrame frame;
    }
    EXPECT_EQ(CursorStack().count(), before);
}

TEST(FormFrame, LogoPositionsAndTheTiledBackground)
{
    const QSize area(800, 600), logoSize(101, 51);
    const struct {
        int mode;
        QPoint pos;
    } cases[] = {{0, {349, 274}}, {1, {10, 10}},   {2, {689, 10}},
                 {3, {10, 539}},  {4, {689, 539}}, {7, {349, 274}}};
    for (const auto &c : cases)
        EXPECT_EQ(posicaoLogo(c.mode, area, logoSize, 10, 10), c.pos) << c.mode;
    // Division truncates toward zero when the logo is wider than the area.
    EXPECT_EQ(posicaoLogo(0, QSize(100, 100), QSize(201, 10), 0, 0), QPoint(-50, 45));

    FrameMdiArea mdi;
    mdi.resize(300, 200);
    QPixmap tile(16, 16);
    tile.fill(QColor(0x3a, 0x5f, 0x8c));
    {
        QPainter p(&tile);
        p.fillRect(0, 0, 1, 1, QColor(0xff, 0x00, 0x00)); // marks each tile's corner
    }
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(0xf0, 0xf0, 0x0f));
    mdi.setFundo(tile);
    mdi.setLogo(logo);
    mdi.show();
    QApplication::processEvents();
    const QImage shot = mdi.viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    const QPoint origin = posicaoLogo(0, mdi.viewport()->size(), logo.size(), 10, 10);
    // Tiles row by row from the top-left corner.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0xff, 0, 0));
    EXPECT_EQ(shot.pixelColor(16, 32), QColor(0xff, 0, 0));
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(0x3a, 0x5f, 0x8c));
    // The logo is ANDed onto the background.
    EXPECT_EQ(shot.pixelColor(origin + QPoint(5, 5)),
              QColor(0x3a & 0xf0, 0x5f & 0xf0, 0x8c & 0x0f));

    // The composed background follows a change of the logo's place, also
    // where a paint covers only part of the area.
    mdi.setModoLogo(1);
    mdi.viewport()->repaint(QRect(0, 0, 60, 40));
    QApplication::processEvents();
    const QImage moved = mdi.viewport()->grab().toImage();
    EXPECT_EQ(moved.pixelColor(QPoint(15, 15)), QColor(0x3a & 0xf0, 0x5f & 0xf0, 0x8c & 0x0f));
    EXPECT_EQ(moved.pixelColor(origin + QPoint(5, 5)), QColor(0x3a, 0x5f, 0x8c));
    EXPECT_EQ(moved.pixelColor(16, 32), QColor(0xff, 0, 0));
}

// One Enter on a deletion question deletes nothing: "Não" is the default
// there, while the other questions keep "Sim".
TEST(MessageBoxes, EnterOnADeletionQuestionAnswersNo)
{
    QtMessages boxes;
    // The free functions below send their questions to these boxes while this object lives.
    ScopedMessages scope(&boxes);
    const struct {
        std::function<int()> ask;
        int answer;
    } cases[] = {
        {[] { return CaixaConfirmacaoNao("Confirma a exclusão do questionário?"); }, ResultNo},
        {[] { return CaixaConfirmacao("Deseja continuar?"); }, ResultYes},
    };
    for (const auto &c : cases) {
        QString shown;
        // No button text is given, so the helper presses Enter and the default button decides.
        whenModalShown([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "Confirmação!");
            EXPECT_EQ(box->icon(), QMessageBox::Question);
            shown = box->text();
        });
        EXPECT_EQ(c.ask(), c.answer) << shown.toStdString();
        // Shows that a box really appeared, so the answer did not come from somewhere else.
        EXPECT_FALSE(shown.isEmpty());
    }
}
