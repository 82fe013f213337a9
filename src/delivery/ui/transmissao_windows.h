#pragma once
// The two windows that hand work to the transmitter: TfrmEnviarQuestionario
// (send a delivery file, after the user's declaration) and TfrmObterRecibo
// (fetch the delivery receipt of a CNPJ). Both stay open after a start; a
// missing transmitter leads to the delivery page (the file's folder named),
// one that cannot start is reported with its path.
#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qov
{

// Opens an address in the browser; the windows use it for the delivery page
// when the transmitter is missing (replaceable for tests).
std::function<void(const QString &url)> &abreNavegador();

class TfrmEnviarQuestionario : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEnviarQuestionario(QWidget *parent = nullptr);

    // Asks for the delivery file (replaceable for tests); empty when cancelled.
    std::function<QString()> escolheArquivo;

    void BtnSelecionarClick();
    void BtnTransmitirClick();

    QLineEdit *EdtArquivo() const { return m_arquivo; }
    QPushButton *BtnSelecionar() const { return m_selecionar; }
    QPushButton *BtnTransmitir() const { return m_transmitir; }
    QCheckBox *ChkCiente() const { return m_ciente; }
    QLabel *LblDeclaracao() const { return m_declaracao; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void limpa();

    QString m_caminhoTransmissor;
    QString m_caminhoArquivo;
    QLineEdit *m_arquivo = nullptr;
    QPushButton *m_selecionar = nullptr;
    QPushButton *m_transmitir = nullptr;
    QCheckBox *m_ciente = nullptr;
    QLabel *m_declaracao = nullptr;
};

class TfrmObterRecibo : public QDialog
{
    Q_OBJECT
public:
    TfrmObterRecibo(const QString &pesquisa, const QString &tipo, const QString &ano,
                    QWidget *parent = nullptr);

    void BtnObterReciboClick();

    QLineEdit *EdtCnpj() const { return m_cnpj; }
    QPushButton *BtnObterRecibo() const { return m_obter; }

private:
    QString m_pesquisa;
    QString m_tipo;
    QString m_ano;
    QLineEdit *m_cnpj = nullptr;
    QPushButton *m_obter = nullptr;
};

} // namespace qov
