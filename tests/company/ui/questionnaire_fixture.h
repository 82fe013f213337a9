#pragma once
// A data module on a fresh data folder, a main-window host whose critique
// runs a small scripted rule list, and helpers that act as the error list does.
#include "test_support.h"

#include "base/contexto_pesquisa.h"
#include "base/error_focus.h"
#include "base/settings.h"
#include "company/company_registry.h"
#include "company/plain_main_window_host.h"
#include "critique/focus_lists.h"
#include "data/dmquestionario.h"
#include "entry/topics.h"
#include "entry/ui/mform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <functional>

namespace qov::test
{

// One rule of the scripted critique: code, list image, message, field names.
struct ScriptedRule {
    int code;
    int image;
    QString message;
    QString fields;
    std::function<bool()> condition;
};

class ScriptedHost : public PlainMainWindowHost
{
public:
    QVector<ScriptedRule> rules;
    int runs = 0;
    QString selectedCaption;

    // The critique command: re-opens the current topic (saving the chapter),
    // saves the datasets, runs the rules and fills the list and the focus lines.
    void executaCritica() override
    {
        ++runs;
        ErrorFocusState &f = errorFocus();
        TDmquestionario *dm = Dmquestionario();
        f.ErroComplementar = false;
        f.MostraIntro = false;
        dm->QryJust->close();
        f.Navegando = false;
        f.TipoErro = 0;
        if (TmForm *form = TmForm::instance())
            form->Outline1Click();
        for (Query *q : {dm->QryCad, dm->QryEmp, dm->QryReg, dm->QryJust})
            dm->GravaDataSet(q);
        ErrorList &list = contexto().ListaErros();
        list.clear();
        CamposFocus().clear();
        int n = 0;
        for (const ScriptedRule &r : rules) {
            const bool cond = r.condition();
            const QString code = QString::number(r.code).rightJustified(3, QLatin1Char('0'));
            bool show = cond;
            if (r.image != ImageErro)
                show = dm->ConsultaJustificativa(code, cond) && cond;
            if (!show)
                continue;
            list.add(QStringLiteral(" %1: %2.").arg(code, r.message), r.image, n++);
            CamposFocus().campos << r.fields;
        }
        f.ListaAtiva = f.HaErros = list.count() > 0;
        f.ModoFocoErro = false;
        f.MostraIntro = true;
    }
    QString legendaErroSelecionada() const override { return selectedCaption; }

    // A click on item `row` of the list: prepares the focus state and opens
    // the target topic.
    void clickError(int row)
    {
        ErrorFocusState &f = errorFocus();
        const ErrorItem item = contexto().ListaErros().item(row);
        selectedCaption = item.caption;
        f.MostraIntro = false;
        f.TopicoAlvo = 1;
        f.CampoFoco.clear();
        f.CodigoErro = item.caption.mid(1, 3);
        f.TextoErro = item.caption.mid(3, 60);
        const QStringList names = CamposFocus().separa(item.data);
        f.ModoFocoErro = true;
        f.CampoFoco = names.value(0);
        f.PosCampo = 1;
        f.TopicoAlvo = TopicoDoCapitulo(capituloDoCampo(f.CampoFoco));
        f.TotCampos = names.size();
        f.CamposErro.clear();
        f.TopicosErro.clear();
        for (const QString &n : names) {
            const int t = TopicoDoCapitulo(capituloDoCampo(n));
            if (t) {
                f.CamposErro << n;
                f.TopicosErro << t;
            }
        }
        f.CampoFoco = names.value(0);
        f.TipoErro = item.image;
        if (TmForm *form = TmForm::instance()) {
            if (form->topicoSelecionado() == f.TopicoAlvo)
                form->reabreTopicoAtual();
            form->selecionaTopico(f.TopicoAlvo);
        }
        f.MostraIntro = true;
    }
};

class QuestionnaireTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope = std::make_unique<ScopedMessages>(&recorder);
        dm = std::make_unique<TDmquestionario>();
        dm->DbQov.setDirectory(home.path());
        dm->DbQov.setPassword(settings::tablePassword());
        dm->DbQov.connect();
        dm->DbQov.createMissingTables();
        dm->start(home.path(), nullptr);
        errorFocus() = ErrorFocusState();
        contexto().ListaErros().clear();
        CamposFocus().clear();
        ConfirmaErro().clear();
    }
    void TearDown() override
    {
        delete TmForm::instance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.setEmpresaAtual(QString());
        dm.reset();
        scope.reset();
    }

    // Registers a company through the registry and opens its questionnaire
    // window on screen, active, at the instructions panel.
    TmForm *openCompany(const QString &cnpj14 = QStringLiteral("12345678000195"))
    {
        if (!criaEmpresa(*dm, cnpj14.left(8), cnpj14.mid(8, 4), cnpj14.mid(12, 2)))
            return nullptr;
        return showQuestionnaire(cnpj14);
    }
    // The questionnaire window of the company the data module has open, on
    // screen, active, at the instructions panel.
    TmForm *showQuestionnaire(const QString &cnpj14 = QStringLiteral("12345678000195"))
    {
        auto *form = new TmForm(host);
        form->setCabecalho(cnpj14, QString());
        form->resize(1200, 800);
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return nullptr;
        form->activateWindow();
        QApplication::setActiveWindow(form);
        // Without a window manager (screenshots under Xvfb) activation may not come.
        if (!QTest::qWaitForWindowActive(form, 2000) &&
            QGuiApplication::platformName() == QLatin1String("offscreen"))
            return nullptr;
        return form;
    }

    // A value read back from the table file, not from the open dataset.
    QVariant stored(const QString &table, const QString &column,
                    const QString &empresa = QStringLiteral("12345678"))
    {
        return dm->DbQov.scalar(QStringLiteral("select ") + column + QStringLiteral(" from ") +
                                    table + QStringLiteral(" where empresa = :e"),
                                {{"e", empresa}});
    }

    TempHome home;
    RecordingMessages recorder;
    std::unique_ptr<ScopedMessages> scope;
    std::unique_ptr<TDmquestionario> dm;
    ScriptedHost host;
};

} // namespace qov::test
