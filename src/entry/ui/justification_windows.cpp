/*
 * Connects TmForm to windows it does not include itself: chapter factories for two topics, the
 * justification dialog and the complementary questionnaire. It must run before those topics are
 * opened, or criaCapitulo falls through to its other choices.
 */
#include "entry/ui/justification_windows.h"

#include "app/main_window_host.h"
#include "entry/ui/complementary_hook.h"
#include "entry/ui/fcomplem.h"
#include "entry/ui/fjust.h"
#include "entry/ui/mform.h"
#include "entry/ui/mjust.h"
#include "entry/ui/mobs.h"

namespace qov
{

namespace
{
constexpr int kTopicoObservacoes = 21;
constexpr int kTopicoJustificativas = 22;
} // namespace

void installJustificationWindows(std::function<void(IJanelaJustificativa *)> registraJanela)
{
    TMdiJust::setRegistro(std::move(registraJanela));
    TmForm::registerChapter(kTopicoObservacoes, [](TmForm &) { return new TmdiObs; });
    TmForm::registerChapter(kTopicoJustificativas, [](TmForm &) {
        auto *janela = new TMdiJust;
        janela->selecionaPrimeira();
        return janela;
    });
    TmForm::setJustificationDialog([](const QString &codigo) {
        TmForm *form = TmForm::instance();
        // Without an open questionnaire the dialog gets an empty caption and no parent.
        TfrmJust dialog(codigo, form ? form->host().legendaErroSelecionada() : QString(), form);
        dialog.exec();
    });
    setComplementaryOpener([](QWidget *parent, const QString &codigo) {
        AbreQuestionarioComplementar(parent, codigo);
    });
}

} // namespace qov
