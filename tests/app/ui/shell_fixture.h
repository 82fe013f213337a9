/*
 * Builds a main window for each test and lets the test start the data module on the same temporary
 * data folder when it needs one. Work that the window hands to other subsystems ends in hooks that
 * append text to one shared list of calls, while the fake windows count what is asked of them and
 * give answers the test can set. The window has to exist before the data module starts, because
 * the module is given a pointer to it.
 */
#pragma once
// A main window on a fresh data folder, with fakes for the questionnaire and
// justification windows of the other subsystems.
#include "test_support.h"

#include "app/ui/frm_qov_inf.h"
#include "base/bloqueio.h"
#include "base/error_focus.h"
#include "critique/focus_lists.h"
#include "data/db_utils.h"

#include <QApplication>
#include <QWidget>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Stands in the global namespace because the test framework finds it through the namespace of the
// argument's type. Items are joined without quotes, so a and b print as [a, b].
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace qov::test {

class FakeQuestionario : public QWidget, public IJanelaQuestionario {
public:
    QWidget *janela() override { return this; }
    void reabreTopicoAtual() override { ++reaberturas; }
    int topicoSelecionado() const override { return topico; }
    void selecionaTopico(int t) override
    {
        selecoes << t;
        topico = t;
    }
    void habilitaOutline() override { ++habilitacoes; }
    // The request is counted even when the answer is no. Set aceitaFechar to false to play a
    // questionnaire that refuses to close.
    bool fechaQuestionario() override
    {
        ++fechamentos;
        return aceitaFechar;
    }
    bool cadastroSedeAberto() const override { return sede; }

    int reaberturas = 0, habilitacoes = 0, fechamentos = 0, topico = 0;
    QVector<int> selecoes;
    bool aceitaFechar = true;
    bool sede = false;
    QVector<QPair<int, QString>> bloqueios;

protected:
    bool event(QEvent *e) override
    {
        // Lock events are recorded and stop here. Other events must still reach QWidget, or the
        // fake would not paint or resize.
        if (e->type() == WM_BLOQUEIO) {
            auto *b = static_cast<BloqueioEvent *>(e);
            bloqueios << qMakePair(b->wParam(), b->operacao());
            return true;
        }
        return QWidget::event(e);
    }
};

class FakeJustificativa : public IJanelaJustificativa {
public:
    bool emBranco = false;
    int chamadas = 0;
    bool salvaEVerificaEmBranco() override
    {
        ++chamadas;
        return emBranco;
    }
};

class ShellTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // This state lives outside the fixture and would carry over from one test to the next, so
        // it is reset before the window is built.
        errorFocus() = ErrorFocusState();
        CamposFocus().clear();
        w = std::make_unique<TFrmQovInf>();
    }
    void TearDown() override
    {
        // The window and the data module are destroyed by hand because, as members, they would
        // otherwise live on past the base fixture's clean-up.
        w.reset();
        dm.reset();
        LimpaBancoPadrao();
        DbTest::TearDown();
    }
    // The data module's start, as the program runs it after the main window.
    void startDataModule()
    {
        LimpaBancoPadrao();
        dm = std::make_unique<TDmquestionario>();
        dm->start(home.path(), w.get());
    }
    // Writes the row straight to the database, behind the window's back, so a test must refresh
    // the company list to see it.
    void addCompany(const QString &empresa)
    {
        db->execute("insert into InfCad (ANOPESQ, EMPRESA, RAZAO) values ('2024', :pE, 'Teste')",
                    Params{{"pE", empresa}});
    }
    // Every hook of the other subsystems set, recording its calls.
    ShellFeatures allFeatures()
    {
        ShellFeatures f;
        // The hook keeps the bare pointer to the name, so pass string literals. It also holds this
        // fixture, which outlives the window.
        auto rec = [this](const char *name) {
            return [this, name](IShell &) { calls << name; };
        };
        f.novoCnpj = rec("novoCnpj");
        f.abrirCnpj = rec("abrirCnpj");
        f.fecharCnpj = rec("fecharCnpj");
        f.gravarQuestionario = [this](IShell &win, const QString &caption, const QString &) {
            calls << "gravar:" + caption + ":" + QString(win.modoGravacao());
        };
        f.transmitir = rec("transmitir");
        f.obterRecibo = [this](IShell &, const QString &p, const QString &m, const QString &a) {
            calls << "recibo:" + p + m + a;
        };
        f.backup = rec("backup");
        // The result is read when the hook runs, so a test may change restoreResult after the
        // hooks are set.
        f.restaurar = [this](IShell &) {
            calls << "restaurar";
            return restoreResult;
        };
        f.importarAnoAnterior = rec("importarAnoAnterior");
        f.importarArquivo = [this](IShell &, const QString &file) {
            calls << "arquivo:" + file;
        };
        f.imprimirQuestionario = [this](IShell &, int copies, const QString &empresa) {
            // Two copies for company 12345678 are recorded as imprimir:2:12345678.
            calls << QStringLiteral("imprimir:%1:%2").arg(copies).arg(empresa);
        };
        f.imprimirErros = [this](IShell &, int, const QString &) { calls << "imprimirErros"; };
        f.criaPesquisaCnae = rec("cnae");
        return f;
    }

    std::unique_ptr<TFrmQovInf> w;
    std::unique_ptr<TDmquestionario> dm;
    QStringList calls;
    bool restoreResult = true;
};

} // namespace qov::test
