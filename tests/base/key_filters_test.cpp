/*
 * Checks the path of a key press into an entry field: keyPressChar turns the key event into one
 * character, a filter answers with an action and a message, and shouldAdvanceField decides whether
 * a full field passes the focus on. Pasting is checked at both ends, as a yes or no from SoNumeros
 * and as the text that pastedInteger would store. Most tests are tables walked by a loop; only the
 * NaoSoNumeros test needs a message recorder, because that function reports by itself instead of
 * returning its text.
 */
#include "entry/field_advance.h"
#include "base/key_filters.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace qov;

namespace
{
// The filter tables feed these codes in, and the keyPressChar test expects the same codes out,
// which ties the two halves together.
const QChar kEnter(13), kBack(8), kCtrlC(3), kCtrlV(22);
struct Expect {
    QChar key;
    KeyAction action;
};
const QString kNumbers = QStringLiteral("Digite somente números.");

// Serves the filters that look at the key alone; SoNumeros also takes the clipboard and so has its
// own loop. Pass an empty message for a filter that rejects without a text.
void check(KeyDecision (*filter)(QChar), const QString &message,
           std::initializer_list<Expect> cases)
{
    for (const Expect &e : cases) {
        const KeyDecision d = filter(e.key);
        EXPECT_EQ(d.action, e.action) << "key " << e.key.unicode();
        // Accept and MoveOn must carry no message, so a text left on a key that passes fails here
        // as well.
        EXPECT_EQ(d.message, e.action == KeyAction::Reject ? message : QString())
            << "key " << e.key.unicode();
    }
}
} // namespace

TEST(KeyFilters, SoNumerosAndTheClipboard)
{
    // A clipboard without text differs from one with an empty text: Ctrl+V is accepted with this
    // value but rejected with QString().
    const std::optional<QString> none;
    const struct {
        QChar key;
        std::optional<QString> clipboard;
        KeyAction action;
    } cases[] = {
        {QLatin1Char('0'), none, KeyAction::Accept},
        {QLatin1Char('9'), QStringLiteral("abc"), KeyAction::Accept},
        {kBack, none, KeyAction::Accept},
        {kCtrlC, QStringLiteral("abc"), KeyAction::Accept},
        {kEnter, none, KeyAction::MoveOn},
        {QLatin1Char('a'), none, KeyAction::Reject},
        {QLatin1Char(' '), none, KeyAction::Reject},
        {QLatin1Char(','), none, KeyAction::Reject},
        {QChar(0x00B2), none, KeyAction::Reject}, // superscript two is no digit here
        {kCtrlV, none, KeyAction::Accept},        // no text on the clipboard
        {kCtrlV, QStringLiteral("123\r\n"), KeyAction::Accept},
        {kCtrlV, QStringLiteral("1\r2\n3"), KeyAction::Accept},
        {kCtrlV, QStringLiteral("-45"), KeyAction::Accept},
        {kCtrlV, QStringLiteral("12a"), KeyAction::Reject},
        {kCtrlV, QStringLiteral("1 2"), KeyAction::Reject},
        {kCtrlV, QStringLiteral("1.234"), KeyAction::Accept},
        {kCtrlV, QStringLiteral("1.234,50"), KeyAction::Reject}, // cents are not asked
        {kCtrlV, QStringLiteral("123456789012"), KeyAction::Accept},
        {QChar(1), none, KeyAction::Accept}, // Ctrl+A selects
        {kCtrlV, QStringLiteral("\r\n"), KeyAction::Reject},
        {kCtrlV, QString(), KeyAction::Reject},
    };
    // In these rows the clipboard matters only to Ctrl+V: '9' and Ctrl+C are accepted even while
    // it holds "abc".
    for (const auto &c : cases) {
        const KeyDecision d = SoNumeros(c.key, c.clipboard);
        EXPECT_EQ(d.action, c.action)
            << c.key.unicode() << " " << c.clipboard.value_or("<none>").toStdString();
        EXPECT_EQ(d.message, c.action == KeyAction::Reject ? kNumbers : QString());
    }
}

// What a paste stores: spreadsheet numbers lose their formatting, never their value.
TEST(KeyFilters, PastedNumbers)
{
    const struct {
        const char *clipboard;
        const char *stored; // nullptr: refused
    } cases[] = {
        {"1234", "1234"},
        {"1.234", "1234"},
        {"1.234,00", "1234"},
        {"12.345.678,0\r\n", "12345678"},
        {" 987 \n", "987"},
        {"-45", "-45"},
        {"123456789012", "123456789012"}, // 12 digits, beyond 32 bits
        {"1.234,50", nullptr},
        {"1,5", nullptr},
        {"1.23", nullptr},
        {"1234.567", nullptr},
        {".123", nullptr},
        {"1.234,", nullptr},
        {",00", nullptr},
        {"1 234", nullptr},
        {"12a", nullptr},
        {"1234567890123456", nullptr}, // more digits than any field
        {"", nullptr},
    };
    // Dots count only as proper thousands groups and a decimal part only if it is zero. "1.234,00"
    // is stored as 1234, while "1.23" has a short group, "1234.567" has four digits before its dot
    // and "1.234,50" would lose its cents, so these three are refused whole rather than trimmed.
    for (const auto &c : cases) {
        const std::optional<QString> got = pastedInteger(QString::fromUtf8(c.clipboard));
        // The placeholder turns an unexpected refusal into a readable mismatch instead of reading
        // an empty optional. In the other branch, got is dereferenced only when the expectation
        // fails, which means it holds a value.
        if (c.stored)
            EXPECT_EQ(got.value_or("<refused>"), QString::fromUtf8(c.stored)) << c.clipboard;
        else
            EXPECT_FALSE(got) << c.clipboard << " -> " << got->toStdString();
    }
}

TEST(KeyFilters, OtherFilters)
{
    // Ctrl+V is rejected outright here, whereas SoNumeros judges it by the clipboard text.
    check(SoDigitosUmANove, QStringLiteral("Digite somente números de 1 até 9."),
          {{QLatin1Char('1'), KeyAction::Accept},
           {QLatin1Char('9'), KeyAction::Accept},
           {kBack, KeyAction::Accept},
           {kEnter, KeyAction::MoveOn},
           {QLatin1Char('0'), KeyAction::Reject},
           {QLatin1Char('x'), KeyAction::Reject},
           {kCtrlV, KeyAction::Reject}});
    // Wider than its message says: the hyphen passes along with accented letters, and the rejected
    // rows are digits.
    check(SoLetras, QStringLiteral("Digite somente letras."),
          {{QLatin1Char('a'), KeyAction::Accept},
           {QChar(0x00C3), KeyAction::Accept},
           {QLatin1Char('-'), KeyAction::Accept},
           {kBack, KeyAction::Accept},
           {kEnter, KeyAction::MoveOn},
           {QLatin1Char('0'), KeyAction::Reject},
           {QLatin1Char('5'), KeyAction::Reject}});
    // Hyphen, dot and slash are rejected here, yet comma and colon still pass.
    check(SoLetrasSemSinais, QStringLiteral("Caracter inválido. Digite somente letras."),
          {{QLatin1Char('a'), KeyAction::Accept},
           {QLatin1Char(','), KeyAction::Accept},
           {QLatin1Char(':'), KeyAction::Accept},
           {kEnter, KeyAction::MoveOn},
           {QLatin1Char('-'), KeyAction::Reject},
           {QLatin1Char('.'), KeyAction::Reject},
           {QLatin1Char('/'), KeyAction::Reject},
           {QLatin1Char('7'), KeyAction::Reject}});
    // The empty message means that even a rejection stays silent. Backspace is rejected too,
    // unlike in the filters above that list it.
    check(SoNumerosSilencioso, QString(),
          {{QLatin1Char('4'), KeyAction::Accept},
           {kEnter, KeyAction::MoveOn},
           {QLatin1Char('s'), KeyAction::Reject},
           {kBack, KeyAction::Reject}});
}

TEST(KeyFilters, KeyPressCharacters)
{
    EXPECT_EQ(keyPressChar(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")), kEnter);
    // The keypad Enter arrives without text and must still give 13, so the result cannot rest on
    // the event's text alone.
    EXPECT_EQ(keyPressChar(Qt::Key_Enter, Qt::KeypadModifier, QString()), kEnter);
    EXPECT_EQ(keyPressChar(Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")), kBack);
    // Ctrl+C also has no text here; the code 3 has to come from the key and its modifier.
    EXPECT_EQ(keyPressChar(Qt::Key_C, Qt::ControlModifier, QString()), kCtrlC);
    EXPECT_EQ(keyPressChar(Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16")), kCtrlV);
    EXPECT_EQ(keyPressChar(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A")), QLatin1Char('A'));
    // A null character stands for a key that the filters have no character for. Tab gives null
    // although its event does carry a text.
    EXPECT_TRUE(keyPressChar(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")).isNull());
    EXPECT_TRUE(keyPressChar(Qt::Key_Left, Qt::NoModifier, QString()).isNull());
}

TEST(KeyFilters, NaoSoNumerosReportsDigitOnlyTexts)
{
    // Declared before the scope object that receives its address, so it is destroyed after it.
    RecordingMessages recorder;
    ScopedMessages scope(&recorder);
    const std::pair<const char *, bool> cases[] = {{"12345", true},  {"  123  ", true},
                                                   {"Rua 7", false}, {"", false},
                                                   {"   ", false},   {"12-3", false}};
    // Surrounding blanks do not hide a number, but a text with no digits at all is not reported,
    // nor is one with a hyphen among them.
    for (const auto &[text, reported] : cases) {
        // Without this, messages from earlier rows would be counted against the current text.
        recorder.clear();
        EXPECT_EQ(NaoSoNumeros(QString::fromUtf8(text)), reported) << text;
        const QStringList expected =
            reported ? QStringList{QStringLiteral(
                           "Campo inválido. Este campo não pode conter apenas números")}
                     : QStringList{};
        EXPECT_EQ(recorder.texts(MessageKind::Erro), expected) << text;
        // Counts entries of every kind, so an extra message that is not an Erro is noticed too.
        EXPECT_EQ(recorder.entries.size(), expected.size());
    }
}

TEST(FieldAdvance, Decision)
{
    // The text has four characters, so it fills a limit of 4 but not one of 5. The later cases
    // change one part of this state at a time, which shows that each part can block the move by
    // itself.
    FieldAdvanceState ready{QStringLiteral("0001"), true, true, true, Query::State::Edit};
    EXPECT_TRUE(shouldAdvanceField(ready, 4));
    EXPECT_FALSE(shouldAdvanceField(ready, 5));
    // Browse and Insert allow the move just as Edit does; Inactive is the state that blocks it.
    for (Query::State s : {Query::State::Browse, Query::State::Insert})
        EXPECT_TRUE(shouldAdvanceField({ready.text, true, true, true, s}, 4));
    EXPECT_FALSE(shouldAdvanceField({ready.text, true, true, true, Query::State::Inactive}, 4));
    // Four characters long, yet not full for a limit of 4: only two of them are not blanks.
    EXPECT_FALSE(
        shouldAdvanceField({QStringLiteral(" 01 "), true, true, true, Query::State::Edit}, 4));
    // Each of the three flags is switched off in turn while the others stay true.
    EXPECT_FALSE(shouldAdvanceField({ready.text, false, true, true, Query::State::Edit}, 4));
    EXPECT_FALSE(shouldAdvanceField({ready.text, true, false, true, Query::State::Edit}, 4));
    EXPECT_FALSE(shouldAdvanceField({ready.text, true, true, false, Query::State::Edit}, 4));
}
