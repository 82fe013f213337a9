// The new-company dialog typed into as a user does, the company picker in
// its four modes, opening, deleting and closing a company.
#include "questionnaire_fixture.h"

#include "company/ui/abre_cnpj_dialog.h"
#include "company/ui/company_commands.h"
#include "company/ui/novo_cnpj_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace qov::test
{
namespace
{

// Adds the new-company dialog and a row count to the questionnaire fixture, which supplies the
// host, the message recorder and the data module.
class CompanyDialogsTest : public QuestionnaireTest
{
protected:
    // Returns the dialog shown and ready for typing; the caller owns it. Activation comes before
    // setFocus because QApplication reports a focus widget only within an active window, and these
    // tests type into whatever that is.
    std::unique_ptr<TfrmNovoCnpj> showNovo()
    {
        auto d = std::make_unique<TfrmNovoCnpj>(host);
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d.get());
        // Without a window manager (screenshots under Xvfb) activation may not come.
        const bool active = QTest::qWaitForWindowActive(d.get(), 2000);
        // Only the offscreen platform is held to activation; elsewhere the wait may run out and
        // the test goes on.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            EXPECT_TRUE(active);
        d->mskraiz()->setFocus();
        return d;
    }
    int companies() { return dm->DbQov.scalar("select count(1) from InfCad").toInt(); }
};

// Asks again at each call, since the dialog moves the focus by itself when a field is full. Keys
// sent here therefore land where a user's would. The result can be null when no window is active.
QWidget *focused()
{
    return QApplication::focusWidget();
}

TEST_F(CompanyDialogsTest, ValidCnpjCompletesTheDialogAtTheSecondCheckDigit)
{
    auto d = showNovo();
    EXPECT_EQ(d->windowTitle(), "Novo Questionário");
    EXPECT_EQ(d->height(), 142);
    EXPECT_EQ(d->lblstatus()->text(), "Aguardando CNPJ...");
    EXPECT_FALSE(d->btnok()->isEnabled());
    // Seven digits are one short of a root, so the dialog is still searching. The eighth triggers
    // the lookup and, for an unregistered root, moves the focus to the suffix.
    QTest::keyClicks(d->mskraiz(), "1234567");
    EXPECT_EQ(d->lblstatus()->text(), "Pesquisando");
    QTest::keyClicks(d->mskraiz(), "8");
    EXPECT_EQ(d->lblstatus()->text(), "Nada Feito");
    EXPECT_EQ(focused(), d->msksufixo());
    QTest::keyClicks(focused(), "0001");
    EXPECT_EQ(focused(), d->mskdv());
    // OK becomes available once the suffix is full, before any check digit is typed.
    EXPECT_TRUE(d->btnok()->isEnabled());
    QTest::keyClicks(focused(), "95");

    // Nobody pressed OK: the last digit alone validates the number, creates the company and
    // accepts the dialog.
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->cnpjCriado(), "12345678000195");
    EXPECT_EQ(d->lblstatus()->text(), "Nada Feito!!!");
    EXPECT_TRUE(recorder.entries.isEmpty()) << "the question about last year is not asked yet";
    EXPECT_EQ(host.campos().EmpresaSelecionada, "12345678");
    // From here on the stored rows are checked for the values a new company starts with, including
    // the error mark and the survey year in both tables.
    EXPECT_EQ(stored("InfCad", "SEDE").toString(), "0001");
    EXPECT_EQ(stored("InfCad", "DVCNPJ").toString(), "95");
    EXPECT_EQ(stored("InfCad", "ANOPESQ").toString(), "2024");
    EXPECT_EQ(stored("InfCad", "MARCAERRO").toString(), "E");
    EXPECT_EQ(stored("InfCad", "MUDATIV").toString(), "N");
    EXPECT_EQ(stored("InfCad", "UTILINTERNET").toString(), "0");
    EXPECT_EQ(stored("InfCad", "IND_IMPORTADO").toInt(), 0);
    EXPECT_EQ(stored("InfEmp", "ANOPESQ").toString(), "2024");
    EXPECT_EQ(stored("InfReg", "EMPRESA").toString(), "12345678");
    EXPECT_EQ(dm->DbQov.scalar("select count(1) from InfJust").toInt(), 0);
    EXPECT_EQ(dm->QryEmp->state(), Query::State::Edit);
    EXPECT_EQ(dm->QryEmp->asFloat("V0035"), 0) << "totals recalculated";
}

TEST_F(CompanyDialogsTest, RefusalsWhileTyping)
{
    criaEmpresa(*dm, "11222333", "0001", "81");
    // Drops whatever the setup recorded, so that the cases see only their own messages.
    recorder.clear();
    const struct {
        const char *name;
        const char *root, *suffix, *dv;
        QStringList errors;
        const char *status;
        bool suffixEnabled;
    } cases[] = {
        {"another check-digit pair",
         "12345678",
         "0001",
         "96",
         {"CNPJ Inválido!!"},
         "CNPJ Inválido!!",
         true},
        {"suffix 0000", "12345678", "0000", "", {"Sufixo da sede inválido!"}, "Nada Feito", true},
        {"registered root", "11222333", "", "", {}, "Questionário já existente", false},
        {"a letter in the root", "1234x", "", "", {"Raiz deve ser numérica!"}, "Pesquisando", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        auto d = showNovo();
        QTest::keyClicks(d->mskraiz(), c.root);
        // An empty string means the case ends earlier, at a field that has already refused the
        // input.
        if (*c.suffix)
            QTest::keyClicks(focused(), c.suffix);
        if (*c.dv)
            QTest::keyClicks(focused(), c.dv);
        EXPECT_EQ(recorder.texts(MessageKind::Erro), c.errors);
        EXPECT_EQ(d->lblstatus()->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(d->msksufixo()->isEnabled(), c.suffixEnabled);
        EXPECT_NE(d->result(), QDialog::Accepted);
        // The company registered at the start is still the only one.
        EXPECT_EQ(companies(), 1);
    }
}

// Tries to get past a bad suffix by several routes and checks the whole sequence of messages at
// the end. Each route must leave the user in the suffix field and store nothing.
TEST_F(CompanyDialogsTest, SuffixZerosAndIncompleteNumbersOnOk)
{
    auto d = showNovo();
    QTest::keyClicks(d->mskraiz(), "12345678");
    QTest::keyClicks(focused(), "0000");
    EXPECT_EQ(focused(), d->msksufixo());
    QTest::keyClick(focused(), Qt::Key_Return);
    // Entering the check digits with the suffix still 0000 sends the user back.
    d->mskdv()->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(focused(), d->msksufixo());
    // The handler is called directly, so it runs whether or not the button is enabled.
    d->btnokClick();
    // Four backspaces remove the zeros, leaving the two-digit suffix "12" for the last message.
    QTest::keyClicks(d->msksufixo(), "\b\b\b\b12");
    // Leaving by mouse must be stopped just as leaving by Tab was above.
    d->mskdv()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(recorder.texts(MessageKind::Erro),
              (QStringList{"Sufixo da sede inválido!", "Sufixo da sede inválido!",
                           "Sufixo da sede inválido!!", "CNPJ Incompleto!!",
                           "É obrigatório o preenchimento dos quatro dígitos para o sufixo da "
                           "sede."}));
    EXPECT_EQ(focused(), d->msksufixo());
    EXPECT_EQ(companies(), 0);
}

TEST_F(CompanyDialogsTest, PastedLettersLeaveOnlyTheDigits)
{
    auto d = showNovo();
    QGuiApplication::clipboard()->setText("12ab34cd");
    QTest::keySequence(d->mskraiz(), QKeySequence::Paste);
    EXPECT_EQ(d->mskraiz()->text(), "1234");
    // Seven characters for four free places: letters and separators are dropped before the width
    // is applied, so all four digits fit. Cutting to the width first would keep only 5 and 6.
    QGuiApplication::clipboard()->setText("5-6.7/8");
    QTest::keySequence(d->mskraiz(), QKeySequence::Paste);
    EXPECT_EQ(d->mskraiz()->text(), "12345678") << "separators do not count against the width";
    // A root completed by pasting is looked up just like a typed one.
    EXPECT_EQ(d->lblstatus()->text(), "Nada Feito");
    QGuiApplication::clipboard()->setText("00a1");
    QTest::keySequence(d->msksufixo(), QKeySequence::Paste);
    // Three digits remain, so the suffix is not yet complete and no check on it runs.
    EXPECT_EQ(d->msksufixo()->text(), "001");
    // Pasted letters vanish silently, unlike a typed letter, which brings up an error.
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(CompanyDialogsTest, RegisterCommandOpensTheQuestionnaire)
{
    // Starts disabled so that the check further down proves the registration switched it on.
    host.setCommandEnabled(MainCommand::Transmitir, false);
    // registerNewCompany blocks in a modal dialog, so the typing has to be queued beforehand; it
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfrmNovoCnpj *>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        d->mskraiz()->setFocus();
        // Typed where the focus is, as the dialog moves it from field to field.
        for (const QChar c : QStringLiteral("12345678000195"))
            if (d->isVisible())
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
    });
    // If the typing does not finish the dialog, this closes it after ten seconds, so the test
    // fails instead of hanging.
    QTimer::singleShot(10000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    TmForm *form = registerNewCompany(nullptr, host);
    ASSERT_TRUE(form);
    EXPECT_EQ(TmForm::instance(), form);
    EXPECT_EQ(form->cnpjMostrado(), "12.345.678/0001-95");
    EXPECT_EQ(form->razaoMostrada(), "");
    EXPECT_EQ(contexto().EmpresaAtual(), "12345678");
    // With a company open, registering and opening another are blocked until it is closed.
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Cadastrar));
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Abrir));
    EXPECT_TRUE(host.isCommandEnabled(MainCommand::Transmitir));
    EXPECT_TRUE(host.isCommandEnabled(MainCommand::Fechar));
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Reparar));
    EXPECT_EQ(form->topicoSelecionado(), 1);
}

TEST_F(CompanyDialogsTest, OpenAndDeleteFromThePicker)
{
    criaEmpresa(*dm, "12345678", "0001", "95", "Alfa Serviços");
    criaEmpresa(*dm, "11222333", "0001", "81", "Beta Consultoria");
    // Creation leaves the company open, so it is closed before the picker starts.
    dm->fechaEmpresa();
    {
        TFrmAbreCnpj d(host);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Abrir Questionário");
        EXPECT_EQ(d.LblCnpjs()->text(), "Selecione o CNPJ que deseja abrir:");
        EXPECT_EQ(d.height(), 180);
        EXPECT_TRUE(d.btnok()->isVisible());
        EXPECT_FALSE(d.BtnAvRest()->isVisible());
        ASSERT_EQ(d.LstCnpjs()->topLevelItemCount(), 2);
        // Nothing is selected at first, and OK and delete both wait for a selection.
        EXPECT_FALSE(d.btnok()->isEnabled());
        QTreeWidgetItem *beta = d.LstCnpjs()->findItems("11222333", Qt::MatchExactly).value(0);
        ASSERT_TRUE(beta);
        EXPECT_EQ(beta->text(1), "Beta Consultoria");
        beta->setSelected(true);
        EXPECT_TRUE(d.btnok()->isEnabled());
        EXPECT_TRUE(d.btnexcluir()->isEnabled());
        d.btnokClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    TmForm *form = TmForm::instance();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->cnpjMostrado(), "11.222.333/0001-81");
    EXPECT_EQ(form->razaoMostrada(), "Beta Consultoria");
    EXPECT_EQ(host.campos().RazaoAtual, "Beta Consultoria");
    EXPECT_EQ(contexto().EmpresaAtual(), "11222333");
    EXPECT_EQ(dm->QryCad->state(), Query::State::Edit);
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Abrir));

    // Closing the company (no errors) leaves it unmarked.
    host.rules = {};
    ASSERT_TRUE(closeCompany(host));
    // The window is deleted through a posted event, and no event loop runs here to deliver it.
    // Without this line instance() would still return the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TmForm::instance(), nullptr);
    EXPECT_EQ(contexto().EmpresaAtual(), "");
    EXPECT_EQ(stored("InfCad", "MARCAERRO", "11222333").toString(), "");
    EXPECT_TRUE(host.isCommandEnabled(MainCommand::Abrir));

    // Delete: No keeps the company, Yes removes every row; the last one
    // disables the list commands.
    dm->DbQov.execute("insert into InfJust (ANOPESQ, EMPRESA, CODERRO, JUSTERRO) "
                      "values ('2024', '12345678', '088', 'x')");
    // One picker stays open for both deletions, so the list and buttons have to follow the changes
    // by themselves.
    TFrmAbreCnpj d(host);
    d.show();
    for (const char *root : {"11222333", "12345678"}) {
        SCOPED_TRACE(root);
        recorder.clear();
        d.LstCnpjs()->findItems(root, Qt::MatchExactly).value(0)->setSelected(true);
        recorder.scriptedAnswers = {ResultNo};
        d.btnexcluirClick();
        // After No the row is still there and still selected, which is why the second click needs
        // no new selection.
        EXPECT_EQ(d.LstCnpjs()->findItems(root, Qt::MatchExactly).size(), 1);
        recorder.scriptedAnswers = {ResultYes};
        d.btnexcluirClick();
        EXPECT_EQ(recorder.texts(MessageKind::Confirmacao),
                  QStringList(2, "Confirma a exclusão do questionário?"));
        for (const auto &e : recorder.entries)
            if (e.kind == MessageKind::Confirmacao)
                EXPECT_EQ(e.buttons, 0x400C) << "Sim and Não, Não the default";
        EXPECT_EQ(recorder.texts(MessageKind::Aviso), QStringList{"CNPJ excluído"});
        EXPECT_TRUE(d.LstCnpjs()->findItems(root, Qt::MatchExactly).isEmpty());
        // The selection went away with the row, so both buttons are disabled again even while
        // another company remains in the list.
        EXPECT_FALSE(d.btnok()->isEnabled());
        EXPECT_FALSE(d.btnexcluir()->isEnabled());
        // Only 12345678 has a justification row, so the last table matters in the second pass.
        for (const char *table : {"InfCad", "InfEmp", "InfReg", "InfJust"})
            EXPECT_FALSE(stored(table, "EMPRESA", root).isValid()) << table;
    }
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Abrir));
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Backup));
    EXPECT_FALSE(host.isCommandEnabled(MainCommand::Transmitir));
}

// The keyboard alone opens a company: Down selects, Enter opens, from the
// list as from the "&OK" button.
TEST_F(CompanyDialogsTest, EnterOpensTheSelectedCompany)
{
    for (const bool fromButton : {false, true}) {
        SCOPED_TRACE(fromButton ? "Enter on OK" : "Enter in the list");
        criaEmpresa(*dm, "12345678", "0001", "95", "Alfa Serviços");
        criaEmpresa(*dm, "11222333", "0001", "81", "Beta Consultoria");
        dm->fechaEmpresa();
        TFrmAbreCnpj d(host);
        d.show();
        d.LstCnpjs()->setFocus();
        QTest::keyClick(d.LstCnpjs(), Qt::Key_Down);
        ASSERT_EQ(d.LstCnpjs()->selectedItems().size(), 1);
        // Which company Down reaches depends on the list order, so the root is read from the
        // selection instead of being assumed.
        const QString root = d.LstCnpjs()->selectedItems().first()->text(0);
        if (fromButton) {
            d.btnok()->setFocus();
            QTest::keyClick(d.btnok(), Qt::Key_Return);
        } else {
            QTest::keyClick(d.LstCnpjs(), Qt::Key_Return);
        }
        EXPECT_EQ(d.result(), QDialog::Accepted);
        ASSERT_TRUE(TmForm::instance());
        EXPECT_EQ(contexto().EmpresaAtual(), root);
        // Cleans up for the second pass: the window goes first, then the rows. Creating the same
        // two companies again would otherwise be refused as already registered.
        delete TmForm::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char *table : {"InfCad", "InfEmp", "InfReg"})
            dm->DbQov.execute(QStringLiteral("delete from ") + table);
        dm->fechaEmpresa();
    }
}

// Ctrl+A selects in every CNPJ field, as in any text field.
TEST_F(CompanyDialogsTest, CtrlASelectsInTheCnpjFields)
{
    auto d = showNovo();
    QTest::keyClicks(d->mskraiz(), "12345678");
    // Two digits leave the suffix unfinished, so the focus stays there for the shortcut.
    QTest::keyClicks(focused(), "00");
    ASSERT_EQ(focused(), d->msksufixo());
    QTest::keyClick(d->msksufixo(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d->msksufixo()->selectedText(), "00");
    QTest::keyClick(d->mskraiz(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(d->mskraiz()->selectedText(), "12345678");
    // These fields reject letters with a message, so an empty recorder shows that the shortcut was
    // not taken for a typed "a".
    EXPECT_TRUE(recorder.entries.isEmpty()) << recorder.texts().join('|').toStdString();
}

TEST_F(CompanyDialogsTest, PickerModesForBackupRestoreAndImport)
{
    criaEmpresa(*dm, "12345678", "0001", "95", "Alfa");
    dm->fechaEmpresa();
    // The backup table is created and filled here because two of the modes list companies from it
    // and not from InfCad.
    dm->DbQov.createTable(schema::tableFor("BkpRstInfCad"));
    dm->DbQov.execute("insert into BkpRstInfCad (ANOPESQ, EMPRESA, RAZAO) values "
                      "('2023', '99887766', 'Gama'), ('2023', '55443322', 'Delta')");
    // The row counts tell the sources apart: InfCad holds one company, the backup table two.
    const struct {
        int mode;
        const char *caption, *action;
        int rows;
    } modes[] = {
        {TFrmAbreCnpj::ModoBackup, "Gravação da cópia de segurança", "Avançar", 1},
        {TFrmAbreCnpj::ModoRestore, "Restauração da cópia de segurança", "Restaurar", 2},
        {TFrmAbreCnpj::ModoImportacao, "Importação dos dados de 2023", "Importar", 2},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.caption);
        for (const bool press : {false, true}) {
            // Declared before the dialog, which is given its address, so it outlives the dialog.
            QStringList chosen;
            TFrmAbreCnpj d(host);
            // Mode and result list are set before the dialog is shown, because captions, buttons
            // and rows are checked right after.
            d.setModoAbertura(m.mode);
            d.setListaEmpresas(&chosen);
            d.show();
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8(m.caption));
            EXPECT_EQ(d.BtnAvRest()->text(), QString::fromUtf8(m.action));
            EXPECT_FALSE(d.btnok()->isVisible());
            EXPECT_TRUE(d.BtnAjuda()->isVisible());
            ASSERT_EQ(d.LstCnpjs()->topLevelItemCount(), m.rows);
            d.LstCnpjs()->topLevelItem(0)->setSelected(true);
            const QString root = d.LstCnpjs()->topLevelItem(0)->text(0);
            QTest::mouseClick(press ? d.BtnAvRest() : d.btncancela(), Qt::LeftButton);
            // The outcome travels through the shared host fields: 1 for the action button, 2 for
            // Cancel. The list is filled only for the action.
            EXPECT_EQ(host.campos().ResultadoSelecao, press ? 1 : 2);
            EXPECT_EQ(chosen, press ? QStringList{root} : QStringList{});
            // Import takes a single company, and the selected root is stored even when the user
            // then cancels.
            if (m.mode == TFrmAbreCnpj::ModoImportacao) {
                EXPECT_TRUE(host.campos().SelecaoUnica);
                EXPECT_EQ(host.campos().EmpresaSelecionada, root);
            }
        }
    }
}

// Covers the import started for a company just entered: the picker is limited to that one root
// instead of listing the whole backup.
TEST_F(CompanyDialogsTest, PickerForTheNewCompanyDialogChecksTheBackup)
{
    dm->DbQov.createTable(schema::tableFor("BkpRstInfCad"));
    dm->DbQov.execute("insert into BkpRstInfCad (ANOPESQ, EMPRESA, RAZAO) values "
                      "('2023', '99887766', 'Gama')");
    for (const char *root : {"99887766", "12345678"}) {
        SCOPED_TRACE(root);
        recorder.clear();
        host.campos().ImportaDoCadastro = true;
        host.campos().EmpresaSelecionada = root;
        // Zero marks the outcome as untouched, so a later 2 can only come from the picker.
        host.campos().ResultadoSelecao = 0;
        TFrmAbreCnpj d(host);
        d.setModoAbertura(TFrmAbreCnpj::ModoImportacao);
        const bool present = QString(root) == "99887766";
        // Asked before the dialog is shown, so the answer cannot depend on the list being filled.
        EXPECT_EQ(d.EmpresaNoBackup(), present);
        d.show();
        EXPECT_EQ(d.LstCnpjs()->topLevelItemCount(), present ? 1 : 0);
        EXPECT_EQ(recorder.texts(MessageKind::Informacao),
                  present ? QStringList{}
                          : QStringList(2, "Empresa não consta da cópia de segurança!!"));
        EXPECT_EQ(host.campos().ResultadoSelecao, present ? 0 : 2);
        // Closing must clear the request, or the next import would still be limited to this
        // company.
        d.reject();
        EXPECT_FALSE(host.campos().ImportaDoCadastro);
        EXPECT_EQ(host.campos().EmpresaSelecionada, "") << "nothing selected";
    }
}

TEST_F(CompanyDialogsTest, ClosingACompanyWithErrorsKeepsItMarked)
{
    TmForm *form = openCompany();
    ASSERT_TRUE(form);
    // The mark is cleared and saved first, so the "E" found at the end must have been written by
    // the closing.
    dm->QryCad->setValue("MARCAERRO", QString());
    dm->GravaDataSet(dm->QryCad);
    // A single rule whose condition is true every time, so each run of the critique reports an
    // error.
    host.rules = {{57, ImageErro, "Total", "db005V0001", [] { return true; }}};
    ASSERT_TRUE(closeCompany(host));
    EXPECT_EQ(host.runs, 2) << "the command and the window's own close";
    EXPECT_EQ(stored("InfCad", "MARCAERRO").toString(), "E");
    EXPECT_EQ(contexto().EmpresaAtual(), "");
}

TEST_F(CompanyDialogsTest, DialogsShowEveryTextWhole)
{
    criaEmpresa(*dm, "12345678", "0001", "95", "Alfa Serviços de Informática Ltda");
    dm->fechaEmpresa();
    // Pictures are written only when this variable names a directory; the checks themselves run
    // either way.
    const QString shots = qEnvironmentVariable("QOV_SCREENSHOTS");
    auto novo = showNovo();
    // Uses the registered root on purpose, so the status label is measured with the message for an
    // existing company.
    QTest::keyClicks(novo->mskraiz(), "12345678");
    TFrmAbreCnpj abre(host);
    abre.show();
    for (QWidget *w : {static_cast<QWidget *>(novo.get()), static_cast<QWidget *>(&abre)}) {
        // Lets pending layout and paint events take effect before widths are compared.
        QCoreApplication::processEvents();
        // A label narrower than its size hint would cut its text. Hidden ones are skipped, since
        // they show nothing in this mode.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible())
                EXPECT_LE(l->sizeHint().width(), l->width()) << l->text().toStdString();
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isVisible())
                EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
        if (!shots.isEmpty())
            w->grab().save(QDir(shots).filePath(w->objectName() + ".png"));
    }
    // Confirms that the label really carried that message while it was measured.
    EXPECT_EQ(novo->lblstatus()->text(), "Questionário já existente");
}

} // namespace
} // namespace qov::test
