#pragma once
// The reporting functions every rule ends in, and the run-wide state they
// share: the kind of the message being reported, the number of items added in
// the run, the error list of the application context and the field lines of
// TCamposFocus. Confirmations and justifications ask the justification store
// whether their message may be shown.
#include <QString>
#include <QStringList>
#include <functional>

namespace qov {

// 0 = erro, 1 = confirmação, 2 = justificativa; every report call resets it to 0.
extern quint8 TipoMensagem;
// Items added in the current run; reset by Executa.
extern int ContadorItens;

// Whether a confirmation or justification message of that code (three digits)
// may be shown; deletes a stored justification whose condition no longer holds.
using ConsultaJustificativaFn = std::function<bool(const QString &codeText, bool condition)>;
// Replaces the store (tests, `qov`); an empty function restores the default,
// the data module's ConsultaJustificativa (every message shown without one).
void setConsultaJustificativa(ConsultaJustificativaFn fn);
bool ConsultaJustificativa(const QString &codeText, bool condition);

// Format("%.3d", [code]): 7 gives "007".
QString FormataCodigo(int code);

void ReportaErro(int code, bool condition, const QString &message, const QStringList &fields);
void ReportaConfirma(int code, bool condition, const QString &message, const QStringList &fields);
void ReportaJustifica(int code, bool condition, const QString &message, const QStringList &fields);
void CampoRequerido(int code, const QString &value, const QString &message,
                    const QStringList &fields);
void CampoDiferenteZero(int code, const QString &value, const QString &message,
                        const QStringList &fields);
void ValorDiferenteZero(int code, const QString &name, double value, const QStringList &fields);
void TamanhoCampo(int code, const QString &value, int min, int max, const QString &message,
                  const QStringList &fields);
void DigitosRepetidos(int code, const QString &value, const QString &message,
                      const QStringList &fields);

// The kind of an error-list image as `qov` prints it: "erro", "confirmacao", "justificativa".
QString NomeTipoMensagem(int image);

} // namespace qov
