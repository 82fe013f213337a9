/*
 * Sends key events to a small window of line edits and checks which characters a field takes,
 * whether a refused one raises a message, and where the focus goes next. Messages land in a
 * recorder instead of a dialog, so each test can compare them as text. Focus moves are queued, so
 * events have to be processed before the new focus can be expected.
 */
#include "entry/ui/field_navigation.h"

#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qov;

namespace
{
// Of the five edits, 1 is disabled and 3 is hidden, so a move from 0 has to land on 2 and one from
// 2 on 4.
class FieldNavigationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&window);
        for (int i = 0; i < 5; ++i) {
            edits[i] = new QLineEdit(&window);
            layout->addWidget(edits[i]);
        }
        edits[1]->setEnabled(false);
        edits[3]->hide();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // An edit reports hasFocus() only in the active window, so the window is shown and
        // activated before the focus is set.
        window.activateWindow();
        edits[0]->setFocus();
        QApplication::processEvents();
    }
    QWidget window;
    QLineEdit *edits[5] = {};
    RecordingMessages recorder;
    // Declared after the recorder it points to, so it is destroyed first.
    ScopedMessages scope{&recorder};
};
} // namespace

TEST_F(FieldNavigationTest, SoNumerosOnAField)
{
    ui::installSoNumeros(edits[0]);
    QTest::keyClicks(edits[0], QStringLiteral("12a3"));
    EXPECT_EQ(edits[0]->text(), QStringLiteral("123"));
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{QStringLiteral("Digite somente números.")});

    recorder.clear();
    // A paste without digits is refused whole and raises one message, not one for each letter.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(edits[0], Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edits[0]->text(), QStringLiteral("123"));
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{QStringLiteral("Digite somente números.")});

    recorder.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("45\r\n"));
    QTest::keyClick(edits[0], Qt::Key_V, Qt::ControlModifier);
    // Only the start is compared, which leaves open what becomes of the pasted line break.
    EXPECT_TRUE(edits[0]->text().startsWith(QStringLiteral("12345")))
        << edits[0]->text().toStdString();
    EXPECT_TRUE(recorder.entries.isEmpty());

    // Enter moves on, past the disabled field, once the event is over.
    QTest::keyClick(edits[0], Qt::Key_Return);
    EXPECT_TRUE(edits[0]->hasFocus());
    QApplication::processEvents();
    EXPECT_TRUE(edits[2]->hasFocus());
    // ... and past the hidden one.
    ui::installKeyRule(edits[2], SoLetras);
    QTest::keyClick(edits[2], Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(edits[4]->hasFocus());
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(FieldNavigationTest, SilentRuleLeavesTheReactionToTheCaller)
{
    ui::installKeyRule(edits[0], SoNumerosSilencioso);
    QTest::keyClicks(edits[0], QStringLiteral("7x8"));
    EXPECT_EQ(edits[0]->text(), QStringLiteral("78"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(FieldNavigationTest, AutoAdvanceWhenTheFieldIsFull)
{
    edits[0]->setText(QStringLiteral("000"));
    // Three characters of four are not enough; below, a full field still stays put while the state
    // is Inactive.
    EXPECT_FALSE(ui::autoAdvance(edits[0], 4, Query::State::Edit));
    edits[0]->setText(QStringLiteral("0001"));
    EXPECT_FALSE(ui::autoAdvance(edits[0], 4, Query::State::Inactive));
    // Processing events here would bring out a move wrongly queued by the two calls that returned
    // false.
    QApplication::processEvents();
    EXPECT_TRUE(edits[0]->hasFocus());
    EXPECT_TRUE(ui::autoAdvance(edits[0], 4, Query::State::Edit));
    QApplication::processEvents();
    EXPECT_TRUE(edits[2]->hasFocus());
}
