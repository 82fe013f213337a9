/*
 * Sends key events to a shown combo box and checks how it seeks among its items while text is
 * typed. Each key leads to a found item: its text is shown, the typed part is counted and the
 * untyped rest is selected. The tests follow one running state, so every expectation depends on
 * the keys sent before it.
 */
#include "entry/ui/select_combo_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace qov;

namespace
{
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

class SelectComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        combo.addItems({u("OUTRO BAIRRO"), u("ASA NORTE"), u("ASA SUL"), u("ÁGUAS CLARAS"),
                        u("Cruzeiro"), u("CEILÂNDIA"), u("Ceilândia Sul")});
        // Adding items to an empty combo box makes the first one current, so the index is cleared
        // to start with nothing chosen.
        combo.setCurrentIndex(-1);
        combo.show();
        combo.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    }
    // text shown, text typed so far and the selected (untyped) rest
    void expectState(const char *text, int typed, const char *rest)
    {
        EXPECT_EQ(combo.currentText(), u(text));
        EXPECT_EQ(combo.typedLength(), typed);
        EXPECT_EQ(combo.lineEdit()->selectedText(), u(rest));
        // QLineEdit reports -1 as the selection start when nothing is selected, which is the case
        // once an item is typed in full.
        EXPECT_EQ(combo.lineEdit()->selectionStart(), u(rest).isEmpty() ? -1 : typed);
    }
    TSelectComboBox combo;
};
} // namespace

TEST_F(SelectComboBoxTest, SeeksAsTheUserTypes)
{
    QSignalSpy beeps(&combo, &TSelectComboBox::noMatch);
    QTest::keyClick(&combo, Qt::Key_A, Qt::NoModifier);
    expectState("ASA NORTE", 1, "SA NORTE");
    EXPECT_EQ(combo.currentIndex(), 1);
    // With "a" already typed this makes "asa s", five characters: "ASA NORTE" no longer fits, and
    // "ASA SUL" leaves "UL" selected.
    QTest::keyClicks(&combo, u("sa s"));
    expectState("ASA SUL", 5, "UL");
    EXPECT_EQ(combo.currentIndex(), 2);
    QTest::keyClicks(&combo, u("ul"));
    expectState("ASA SUL", 7, "");
    EXPECT_EQ(beeps.count(), 0);

    // No item continues with "x": a beep, the text and the count stay.
    QTest::keyClick(&combo, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(beeps.count(), 1);
    expectState("ASA SUL", 7, "");

    // Backspace shortens the typed text by one; at zero the text is emptied.
    QTest::keyClick(&combo, Qt::Key_Backspace);
    expectState("ASA SUL", 6, "L");
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(&combo, Qt::Key_Backspace);
    expectState("ASA NORTE", 2, "A NORTE"); // "ASA " is first found in "ASA NORTE"
    QTest::keyClick(&combo, Qt::Key_Backspace);
    expectState("ASA NORTE", 1, "SA NORTE");
    QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.currentText(), QString());
    EXPECT_EQ(combo.typedLength(), 0);
    EXPECT_EQ(beeps.count(), 1);
}

TEST_F(SelectComboBoxTest, CaseFirstThenAccents)
{
    // "ce" matches "CEILÂNDIA" case-insensitively before any other item
    QTest::keyClicks(&combo, u("ceil"));
    expectState("CEILÂNDIA", 4, "ÂNDIA");
    // "ceila" only matches once accents are removed
    QTest::keyClick(&combo, Qt::Key_A, Qt::NoModifier);
    expectState("CEILÂNDIA", 5, "NDIA");
    // "ceilandia s" has 11 characters, two more than "CEILÂNDIA", so the seek moves on to the
    // longer item.
    QTest::keyClicks(&combo, u("ndia s"));
    expectState("Ceilândia Sul", 11, "ul");

    for (int i = 0; i < 11; ++i)
        QTest::keyClick(&combo, Qt::Key_Backspace);
    EXPECT_EQ(combo.currentText(), QString());
    QTest::keyClicks(&combo, u("ag"));
    expectState("ÁGUAS CLARAS", 2, "UAS CLARAS");
    // Here the accent is on the typed side: "ú" has to match the plain U of "ÁGUAS".
    QKeyEvent uAcute(QEvent::KeyPress, Qt::Key_Uacute, Qt::NoModifier, u("ú"));
    QApplication::sendEvent(&combo, &uAcute);
    expectState("ÁGUAS CLARAS", 3, "AS CLARAS");
}

TEST_F(SelectComboBoxTest, OffLeavesTheKeysAlone)
{
    combo.setAutoSeek(false);
    QTest::keyClicks(&combo, u("asa"));
    EXPECT_EQ(combo.currentText(), u("asa"));
    EXPECT_EQ(combo.typedLength(), 0);
    // The typed "asa" must not have been added as an eighth item.
    EXPECT_EQ(combo.count(), 7);
}
