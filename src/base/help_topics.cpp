/*
 * Locates the year's help file, indexes its anchored headings and cuts sections out of it. A
 * request enters through mostra(), which passes the anchor to the installed callback or falls back
 * to localiza(), which finds the file, loads it and checks the anchor. HelpFile must be loaded
 * before its sections are asked for. Separately, windows carry their anchor as a dynamic property,
 * which anchorOf() finds by climbing the parents.
 */
#include "base/help_topics.h"

#include "base/messages.h"
#include "base/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QVariant>

namespace qov::help
{

namespace
{
const char *const kProperty = "qovHelpAnchor";
MostraAjudaFn g_mostra;
// Text of an HTML fragment: tags dropped, the escapes our generator writes undone.
QString plainText(QString html)
{
    // Tags go before the escapes are undone; otherwise a literal "&lt;b&gt;" would turn into "<b>"
    // and be removed as a tag.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.remove(tag);
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1String("&mdash;"), QString(QChar(0x2014)));
    // The ampersand comes last, so "&amp;lt;" ends as the text "&lt;" and is not unescaped twice
    // into "<".
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html;
}
const QStringList kChapters = {"03A", "03B", "004", "005", "006", "007", "008", "009", "010",
                               "011", "012", "12A", "013", "13A", "13B", "014", "015"};
} // namespace

QString fileName(const QString &year)
{
    return QStringLiteral("HELPQOVINFO%1.HTM").arg(year.right(2));
}

QString anchorForChapter(const QString &chapterCode)
{
    const QString code = chapterCode.toUpper();
    if (!kChapters.contains(code))
        return QString();
    // "03a" gives "Capitulo03A"; chapter 004 is the one code whose anchor does not follow that
    // pattern.
    return code == QLatin1String("004") ? kAtividades : QStringLiteral("Capitulo") + code;
}

QStringList anchorsOpened()
{
    // kAtividades is absent here because the chapter loop below adds it through code "004".
    QStringList all{kInstrucoes,  kObservacoes,  kJustificativas, kListaErros,   kNovoCnpj,
                    kAbrirCnpj,   kPesquisaCnae, kJustificativa,  kComplementar, kGravar,
                    kTransmissao, kFerramentas,  kCopiaSeguranca, kRestauracao,  kAnoAnterior,
                    kImportacao,  kImpressao};
    for (const QString &code : kChapters)
        all << anchorForChapter(code);
    return all;
}

void setAnchor(QObject *window, const QString &anchor)
{
    if (window)
        window->setProperty(kProperty, anchor);
}

QString anchorOf(const QObject *object)
{
    for (; object; object = object->parent()) {
        const QVariant v = object->property(kProperty);
        // An empty anchor counts as none, so the search goes on to the parent.
        if (v.isValid() && !v.toString().isEmpty())
            return v.toString();
    }
    return QString();
}

bool HelpFile::load(const QString &path)
{
    QFile f(path);
    // Returning before any member changes leaves a previously loaded file intact when the new one
    // cannot be opened.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    m_path = path;
    m_html = QString::fromUtf8(f.readAll());
    m_anchors.clear();
    m_headings.clear();
    m_offsets.clear();
    // The \1 makes the closing tag match the opening level. The dot does not match a line break,
    // so a heading title must sit on one line of the file to be indexed.
    static const QRegularExpression heading(
        QStringLiteral("<h([1-6])><a name=\"([^\"]+)\">(.*?)</a></h\\1>"));
    for (auto it = heading.globalMatch(m_html); it.hasNext();) {
        const auto m = it.next();
        const QString anchor = plainText(m.captured(2));
        // m_anchors, m_headings and m_offsets grow together: one index addresses the same heading
        // in all three, which sectionHtml() relies on.
        m_anchors << anchor;
        m_headings.append({m.captured(1).toInt(), anchor, plainText(m.captured(3))});
        m_offsets << m.capturedStart();
    }
    return true;
}

QString HelpFile::sectionHtml(const QString &anchor) const
{
    const qsizetype i = m_anchors.indexOf(anchor);
    if (i < 0)
        return QString();
    qsizetype end = m_html.size();
    // With levels 2, 3, 2, the section of the first heading skips the level 3 one, which belongs
    // to it, and ends at the second level 2. Without such a heading it runs to the end of the
    // file.
    for (qsizetype j = i + 1; j < m_headings.size(); ++j)
        if (m_headings.at(j).level <= m_headings.at(i).level) {
            end = m_offsets.at(j);
            break;
        }
    return m_html.mid(m_offsets.at(i), end - m_offsets.at(i));
}

QString HelpFile::sectionText(const QString &anchor) const
{
    QString html = sectionHtml(anchor);
    static const QRegularExpression lineEnd(
        QStringLiteral("<br>|</p>|</li>|</tr>|</h[1-6]>|</pre>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression cell(QStringLiteral("</t[dh]>"));
    static const QRegularExpression item(QStringLiteral("<li[^>]*>"));
    // Line breaks of the source become blanks first; the ones added next then mark real ends of
    // paragraphs, items and rows. This must all happen before plainText() drops the tags.
    html.replace(QLatin1Char('\n'), QLatin1Char(' '));
    html.replace(lineEnd, QStringLiteral("\n"));
    html.replace(cell, QStringLiteral("  "));
    html.replace(item, QStringLiteral("- "));
    QStringList lines;
    for (const QString &line : plainText(html).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines.join(QLatin1Char('\n'));
}

QString findFile(const QStringList &folders, const QString &year)
{
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName(year));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QString textoArquivoAusente(const QString &fileName)
{
    return QStringLiteral("Não foi possível abrir o arquivo de ajuda %1.").arg(fileName);
}

QString textoSecaoAusente(const QString &anchor, const QString &fileName)
{
    return QStringLiteral("A seção \"%1\" não foi encontrada no arquivo de ajuda %2.")
        .arg(anchor, fileName);
}

QString localiza(const QString &anchor)
{
    const QString year = QString::fromLatin1(settings::AnoReferencia);
    const QString path = findFile(settings::documentFolders(), year);
    HelpFile file;
    if (path.isEmpty() || !file.load(path)) {
        CaixaErro(textoArquivoAusente(fileName(year)));
        return QString();
    }
    // An empty anchor means the beginning of the file, so there is no section to look for.
    if (!anchor.isEmpty() && !file.hasAnchor(anchor)) {
        CaixaAviso(textoSecaoAusente(anchor, fileName(year)));
        return QString();
    }
    return path;
}

void setMostraAjuda(MostraAjudaFn fn)
{
    g_mostra = std::move(fn);
}

void mostra(const QString &anchor)
{
    // Without a callback the returned path is dropped; the call serves for the message boxes
    // localiza() may show.
    if (g_mostra)
        g_mostra(anchor);
    else
        localiza(anchor);
}

} // namespace qov::help
