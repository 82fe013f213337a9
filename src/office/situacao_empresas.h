#pragma once
// Where every company of a data folder stands, read from the tables without
// opening any company: registered only, being filled, with errors, with
// messages to confirm or justify, clean, delivery file written, receipt
// obtained; beside it the message counts of its last recorded critique and
// the times of the office's records.
//
// The institute's tables hold only the error mark (MARCAERRO). What the state
// needs beyond it - the counts of the last critique, the delivery file and
// its time, the receipt - lives in a table of our own, "PainelEmpresas", in
// the data folder: one row per company, written by the procedures that learn
// it (the critique with its mark, the export, the receipt).
#include "data/database.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>

namespace qov::office
{

enum class Estado {
    NaoIniciada,     // only registered
    EmPreenchimento, // data, but no critique recorded for its present mark
    ComErros,
    AConfirmarOuJustificar,
    SemPendencias, // MARCAERRO blank after a critique
    ArquivoGravado,
    ReciboObtido,
};
inline constexpr int kEstados = 7;

// "Não iniciada", "Em preenchimento", "Com erros", ...
QString nomeEstado(Estado estado);
// "nao-iniciada", "em-preenchimento", "com-erros", ... (CSV and JSON)
QString chaveEstado(Estado estado);
// Every state in order.
const std::array<Estado, kEstados> &estados();

struct SituacaoEmpresa {
    QString empresa; // the 8-digit root
    QString sede;
    QString dvcnpj;
    QString razao;
    QString marca; // MARCAERRO as stored
    Estado estado = Estado::NaoIniciada;
    bool contagemConhecida = false; // the counts below come from a critique of the present mark
    int erros = 0;
    int confirmacoes = 0;
    int justificativas = 0;
    QDateTime criticadaEm;
    QString arquivoEntrega;
    QDateTime entregaEm;
    QString recibo;
    QDateTime reciboEm;

    // The newest of the recorded times (critique, delivery file, receipt).
    QDateTime ultimaAlteracao() const;
    // 14 digits; NN.NNN.NNN/NNNN-NN
    QString cnpj() const { return empresa + sede + dvcnpj; }
    QString cnpjFormatado() const;
};

struct ResumoEstados {
    std::array<int, kEstados> contagem{};
    int total = 0;
    void conta(const SituacaoEmpresa &s)
    {
        ++contagem[static_cast<int>(s.estado)];
        ++total;
    }
    int de(Estado e) const { return contagem[static_cast<int>(e)]; }
};

// Streams the state of every registered company in root order, one row at a
// time (memory stays flat whatever the folder holds). Throws DbError.
void leSituacoes(Database &db, const std::function<void(const SituacaoEmpresa &)> &cada);
// The state of one company; false when it is not registered. Throws DbError.
bool leSituacao(Database &db, const QString &empresa, SituacaoEmpresa *situacao);
// What keeps a company from being delivered, for the export's refusal:
// "Pendentes: 2 erros, 1 mensagem a confirmar e 3 mensagens a justificar."
// When no critique is recorded for its present mark, the advice to run one.
// Empty for a company without pending messages.
QString descricaoPendencias(const SituacaoEmpresa &s);
// The same for a company of the folder (empty when it is not registered).
QString descricaoPendencias(Database &db, const QString &empresa);

// Every company at once (the window's table).
QVector<SituacaoEmpresa> situacoes(Database &db);

// Our table and what the procedures record in it.
extern const char *const kTabelaPainel; // "PainelEmpresas"
// A critique whose outcome set the company's mark: the mark written and the counts.
void registraCritica(Database &db, const QString &empresa, const QString &marca, int erros,
                     int confirmacoes, int justificativas);
// A delivery file written for the company.
void registraArquivoEntrega(Database &db, const QString &empresa, const QString &arquivo);
// The delivery files of a batch, recorded many in one commit. A company whose
// record holds a receipt is recorded at once, with what waits before it: the
// receipt belongs to the file just replaced, and the new one asks for a new
// one. Every other one keeps its earlier state until the next write (every
// `porCommit` companies, and at grava() or the end): no record, or the name
// and time of the file it had, never a file that is not there. Each record
// keeps the time of its registra().
class RegistroEntregas
{
public:
    explicit RegistroEntregas(Database &db, int porCommit = 100);
    ~RegistroEntregas(); // writes what waits; a failure then is not reported
    RegistroEntregas(const RegistroEntregas &) = delete;
    RegistroEntregas &operator=(const RegistroEntregas &) = delete;
    // Throws DbError.
    void registra(const QString &empresa, const QString &arquivo);
    void grava();
    int pendentes() const { return m_pendentes.size(); }

private:
    struct Entrega {
        QString empresa, arquivo, quando;
    };
    Database &m_db;
    int m_porCommit;
    QVector<Entrega> m_pendentes;
};
// A receipt the transmitter reported for the company.
void registraRecibo(Database &db, const QString &empresa, const QString &recibo);
// Creates our table when the folder has none yet.
void garanteTabelaPainel(Database &db);

} // namespace qov::office
