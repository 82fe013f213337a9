#pragma once
// The dialog "Pesquisa de CNAE": the CNAE descriptions that a word search
// finds, from which the user picks the one that describes the activity.
#include "activity/cnae_search.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTextBrowser;

namespace qov
{

class CnaeResultModel;

class TfrmPesqCNAEDlg : public QDialog
{
    Q_OBJECT
public:
    // `search` has already run its first search for `text`.
    TfrmPesqCNAEDlg(CnaeSearch &search, const QString &text, QWidget *parent = nullptr);

    // The row of the results under the grid's cursor, -1 when none.
    int currentRow() const;

    // "Filtrar".
    void btnPesquisarClick();
    // Leaves the opening panel for the list.
    void btnIniciarClick();

    QLineEdit *edtFind() const { return m_edtFind; }
    QComboBox *cmbOrder() const { return m_cmbOrder; }
    QComboBox *cmbMode() const { return m_cmbMode; }
    QPushButton *btnPesquisar() const { return m_btnPesquisar; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancelar() const { return m_btnCancelar; }
    QTableView *DbGrdLista() const { return m_grid; }
    QLabel *pnlHint() const { return m_pnlHint; }
    QWidget *pnlHelp() const { return m_pnlHelp; }
    QWidget *pnlInicial() const { return m_pnlInicial; }
    QLabel *lblRegs() const { return m_lblRegs; }

    // A cancel asks for confirmation first.
    void reject() override;

private:
    void cmbOrderChange();
    void cmbModeChange();
    void mostraResultado();

    CnaeSearch &m_search;
    CnaeResultModel *m_model = nullptr;
    QLineEdit *m_edtFind = nullptr;
    QComboBox *m_cmbOrder = nullptr;
    QComboBox *m_cmbMode = nullptr;
    QPushButton *m_btnPesquisar = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancelar = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_pnlHint = nullptr;
    QWidget *m_pnlHelp = nullptr;
    QWidget *m_pnlInicial = nullptr;
    QStackedWidget *m_area = nullptr;
    QLabel *m_lblRegs = nullptr;
    bool m_iniciado = false;
};

// The dialog as the search object shows it: modal over `parent`.
TPesqCNAE::Dialog pesqCnaeDialog(QWidget *parent);

} // namespace qov
