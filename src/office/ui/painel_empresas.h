#pragma once
// "Painel das Empresas": where every company of the data folder stands, as a
// sortable table filtered by state or by text in the CNPJ or the name, with
// the count of each state; a double click opens the company. Batch actions
// (critique and mark, delivery files, backups, questionnaires as PDF) run on
// the selected companies, or on all the filtered ones when none is selected,
// one company at a time with a progress bar, a "Cancelar" that stops between
// two companies, and a list of what succeeded and what failed and why. While
// a company is open in the program, the batch actions wait.
#include "office/lote.h"
#include "office/situacao_empresas.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSortFilterProxyModel>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class QTreeWidget;

namespace qov
{
class TDmquestionario;
}

namespace qov::office
{

class ModeloEmpresas : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Coluna { Cnpj, Razao, Situacao, Erros, Confirmar, Justificar, Alteracao, Arquivo, NumColunas };
    static constexpr int PapelOrdem = Qt::UserRole + 1;
    static constexpr int PapelEstado = Qt::UserRole + 2;
    static constexpr int PapelEmpresa = Qt::UserRole + 3;

    using QAbstractTableModel::QAbstractTableModel;
    void define(QVector<SituacaoEmpresa> empresas);
    const QVector<SituacaoEmpresa> &empresas() const { return m_empresas; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QVector<SituacaoEmpresa> m_empresas;
};

class FiltroEmpresas : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setEstado(int estado); // -1: every state
    void setTexto(const QString &texto);

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override;

private:
    int m_estado = -1;
    QString m_texto;
    QString m_digitos;
};

class TFrmPainelEmpresas : public QDialog
{
    Q_OBJECT
public:
    // `dm`: the program's data module (its tables; the critique opens the
    // companies in it while no company is open).
    explicit TFrmPainelEmpresas(TDmquestionario &dm, QWidget *parent = nullptr);
    ~TFrmPainelEmpresas() override;

    // Reads the states again (kept: the filter, the sort).
    void atualiza();

    // What the window asks: a folder for the written files (empty: cancelled);
    // whether a company is open in the program. Tests replace them.
    std::function<QString(const QString &titulo)> escolhePasta;
    std::function<bool()> empresaAberta;

    enum class Acao { Critica, Entrega, Backup, Impressao };
    // Starts a batch on the selected companies (or the filtered ones);
    // false when it cannot start now.
    bool inicia(Acao acao);
    bool executando() const { return m_lote != nullptr; }
    void cancela();

    QStringList empresasAlvo() const;
    const QVector<ResultadoEmpresa> &ultimosResultados() const { return m_resultados; }
    QTableView *tabela() const { return m_tabela; }

signals:
    // A double click on a company: the program opens it as "&Abrir CNPJ" does.
    void abrirEmpresa(const QString &empresa);
    // A batch ended (finished or cancelled).
    void loteTerminado();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void montaTela();
    void atualizaContagens();
    void atualizaComandos();
    void passo();
    void termina();

    TDmquestionario &m_dm;
    ModeloEmpresas *m_modelo;
    FiltroEmpresas *m_filtro;
    QTableView *m_tabela;
    QComboBox *m_estado;
    QLineEdit *m_texto;
    QLabel *m_contagens;
    QLabel *m_aviso;
    QPushButton *m_critica, *m_entrega, *m_backup, *m_impressao, *m_atualizar;
    QPushButton *m_cancelar;
    QProgressBar *m_progresso;
    QLabel *m_andamento;
    QTreeWidget *m_resultadoLista;
    QTimer *m_vigia;
    std::unique_ptr<Lote> m_lote;
    QVector<ResultadoEmpresa> m_resultados;
    bool m_abertaAntes = false;
};

} // namespace qov::office
