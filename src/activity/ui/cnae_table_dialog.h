#pragma once
// The dialog "Consulta a Classificação CNAE": the CNAE table of the data
// module, found by typing the beginning of a code or by a "Consultar" on part
// of a code or a description.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qov
{

class Query;

class TfrmCnae : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCnae(QWidget *parent = nullptr);
    ~TfrmCnae() override;

    // Shows the dialog modally; on OK answers true and puts CNAE + DVCNAE of
    // the chosen row in `result`. A table that cannot be opened shows
    // "Erro na Abertura da tabela CNAE" and answers false.
    static bool executa(QWidget *parent, QString *result);

    // Whether the table could be opened.
    bool aberta() const { return m_aberta; }
    // CNAE + DVCNAE of the current row, empty when none.
    QString resultado() const;

    // "Consultar": the rows whose code (text starting with a digit) or
    // description contains the text, case ignored.
    void btnConsultarClick();

    QLineEdit *edtPesquisa() const { return m_edit; }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *btnConsultar() const { return m_btnConsultar; }

private:
    bool abre(const QString &text);
    void carrega();
    void localiza(const QString &text);

    Query *m_query = nullptr;
    QString m_sqlTabela;
    QLineEdit *m_edit = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_btnConsultar = nullptr;
    bool m_aberta = false;
};

} // namespace qov
