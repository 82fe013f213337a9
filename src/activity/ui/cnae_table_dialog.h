#pragma once
// The dialog "Consulta a Classificação CNAE": the CNAE table of the data
// module, found by typing the beginning of a code or by a "Consultar" on part
// of a code or on words of an activity, which the CNAE index finds in the class
// titles and in the everyday wordings alike (findCnaeClasses), best match first.
#include <QDialog>

class QLabel;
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

    // "Consultar": the rows whose code contains the text (a text starting with
    // a digit), or the classes the CNAE index finds for the words; "Nenhum
    // registro encontrado" in place of the grid when none.
    void btnConsultarClick();

    QLineEdit *edtPesquisa() const { return m_edit; }
    QTableWidget *grid() const { return m_grid; }
    QPushButton *btnConsultar() const { return m_btnConsultar; }
    QLabel *lblNenhum() const { return m_lblNenhum; }

private:
    bool abre(const QString &text);
    void carrega(const QVector<int> *ordem = nullptr);
    void localiza(const QString &text);

    Query *m_query = nullptr;
    QString m_sqlTabela;
    QLineEdit *m_edit = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_btnConsultar = nullptr;
    QLabel *m_lblNenhum = nullptr;
    bool m_aberta = false;
};

} // namespace qov
