/*
 * Turns the outcome of a rule into an item of the error list and a matching line of focus fields.
 * The field checks work out a condition and end in ReportaErro, as do confirmations and
 * justifications after asking the store. The message kind travels in the global TipoMensagem,
 * which has to be set right before ReportaErro, because that call clears it.
 */
#include "critique/reporting.h"

#include "base/contexto_pesquisa.h"
#include "base/error_list.h"
#include "critique/focus_lists.h"
#include "critique/message_format.h"
#include "data/dmquestionario.h"

namespace qov {

quint8 TipoMensagem = 0;
int ContadorItens = 0;

namespace {

ConsultaJustificativaFn &consultaFn()
{
    static ConsultaJustificativaFn fn;
    return fn;
}

const QString kCampoRequerido = QStringLiteral(". Campo requerido, porém não foi preenchido");
const QString kDiferenteZero = QStringLiteral(". Campo deve ser diferente de ZERO");

} // namespace

void setConsultaJustificativa(ConsultaJustificativaFn fn)
{
    consultaFn() = std::move(fn);
}

bool ConsultaJustificativa(const QString &codeText, bool condition)
{
    // A function that was set wins over the data module; with neither, the message is shown.
    if (consultaFn())
        return consultaFn()(codeText, condition);
    if (TDmquestionario *dm = Dmquestionario())
        return dm->ConsultaJustificativa(codeText, condition);
    return true;
}

QString FormataCodigo(int code)
{
    return FormataMensagem(QStringLiteral("%.3d"), {code});
}

void ReportaErro(int code, bool condition, const QString &message, const QStringList &fields)
{
    if (condition) {
        // Code 7 with message "X" becomes " 007: X.", so messages are passed without the final
        // full stop.
        const QString caption = QLatin1Char(' ') + FormataCodigo(code) + QStringLiteral(": ") +
                                message + QLatin1Char('.');
        const int image = TipoMensagem == 0   ? ImageErro
                          : TipoMensagem == 1 ? ImageConfirma
                                              : ImageJustifica;
        // One line is added per item, even for an empty field list, so that lines and
        // ContadorItens advance together.
        CamposFocus().campos << fields.join(QLatin1Char(';'));
        contexto().ListaErros().add(caption, image, ContadorItens);
        ++ContadorItens;
    }
    // Reset also when nothing was reported; otherwise a justification that did not apply would
    // pass its kind on to the next plain error.
    TipoMensagem = 0;
}

void ReportaConfirma(int code, bool condition, const QString &message, const QStringList &fields)
{
    TipoMensagem = 1;
    // Asked even when the condition is false, since that is when the store can drop an outdated
    // justification.
    const bool show = ConsultaJustificativa(FormataCodigo(code), condition);
    ReportaErro(code, condition && show, message + QStringLiteral(". Confirme ou Retifique"),
                fields);
}

void ReportaJustifica(int code, bool condition, const QString &message, const QStringList &fields)
{
    TipoMensagem = 2;
    const bool show = ConsultaJustificativa(FormataCodigo(code), condition);
    ReportaErro(code, condition && show,
                message + QStringLiteral(". Favor retificar ou justificar"), fields);
}

void CampoRequerido(int code, const QString &value, const QString &message,
                    const QStringList &fields)
{
    const bool empty = TrimTexto(value).isEmpty();
    ReportaErro(code, empty, empty ? message + kCampoRequerido : QString(), fields);
}

void CampoDiferenteZero(int code, const QString &value, const QString &message,
                        const QStringList &fields)
{
    const QString t = TrimTexto(value);
    if (t.isEmpty()) {
        ReportaErro(code, true, message + kCampoRequerido, fields);
        return;
    }
    // A text that is no integer is left to the other checks of the field.
    bool ok = false;
    // "000" parses to 0 and is reported; "12A" fails to parse and is not.
    const qint64 v = t.toLongLong(&ok);
    ReportaErro(code, ok && v == 0, message + kDiferenteZero, fields);
}

void ValorDiferenteZero(int code, const QString &name, double value, const QStringList &fields)
{
    ReportaErro(code, value == 0, name + QStringLiteral(" inválido") + kDiferenteZero, fields);
}

void TamanhoCampo(int code, const QString &value, int min, int max, const QString &message,
                  const QStringList &fields)
{
    // A max of 0 means no upper limit: with min 2 and max 0, a text of 500 characters passes.
    const int len = TrimTexto(value).size();
    if (len < min)
        ReportaErro(code, true,
                    message + QStringLiteral(". Campo menor que %1 caracteres").arg(min), fields);
    else if (max != 0 && len > max)
        ReportaErro(code, true,
                    message + QStringLiteral(". Campo maior que %1 caracteres").arg(max), fields);
    else
        ReportaErro(code, false, QString(), fields);
}

void DigitosRepetidos(int code, const QString &value, const QString &message,
                      const QStringList &fields)
{
    // Comparing neighbours is enough, as one difference ends the loop: "1111" is reported, "1121"
    // is not. A single character counts as repeated, an empty text does not.
    bool repeated = !value.isEmpty();
    for (int i = 1; repeated && i < value.size(); ++i)
        repeated = value[i] == value[i - 1];
    ReportaErro(code, repeated,
                message +
                    QStringLiteral(" inválido. Campo não pode ter todos os dígitos repetidos"),
                fields);
}

QString NomeTipoMensagem(int image)
{
    switch (image) {
    case ImageConfirma:
        return QStringLiteral("confirmacao");
    case ImageJustifica:
        return QStringLiteral("justificativa");
    default:
        return QStringLiteral("erro");
    }
}

} // namespace qov
