/*
 * Turns the guide's Markdown-like source into one HTML page. Includes are first expanded into a
 * flat list of lines and the file that assigns messages to chapters is read. One pass over the
 * lines then gathers paragraphs, list items and code in buffers, which are flushed into the body
 * when a line of another kind arrives. Lines starting with @ bring in a picture or tables built
 * from the program's own chapter and message definitions. The first error ends the work: it is
 * left in the result's error text and the HTML stays empty.
 */
#include "guide_html.h"

#include "critique/critica.h"
#include "critique/help_texts.h"
#include "critique/message_format.h"
#include "critique/message_table.h"
#include "critique/reporting.h"
#include "entry/chapter_items.h"
#include "reports/registration_items.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace qovdoc
{

namespace
{

// The survey year that replaces the year marks in labels and chapter texts.
const QString kYear = QStringLiteral("2024");

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// Bold, code and links of one line of Markdown text.
QString inlineHtml(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("`([^`]+)`"));
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    // The address ends at the first blank or closing parenthesis, so it can contain neither.
    static const QRegularExpression link(QStringLiteral("\\[([^\\]]+)\\]\\(([^)\\s]+)\\)"));
    QString out;
    qsizetype at = 0;
    // Code spans keep their text as it is; the rest gets bold and links.
    auto rest = [](QString part) {
        // Escaping comes before the tags are added, or the tags would be escaped too. It leaves
        // asterisks, brackets and parentheses alone, so the patterns still match.
        part = esc(part);
        part.replace(bold, QStringLiteral("<b>\\1</b>"));
        part.replace(link, QStringLiteral("<a href=\"\\2\">\\1</a>"));
        return part;
    };
    // Cuts the line at its code spans: "use `a<b` now" becomes "use ", a code element with a&lt;b,
    // and " now". The pieces are formatted separately, so bold or a link cannot reach across a
    // code span.
    for (auto it = code.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += rest(text.mid(at, m.capturedStart() - at));
        out += QStringLiteral("<code>") + esc(m.captured(1)) + QStringLiteral("</code>");
        at = m.capturedEnd();
    }
    return out + rest(text.mid(at));
}

// Reads a UTF-8 file into lines without their LF or CR LF. A file that ends in a line break gives
// one last empty line.
bool readLines(const QString &path, QStringList *lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString &l : *lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return true;
}

// The source with its includes expanded in place.
bool expandIncludes(const QString &path, QStringList *out, QString *error, int depth = 0)
{
    QStringList lines;
    // The main source has depth 0 and includes may nest eight deep. A file that includes itself
    // therefore ends in this error and not in endless recursion.
    if (depth > 8 || !readLines(path, &lines)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    // Include paths are relative to the file that names them, not to the main source.
    const QDir dir = QFileInfo(path).absoluteDir();
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("@incluir "))) {
            if (!expandIncludes(dir.filePath(line.mid(9).trimmed()), out, error, depth + 1))
                return false;
            // The blank line closes the last paragraph or list of the included file, so the text
            // after the include does not run on into it.
            out->append(QString());
        } else {
            out->append(line);
        }
    }
    return true;
}

// ------------------------------------------------------------------ items

QString registrationItems(const qov::reports::PrintSection &section)
{
    QString rows;
    for (const qov::reports::PrintItem &item : section.items) {
        // Labels are laid out for print; simplified() folds their line breaks and runs of blanks
        // into single blanks.
        const QString label = QString(item.label).replace(QLatin1String("{Y}"), kYear).simplified();
        // A heading has no code of its own and takes both columns.
        if (item.heading) {
            rows += QStringLiteral("<tr><td colspan=2 bgcolor=#eef2f7><b>%1</b></td></tr>\n")
                        .arg(esc(label));
            continue;
        }
        QString text = esc(label);
        if (!item.options.isEmpty()) {
            QStringList options;
            for (const qov::reports::PrintOption &o : item.options)
                options << esc(o.text.simplified());
            text += QStringLiteral("<br><i>Opções:</i> ") + options.join(QStringLiteral("; "));
        }
        // Both strings go into one arg call, which fills them in a single pass, so a "%2" inside
        // the first would not be taken for a placeholder.
        rows += QStringLiteral("<tr><td align=center>%1</td><td>%2</td></tr>\n")
                    .arg(item.code.isEmpty() ? QStringLiteral("&mdash;") : esc(item.code), text);
    }
    return rows;
}

// Draws a chapter as a table, with its notes above and its footnotes below. With several value
// columns, the item codes stand in the cells of a grid; otherwise each row is a code and a text.
QString chapterItems(const qov::ChapterDef &def)
{
    auto text = [](const QString &t) { return qov::chapterText(t, kYear).simplified(); };
    QString html;
    if (!def.notes.isEmpty()) {
        QStringList notes;
        for (const QString &n : def.notes)
            notes << esc(text(n));
        html += QStringLiteral("<p><i>%1</i></p>\n").arg(notes.join(QStringLiteral(" ")));
    }
    const bool grid = def.columns.size() > 1;
    QString rows;
    if (grid) {
        rows += QStringLiteral("<tr bgcolor=#dde6f0><th>Item</th>");
        for (int c = 0; c < def.columns.size(); ++c) {
            QString header = esc(text(def.columns.at(c).text));
            // There may be fewer column notes than columns, so the index is checked before use.
            if (c < def.columnNotes.size() && !def.columnNotes.at(c).isEmpty())
                header +=
                    QStringLiteral("<br><small>%1</small>").arg(esc(text(def.columnNotes.at(c))));
            rows += QStringLiteral("<th>%1</th>").arg(header);
        }
        rows += QStringLiteral("</tr>\n");
    } else {
        rows += QStringLiteral("<tr bgcolor=#dde6f0><th width=12%>Código</th><th>Item</th></tr>\n");
    }
    for (int r = 0; r < def.rows.size(); ++r) {
        // Items point to their row by number, so the items of each row are picked out here, in the
        // order of the definition.
        QVector<const qov::ChapterItem *> onRow;
        for (const qov::ChapterItem &item : def.items)
            if (item.row == r)
                onRow << &item;
        const QString label = esc(text(def.rows.at(r).text));
        const bool totalRow = def.totalRows.contains(r);
        // A row without items is a subheading across the full width: with three value columns it
        // spans 4, in the plain list 2.
        if (onRow.isEmpty()) {
            rows += QStringLiteral("<tr><td colspan=%1 bgcolor=#eef2f7><b>%2</b></td></tr>\n")
                        .arg(grid ? def.columns.size() + 1 : 2)
                        .arg(label);
            continue;
        }
        if (grid) {
            rows +=
                QStringLiteral("<tr><td>%1</td>").arg(totalRow ? "<b>" + label + "</b>" : label);
            for (int c = 0; c < def.columns.size(); ++c) {
                // The dash stays where no item falls on this row and column. If two items share a
                // cell, the last one is shown.
                QString cell = QStringLiteral("&mdash;");
                for (const qov::ChapterItem *item : onRow)
                    if (item->column == c)
                        cell =
                            esc(item->code) +
                            (item->total ? QStringLiteral(" <i>(total calculado)</i>") : QString());
                rows += QStringLiteral("<td align=center>%1</td>").arg(cell);
            }
            rows += QStringLiteral("</tr>\n");
            continue;
        }
        QStringList codes;
        bool described = false;
        bool total = false;
        // An item with a negative column is a text field for describing the expense. It adds the
        // hint below and no code.
        for (const qov::ChapterItem *item : onRow) {
            if (item->column < 0)
                described = true;
            else if (!item->code.isEmpty())
                codes << esc(item->code);
            total = total || item->total;
        }
        // Bold marks a row listed as a total as well as one with a calculated item, but the note
        // on calculation below is only for the latter.
        QString what = totalRow || total ? "<b>" + label + "</b>" : label;
        if (described)
            what += QStringLiteral(
                "<br><i>Descreva o gasto no campo de texto e informe o valor ao lado.</i>");
        if (total)
            what += QStringLiteral(" <i>(total calculado pelo programa)</i>");
        rows +=
            QStringLiteral("<tr><td align=center>%1</td><td>%2</td></tr>\n")
                .arg(codes.isEmpty() ? QStringLiteral("&mdash;") : codes.join(QStringLiteral(", ")),
                     what);
    }
    html += QStringLiteral("<table border=1 cellspacing=0 cellpadding=3 width=100%>\n%1</table>\n")
                .arg(rows);
    if (!def.footnotes.isEmpty()) {
        QStringList notes;
        for (const QString &n : def.footnotes)
            notes << esc(text(n));
        html +=
            QStringLiteral("<p><small>%1</small></p>\n").arg(notes.join(QStringLiteral("<br>")));
    }
    return html;
}

// Looks for the chapter among the registration sections first, ignoring case, and then among the
// chapter definitions, so a code found in both gives the registration table.
bool itemsHtml(const QString &chapter, QString *html, QString *error)
{
    for (const qov::reports::PrintSection &s : qov::reports::registrationSections()) {
        if (s.code.compare(chapter, Qt::CaseInsensitive) == 0) {
            *html =
                QStringLiteral(
                    "<table border=1 cellspacing=0 cellpadding=3 width=100%>\n"
                    "<tr bgcolor=#dde6f0><th width=12%>Código</th><th>Item</th></tr>\n%1</table>\n")
                    .arg(registrationItems(s));
            return true;
        }
    }
    if (const qov::ChapterDef *def = qov::chapterDef(chapter)) {
        *html = chapterItems(*def);
        return true;
    }
    *error = QStringLiteral("@itens: no chapter %1").arg(chapter);
    return false;
}

// ------------------------------------------------------------------ checks

// The help of a family of messages (one code per state) is shown once, for its first code.
int familyBase(int code)
{
    // Each base opens 27 consecutive codes: 140 lies between 131 and 157 and gives 131, while 158
    // is in no family and gives 0.
    static const int bases[] = {104, 131, 159, 186, 237, 264};
    for (int base : bases)
        if (code >= base && code <= base + 26)
            return base;
    return 0;
}

// Builds the table of messages for one chapter in the order of the given codes, with one row for
// each single message or whole family.
QString checksHtml(const QList<int> &codes)
{
    const qov::TCriticaQOV engine(0);
    QSet<int> justifiable;
    int count = 0;
    const qov::MessageDef *defs = qov::messageDefs(&count);
    // Collects once the codes that may be justified, so each row below needs only a lookup.
    for (int i = 0; i < count; ++i)
        if (defs[i].justificavel)
            justifiable.insert(defs[i].codigo);

    QString rows;
    QSet<int> shown;
    for (int code : codes) {
        const int base = familyBase(code);
        const int key = base ? base : code;
        // Codes 105 and 110 both have the key 104, so the second adds no row.
        if (shown.contains(key))
            continue;
        shown.insert(key);
        QString codeText = qov::FormataCodigo(key);
        QString message = engine.MensagemErro(key);
        if (base) {
            codeText = QStringLiteral("%1 a %2").arg(qov::FormataCodigo(base),
                                                     qov::FormataCodigo(base + 26));
            // The state's place is filled before the replacement below, which would otherwise turn
            // it into an ellipsis as well.
            message = qov::FormataMensagem(message, {QStringLiteral("(UF)")});
        }
        // What a rule fills in at run time reads as an ellipsis here.
        static const QRegularExpression placeholder(QStringLiteral("%(\\d+:)?-?[\\d.]*[sdfnmx]"));
        // Covers plain, numbered and sized placeholders, such as %s, %1:s and %-10.2f.
        message.replace(placeholder, QStringLiteral("…"));
        const QString help = qov::TextoAjudaErro(QString::number(key)).value_or(QString());
        QString what = QStringLiteral("<b>%1</b>").arg(esc(message.trimmed()));
        if (base)
            what += QStringLiteral(" <i>(uma mensagem para cada UF; o texto abaixo é o de RO)</i>");
        if (justifiable.contains(key))
            what += QStringLiteral(" <i>&mdash; justificável</i>");
        // Escaped first and broken into lines afterwards, or the br tags would show as text. A
        // message without help keeps its row with the message alone.
        if (!help.trimmed().isEmpty())
            what += QStringLiteral("<br>") +
                    esc(help.trimmed()).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        rows += QStringLiteral("<tr><td align=center valign=top>%1</td><td>%2</td></tr>\n")
                    .arg(codeText, what);
    }
    return QStringLiteral(
               "<p><b>Mensagens da crítica neste capítulo</b></p>\n"
               "<table border=1 cellspacing=0 cellpadding=3 width=100%>\n"
               "<tr bgcolor=#dde6f0><th width=12%>Código</th><th>Mensagem e o que fazer</th></tr>\n"
               "%1</table>\n")
        .arg(rows);
}

// Reads lines such as "08: 12 104 105", a chapter and its message codes; blank lines and those
// starting with # are skipped. Each code must have a message, so a mistyped one stops the guide
// with an error and leaves no empty row.
bool readChecks(const QString &path, QHash<QString, QList<int>> *checks, QString *error)
{
    QStringList lines;
    if (!readLines(path, &lines)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const qov::TCriticaQOV engine(0);
    for (const QString &line : std::as_const(lines)) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A colon in first place is refused too, since the chapter would have no name.
        if (colon <= 0) {
            *error = QStringLiteral("%1: bad line: %2").arg(path, line);
            return false;
        }
        QList<int> codes;
        for (const QString &c : line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int code = c.toInt(&ok);
            // A family code is checked through its base, the one whose message checksHtml shows.
            const int key = familyBase(code) ? familyBase(code) : code;
            if (!ok || engine.MensagemErro(key).isEmpty()) {
                *error = QStringLiteral("%1: no message %2").arg(path, c);
                return false;
            }
            codes << code;
        }
        // Keys are stored in upper case, as the lookup expects. A chapter given twice keeps only
        // the codes of its later line.
        checks->insert(line.left(colon).trimmed().toUpper(), codes);
    }
    return true;
}

// ------------------------------------------------------------------ figures

bool figureHtml(const GuideOptions &o, const QString &args, QString *html, QString *error)
{
    // The picture's name runs to the first blank and the rest is the caption, which may be empty.
    const qsizetype space = args.indexOf(QLatin1Char(' '));
    const QString name = space < 0 ? args : args.left(space);
    const QString caption = space < 0 ? QString() : args.mid(space + 1).trimmed();
    // Without a figures folder the guide is made without pictures: html stays empty and this is no
    // error.
    if (o.figuresDir.isEmpty())
        return true;
    const QString file = QDir(o.figuresDir).filePath(name + QStringLiteral(".png"));
    // Only the size is asked for, not the whole picture. It is invalid when the file is missing or
    // is not a readable image.
    const QSize size = QImageReader(file).size();
    if (!size.isValid()) {
        *error = QStringLiteral("@figura: no picture %1").arg(file);
        return false;
    }
    // Pictures are shrunk to the limit but never enlarged. The height follows in proportion,
    // multiplied before dividing to keep precision: 1200 by 900 with a limit of 600 gives 900 *
    // 600 / 1200 = 450.
    const int width = qMin(size.width(), o.figureWidth);
    *html =
        QStringLiteral("<p align=center><img src=\"%1/%2.png\" width=%3 height=%4 alt=\"%5\"><br>"
                       "<i>%5</i></p>\n")
            .arg(o.figuresHref, name)
            .arg(width)
            .arg(size.height() * width / size.width())
            .arg(esc(caption));
    return true;
}

} // namespace

GuideHtml makeGuideHtml(const GuideOptions &o)
{
    GuideHtml out;
    QStringList lines;
    if (!expandIncludes(o.source, &lines, &out.error))
        return out;
    QHash<QString, QList<int>> checks;
    // Unless the options name a file, the assignment of messages is looked for beside the main
    // source. It must be readable even if the source never uses it.
    const QString checksFile =
        o.checksFile.isEmpty()
            ? QFileInfo(o.source).absoluteDir().filePath(QStringLiteral("ajuda/verificacoes.txt"))
            : o.checksFile;
    if (!readChecks(checksFile, &checks, &out.error))
        return out;

    // "## Title {#x}" gives level 2, the text "Title" and the anchor "x"; the anchor part may be
    // left out. Five or more # signs are no heading and pass as ordinary text.
    static const QRegularExpression headingRe(
        QStringLiteral("^(#{1,4})\\s+(.*?)(?:\\s+\\{#([^}\\s]+)\\})?\\s*$"));
    static const QRegularExpression orderedRe(QStringLiteral("^\\d+\\.\\s+(.*)$"));

    QString body;
    QString contents;
    QString title;
    QStringList paragraph;
    QString listTag; // "ul" or "ol" while a list is open
    QStringList listItem;
    QStringList code;
    int autoAnchor = 0;

    auto flushParagraph = [&] {
        if (!paragraph.isEmpty())
            body += QStringLiteral("<p>%1</p>\n").arg(inlineHtml(paragraph.join(QLatin1Char(' '))));
        paragraph.clear();
    };
    // An item is held back until the next one starts or the list closes, because following lines
    // may still add to it.
    auto flushItem = [&] {
        if (!listItem.isEmpty())
            body +=
                QStringLiteral("<li>%1</li>\n").arg(inlineHtml(listItem.join(QLatin1Char(' '))));
        listItem.clear();
    };
    auto closeList = [&] {
        flushItem();
        if (!listTag.isEmpty())
            body += QStringLiteral("</%1>\n").arg(listTag);
        listTag.clear();
    };
    auto flushCode = [&] {
        if (!code.isEmpty())
            body += QStringLiteral("<pre>%1</pre>\n").arg(esc(code.join(QLatin1Char('\n'))));
        code.clear();
    };
    // At most one of the three buffers is open at a time, so the order of these calls does not
    // affect the output.
    auto flushAll = [&] {
        flushParagraph();
        closeList();
        flushCode();
    };

    for (const QString &line : std::as_const(lines)) {
        // A blank line ends whatever is open, so code with a blank line inside comes out as two
        // pre blocks.
        if (line.trimmed().isEmpty()) {
            flushParagraph();
            closeList();
            flushCode();
            continue;
        }
        // Four blanks mean code only when no list or paragraph is open; inside one, an indented
        // line continues the text. Indentation beyond the four is kept.
        if (line.startsWith(QLatin1String("    ")) && listTag.isEmpty() && paragraph.isEmpty()) {
            code << line.mid(4);
            continue;
        }
        flushCode();
        const auto h = headingRe.match(line);
        if (h.hasMatch()) {
            flushAll();
            const int level = int(h.captured(1).size());
            const QString text = h.captured(2);
            QString anchor = h.captured(3);
            // Only headings without an anchor of their own are counted: secao1, secao2 and so on.
            if (anchor.isEmpty())
                anchor = QStringLiteral("secao%1").arg(++autoAnchor);
            // Links could not tell two equal anchors apart. This also catches a written anchor
            // that equals a generated one.
            if (out.anchors.contains(anchor)) {
                out.error = QStringLiteral("anchor %1 used twice").arg(anchor);
                return out;
            }
            out.anchors << anchor;
            // The top heading names the page and stays out of the contents. Levels 3 and 4 share
            // the same indent there.
            if (level == 1)
                title = text;
            else
                contents +=
                    QStringLiteral("<li%1><a href=\"#%2\">%3</a></li>\n")
                        .arg(level > 2 ? QStringLiteral(" style=\"margin-left: 20px\"") : QString(),
                             esc(anchor), inlineHtml(text));
            body += QStringLiteral("<h%1><a name=\"%2\">%3</a></h%1>\n")
                        .arg(level)
                        .arg(esc(anchor), inlineHtml(text));
            // Holds the place of the contents, which are complete only after the last line.
            if (level == 1)
                body += QStringLiteral("@@PRINTABLE@@");
            continue;
        }
        // A directive must start in the first column. "@itens 08" splits into "@itens" and "08";
        // with no blank the argument is empty.
        if (line.startsWith(QLatin1Char('@'))) {
            flushAll();
            const QString directive = line.section(QLatin1Char(' '), 0, 0);
            const QString args = line.section(QLatin1Char(' '), 1).trimmed();
            QString html;
            if (directive == QLatin1String("@itens")) {
                if (!itemsHtml(args, &html, &out.error))
                    return out;
            } else if (directive == QLatin1String("@verificacoes")) {
                // A chapter without a line in the file is an error, so a mistyped name does not
                // leave an empty table.
                if (!checks.contains(args.toUpper())) {
                    out.error =
                        QStringLiteral("@verificacoes: nothing for %1 in %2").arg(args, checksFile);
                    return out;
                }
                html = checksHtml(checks.value(args.toUpper()));
            } else if (directive == QLatin1String("@figura")) {
                if (!figureHtml(o, args, &html, &out.error))
                    return out;
            } else {
                out.error = QStringLiteral("unknown directive %1").arg(directive);
                return out;
            }
            body += html;
            continue;
        }
        // Markers are sought after trimming, so an indented item joins the same list; lists do not
        // nest.
        const QString trimmed = line.trimmed();
        const auto ordered = orderedRe.match(trimmed);
        const bool bullet =
            trimmed.startsWith(QLatin1String("- ")) || trimmed.startsWith(QLatin1String("* "));
        if (bullet || ordered.hasMatch()) {
            flushParagraph();
            const QString tag = bullet ? QStringLiteral("ul") : QStringLiteral("ol");
            // Also true when no list is open, in which case closeList has nothing to write. A
            // change from bullets to numbers closes one list and opens the other.
            if (listTag != tag) {
                closeList();
                body += QStringLiteral("<%1>\n").arg(tag);
                listTag = tag;
            }
            flushItem();
            listItem << (bullet ? trimmed.mid(2) : ordered.captured(1));
            continue;
        }
        if (!listTag.isEmpty())
            listItem << trimmed;
        else
            paragraph << trimmed;
    }
    // Writes out the last block when the source does not end in a blank line.
    flushAll();

    const QString printable =
        o.printableHref.isEmpty()
            ? QString()
            : QStringLiteral("<p><a href=\"%1\">Versão para impressão</a> (PDF)</p>\n")
                  .arg(esc(o.printableHref));
    // The contents now hold every heading. The link to the printable version goes above them when
    // an address was given.
    body.replace(QLatin1String("@@PRINTABLE@@"),
                 printable + QStringLiteral("<h2>Sumário</h2>\n<ul>\n%1</ul>\n").arg(contents));
    out.html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n"
                       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                       "<title>%1</title>\n</head>\n<body>\n%2</body>\n</html>\n")
            .arg(esc(title), body);
    return out;
}

} // namespace qovdoc
