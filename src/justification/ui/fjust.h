#pragma once
// TfrmJust: the justification of one critique message, written from the
// error bar's "Justifique". A non-blank text must pass the justification
// check and is stored as the message's InfJust row when the dialog closes.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace qov
{

class TfrmJust : public QDialog
{
    Q_OBJECT
public:
    // `legenda` is the caption of the error-list item being justified.
    TfrmJust(const QString &codigo, const QString &legenda, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1() const { return m_memo; }
    QPushButton *btnFechar() const { return m_fechar; }
    // Whether a justification row was stored.
    bool gravou() const { return m_gravou; }

    // "Fechar": a blank text closes after confirmation, a valid one is stored
    // first, an invalid one keeps the dialog open. Answers whether it closed.
    bool Fechar();

    // Most characters a justification takes.
    static constexpr int kTamanhoJustificativa = 200;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    bool podeFechar();

    QString m_codigo;
    QString m_legenda;
    QPlainTextEdit *m_memo = nullptr;
    QPushButton *m_fechar = nullptr;
    bool m_gravou = false;
    bool m_fechando = false;
};

} // namespace qov
