#pragma once
// The complementary questionnaire: the question sets that some CNAE classes
// ask for (one table), and TQuestionComplem, one set with the respondent's
// choices, which loads and saves the company's answers in InfComplem. The
// dialog and `qov complem` both work through it.
#include <QString>
#include <QStringList>
#include <QVector>

namespace qov
{

class Database;

struct ItemComplementar {
    const char *id;      // "1", "2", ...
    const char *legenda; // the radio button's caption
    bool pedeDescricao;  // choosing it asks for a free description
};

struct QuestaoComplementar {
    const char *id; // "1"
    const char *pergunta;
    QVector<ItemComplementar> itens;
};

struct ConjuntoComplementar {
    int codigo; // the message code of the CNAE detail rule it answers
    const char *titulo1;
    const char *titulo2;  // may be empty
    const char *mensagem; // shown in red
    QVector<QuestaoComplementar> questoes;
    int altura; // dialog height and width
    int largura;
};

// Every question set, in code order.
const QVector<ConjuntoComplementar> &ConjuntosComplementares();
// The set of a message code (316 or "316"), nullptr when there is none.
const ConjuntoComplementar *ConjuntoComplementarDe(int codigo);
const ConjuntoComplementar *ConjuntoComplementarDe(const QString &codigo);
// The sets that the five tests open for a CNAE and activity-1 description, in
// test order.
QVector<const ConjuntoComplementar *> ConjuntosAplicaveis(const QString &cnae,
                                                          const QString &servico1);

// Largest description the respondent may type.
inline constexpr int kTamanhoDescricao = 200;

// One stored answer (a row of InfComplem).
struct RespostaComplementar {
    QString codigo; // "316"
    QString cnae;
    QString questao;
    QString item;
    QString descricao;
};

// The company's answers for the year, ordered by code, question and item (throws DbError).
QVector<RespostaComplementar> RespostasComplementares(Database &db, const QString &ano,
                                                      const QString &empresa);

// Deletes every complementary answer of the company and year (the activity
// chapter does it when the CNAE changes) and answers the rows removed; every
// value is bound. Throws DbError.
int ApagaRespostasComplementares(Database &db, const QString &ano, const QString &empresa);

class TQuestionComplem
{
public:
    TQuestionComplem(const ConjuntoComplementar &conjunto, const QString &cnae, const QString &ano,
                     const QString &empresa);

    const ConjuntoComplementar &conjunto() const { return *m_conjunto; }
    QString codigoErro() const; // "316"
    QString cnae() const { return m_cnae; }

    // The item chosen for a question ("" when none) and the free description.
    QString itemSelecionado(const QString &questao) const;
    void selecionaItem(const QString &questao, const QString &item);
    QString descricao() const { return m_descricao; }
    void setDescricao(const QString &texto) { m_descricao = texto; }
    // Whether the chosen item of any question asks for a description.
    bool pedeDescricao() const;
    const ItemComplementar *item(const QString &questao, const QString &item) const;

    // Reads the stored answers: answers of the same CNAE given for a set that
    // no longer applies (`codigosAplicaveis`) are deleted first; then each
    // stored answer of this set's questions and CNAE selects its item and,
    // for an item that asks for one, brings its description (throws DbError).
    void LoadData(Database &db, const QVector<int> &codigosAplicaveis);

    // Empty when the answers can be saved, else the message that says why.
    QString validaRespostas() const;
    // Replaces the stored answers of this set (and any of another CNAE) with
    // one row per answered question, in one transaction. Without a database
    // it throws "[TQuestionComplem.SaveData] Erro Interno - DataSet não informado".
    void SaveData(Database *db) const;

private:
    const ConjuntoComplementar *m_conjunto;
    QString m_cnae;
    QString m_ano;
    QString m_empresa;
    QStringList m_questoes; // question ids with a chosen item, parallel to m_itens
    QStringList m_itens;
    QString m_descricao;
};

} // namespace qov
