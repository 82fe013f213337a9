#pragma once
// TfrmComplem, "Informações Complementares": one question set of the
// complementary questionnaire - title, red message, a group of choices per
// question, and the description that some choices ask for. OK saves the
// answers of the set, Cancelar leaves them as they were.
#include "justification/complementary.h"

#include <QDialog>
#include <QVector>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;

namespace qov
{

class TfrmComplem : public QDialog
{
    Q_OBJECT
public:
    TfrmComplem(TQuestionComplem &questionario, QWidget *parent = nullptr);

    QLabel *lblTitulo1() const { return m_titulo1; }
    QLabel *lblTitulo2() const { return m_titulo2; }
    QLabel *lblMensagem() const { return m_mensagem; }
    QLabel *lblDescricao() const { return m_lblDescricao; }
    QLineEdit *edtDescValue() const { return m_descricao; }
    QGroupBox *grupo(int questao) const { return m_grupos.value(questao); }
    // The radio button of an item of a question (0-based), nullptr if none.
    QRadioButton *opcao(int questao, const QString &item) const;
    // "OK": checks and saves the answers; answers whether the dialog closed.
    bool Confirma();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void atualizaDescricao();
    void destaca(QGroupBox *grupo, bool destacado);

    TQuestionComplem &m_questionario;
    QLabel *m_titulo1 = nullptr;
    QLabel *m_titulo2 = nullptr;
    QLabel *m_mensagem = nullptr;
    QLabel *m_lblDescricao = nullptr;
    QLineEdit *m_descricao = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVector<QGroupBox *> m_grupos;
    QVector<QButtonGroup *> m_botoes;
};

// Runs the five complementary tests for the open company's CNAE and activity 1
// and shows, in test order, the dialog of every set that applies, each saved
// on OK. A message code restricts it to that code's set (all sets that apply
// when the code is none of them).
void AbreQuestionarioComplementar(QWidget *parent, const QString &codigo = QString());

} // namespace qov
