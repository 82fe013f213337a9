#pragma once
// The program's help file and its sections: the file's name, the anchor of
// each chapter and dialog that F1 and the "Ajuda" buttons open, the anchor a
// window carries, and a reader that finds the sections in the file.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace qov::help
{

// "HELPQOVINFO" + the year's last two digits + ".HTM".
QString fileName(const QString &year);

// Anchors of the sections that windows open.
inline const QString kInstrucoes = QStringLiteral("Instrucoes");
inline const QString kAtividades = QStringLiteral("RelaçãodeAtividades"); // chapter 04
inline const QString kObservacoes = QStringLiteral("Observacoes");
inline const QString kJustificativas = QStringLiteral("Justificativas");
inline const QString kListaErros = QStringLiteral("ListaErros");
inline const QString kNovoCnpj = QStringLiteral("NovoCnpj");
inline const QString kAbrirCnpj = QStringLiteral("AbrirCnpj");
inline const QString kPesquisaCnae = QStringLiteral("PesquisaCnae");
inline const QString kJustificativa = QStringLiteral("Justificativa");
inline const QString kComplementar = QStringLiteral("QuestionarioComplementar");
inline const QString kGravar = QStringLiteral("GravarQuestionario");
inline const QString kTransmissao = QStringLiteral("Transmissao");
inline const QString kFerramentas = QStringLiteral("Ferramentas");
inline const QString kCopiaSeguranca = QStringLiteral("CopiaSeguranca");
inline const QString kRestauracao = QStringLiteral("Restauracao");
inline const QString kAnoAnterior = QStringLiteral("ImportacaoAnoAnterior");
inline const QString kImportacao = QStringLiteral("ImportacaoQuestionario");
inline const QString kImpressao = QStringLiteral("Impressao");

// The section of a chapter ("03A", "004", "12A"); empty for an unknown code.
QString anchorForChapter(const QString &chapterCode);
// Every anchor a window of the program opens.
QStringList anchorsOpened();

// The section a window (and everything inside it) opens on F1.
void setAnchor(QObject *window, const QString &anchor);
// The anchor of the object or of the nearest parent that carries one.
QString anchorOf(const QObject *object);

// The help file as the help window reads it.
class HelpFile
{
public:
    // false when the file cannot be read.
    bool load(const QString &path);
    const QString &path() const { return m_path; }
    const QString &html() const { return m_html; }
    // Section anchors in the order of the file.
    const QStringList &anchors() const { return m_anchors; }
    bool hasAnchor(const QString &anchor) const { return m_anchors.contains(anchor); }
    // The HTML from the section's heading to the next heading of the same or a higher level.
    QString sectionHtml(const QString &anchor) const;
    // The same section as plain text: one line per paragraph, list item and table row.
    QString sectionText(const QString &anchor) const;
    // Heading level and title of each anchor, in order.
    struct Heading {
        int level = 0;
        QString anchor;
        QString title;
    };
    const QList<Heading> &headings() const { return m_headings; }

private:
    QString m_path;
    QString m_html;
    QStringList m_anchors;
    QList<Heading> m_headings;
    QList<qsizetype> m_offsets;
};

// The first of `folders` that holds the help file of `year`; empty when none does.
QString findFile(const QStringList &folders, const QString &year);

// The two failures of opening help, worded alike wherever they are reported.
QString textoArquivoAusente(const QString &fileName);
QString textoSecaoAusente(const QString &anchor, const QString &fileName);

// The program's help file and the section in it: its path, or empty after
// reporting a missing file (error box) or a missing section (warning box).
QString localiza(const QString &anchor);

// Opens the help at a section (the beginning for an empty anchor): in the
// help window the shell installs, or, without one, only reports what is missing.
using MostraAjudaFn = std::function<void(const QString &anchor)>;
void setMostraAjuda(MostraAjudaFn fn);
void mostra(const QString &anchor);

} // namespace qov::help
