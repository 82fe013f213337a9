#pragma once
// The company registry's procedures, shared by the new-company dialog, the
// company picker, the close-company command and `qov register`: checks of a
// new CNPJ, creation of a company's rows, opening, deletion and closing.
// Messages go through the message boxes; nothing here touches a widget.
#include "base/main_window_host.h"
#include "data/dmquestionario.h"

#include <QString>
#include <QVector>
#include <functional>

namespace qov
{

// QryCad's statement while it is filtered by company.
extern const char *const kQryCadPorEmpresa;

enum class RecusaCnpj { Nenhuma, Incompleto, SufixoInvalido, Invalido, JaCadastrado };

struct VerificacaoCnpj {
    RecusaCnpj recusa = RecusaCnpj::Nenhuma;
    QString mensagem; // the error box text; empty when accepted
    bool aceito() const { return recusa == RecusaCnpj::Nenhuma; }
};

// The checks of the new-company dialog's "&OK", in its order, and then that
// the root is not registered yet.
VerificacaoCnpj verificaNovoCnpj(TDmquestionario &dm, const QString &raiz, const QString &sufixo,
                                 const QString &dv);

// Reopens QryCad, QryEmp, QryReg and QryJust for a root; each failure shows
// "Não foi possível abrir a tabela " + its name from `nomes` and goes on.
// Answers whether QryCad opened and holds the company.
bool reabreTabelasEmpresa(TDmquestionario &dm, const QString &raiz, const QStringList &nomes);
bool empresaCadastrada(TDmquestionario &dm, const QString &raiz);

// Creates a company's rows (InfCad marked "E", empty InfEmp and InfReg, no
// InfJust), leaves the four datasets open in edit state for it and
// recalculates the totals. Refuses (false, with the message) a CNPJ that
// verificaNovoCnpj refuses.
bool criaEmpresa(TDmquestionario &dm, const QString &raiz, const QString &sufixo, const QString &dv,
                 const QString &razao = QString());

// Loads a registered company into the data module (datasets in edit state,
// totals recalculated) and tells the main window its root and name.
// Failure: "Erro de Abertura nas tabelas de Infcad, Infemp e InfReg".
bool abreEmpresaCadastrada(TDmquestionario &dm, IMainWindowHost &host, const QString &raiz);

// Asks "Confirma a exclusão do questionário?" and deletes every row of the
// company; answers true when it was deleted (after "CNPJ excluído").
bool excluiEmpresa(TDmquestionario &dm, const QString &raiz);

// Reopens the unfiltered company list, enables "&Abrir CNPJ", backup and
// delivery exactly when it holds a row and puts QryCad back on its
// per-company statement. Answers whether a company exists.
bool atualizaComandosDaLista(TDmquestionario &dm, IMainWindowHost &host);

struct EmpresaListada {
    QString empresa;
    QString razao;
};
// The rows of a company list table ("InfCad", "BkpRstInfCad"), optionally of
// one root; throws DbError when the table cannot be read.
QVector<EmpresaListada> listaEmpresas(TDmquestionario &dm, const QString &tabela,
                                      const QString &raiz = QString());

// "&Fechar CNPJ": guard, critique, error mark, saves, then `fechaJanela`
// closes the questionnaire window (false when it refused to close); finally
// the open company is forgotten. Answers whether the company was closed.
bool fechaEmpresa(TDmquestionario &dm, IMainWindowHost &host,
                  const std::function<bool()> &fechaJanela);

} // namespace qov
