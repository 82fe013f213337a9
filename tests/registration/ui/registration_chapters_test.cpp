// The registration chapters 03 (head office and collection unit) typed as a
// user would: the address cascade with the stored codes, the suffix lock, the
// questions on empty fields, copying the head office's address, the business
// group, and every field the registration rules name reachable from the
// error list.
#include "../../company/ui/questionnaire_fixture.h"

#include "base/text_utils.h"
#include "build_paths.h"
#include "data/reference_data.h"
#include "entry/ui/balloon_hint.h"
#include "entry/ui/select_combo_box.h"
#include "registration/ui/registration_chapters.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

namespace qov::test
{
namespace
{

// Fixture for both chapters. Keys are sent to whichever widget has the focus, so a test breaks as
// soon as the focus order does. Results are checked at two levels: cad() reads the record being
// edited, saved() reads the stored row, which holds the edits only after the chapter has been
// left.
class RegistrationChaptersTest : public QuestionnaireTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the steps below already use dm.
        QuestionnaireTest::SetUp();
        // The geographic tables as shipped.
        const QDir src(QStringLiteral(QOV_SOURCE_DIR "/data/reference"));
        // The tables go into a temporary directory of this test, so only these five files are
        // there to load. QFile::copy does not overwrite, which is no obstacle in a fresh
        // directory.
        for (const char *t : {"municipios", "distritos", "v_bairro", "lograd", "lograd_DF"})
            QFile::copy(src.filePath(QLatin1String(t) + ".csv"),
                        refs.filePath(QLatin1String(t) + ".csv"));
        // Must follow the copying, as it reads the tables from refs, and must precede any
        // openCompany(), whose lists depend on them.
        loadReferenceTables(dm->DbQov, refs.path());
        // The chapters report the shell lock through this callback. Each report is appended, so
        // locks.last() is the state now in force and an empty vector means that nothing was
        // reported.
        installRegistrationChapters([this](QWidget *, bool lock) { locks << lock; });
    }
    void TearDown() override
    {
        // The registration is static and its callback captures this fixture. Replacing chapters 2
        // and 3 with empty entries keeps a later test from reaching a fixture that no longer
        // exists.
        QuestionnaireTest::TearDown();
        TmForm::registerChapter(2, {});
        TmForm::registerChapter(3, {});
    }

    RegistrationChapter *chapter() const
    {
        // Gives null before a form is open and while the current page is not a registration
        // chapter. The page is looked up on every call, so the result follows open().
        return form ? qobject_cast<RegistrationChapter *>(form->FormAtual()) : nullptr;
    }
    // The field of that name itself (the error navigation may focus another one for it).
    QWidget *w(const QString &name) const
    {
        // The ChapterWindow:: qualifier calls the base version directly, whatever the chapter
        // itself does. The last test calls campo() without it, because there the navigation's own
        // choice is wanted.
        return chapter() ? chapter()->ChapterWindow::campo(name) : nullptr;
    }
    // Null when the field is missing or is not a line edit, as with w() for an unknown name.
    QLineEdit *edit(const QString &name) const { return qobject_cast<QLineEdit *>(w(name)); }
    TSelectComboBox *combo(const QString &name) const
    {
        return qobject_cast<TSelectComboBox *>(w(name));
    }

    // Several passes, because handling one event can post another, such as a focus change that
    // queues a further step. Without them an assertion could see the state halfway.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QWidget *focused() const { return QApplication::focusWidget(); }
    // Keys go to the field that has the focus, as on a keyboard.
    void type(const QString &text)
    {
        // The focused widget is read once, before the first key. If the text fills the field and
        // the focus moves on, any characters left would still go to the old field, so a test types
        // each field's text in a call of its own.
        QTest::keyClicks(focused(), text);
        settle();
    }
    // The events are settled before returning, so the next type() or key() already goes to the
    // field this key led to.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(focused(), k, m);
        settle();
    }
    // Moves the focus as Tab would, which in a line edit normally selects the content, so that
    // typing replaces it. Leaving the previous field runs its exit checks, including questions. A
    // failed ASSERT here ends only this helper, and the calling test carries on.
    void focus(QWidget *target)
    {
        ASSERT_TRUE(target);
        target->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(focused(), target) << target->objectName().toStdString() << " wanted, focus on "
                                     << (focused() ? focused()->objectName().toStdString() : "-");
    }
    // Values as text for readable failures.
    std::string cad(const char *column) const
    {
        // Reads the current record of the query, including changes not yet saved.
        return dm->QryCad->asString(QLatin1String(column)).toStdString();
    }
    // Reads the InfCad row itself. Call it after open(1) or reopen(), since edits reach the table
    // when the chapter is left.
    std::string saved(const char *column)
    {
        return stored("InfCad", QLatin1String(column)).toString().toStdString();
    }
    void open(int topic)
    {
        form->selecionaTopico(topic);
        settle();
    }
    // Leaves the chapter (saving it) and comes back.
    void reopen(int topic)
    {
        open(1);
        open(topic);
    }

    QTemporaryDir refs;
    // History of the lock reports, oldest first.
    QVector<bool> locks;
    // Null until the test assigns the result of openCompany(); chapter() and w() cope with null,
    // open() does not.
    TmForm *form = nullptr;
};

// Walks the whole page with no call to focus(), so the order of the fields is itself under test.
// The focus checks that guard further typing are ASSERTs, since otherwise the following keys would
// land in the wrong field.
TEST_F(RegistrationChaptersTest, HeadOfficeFilledByKeyboardAlone)
{
    form = openCompany();
    ASSERT_TRUE(form);
    open(2);
    ASSERT_TRUE(chapter());
    EXPECT_EQ(chapter()->className(), "TmdiCad03A");
    EXPECT_EQ(focused(), w("db03ARAZAO"));
    EXPECT_FALSE(chapter()->findChild<QLabel *>("lblQuestImp")->isVisible());

    type("Empresa de testes");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), w("db03ANFANTEMP"));
    type("Fantasia");
    key(Qt::Key_Return);
    type("www.Teste.com.br");
    key(Qt::Key_Return);
    // The company-name question: "Não" with the arrow keys.
    const auto razaoAlt = w("rgrpRazaoAlt")->findChildren<QRadioButton *>();
    // findChildren lists the buttons in the order they were added, so at(0) is the first answer
    // and at(1) the second, stored as "2".
    ASSERT_EQ(focused(), razaoAlt.at(0));
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_TRUE(razaoAlt.at(1)->isChecked());
    EXPECT_EQ(cad("MUDRAZAOEMP"), "2");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), w("db03ASGLUFEMP"));
    // Before a state is accepted, both the municipality and the address group are closed.
    EXPECT_FALSE(w("db03ANMUNEMP")->isEnabled());
    EXPECT_FALSE(w("grpEnderecoEMP")->isEnabled());

    // Lower case is accepted and the record gets the listed form plus its code: "sp" gives "SP"
    // and 35.
    type("sp");
    key(Qt::Key_Return);
    EXPECT_EQ(cad("SGLUFEMP"), "SP");
    EXPECT_EQ(cad("CODUFEMP"), "35");
    ASSERT_EQ(focused(), w("db03ANMUNEMP"));
    // The list holds the municipalities of the chosen state only, 645 for São Paulo.
    EXPECT_EQ(combo("db03ANMUNEMP")->count(), 645);
    // Typed without the accent, yet the listed spelling is what gets stored. The code follows from
    // the match, so an unmatched name would show up in CODMUNEMP.
    type("sao paulo");
    key(Qt::Key_Return);
    EXPECT_EQ(cad("NMUNEMP"), "São Paulo");
    EXPECT_EQ(cad("CODMUNEMP"), "50308");
    ASSERT_EQ(focused(), w("db03ANDISTREMP"));
    EXPECT_EQ(combo("db03ANDISTREMP")->count(), 96);
    type("moema");
    key(Qt::Key_Return);
    EXPECT_EQ(cad("NDISTREMP"), "Moema");
    EXPECT_EQ(cad("CODDISTREMP"), "53");
    // Only the district's neighbourhoods are listed.
    EXPECT_TRUE(combo("cbxBairros")->isVisible());
    EXPECT_EQ(combo("cbxBairros")->count(), 2);

    ASSERT_EQ(focused(), w("DB03ADESC_LOG_EMP"));
    // Two street-type lists serve the same column, DESC_LOG_EMP. The one for the Federal District
    // stays closed for any other state, and Enter passes over it.
    EXPECT_FALSE(w("DB03ADESC_LOGDF_EMP")->isEnabled());
    // A beginning is enough: Enter completes "ru" to "Rua", as it later completes "mo" to "MOEMA".
    type("ru");
    key(Qt::Key_Return);
    EXPECT_EQ(cad("DESC_LOG_EMP"), "Rua");
    ASSERT_EQ(focused(), w("db03ANOMLOGEMP"));
    type("das flores");
    key(Qt::Key_Return);
    type("120");
    key(Qt::Key_Return);
    type("sala 3");
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), w("cbxBairros"));
    type("mo");
    key(Qt::Key_Return);
    EXPECT_EQ(cad("BAIRROEMP"), "MOEMA");
    // The free-text field stays hidden while a listed neighbourhood is chosen.
    EXPECT_FALSE(w("db03ABAIRROEMP")->isVisible());
    ASSERT_EQ(focused(), w("db03ACEPEMP"));
    type("04077000"); // full: on to the area code
    EXPECT_EQ(focused(), w("db03ADDDEMP"));
    // Two digits fill the area code and nine the telephone, so both move on without Enter. The
    // extension "12" does not fill its field and needs the key.
    type("11");
    EXPECT_EQ(focused(), w("db03ATELEMP"));
    type("955551234");
    EXPECT_EQ(focused(), w("db03ARAMALEMP"));
    type("12");
    key(Qt::Key_Return);
    const auto mudLog = w("DB03AMudLogEmp")->findChildren<QRadioButton *>();
    ASSERT_EQ(focused(), mudLog.at(0));
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    EXPECT_TRUE(mudLog.at(1)->isChecked());
    key(Qt::Key_Return);
    ASSERT_EQ(focused(), w("db03AEMAILEMP"));
    type("Contato@Teste.com.br");
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), w("db03ARAZAO")) << "Enter in the e-mail goes back to the name";

    open(1);
    // The stored row after leaving the chapter. Free text is upper-cased, while the site, the
    // e-mail and the names taken from the lists keep their own spelling. In CODBAIRROEMP the
    // pieces 35, 50308, 53 and 00000 make 14 characters, so one zero is lost.
    const struct {
        const char *column, *value;
    } expected[] = {
        {"RAZAO", "EMPRESA DE TESTES"},
        {"NFANTEMP", "FANTASIA"},
        {"SITE", "www.Teste.com.br"},
        {"MUDRAZAOEMP", "2"},
        {"SGLUFEMP", "SP"},
        {"CODUFEMP", "35"},
        {"NMUNEMP", "São Paulo"},
        {"CODMUNEMP", "50308"},
        {"NDISTREMP", "Moema"},
        {"CODDISTREMP", "53"},
        {"BAIRROEMP", "MOEMA"},
        // UF + municipality + district + "00000", cut to the column's 13 characters
        {"CODBAIRROEMP", "3550308530000"},
        {"DESC_LOG_EMP", "Rua"},
        {"NOMLOGEMP", "DAS FLORES"},
        {"NUMLOGEMP", "120"},
        {"COMPLEMP", "SALA 3"},
        {"CEPEMP", "04077000"},
        {"DDDEMP", "11"},
        {"TELEMP", "955551234"},
        {"RAMALEMP", "12"},
        {"MUDLOGEMP", "2"},
        {"EMAILEMP", "Contato@Teste.com.br"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(saved(e.column), e.value) << e.column;
    // A complete and valid page must raise no message of any kind, not just no errors.
    EXPECT_TRUE(recorder.entries.isEmpty()) << recorder.texts().join('|').toStdString();
    // The heading of the questionnaire window follows the chapter.
    EXPECT_EQ(form->razaoMostrada(), "EMPRESA DE TESTES");
    EXPECT_EQ(form->cnpjMostrado(), "12.345.678/0001-95");
}

// Each address typed into the head office; the codes must be those the
// questionnaire import stores for the same address.
TEST_F(RegistrationChaptersTest, AddressCascadeStoresTheCodesOfTheImport)
{
    // The first group of texts is typed, the two flags say whether the district list opens and the
    // neighbourhood list shows, and the last group is what must be stored. Acari's code reads 33 +
    // 04557 + 05 + 002, with district 05 stored although none was chosen. The typed "outro"
    // neighbourhood leaves both codes empty.
    const struct Case {
        const char *name, *uf, *municipio, *distrito, *bairroLista, *bairroTexto, *numero;
        bool distritos, lista;
        const char *codMun, *codDistr, *codBairro, *bairro, *numLog;
    } cases[] = {
        // Rio: listed neighbourhoods without a district filter.
        {"rio", "rj", "rio de janeiro", "", "acari", "", "15", true, true, "04557", "05",
         "330455705002", "ACARI", "15"},
        // A municipality outside the capitals: free text, district "05", a letter gives "S/N".
        {"campinas", "sp", "campinas", "", "", "centro", "x", false, false, "09502", "05", "",
         "CENTRO", "S/N"},
        // An apostrophe in a listed neighbourhood.
        {"apostrofo", "ba", "salvador", "", "caixa d'agua", "", "7", true, true, "27408", "05",
         "292740805009", "CAIXA D'ÁGUA", "7"},
        // The other neighbourhood of a capital, typed.
        {"outro", "rj", "rio de janeiro", "", "outro", "vila nova d'oeste", "9", true, true,
         "04557", "", "", "VILA NOVA D'OESTE", "9"},
    };
    form = openCompany();
    ASSERT_TRUE(form);
    // One company serves all cases. Neighbouring cases differ in state (rj, sp, ba, rj), so typing
    // the UF clears the address codes left by the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(2);
        focus(w("db03ASGLUFEMP"));
        type(QString::fromUtf8(c.uf));
        key(Qt::Key_Return);
        type(QString::fromUtf8(c.municipio));
        key(Qt::Key_Return);
        EXPECT_EQ(w("db03ANDISTREMP")->isEnabled(), c.distritos);
        if (*c.distrito) {
            type(QString::fromUtf8(c.distrito));
            key(Qt::Key_Return);
        }
        EXPECT_EQ(combo("cbxBairros")->isVisible(), c.lista);
        focus(w("db03ANOMLOGEMP"));
        type("principal");
        key(Qt::Key_Return);
        type(QString::fromUtf8(c.numero));
        // A letter in the number field becomes "S/N" and moves on by itself. An Enter here would
        // be one too many and would skip the complement.
        if (*c.numero == 'x')
            EXPECT_EQ(focused(), w("db03ACOMPLEMP")) << "a letter moves on";
        else
            key(Qt::Key_Return);
        key(Qt::Key_Return); // from the complement to the neighbourhood
        // Enter in the complement leads to the list where one is shown and straight to the free
        // text otherwise. For "outro" both blocks run: the list entry opens the text field, which
        // then takes the name.
        if (c.lista) {
            ASSERT_EQ(focused(), w("cbxBairros"));
            type(QString::fromUtf8(c.bairroLista));
            key(Qt::Key_Return);
        }
        if (*c.bairroTexto) {
            ASSERT_EQ(focused(), w("db03ABAIRROEMP"));
            type(QString::fromUtf8(c.bairroTexto));
            key(Qt::Key_Return);
        }
        EXPECT_EQ(focused(), w("db03ACEPEMP"));
        open(1);
        EXPECT_EQ(saved("CODMUNEMP"), c.codMun);
        EXPECT_EQ(saved("CODDISTREMP"), c.codDistr);
        EXPECT_EQ(saved("CODBAIRROEMP"), c.codBairro);
        EXPECT_EQ(saved("BAIRROEMP"), c.bairro);
        EXPECT_EQ(saved("NUMLOGEMP"), c.numLog);
        EXPECT_EQ(saved("NOMLOGEMP"), "PRINCIPAL");
        // The codes are the import's for the same names.
        ReferenceLookups l(dm->DbQov);
        // Reads a stored column as QString. Its parameter hides the loop's case, so inside the
        // lambda c is a column name.
        auto q = [this](const char *c) { return QString::fromStdString(saved(c)); };
        // The district code is worked out first, because the neighbourhood lookup below takes it
        // as input. That second result is cut to 13 characters, as the column holds no more.
        const QString codDistr =
            l.codigoDistrito(q("BAIRROEMP"), q("NDISTREMP"), q("CODUFEMP"), q("CODMUNEMP"));
        EXPECT_EQ(saved("CODDISTREMP"), codDistr.toStdString());
        EXPECT_EQ(saved("CODBAIRROEMP"),
                  l.codigoBairro(q("BAIRROEMP"), codDistr, q("CODUFEMP"), q("CODMUNEMP"))
                      .left(13)
                      .toStdString());
    }
    // Looks at errors only, so a question or notice along the way would not fail the test.
    EXPECT_TRUE(recorder.texts(MessageKind::Erro).isEmpty())
        << recorder.texts().join('|').toStdString();
}

// Tab takes the value typed, as Enter does, and goes to the field that value
// enables; Shift+Tab goes back.
TEST_F(RegistrationChaptersTest, TabFollowsTheAddressCascade)
{
    form = openCompany();
    ASSERT_TRUE(form);
    // The same steps run on both chapters. The names differ only in the chapter part and the
    // suffix: "db" + "03A" + "NMUN" + "EMP" gives db03ANMUNEMP, and the unit's counterpart is
    // db03BNMUNUC.
    for (const char *chapterUf : {"db03ASGLUFEMP", "db03BSGLUFUC"}) {
        SCOPED_TRACE(chapterUf);
        const bool emp = QString(chapterUf).endsWith("EMP");
        open(emp ? 2 : 3);
        if (!emp) { // the collection unit's address opens with its suffix
            // The suffix must differ from the head office's 0001, which would tick the copy box
            // and lock the very fields to be typed in.
            focus(w("db03BUCALT"));
            type("0002");
        }
        const QString s = emp ? "EMP" : "UC";
        const QString c = emp ? "03A" : "03B";
        focus(w(chapterUf));
        type("sp");
        key(Qt::Key_Tab);
        EXPECT_EQ(cad(emp ? "SGLUFEMP" : "SGLUFUC"), "SP");
        ASSERT_EQ(focused(), w("db" + c + "NMUN" + s));
        type("sao paulo");
        key(Qt::Key_Tab);
        EXPECT_EQ(cad(emp ? "CODMUNEMP" : "CODMUNUC"), "50308");
        ASSERT_EQ(focused(), w("db" + c + "NDISTR" + s));
        type("moema");
        key(Qt::Key_Tab);
        EXPECT_EQ(cad(emp ? "NDISTREMP" : "NDISTRUC"), "Moema");
        ASSERT_EQ(focused(), w("DB" + c + "DESC_LOG_" + s));
        // Going back from a street type still empty must be allowed and must land on the district,
        // not on a closed field.
        key(Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), w("db" + c + "NDISTR" + s));
        // A municipality without districts: on to the street type.
        focus(w(chapterUf));
        // The state is the same as before, so the new municipality alone has to close the district
        // list that São Paulo had opened.
        type("sp");
        focus(w("db" + c + "NMUN" + s));
        type("campinas");
        key(Qt::Key_Tab);
        EXPECT_EQ(cad(emp ? "NMUNEMP" : "NMUNUC"), "Campinas");
        EXPECT_EQ(focused(), w("DB" + c + "DESC_LOG_" + s));
    }
    EXPECT_TRUE(recorder.texts(MessageKind::Erro).isEmpty())
        << recorder.texts().join('|').toStdString();
}

// A letter turns only an empty street number into "S/N"; typed digits stay,
// and the usual editing keys edit.
TEST_F(RegistrationChaptersTest, StreetNumberKeepsItsDigits)
{
    // Each row starts from a given content, presses one key and states the resulting text, the
    // selection, the error shown and whether the focus goes on to the complement.
    const struct Case {
        const char *name, *before;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *after, *selected, *error;
        bool movesOn;
    } cases[] = {
        {"letter after digits", "12", Qt::Key_A, Qt::NoModifier, "12", "",
         "Digite somente números.", false},
        {"sign after digits", "12", Qt::Key_Minus, Qt::NoModifier, "12", "",
         "Digite somente números.", false},
        {"Ctrl+A selects", "12", Qt::Key_A, Qt::ControlModifier, "12", "12", "", false},
        {"letter in an empty field", "", Qt::Key_A, Qt::NoModifier, "S/N", "", "", true},
        {"a digit replaces S/N", "S/N", Qt::Key_5, Qt::NoModifier, "5", "", "", false},
    };
    form = openCompany();
    ASSERT_TRUE(form);
    open(2);
    // State and municipality come first, because the address group is closed without them.
    focus(w("db03ASGLUFEMP"));
    type("sp");
    key(Qt::Key_Return);
    type("campinas");
    key(Qt::Key_Return);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set in the record, not typed, so that "S/N" and the empty value can be starting points
        // without passing through the key handling under test.
        dm->QryCad->setValue("NUMLOGEMP", QString::fromUtf8(c.before));
        focus(w("db03ANUMLOGEMP"));
        // Drops the selection made on entering the field. With "12" still selected, a key could
        // replace it and the rows would test something else. It also means that 5 replaces "S/N"
        // by the field's own rule.
        edit("db03ANUMLOGEMP")->end(false);
        // Cleared after the focus change, so only messages caused by the key itself are compared.
        recorder.clear();
        key(c.key, c.mods);
        // Record and widget are compared separately, since a refused key must change neither of
        // them.
        EXPECT_EQ(cad("NUMLOGEMP"), c.after);
        EXPECT_EQ(edit("db03ANUMLOGEMP")->text().toStdString(), c.after);
        EXPECT_EQ(edit("db03ANUMLOGEMP")->selectedText().toStdString(), c.selected);
        EXPECT_EQ(recorder.texts(MessageKind::Erro).join('|').toStdString(), c.error);
        EXPECT_EQ(focused(), c.movesOn ? w("db03ACOMPLEMP") : w("db03ANUMLOGEMP"));
    }
}

TEST_F(RegistrationChaptersTest, ChangingTheStateClearsTheAddressBelowIt)
{
    form = openCompany();
    ASSERT_TRUE(form);
    open(2);
    focus(w("db03ASGLUFEMP"));
    type("rj");
    key(Qt::Key_Return);
    type("rio de janeiro");
    key(Qt::Key_Return);
    focus(w("db03ACEPEMP"));
    // A postcode is entered as well, to show that the clearing reaches beyond the lists.
    type("20000000");
    EXPECT_EQ(cad("CODMUNEMP"), "04557");
    focus(w("db03ASGLUFEMP"));
    type("df");
    key(Qt::Key_Return);
    for (const char *c : {"NMUNEMP", "CODMUNEMP", "NDISTREMP", "CODDISTREMP", "BAIRROEMP",
                          "CODBAIRROEMP", "CEPEMP", "DESC_LOG_EMP"})
        EXPECT_EQ(cad(c), "") << c;
    // The state's own code is replaced in the same step that empties the fields below it.
    EXPECT_EQ(cad("CODUFEMP"), "53");
    type("brasilia");
    key(Qt::Key_Return);
    // The Federal District's street types, and "Outro" with its warning.
    EXPECT_TRUE(w("DB03ADESC_LOGDF_EMP")->isEnabled());
    focus(w("DB03ADESC_LOGDF_EMP"));
    type("outro");
    key(Qt::Key_Tab);
    EXPECT_EQ(cad("DESC_LOG_EMP"), "Outro");
    EXPECT_TRUE(chapter()->findChild<QLabel *>("lblOutroEMP")->isVisible());
    // Leaving the UF empty closes the lists below it.
    focus(w("db03ASGLUFEMP"));
    // Two presses empty "DF" whether or not the text was selected on entry.
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Tab);
    EXPECT_EQ(cad("SGLUFEMP"), "");
    EXPECT_FALSE(w("db03ANMUNEMP")->isEnabled());
    EXPECT_FALSE(w("db03ANDISTREMP")->isEnabled());
    EXPECT_FALSE(w("grpEnderecoEMP")->isEnabled());
}

TEST_F(RegistrationChaptersTest, InvalidHeadOfficeSuffixKeepsTheShellLocked)
{
    form = openCompany();
    ASSERT_TRUE(form);
    open(2);
    QLineEdit *sede = edit("db03ASEDE");
    focus(sede);
    sede->selectAll();
    // The fourth zero is what makes the suffix invalid. It is refused, so the record keeps "000"
    // and the lock is reported while the user is still in the field.
    type("0000");
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Sede inválida."});
    EXPECT_EQ(cad("SEDE"), "000");
    EXPECT_EQ(focused(), sede);
    ASSERT_FALSE(locks.isEmpty());
    EXPECT_TRUE(locks.last());
    auto *hint = chapter()->findChild<BalloonHint *>("HintAtiv");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->lines(), (QStringList{"**ATENÇÃO**", "Enquanto o sufixo da sede",
                                          "estiver inválido, o sistema", "estará bloqueado !!!"}));
    // Beside the CNPJ, over no field: not the suffix being typed, its check digits
    // or the company name below.
    for (const char *f : {"db03ASEDE", "db03ADVCNPJ", "db03AEMPRESA", "db03ARAZAO"}) {
        // The field's rectangle is converted to chapter coordinates, in which the balloon's
        // geometry is also compared, however deep the field is nested.
        const QRect r(w(f)->mapTo(chapter(), QPoint()), w(f)->size());
        EXPECT_FALSE(hint->geometry().intersects(r)) << f;
    }
    // QRect::right() is left + width - 1, so this asks the balloon to start no further left than
    // the last pixel column of the check digits.
    EXPECT_GE(
        hint->x(),
        QRect(w("db03ADVCNPJ")->mapTo(chapter(), QPoint()), w("db03ADVCNPJ")->size()).right());
    EXPECT_TRUE(chapter()->rect().contains(hint->geometry()));

    // Three digits: leaving is refused and the lock stays.
    recorder.clear();
    // Three digits cannot be left standing: the exit is refused with a message of its own and the
    // lock from before must survive it.
    key(Qt::Key_Tab);
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{"É obrigatório o preenchimento dos quatro dígitos."});
    EXPECT_EQ(focused(), sede);
    EXPECT_TRUE(locks.last());
    // The fourth digit: check digits computed, lock and balloon gone.
    sede->end(false);
    // Appended to "000" this completes 0001, a valid suffix, and the full field moves on to the
    // company name.
    type("1");
    EXPECT_EQ(cad("DVCNPJ"), "95");
    EXPECT_FALSE(locks.last());
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(focused(), w("db03ARAZAO"));
    // Another valid suffix: its own check digits.
    focus(sede);
    sede->selectAll();
    type("0002");
    // The first check digit is computed over 12 digits, the second over 13 including the first;
    // for 0002 that makes 76. The fixed "95" above checks 0001 without using the helper.
    const QString d1 = DigitoVerificadorCnpj("123456780002", 12);
    EXPECT_EQ(cad("DVCNPJ"), (d1 + DigitoVerificadorCnpj("123456780002" + d1, 13)).toStdString());
    EXPECT_FALSE(locks.last());
    open(1);
    EXPECT_EQ(saved("SEDE"), "0002");
    EXPECT_EQ(form->cnpjMostrado(),
              FormataCnpj(QString::fromStdString("12345678" + saved("SEDE") + saved("DVCNPJ"))));
}

TEST_F(RegistrationChaptersTest, QuestionsOnEmptyOptionalFields)
{
    form = openCompany();
    ASSERT_TRUE(form);
    // The value stored for "none" depends on the column: "S/D" for the trade name, "N/T" for the
    // site and the e-mails.
    const struct {
        int topic;
        const char *field, *column, *question, *noValue;
    } cases[] = {
        {2, "DB03ASITE", "SITE",
         "O Endereço virtual não foi informado. A empresa possui endereço virtual ?", "N/T"},
        {2, "db03ANFANTEMP", "NFANTEMP", "A empresa possui nome fantasia?", "S/D"},
        {2, "db03AEMAILEMP", "EMAILEMP", "O e-mail não foi informado. A empresa possui e-mail?",
         "N/T"},
        {3, "db03BEMAILUC", "EMAILUC",
         "O e-mail não foi informado. O responsável pelo preenchimento possui e-mail?", "N/T"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        open(c.topic);
        QWidget *f = w(c.field);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->isEnabled()); // the respondent's e-mail needs no suffix
        // Yes: the field stays empty and keeps the focus.
        recorder.clear();
        // The answer has to be queued before the Tab, because the question is asked and answered
        // while the key is handled.
        recorder.scriptedAnswers = {ResultYes};
        focus(f);
        key(Qt::Key_Tab);
        // An ASSERT, as entries[0] is read next. It also shows that leaving once asks only once.
        ASSERT_EQ(recorder.entries.size(), 1);
        EXPECT_EQ(recorder.entries[0].heading, "Aviso ao Usuário");
        EXPECT_EQ(recorder.entries[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(focused(), f);
        EXPECT_EQ(cad(c.column), "");
        // No: the "none" value.
        recorder.scriptedAnswers = {ResultNo};
        // After "Yes" the field is still empty and focused, so the same key asks again, this time
        // with the other answer.
        key(Qt::Key_Tab);
        EXPECT_EQ(cad(c.column), c.noValue);
        EXPECT_NE(focused(), f);
    }
    // A name made of digits only is refused on leaving.
    open(2);
    recorder.clear();
    focus(w("db03ARAZAO"));
    type("12345");
    key(Qt::Key_Tab);
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              QStringList{"Campo inválido. Este campo não pode conter apenas números"});
    EXPECT_EQ(focused(), w("db03ARAZAO"));
}

TEST_F(RegistrationChaptersTest, TypedTextIsUpperCasedButNotSiteAndEmails)
{
    form = openCompany();
    ASSERT_TRUE(form);
    const struct {
        int topic;
        const char *field, *column, *stored;
    } cases[] = {
        {2, "db03ARAZAO", "RAZAO", "ABC JOÃO"},     {2, "db03ANFANTEMP", "NFANTEMP", "ABC JOÃO"},
        {2, "DB03ASITE", "SITE", "abc joão"},       {2, "db03AEMAILEMP", "EMAILEMP", "abc joão"},
        {3, "db03BNRESPUC", "NRESPUC", "ABC JOÃO"}, {3, "db03BEMAILUC", "EMAILUC", "abc joão"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        open(c.topic);
        focus(w(c.field));
        type("abc jo");
        // A letter composed by the input method (a dead key and a vowel).
        QInputMethodEvent composed;
        // Committed text reaches the field without a key press. Upper-casing done only for keys
        // would give "ABC JOãO" in the name fields.
        composed.setCommitString(QString::fromUtf8("ã"));
        QApplication::sendEvent(focused(), &composed);
        type("o");
        EXPECT_EQ(cad(c.column), c.stored);
    }
}

TEST_F(RegistrationChaptersTest, CompanyNameChangeShowsItsThreeFields)
{
    form = openCompany();
    ASSERT_TRUE(form);
    open(2);
    auto *group = qobject_cast<RadioGroup *>(w("rgrpRazaoAlt"));
    ASSERT_TRUE(group);
    EXPECT_FALSE(w("dbc03ARAZAO_ANT")->isVisible());
    // Answering "Yes" shows the notice and the extra fields and puts the focus on the first of
    // them.
    group->button(0)->click();
    settle();
    EXPECT_EQ(recorder.texts(MessageKind::Aviso),
              QStringList{"Preencha:\r\nRazão Social anterior.\r\nMotivo da alteração.\r\n"
                          "Atividade anterior da empresa."});
    EXPECT_TRUE(w("dbc03ARAZAO_ANT")->isVisible());
    EXPECT_EQ(focused(), w("dbc03ARAZAO_ANT"));
    type("antiga ltda");
    EXPECT_EQ(cad("RAZAO_ANT"), "ANTIGA LTDA");
    // Going back to "No" must also empty the previous name, otherwise a hidden field would keep a
    // value in the record.
    group->button(1)->click();
    settle();
    EXPECT_FALSE(w("dbc03ARAZAO_ANT")->isVisible());
    EXPECT_EQ(cad("RAZAO_ANT"), "");
    EXPECT_EQ(cad("MUDRAZAOEMP"), "2");
}

// Sets the head office's address as the import would have stored it.
void storeHeadOffice(Query &cad, const QString &mudlog)
{
    // The codes agree with the Rio case above: 33, 04557, 05 and neighbourhood 330455705002. The
    // district name is empty on purpose while its code is set.
    const struct {
        const char *c, *v;
    } values[] = {{"SGLUFEMP", "RJ"},
                  {"CODUFEMP", "33"},
                  {"NMUNEMP", "Rio de Janeiro"},
                  {"CODMUNEMP", "04557"},
                  {"NDISTREMP", ""},
                  {"CODDISTREMP", "05"},
                  {"BAIRROEMP", "ACARI"},
                  {"CODBAIRROEMP", "330455705002"},
                  {"NOMLOGEMP", "DAS FLORES"},
                  {"NUMLOGEMP", "10"},
                  {"CEPEMP", "21530000"},
                  {"DDDEMP", "21"},
                  {"TELEMP", "33334444"},
                  {"DESC_LOG_EMP", "Rua"},
                  {"FAXEMP", "33335555"}};
    // Opens the record for changes and leaves it unsaved. The values reach InfCad when a chapter
    // saves, while cad() shows them at once.
    cad.edit();
    for (const auto &v : values)
        cad.setValue(QLatin1String(v.c), QString::fromUtf8(v.v));
    cad.setValue("MUDLOGEMP", mudlog);
}

TEST_F(RegistrationChaptersTest, CopyBoxCopiesTheHeadOfficeAddress)
{
    form = openCompany();
    ASSERT_TRUE(form);
    // The head office is new to the survey: MUDLOGEMP "3" is chosen in 03A.
    storeHeadOffice(*dm->QryCad, QString());
    open(2);
    auto *mudlog = qobject_cast<RadioGroup *>(w("DB03AMudLogEmp"));
    ASSERT_TRUE(mudlog);
    // The third answer is written to the collection unit's column too, although chapter 3 has not
    // been opened yet.
    mudlog->button(2)->click();
    EXPECT_EQ(cad("MUDLOGUC"), "3");
    open(3);
    auto *b = qobject_cast<TmdiCad03B *>(chapter());
    ASSERT_TRUE(b);
    EXPECT_EQ(focused(), w("db03BUCALT"));
    EXPECT_FALSE(w("db03BSGLUFUC")->isEnabled()) << "no suffix yet";
    focus(b->chkcopend());
    key(Qt::Key_Space);
    EXPECT_TRUE(b->chkcopend()->isChecked());
    // Each prefix is read with both endings, for example CODMUNUC against CODMUNEMP, so names,
    // codes and contact data must all have been copied.
    for (const char *c : {"SGLUF", "CODUF", "NMUN", "CODMUN", "CODDISTR", "BAIRRO", "CODBAIRRO",
                          "NOMLOG", "NUMLOG", "CEP", "DDD", "TEL", "FAX", "MUDLOG"})
        EXPECT_EQ(cad((std::string(c) + "UC").c_str()), cad((std::string(c) + "EMP").c_str())) << c;
    EXPECT_EQ(cad("DESC_LOG_UC"), "Rua");
    EXPECT_EQ(cad("UCALT"), "0001");
    EXPECT_EQ(cad("DVUCALT"), "95");
    EXPECT_EQ(cad("MUDLOGUC"), "3");
    // The three-answer group, read-only; the address locked while copied.
    EXPECT_TRUE(b->mudLogUC()->isVisible());
    // Two groups ask the same question: mudLogUC() offers three answers, mudLogUC1() two. Answer
    // "3" exists only in the first, so that one has to be shown.
    EXPECT_FALSE(b->mudLogUC1()->isVisible());
    EXPECT_FALSE(b->mudLogUC()->isEnabled());
    EXPECT_EQ(b->mudLogUC()->value(), "3");
    for (const char *f : {"db03BSGLUFUC", "db03BNMUNUC", "db03BNOMLOGUC", "db03BCEPUC"})
        EXPECT_FALSE(chapter()->ChapterWindow::campo(f)->isEnabled()) << f;
    EXPECT_EQ(combo("cbxBairros")->currentText(), "ACARI");
    reopen(3);
    EXPECT_TRUE(qobject_cast<TmdiCad03B *>(chapter())->chkcopend()->isChecked());
    // With the address locked by the copy, the first field left to fill is the respondent's
    // e-mail.
    EXPECT_EQ(focused(), w("db03BEMAILUC"));
    EXPECT_EQ(saved("CODBAIRROUC"), "330455705002");
    EXPECT_EQ(saved("NMUNUC"), "Rio de Janeiro");

    // Unchecking empties the unit's address but keeps the new-company answer.
    b = qobject_cast<TmdiCad03B *>(chapter());
    // Leaving the empty e-mail asks for it: "Não".
    recorder.scriptedAnswers = {ResultNo};
    // Moving the focus leaves the empty e-mail and asks its question inside this call, so the
    // answer had to be queued first. With "Não" the exit is accepted and the box gets the focus.
    focus(b->chkcopend());
    EXPECT_EQ(cad("EMAILUC"), "N/T");
    key(Qt::Key_Space);
    for (const char *c : {"UCALT", "DVUCALT", "SGLUFUC", "CODMUNUC", "BAIRROUC", "CEPUC", "FAXUC"})
        EXPECT_EQ(cad(c), "") << c;
    EXPECT_EQ(cad("MUDLOGUC"), "3");
    EXPECT_EQ(focused(), w("db03BUCALT"));
}

TEST_F(RegistrationChaptersTest, CollectionUnitSuffixDecidesTheCopyAndTheLists)
{
    form = openCompany();
    ASSERT_TRUE(form);
    // Answer "2" means the company is not new to the survey, which selects the two-answer group
    // checked below.
    storeHeadOffice(*dm->QryCad, QStringLiteral("2"));
    // A standing answer, as the focus passes through the empty e-mail and leaving it asks a
    // question each time until a value is stored.
    recorder.defaultAnswer = ResultNo; // no e-mail for the respondent
    open(3);
    auto *b = qobject_cast<TmdiCad03B *>(chapter());
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->mudLogUC1()->isVisible()) << "two answers unless the company is new";
    EXPECT_FALSE(b->mudLogUC()->isVisible());
    // Another suffix: its check digits, then the UF is next.
    focus(w("db03BUCALT"));
    type("0002");
    const QString dv = DigitoVerificadorCnpj("123456780002", 12);
    EXPECT_EQ(cad("DVUCALT"), (dv + DigitoVerificadorCnpj("123456780002" + dv, 13)).toStdString());
    EXPECT_FALSE(b->chkcopend()->isChecked());
    EXPECT_EQ(focused(), w("db03BSGLUFUC"));
    type("pe");
    key(Qt::Key_Return);
    type("recife");
    key(Qt::Key_Return);
    EXPECT_EQ(cad("CODMUNUC"), "11606");
    EXPECT_EQ(cad("CODUFUC"), "26");
    // The head office's suffix: the copy box checks itself and the address follows.
    focus(w("db03BUCALT"));
    edit("db03BUCALT")->selectAll();
    // The Recife address typed above must be overwritten by the head office's, not merged with it.
    type("0001");
    EXPECT_TRUE(b->chkcopend()->isChecked());
    EXPECT_EQ(cad("NMUNUC"), "Rio de Janeiro");
    EXPECT_EQ(cad("DVUCALT"), "95");
    EXPECT_EQ(focused(), w("db03BEMAILUC"));
    // Emptying the suffix empties the address and closes the UF.
    focus(w("db03BUCALT"));
    edit("db03BUCALT")->selectAll();
    // With the whole text selected, one Backspace empties the suffix at once.
    key(Qt::Key_Backspace);
    EXPECT_FALSE(b->chkcopend()->isChecked());
    for (const char *c : {"UCALT", "DVUCALT", "SGLUFUC", "NMUNUC", "CODMUNUC"})
        EXPECT_EQ(cad(c), "") << c;
    EXPECT_FALSE(w("db03BSGLUFUC")->isEnabled());
    // The respondent: letters only in the name, area code then telephone.
    recorder.clear();
    focus(w("db03BNRESPUC"));
    // The space is accepted and only the digit is refused, hence "MARIA " with its trailing blank
    // and a single message.
    type("maria 2");
    EXPECT_EQ(cad("NRESPUC"), "MARIA ");
    EXPECT_EQ(recorder.texts(MessageKind::Erro), QStringList{"Digite somente letras."});
    focus(w("db03BDDDRESPUC"));
    type("81");
    EXPECT_EQ(focused(), w("db03BTELRESPUC"));
    open(1);
    EXPECT_EQ(saved("DDDRESPUC"), "81");
}

TEST_F(RegistrationChaptersTest, BusinessGroupUsesSuffix9999)
{
    recorder.defaultAnswer = ResultNo; // no e-mail for the respondent
    form = openCompany();
    ASSERT_TRUE(form);
    storeHeadOffice(*dm->QryCad, QStringLiteral("2"));
    open(3);
    auto *b = qobject_cast<TmdiCad03B *>(chapter());
    ASSERT_TRUE(b);
    // Starts from a copied address, so that ticking the group box has something to undo.
    focus(w("db03BUCALT"));
    type("0001");
    ASSERT_TRUE(b->chkcopend()->isChecked());
    focus(b->chkgrupoemp());
    key(Qt::Key_Space);
    EXPECT_EQ(cad("UCALT"), "9999");
    // Check digits are computed for 9999 like for any other suffix; here they come to 66.
    const QString dv = DigitoVerificadorCnpj("123456789999", 12);
    EXPECT_EQ(cad("DVUCALT"), (dv + DigitoVerificadorCnpj("123456789999" + dv, 13)).toStdString());
    // The two boxes exclude each other: the copy is unticked and closed, and the suffix is closed
    // too because the group box now decides it.
    EXPECT_FALSE(b->chkcopend()->isChecked());
    EXPECT_FALSE(b->chkcopend()->isEnabled());
    EXPECT_FALSE(w("db03BUCALT")->isEnabled());
    for (const char *c : {"SGLUFUC", "NMUNUC", "CODMUNUC", "NOMLOGUC", "CEPUC"})
        EXPECT_EQ(cad(c), "") << c;
    // With the suffix closed, the emptied address is the next thing to fill, starting at the
    // state.
    EXPECT_EQ(focused(), w("db03BSGLUFUC"));
    type("sp");
    key(Qt::Key_Return);
    type("campinas");
    key(Qt::Key_Return);
    // The chapter is taken anew after reopening, and its boxes must be restored from the stored
    // suffix 9999.
    reopen(3);
    b = qobject_cast<TmdiCad03B *>(chapter());
    EXPECT_TRUE(b->chkgrupoemp()->isChecked());
    EXPECT_FALSE(b->chkcopend()->isEnabled());
    EXPECT_EQ(saved("CODMUNUC"), "09502");
    // Campinas lists no districts, yet the code "05" is stored, as for the head office.
    EXPECT_EQ(saved("CODDISTRUC"), "05");
    // Unchecking gives the suffix back to the user.
    focus(b->chkgrupoemp());
    // The suffix, its check digits and the address are all emptied, so 9999 is not left behind as
    // if the user had typed it.
    key(Qt::Key_Space);
    EXPECT_EQ(cad("UCALT"), "");
    EXPECT_EQ(cad("DVUCALT"), "");
    EXPECT_EQ(cad("NMUNUC"), "");
    EXPECT_TRUE(w("db03BUCALT")->isEnabled());
    EXPECT_TRUE(b->chkcopend()->isEnabled());
}

TEST_F(RegistrationChaptersTest, ImportedMarkAndStoredStateOnOpening)
{
    form = openCompany();
    ASSERT_TRUE(form);
    storeHeadOffice(*dm->QryCad, QStringLiteral("2"));
    // Written to the record before any chapter is opened. The page has to work out its open
    // fields, lists and visible labels from these values alone, with no key pressed.
    dm->QryCad->setValue("IND_IMPORTADO", 1);
    dm->QryCad->setValue("SGLUFUC", "SP");
    dm->QryCad->setValue("NMUNUC", "São Paulo");
    dm->QryCad->setValue("CODMUNUC", "50308");
    dm->QryCad->setValue("UCALT", "0002");
    open(2);
    EXPECT_TRUE(chapter()->findChild<QLabel *>("lblQuestImp")->isVisible());
    EXPECT_TRUE(w("grpEnderecoEMP")->isEnabled());
    EXPECT_TRUE(w("db03ANDISTREMP")->isEnabled()) << "Rio lists its seat district";
    EXPECT_EQ(combo("cbxBairros")->currentText(), "ACARI");
    EXPECT_EQ(combo("db03ANMUNEMP")->currentText(), "Rio de Janeiro");
    open(3);
    EXPECT_TRUE(w("db03BSGLUFUC")->isEnabled());
    EXPECT_TRUE(w("db03BNDISTRUC")->isEnabled());
    // The district list is filled from the stored municipality on opening, not only after typing
    // it.
    EXPECT_EQ(combo("db03BNDISTRUC")->count(), 96);
    // São Paulo without a district lists no neighbourhood yet.
    EXPECT_FALSE(combo("cbxBairros")->isVisible());
    EXPECT_TRUE(w("db03BBAIRROUC")->isVisible());
}

// Every field name the registration rules report leads to a field that takes the focus.
TEST_F(RegistrationChaptersTest, EveryRegistrationMessageFocusesItsField)
{
    // The names are read from the rules' source when the test runs, so a field newly named there
    // is covered without changing this test.
    QFile rules(QStringLiteral(QOV_SOURCE_DIR "/src/critique/rules_registration.cpp"));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rules.readAll());
    QStringList names;
    // Captures quoted names of chapters 03A and 03B without the quotes, so "db03ACEPEMP" in the
    // source yields db03ACEPEMP. Both spellings of the prefix and of the chapter letter are
    // accepted.
    QRegularExpression re(QStringLiteral("\"((?:db|DB)03[AaBb][A-Za-z_0-9]+)\""));
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString n = it.next().captured(1);
        // Compared without case, so DB03ASITE and db03ASITE would count once, in the spelling
        // found first.
        if (!names.contains(n, Qt::CaseInsensitive))
            names << n;
    }
    // If the pattern stopped matching, the loop below would pass without testing anything. This
    // lower bound prevents that.
    ASSERT_GE(names.size(), 30);

    form = openCompany();
    ASSERT_TRUE(form);
    storeHeadOffice(*dm->QryCad, QStringLiteral("2"));
    // A suffix other than the head office's keeps the unit's address open for editing. The state
    // DF, against RJ for the head office, brings in the other street-type list as well.
    dm->QryCad->setValue("UCALT", "0002");
    dm->QryCad->setValue("SGLUFUC", "DF");
    dm->QryCad->setValue("NMUNUC", "Brasília");
    dm->QryCad->setValue("CODMUNUC", "00108");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        recorder.clear();
        // A single rule that always fires and names the field under test. Running the check fills
        // the error list with it, and clicking entry 0 sets off the same navigation a user would.
        host.rules = {{1, ImageErro, "Campo", name, [] { return true; }}};
        host.executaCritica();
        host.clickError(0);
        settle();
        EXPECT_TRUE(recorder.texts(MessageKind::Erro).isEmpty())
            << recorder.texts().join('|').toStdString();
        // Read after the click, because the navigation may have switched between the two chapters.
        // The unqualified campo() may return a different widget from w(), and that one is the
        // right target here.
        QWidget *target = chapter() ? chapter()->campo(name) : nullptr;
        ASSERT_TRUE(target);
        QWidget *f = focused();
        // The focus may be on the target itself, on a part of it such as a button in a radio
        // group, or on a widget that has the target as its focus proxy.
        EXPECT_TRUE(f && (f == target || target->isAncestorOf(f) || f->focusProxy() == target))
            << (f ? f->objectName().toStdString() : "no focus");
    }
}

} // namespace
} // namespace qov::test
