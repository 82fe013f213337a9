#pragma once
// The program's own main window with its data module on a fresh data folder,
// started as the program starts them (the window first); an open
// questionnaire is closed before the window goes.
#include "test_support.h"

#include "app/ui/frm_qov_inf.h"
#include "base/error_focus.h"
#include "critique/focus_lists.h"
#include "data/db_utils.h"
#include "data/dmquestionario.h"
#include "entry/ui/mform.h"

#include <QCoreApplication>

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

} // namespace qov::test
