#pragma once
// The questionnaire reports (TrptQuest01 .. TrptQuest06, the justifications
// and the observations) and the error report: which chapters ask for which
// report (the selection mask), the print queries that feed them, and the
// building of each report's bands into a ReportDocument.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QPagedPaintDevice;

namespace qov
{
class TDmquestionario;
class Query;
class Database;
class TCustomCritica;
} // namespace qov

namespace qov::reports
{

class ReportDocument;

// The selection mask: 0x1 asks for every chapter; one bit per chapter box.
enum : quint32 { MaskTodos = 0x1 };

struct ChapterChoice {
    QString code;    // the command line's code: "03A", "05", "12A", "OBS", "JUST"
    QString caption; // the check box
    quint32 bit;
    int group; // 0 "I - Informações Cadastrais" .. 3 "Observações Gerais e Justificativas"
};
const QVector<ChapterChoice> &chapterChoices();
const QStringList &chapterGroups();

enum class ReportId { Quest01, Quest02, Quest03, Quest04, Quest05, Quest06, QuestJust, QuestObs };

// The reports a mask asks for, in the order of the composite document.
QVector<ReportId> reportsForMask(quint32 mask);
QString reportClassName(ReportId id);
// The mask of chapter codes ("03a", "08", "obs"); an unknown code goes to `unknown`.
quint32 maskFromCodes(const QStringList &codes, QString *unknown);

// Opens the data module's print queries that the mask needs, for one company
// root (empty: the blank questionnaire, no rows). The root is bound as a parameter.
void AbreConsultasImpressao(TDmquestionario &dm, const QString &empresa, quint32 mask);

// What every report reads from the application context at print time.
struct PrintContext {
    QString titulo;       // lblNomePesq
    QString empresaAtual; // lblEmpresa, the CNAE of selection
    QString ano;          // AnoReferencia
};
PrintContext contextoImpressao();

// The message a justification report shows beside a code: the engine's
// message, formatted with the state of the code's position for the per-state
// families; empty for codes without a message (-1, 0, above 380).
QString mensagemDoCodigo(const TCustomCritica &critica, int codigo);

// Builds the reports of the mask from the open print queries (the
// questionnaire, filled or blank).
void montaQuestionario(ReportDocument &doc, TDmquestionario &dm, quint32 mask,
                       const PrintContext &ctx);
// Builds the error report from the company's InfCad row (none: empty fields)
// and the captions of the error list.
void montaRelatorioErros(ReportDocument &doc, const Query *cad, const QStringList &erros,
                         const PrintContext &ctx);

// Paints a document onto a paged device whose page layout is set.
// `andamento`, when given, hears each page (from 1) and the page count before
// the page is painted; answering false stops the painting there.
void pintaDocumento(const ReportDocument &doc, QPagedPaintDevice &device,
                    const std::function<bool(int pagina, int total)> &andamento = {});

// Writes the questionnaire of `empresa` (empty: blank) as a PDF file; the
// file is replaced only when the whole document was written. Answers the
// number of pages; throws DbError on a query failure and ReportError when the
// file cannot be written.
int GravaQuestionarioPdf(TDmquestionario &dm, const QString &empresa, quint32 mask,
                         const PrintContext &ctx, const QString &arquivo);
// Writes the error report of `empresa` with the given captions as a PDF file.
int GravaErrosPdf(Database &db, const QString &empresa, const QStringList &erros,
                  const PrintContext &ctx, const QString &arquivo);

struct ReportError {
    QString message;
};

// The failure box of printing and previewing, with the failure's text.
void MostraFalhaImpressao(const QString &erro);
extern const char *const kTituloFalhaImpressao;

} // namespace qov::reports
