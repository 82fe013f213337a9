#pragma once
// What a click on a message of the error list prepares for the questionnaire
// window: the code, the fields to focus with their topics, the position.
#include <QString>
#include <QStringList>
#include <QVector>

namespace qov {

struct ErrorFocusState {
    bool ListaAtiva = false;     // the list holds the items of a run that found errors
    bool HaErros = false;        // the last run found errors
    bool PainelVisivel = false;
    bool ModoFocoErro = false;   // a clicked error is being navigated
    bool ErroComplementar = false;
    bool Navegando = false;      // an error bar step (previous/next) is in progress
    bool MostraIntro = false;    // chapters 14 and 15 show their introduction when opened
    QString CodigoErro;          // characters 2 to 4 of the clicked caption
    QString TextoErro;           // characters 4 to 63 of the clicked caption
    QString CampoFoco;           // the field to focus next
    QStringList CamposErro;      // at most 20 names
    QVector<int> TopicosErro;    // the topic of each name
    int PosCampo = 0;            // 1-based
    int TotCampos = 0;
    int TipoErro = 0;            // image index of the clicked item
    int TopicoAlvo = 0;

    void clearNavigation()
    {
        ModoFocoErro = false;
        CampoFoco.clear();
        CamposErro.clear();
        TopicosErro.clear();
        PosCampo = TotCampos = 0;
    }
};

ErrorFocusState &errorFocus();

// Codes whose messages are answered in the complementary questionnaire.
bool ehErroComplementar(const QString &codigo);

// Most field names one message may carry.
inline constexpr int kMaxCamposErro = 20;

} // namespace qov
