#pragma once
// TFrmGravaCnpj: the export window. The user picks a registered company and
// presses "&Gravar"; the export procedure asks for the folder, writes and
// checks the delivery file, and the window turns to its result page (the
// file's path and size, a button for a backup, the link to the institute's
// delivery page).
#include "delivery/grava_questionario.h"

#include <QDialog>
#include <QVector>

#include <functional>

class QCommandLinkButton;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace qov
{

class IShell;

class TFrmGravaCnpj : public QDialog
{
    Q_OBJECT
public:
    // `principal` may be null (the window shown on its own).
    TFrmGravaCnpj(Database &db, IShell *principal, QWidget *parent = nullptr);
    ~TFrmGravaCnpj() override;

    void setLegenda(const QString &prompt); // the prompt above the grid
    // Reads the companies ("SELECT DISTINCT * FROM INFCAD ORDER BY EMPRESA"); answers their count.
    int carregaEmpresas();

    // Asks for the target folder (replaceable for tests); empty when cancelled.
    std::function<QString()> escolhePasta;
    // The removable-drive test handed to the export (replaceable for tests).
    ExportaQuestionario::DiscoRemovivelOcupado discoRemovivelOcupado;
    // Runs when the result page's backup button is pressed; the main window's
    // backup command by default, when the program has one.
    std::function<void()> executaBackup;

    // Runs once a company's delivery file is written and checked (the
    // program's overview records it).
    std::function<void(const QString &empresa, const QString &arquivo)> aoEntregar;
    // The export procedure, for the hooks the program adds to it.
    ExportaQuestionario &exportacao() { return m_exportacao; }

    void BtnGravarClick();

    QTreeWidget *GrdEmpresas() const { return m_grid; }
    QLabel *LblCnpjs() const { return m_prompt; }
    QPushButton *BtnGravar() const { return m_gravar; }
    QPushButton *BtnCancelar() const { return m_cancelar; }
    // Whether the result page shows (instead of the company grid).
    bool resultadoVisivel() const { return !m_resultado->isHidden(); }
    QLabel *LblPacote() const { return m_pacote; }
    QPushButton *BtnBackup() const { return m_backup; }
    QCommandLinkButton *BtnPaginaEntrega() const { return m_link; }
    QString pacoteGerado() const { return m_alvo; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void mostraResultado(const QString &alvo, int kb);
    QString pastaPadrao();

    Database &m_db;
    IShell *m_principal;
    ExportaQuestionario m_exportacao;
    QVector<LinhaCadastro> m_empresas;
    QString m_empresaSelecionada;
    QString m_alvo;
    bool m_mostrado = false;
    bool m_setaEmpilhada = false;

    QLabel *m_prompt = nullptr;
    QTreeWidget *m_grid = nullptr;
    QPushButton *m_gravar = nullptr;
    QPushButton *m_cancelar = nullptr;
    QWidget *m_escolha = nullptr;
    QWidget *m_resultado = nullptr;
    QLabel *m_pacote = nullptr;
    QPushButton *m_backup = nullptr;
    QCommandLinkButton *m_link = nullptr;
};

} // namespace qov
