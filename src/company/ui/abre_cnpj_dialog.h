#pragma once
// The company picker "Abrir Questionário": opens or deletes a registered
// company (mode 2) and lets backup (0), restore (1) and the previous-year
// import (3) choose their company.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qov
{

class IMainWindowHost;

class TFrmAbreCnpj : public QDialog
{
    Q_OBJECT
public:
    enum Modo { ModoBackup = 0, ModoRestore = 1, ModoAbrir = 2, ModoImportacao = 3 };

    explicit TFrmAbreCnpj(IMainWindowHost &host, QWidget *parent = nullptr);

    // Set by the caller before showing.
    void setModoAbertura(int modo) { m_modo = modo; }
    int modoAbertura() const { return m_modo; }
    // The company list of the running backup (mode 0) or restore (modes 1
    // and 3): the selected roots are added to it when the dialog closes.
    void setListaEmpresas(QStringList *lista) { m_lista = lista; }
    // Whether the root typed in the new-company dialog is in the backup
    // (checked on creation while ImportaDoCadastro is set).
    bool EmpresaNoBackup() const { return m_empresaNoBackup; }

    QTreeWidget *LstCnpjs() const { return m_lista_w; }
    QLabel *LblCnpjs() const { return m_prompt; }
    QPushButton *btnok() const { return m_ok; }
    QPushButton *btnexcluir() const { return m_excluir; }
    QPushButton *btncancela() const { return m_cancela; }
    QPushButton *BtnAvRest() const { return m_acao; }
    QPushButton *BtnAjuda() const { return m_ajuda; }

    void btnokClick();
    void btnexcluirClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void preenche();
    void aplicaModo();
    void selecaoMudou();
    QString raizSelecionada() const;

    IMainWindowHost &m_host;
    int m_modo = ModoAbrir;
    QStringList *m_lista = nullptr;
    bool m_empresaNoBackup = false;
    bool m_preenchido = false;
    QString m_raizDoCadastro;
    QTreeWidget *m_lista_w = nullptr;
    QLabel *m_prompt = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_excluir = nullptr;
    QPushButton *m_cancela = nullptr;
    QPushButton *m_acao = nullptr;
    QPushButton *m_ajuda = nullptr;
};

} // namespace qov
