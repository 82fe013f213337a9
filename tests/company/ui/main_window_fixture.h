#pragma once
// The program's own main window with its data module on a fresh data folder,
// started as the program starts them (the window first); an open
// questionnaire is closed before the window goes.
#include "test_support.h"

#include "app/ui/frm_qov_inf.h"
#include "base/error_focus.h"
#include "base/settings.h"
#include "company/company_registry.h"
#include "critique/focus_lists.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"
#include "data/reference_data.h"
#include "entry/ui/mform.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <memory>

namespace qov::test
{

class MainWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        preparaPasta();
        errorFocus() = ErrorFocusState();
        CamposFocus().clear();
        w = std::make_unique<TFrmQovInf>();
        w->show();
        LimpaBancoPadrao();
        dm = std::make_unique<TDmquestionario>();
        dm->start(home.path(), w.get());
    }
    void TearDown() override
    {
        delete TmForm::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.reset();
        dm.reset();
        LimpaBancoPadrao();
        DbTest::TearDown();
    }
    // Runs before the window is made: what the data folder needs beyond the tables.
    virtual void preparaPasta() {}

    std::unique_ptr<TFrmQovInf> w;
    std::unique_ptr<TDmquestionario> dm;
};

// The main window with the reference files in its data folder (the activity
// chapter reads the CNAE list and its synonyms there) and a registered
// company's questionnaire opened in its work area.
class QuestionnaireWindowTest : public MainWindowTest
{
protected:
    void preparaPasta() override
    {
        db.reset();
        copyReferenceDataFiles(settings::referenceFolder(), home.path());
    }
    TmForm *abreQuestionario()
    {
        if (!criaEmpresa(*dm, "12345678", "0001", "95"))
            return nullptr;
        TmForm::setPresenter([this](TmForm *f) { w->mdiArea()->addSubWindow(f)->showMaximized(); });
        auto *form = new TmForm(w->host());
        TmForm::present(form);
        TmForm::setPresenter({});
        return QTest::qWaitForWindowExposed(w.get()) ? form : nullptr;
    }
};

} // namespace qov::test
