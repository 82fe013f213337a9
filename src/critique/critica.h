#pragma once
// The critique engine: a message table (code, short text, help text) and the
// numbered rules that check the open company's questionnaire, each reporting
// through the functions of reporting.h into the context's error list.
// TCriticaQOVINF is the variant the program runs.
#include "critique/record_view.h"

#include <QString>
#include <QVector>
#include <memory>
#include <vector>

namespace qov {

class Database;
class Query;

// One registered message.
struct RErro {
    int Codigo = 0;
    QString Mensagem; // may hold placeholders the rule fills
    QString Ajuda;    // long help text, may be empty
};
using TArrRecErro = QVector<RErro>;

class TCustomCritica {
public:
    // 0 = the questionnaire's own database, 1 = an external SQL database.
    explicit TCustomCritica(quint8 tipoBanco);
    virtual ~TCustomCritica();
    TCustomCritica(const TCustomCritica &) = delete;
    TCustomCritica &operator=(const TCustomCritica &) = delete;

    virtual bool ExisteErro(int code) const;
    // "0" CEP not in the table, "1" found in that municipality, "2" found elsewhere.
    virtual void VerificaCep(const QString &cep, const QString &municipio, QString &resultado);
    // The CNAE followed by its check digit, empty when not in the table.
    virtual void BuscaCnae(const QString &cnae, QString &cnaeComDv);
    virtual void RegistraErros() = 0;
    virtual void RegistraErrosAdicionais() = 0;
    virtual void MensagemErro(int code, QString &text) const;
    virtual void AjudaErro(int code, QString &text) const;

    QString MensagemErro(int code) const;
    QString AjudaErro(int code) const;
    void AdicionaErro(int code, const QString &mensagem, const QString &ajuda);
    void RemoveErro(int code);
    int IndiceErro(int code) const;
    const TArrRecErro &Erros() const { return m_erros; }

    quint8 TipoBanco() const { return m_tipoBanco; }
    QString TabelaCnae;

    // The lookup query: on the default database for TipoBanco 0 (or the one
    // set here), none for other kinds.
    Query *CriaConsulta();
    void LiberaConsulta();
    void setBanco(Database *db) { m_banco = db; }
    Database *banco() const;

protected:
    // Registers the messages; called once by the concrete engine's constructor
    // (a base constructor cannot reach the overrides).
    void registraMensagens();

    TArrRecErro m_erros;
    quint8 m_tipoBanco;
    std::unique_ptr<Query> m_consulta;
    Database *m_banco = nullptr;
};

class TCriticaQOV : public TCustomCritica {
public:
    explicit TCriticaQOV(quint8 tipoBanco = 0);

    void RegistraErros() override;
    void RegistraErrosAdicionais() override;

    virtual void CriticaEmpresa(Query &cad);
    virtual void CriticaUnidadeColeta(Query &cad);
    virtual void CriticaDadosComplementares(Query &cad, Query &reg);
    virtual void CriticaValores(Query &cad, Query &emp, Query &reg);
    virtual void CriticaRegionalizacao(Query &cad, Query &emp, Query &reg);
    virtual void CriticaAtividade(Query &cad, Query &emp, Query &reg);
    virtual void Executa(Query &cad, Query &emp, Query &reg);

    // The survey year and the previous one, as completed into the texts.
    QString anoReferencia() const { return m_ano; }

protected:
    void criticaCnaeDetalhe(const RecordView &cad);
    void criticaRegionalizacaoAnoAnterior(const RecordView &cad, const RecordView &reg);
    QString empresaAtual(const RecordView &cad) const;
    QString verificaCepCache(const QString &cep, const QString &municipio);
    // The name index of a dataset's row, built once per run and dataset.
    const RecordView &vista(const Query &q);

    QString m_ano;
    // Values computed by rule 88 and read by rule 89.
    double m_pe = 0, m_sal = 0, m_razaoSalario = 0;

private:
    QVector<std::pair<QString, QString>> m_cepCache; // "cep|municipio" -> result
    std::vector<std::unique_ptr<RecordView>> m_vistas;
};

class TCriticaQOVINF : public TCriticaQOV {
public:
    explicit TCriticaQOVINF(quint8 tipoBanco = 0) : TCriticaQOV(tipoBanco) {}
    // Adds the comparison with the previous year's regional data.
    void CriticaRegionalizacao(Query &cad, Query &emp, Query &reg) override;
};

class TCriticaQOVAG : public TCriticaQOV {
public:
    explicit TCriticaQOVAG(quint8 tipoBanco = 0) : TCriticaQOV(tipoBanco) {}
};

class TCriticaQOVUE : public TCriticaQOV {
public:
    explicit TCriticaQOVUE(quint8 tipoBanco = 0);
};

} // namespace qov
