#pragma once
// "Novo Questionário": the user types the head office's CNPJ (root, suffix,
// check digits); the dialog refuses incomplete, invalid and registered
// numbers and creates the company's rows.
#include <QDialog>
#include <QPushButton>
#include <functional>

class QLabel;
class QLineEdit;
class QGroupBox;

namespace qov
{

class IMainWindowHost;

// A button that presses itself when it receives the focus.
class FocusPressButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void focusInEvent(QFocusEvent *event) override;
};

class TfrmNovoCnpj : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNovoCnpj(IMainWindowHost &host, QWidget *parent = nullptr);

    // The previous-year import offered before a company is created: when
    // set, "&OK" asks whether to recover last year's data and, on Yes, hands
    // the root over to it (it answers whether it took over).
    static void setPreviousYearImport(std::function<bool(const QString &root)> import);

    QLineEdit *mskraiz() const { return m_raiz; }
    QLineEdit *msksufixo() const { return m_sufixo; }
    QLineEdit *mskdv() const { return m_dv; }
    QLabel *lblstatus() const { return m_status; }
    QPushButton *btnok() const { return m_ok; }
    QPushButton *btncancela() const { return m_cancela; }
    // The company created (14 digits), empty until "&OK" created it.
    QString cnpjCriado() const { return m_criado; }

    void btnokClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void raizChange();
    void sufixoChange();
    void dvChange();
    void dvEnter();
    bool filtraTecla(QLineEdit *field, QKeyEvent *key);
    void focaSepuder(QWidget *w);
    void setStatus(const QString &text);

    IMainWindowHost &m_host;
    QGroupBox *m_group = nullptr;
    QLineEdit *m_raiz = nullptr;
    QLineEdit *m_sufixo = nullptr;
    QLineEdit *m_dv = nullptr;
    QLabel *m_status = nullptr;
    FocusPressButton *m_ok = nullptr;
    QPushButton *m_cancela = nullptr;
    QString m_criado;
    bool m_cleaning = false;
};

} // namespace qov
