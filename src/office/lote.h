#pragma once
// Batch work over many companies of a data folder: the critique (with its
// mark), the delivery files, the backups. Each company is worked on whole,
// under its company lock, by the same procedure as the single-company
// command; a cancel takes effect between two companies, so every company the
// batch finished is complete and none is left half-done. The messages a
// procedure shows for one company are kept as that company's result instead
// of boxes.
#include "base/messages.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace qov
{
class CompanyLock;
class Database;
class ErrorList;
class TDmquestionario;
} // namespace qov

namespace qov::office
{

struct ResultadoEmpresa {
    QString empresa;
    bool ok = false;
    QString detalhe; // what was written or found; on failure, why nothing was
};

// Works one company through, whole or not at all.
using AcaoEmpresa = std::function<ResultadoEmpresa(const QString &empresa)>;

// A batch action: the work of one company and, where the companies share
// something written at the end, that last step, which answers what failed
// (empty when nothing did).
struct AcaoLote {
    AcaoLote() = default;
    AcaoLote(AcaoEmpresa acao, std::function<QString()> aoTerminar = {})
        : porEmpresa(std::move(acao)), fim(std::move(aoTerminar))
    {
    }
    AcaoEmpresa porEmpresa;
    std::function<QString()> fim;
};

// The company lock a batch holds, as a writer, while it works on a company:
// refused while the desktop program has the company open, waiting a while
// for another writer; so the two never write one company at the same time.
class TravaEmpresa
{
public:
    TravaEmpresa(const QString &pastaDados, const QString &empresa);
    ~TravaEmpresa();
    bool obtida() const;
    QString motivo() const; // the refusal, naming the company

private:
    std::unique_ptr<CompanyLock> m_lock;
};

// Runs an action over a list of companies, one per step.
class Lote
{
public:
    Lote(const QString &pastaDados, const QStringList &empresas, AcaoLote acao);

    bool terminado() const
    {
        return m_cancelado || m_proxima >= m_empresas.size() || !m_acao.porEmpresa;
    }
    // Works the next company under its lock and answers its result.
    ResultadoEmpresa passo();
    // Ends the batch: the action's last step runs (what waits to be written,
    // such as the overview's records of the delivery files, is written), and
    // the action goes. Answers that step's failure, kept in falhaAoEncerrar().
    // executa() ends with it; a second call only answers that failure again.
    QString encerra();
    const QString &falhaAoEncerrar() const { return m_falhaAoEncerrar; }
    // The companies not yet begun are left as they are.
    void cancela() { m_cancelado = true; }
    bool cancelado() const { return m_cancelado; }

    int feitas() const { return m_resultados.size(); }
    int total() const { return m_empresas.size(); }
    int sucessos() const;
    const QVector<ResultadoEmpresa> &resultados() const { return m_resultados; }
    const QStringList &empresas() const { return m_empresas; }

    // The whole batch: `andamento` hears each result; answering false cancels.
    void executa(const std::function<bool(const Lote &, const ResultadoEmpresa &)> &andamento);

private:
    QString m_pasta;
    QStringList m_empresas;
    AcaoLote m_acao;
    QString m_falhaAoEncerrar;
    QVector<ResultadoEmpresa> m_resultados;
    int m_proxima = 0;
    bool m_cancelado = false;
};

// The messages of one company's procedure: errors, warnings and questions
// answered No are kept (the first one is the reason of a failure); questions
// get the batch's answer. `eco`, when given, also shows every message.
class MensagensDoLote : public IMessages
{
public:
    explicit MensagensDoLote(bool respostaSim, IMessages *eco = nullptr)
        : m_sim(respostaSim), m_eco(eco)
    {
    }
    void aviso(const QString &text) override;
    void informacao(const QString &text) override;
    bool confirmacao(const QString &text) override;
    void erro(const QString &text) override;
    int mostraMensagem(const QString &heading, const QString &text, int kind, int buttons) override;

    // The first kept message on one line (a carriage return becomes a blank).
    QString motivo() const;
    void limpa() { m_motivo.clear(); }

private:
    void guarda(const QString &text);
    bool m_sim;
    IMessages *m_eco;
    QString m_motivo;
};

struct ResultadoCritica {
    int erros = 0;
    int confirmacoes = 0;
    int justificativas = 0;
    int total() const { return erros + confirmacoes + justificativas; }
};

// The counts of a finished critique by the kinds of its list's items.
ResultadoCritica contaMensagens(const ErrorList &lista);
// The critique's outcome: MARCAERRO ("E" while a message remains, else blank)
// and the counts in our table, in one transaction. Throws DbError.
void gravaMarca(Database &db, const QString &empresa, const ResultadoCritica &r);

// The critique of one company as "Verificar Pendências" runs it: the company's
// rows opened in `dm`, saved and checked by the program's engine. With
// `marca`, MARCAERRO ("E" while a message remains, else blank) and the counts
// in our table are written in one transaction. The context's error list is
// left as it was. Throws DbError (nothing marked then).
ResultadoCritica criticaEmpresa(TDmquestionario &dm, const QString &empresa, bool marca);

// The batch actions, each the single-company procedure with its messages kept.
AcaoEmpresa acaoCritica(TDmquestionario &dm, bool marca, IMessages *eco = nullptr);
// The delivery file into `pasta` (existing files replaced only with `substitui`).
// The overview hears of the files many in one commit (see RegistroEntregas),
// the last ones at the batch's end.
AcaoLote acaoExportacao(Database &db, const QString &pasta, bool substitui,
                        IMessages *eco = nullptr);
// The backup file into `pasta`.
AcaoEmpresa acaoBackup(Database &db, const QString &pasta, bool substitui,
                       IMessages *eco = nullptr);

// The questionnaire of each company as a PDF file in `pasta`, named by
// nomeArquivoQuestionario; `grava` writes one and answers the failure's text
// (empty when written). Printing draws with Qt Gui, so the caller brings it.
QString nomeArquivoQuestionario(const QString &empresa); // "Questionario_<root>.pdf"
AcaoEmpresa
acaoImpressao(const QString &pasta,
              std::function<QString(const QString &empresa, const QString &arquivo)> grava);

// The registered companies in root order.
QStringList empresasCadastradas(Database &db);

// The result of a critique as a line's detail: "erros=2 confirmacoes=0 justificativas=1".
QString detalheCritica(const ResultadoCritica &r);

} // namespace qov::office
