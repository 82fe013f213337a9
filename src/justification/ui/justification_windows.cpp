/*
 * Registers with the questionnaire window the functions that create or open this module's windows;
 * nothing is built until one of them is called.
 */
#include "justification/ui/justification_windows.h"

#include "base/main_window_host.h"
#include "entry/ui/complementary_hook.h"
#include "entry/ui/mform.h"
#include "justification/ui/fcomplem.h"
#include "justification/ui/fjust.h"
#include "justification/ui/mjust.h"
#include "justification/ui/mobs.h"

namespace qov
{

namespace
{
constexpr int kTopicoObservacoes = 21;
constexpr int kTopicoJustificativas = 22;
} // namespace

void installJustificationWindows(std::function<void(IJanelaJustificativa *)> registraJanela)
{
    // A TMdiJust announces itself on construction, so the callback has to be in place before the
    // first one is created.
    TMdiJust::setRegistro(std::move(registraJanela));
    TmForm::registerChapter(kTopicoObservacoes, [](TmForm &) { return new TmdiObs; });
    TmForm::registerChapter(kTopicoJustificativas, [](TmForm &) {
        auto *janela = new TMdiJust;
        // The constructor leaves the list without a selection; this fills the editor with the
        // first row.
        janela->selecionaPrimeira();
        return janela;
    });
    TmForm::setJustificationDialog([](const QString &codigo) {
        TmForm *form = TmForm::instance();
        // Without an open form the dialog gets an empty caption and no parent.
        TfrmJust dialog(codigo, form ? form->host().legendaErroSelecionada() : QString(), form);
        dialog.exec();
    });
    setComplementaryOpener([](QWidget *parent, const QString &codigo) {
        AbreQuestionarioComplementar(parent, codigo);
    });
}

} // namespace qov
