#pragma once
// Backup and restore of a company's rows. A backup copies the six company
// tables to "BkpRst" work copies, cuts them down to the chosen company,
// compacts them, dumps each as JSON in memory and packs the eighteen members
// into "BkpQov<YY>_<root>.dat", written straight to its destination. A
// restore extracts the table files of such a file into work copies,
// brings them to the current table structure and writes the chosen companies
// back, each in one transaction across its tables. The previous-year import
// (importa_ano_anterior.cpp) reads last year's file the same way.
//
// Nothing here touches a widget: questions and results go through the
// message boxes, and the windows and `qov` pass in the folder, the file and
// the company choice.
#include "data/database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace qov
{

class ReferenceLookups;
class WorkArea;
class WorkCopiesLock;

// The table files of a backup, in archive order: "InfCad.dat", "InfCad.idx", ...
const QStringList &ArquivosBackup();
// The six company tables a backup holds, in the order of ArquivosBackup.
const QStringList &tabelasBackup();
// The work copies of those tables ("BkpRstInfCad", ...).
QStringList copiasBackup(const QStringList &tabelas = tabelasBackup());
// The eighteen archive members: per table its ".dat" copy, its JSON dump, its ".idx" copy.
QStringList membrosBackup();
// "BkpQov" + last two digits of the year + "_" + root + ".dat".
QString nomeArquivoBackup(const QString &ano, const QString &empresa);
// The program's own backup folder, made by every backup: "TMP" beside the
// data folder (beside the program's "db", or in the user's data folder when
// that is where the tables live; inside QOV_HOME when that names the data
// folder).
QString pastaTmp();

// One row of a company table, its values by column name (any case).
class Registro
{
public:
    Registro() = default;
    explicit Registro(const QStringList &colunas);
    const QStringList &colunas() const { return m_colunas; }
    bool tem(const QString &coluna) const { return m_indice.contains(coluna.toUpper()); }
    QVariant valor(const QString &coluna) const;
    QString texto(const QString &coluna) const { return valor(coluna).toString(); }
    // Empty text stores null; a column the row does not have is ignored.
    void define(const QString &coluna, const QVariant &v);
    const QVector<QVariant> &valores() const { return m_valores; }
    QVector<QVariant> &valores() { return m_valores; }

private:
    QStringList m_colunas;
    QHash<QString, int> m_indice;
    QVector<QVariant> m_valores;
};

// Rebuilds the coded address fields of an InfCad row (head office, then
// collection unit) from the reference tables, with the lookups of the
// questionnaire import, clears the neighbourhood of a São Paulo, Brasília or
// Goiânia address without neighbourhood code and marks the row "E".
void AjustaCadastro(ReferenceLookups &lookups, Registro &cad);

// Rows of one company in a table, every value as stored; throws DbError.
QVector<Registro> registrosDaEmpresa(Database &db, const QString &tabela, const QString &empresa);
bool empresaExiste(Database &db, const QString &tabela, const QString &empresa);
// NN.NNN.NNN/NNNN-NN of an InfCad row.
QString cnpjFormatado(const Registro &cad);
// Asks whether a company already in the data folder may be replaced by the
// backup's copy; `acao` is the operation's verb ("restaurar", "importar").
bool confirmaSubstituicao(const Registro &cad, const QString &acao);

class TBackup
{
public:
    explicit TBackup(Database &db);

    QStringList Empresas;  // the chosen companies (the first one names the file)
    QString pastaTemp;     // the program's backup folder; pastaTmp() by default
    QString ArquivoBackup; // the file name, once known
    qint64 tamanhoArquivo = 0;
    // The private folder of the work copies, kept by the caller (a batch
    // keeps one for every company); without one, each backup makes its own.
    WorkArea *areaDeTrabalho = nullptr;
    // What stopped runs left, removed before the backup is made: in the data
    // folder and beside this backup's file in TMP and in the destination
    // (DestaCopia), or beside every backup file there (Todas: a batch does
    // that at its first company and nothing afterwards, Nenhuma).
    enum class Sobras { DestaCopia, Todas, Nenhuma };
    Sobras sobras = Sobras::DestaCopia;
    bool sobrasRemovidas = false; // the removal ran

    // Writes the backup of the chosen company into `destino`; every message is
    // shown here. Answers whether the file was written. No work copy stays.
    bool GeraBackup(const QString &destino);

private:
    bool gera(const QString &destino, WorkArea &area);
    Database &m_db;
};

class TRestore
{
public:
    explicit TRestore(Database &db, const QString &anoReferencia = QString());
    ~TRestore(); // deletes the work copies

    QString ArquivoBkp;              // the backup file
    QStringList Empresas;            // the chosen companies
    QStringList EmpresasAnoInvalido; // skipped for a survey year other than this one
    QStringList EmpresasSubstituir;  // existing companies the user agreed to replace
    QStringList EmpresasGravadas;    // companies written, in order
    int registrosInseridos = 0;
    bool Resultado = false;
    // Previous-year import: the root of the last InfCad row written and
    // whether exactly one was written.
    QString EmpresaSelecionada;
    bool importouUma = false;

    // Called inside a company's transaction before each table is written
    // (the table's name); an exception thrown here rolls the company back.
    std::function<void(const QString &tabela)> antesDeGravar;

    QString anoReferencia() const { return m_ano; }

    // The work copies of a restore (six tables) and of the previous-year import (four).
    static QStringList copiasRestauracao();
    static QStringList copiasImportacao();

    // Takes the data folder's work copies (waiting while another export,
    // backup, restore or import has them), deletes older copies and what
    // stopped runs left, and extracts the archive's copies of `copias` into
    // the data folder (the other members, the dumps among them, are never
    // written out); then
    // upgrades them to the current structure. Failures are shown; answers
    // whether the copies are ready.
    bool ExtraiBackup(const QStringList &copias);
    // Restore: the first company of the backup must be of this survey year.
    bool verificaAno();
    // The companies of the backup (root and name), in file order.
    QVector<QPair<QString, QString>> empresasDoBackup();

    bool RestauraBackup();
    bool ImportaAnoAnterior();

    // Deletes the work copies and their JSON dumps (all eighteen names), when
    // this restore holds them.
    void removeCopias();
    // Every row of the backup's company table (the "BkpRstInfCad" work copy);
    // throws DbError.
    QVector<Registro> cadastrosDaCopia();

private:
    using TabelasEmpresa = QVector<QPair<QString, QVector<Registro>>>;
    // Writes a company's rows, table by table in one transaction, in place of
    // its earlier rows; a failure rolls the company back and shows `falha`.
    bool gravaEmpresa(const QString &empresa, const TabelasEmpresa &tabelas, const QString &falha);
    Database &m_db;
    QString m_ano;
    // The data folder's work copies are this restore's from the extraction to the end.
    std::unique_ptr<WorkCopiesLock> m_copiasLock;
};

// The file exists and its path contains "Bkp".
bool arquivoBackupValido(const QString &arquivo);

// The whole restore after the file was chosen: checks the file, extracts,
// upgrades, checks the year, lets `escolhe` fill the restore's company list
// (false: cancelled) and restores. Answers RestauraBackup's result.
bool restauraArquivo(Database &db, const QString &arquivo,
                     const std::function<bool(TRestore &)> &escolhe);

struct ResultadoImportacao {
    bool importou = false;
    QString empresa; // EmpresaSelecionada
    bool unica = false;
};
// The whole previous-year import after the file was chosen: checks the file,
// extracts and upgrades the copies; `escolhe` fills the company list (false:
// cancelled); imports and shows the final warning when something was imported.
ResultadoImportacao importaArquivoAnoAnterior(Database &db, const QString &arquivo,
                                              const std::function<bool(TRestore &)> &escolhe);

// Texts of the previous-year import that the window and `qov` share.
QString avisoImportacaoAnoAnterior(const QString &anoReferencia);
QString avisoFinalImportacao(const QString &anoReferencia);

} // namespace qov
