// Build-time generator of the documents shipped with the program:
//   qovdoc guide GUIDE.md OUT.pdf OUT.HTM [FIGURES]
//                                            the user guide as PDF and as the
//                                            help file of the help window
//   qovdoc layout T_DEF_INF.csv OUT.pdf OUT.csv EXAMPLE.csv
//                                            the import file's layout and a
//                                            one-company example file
//   qovdoc icon SIZE OUT.png                 the program's icon
// Runs without a display (offscreen platform).
#include "data/schema.h"
#include "entry/chapter_items.h"
#include "guide_html.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QStringConverter>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace
{

// Prints the message to stderr under the program's name and returns 1, so a command can end with
// "return fail(...)" and main passes that 1 on as the exit status.
int fail(const QString &text)
{
    std::fprintf(stderr, "qovdoc: %s\n", qPrintable(text));
    return 1;
}

// The result is an empty string both for a file that cannot be opened and for one that has no
// content. Callers must therefore test *ok, not the text; ok must point to a bool, as it is
// written without a check.
QString readUtf8(const QString &path, bool *ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(f.readAll()) : QString();
}

// Shared by the guide and layout commands. Success is judged by the size of the file on disk,
// because QTextDocument::print returns nothing that could be tested.
bool printDocument(QTextDocument &doc, const QString &out, const QString &title)
{
    QPdfWriter pdf(out);
    pdf.setTitle(title);
    pdf.setCreator(QStringLiteral("Qovaria 2024"));
    pdf.setResolution(300);
    // The margins are in millimetres, so they do not depend on the 300 dpi set above: A4 is 210 x
    // 297 mm, and 15 mm off each side leaves 180 x 267 mm to print on.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    // No page size on the document: printing lays it out on the writer's
    // pages and numbers them at the foot.
    doc.print(&pdf);
    return QFile(out).size() > 0;
}

// The guide twice from one source: the help file the program's help window
// shows (linking to the PDF as its printable version) and help.pdf.
int guide(const QString &in, const QString &outPdf, const QString &outHtml, const QString &figures)
{
    // checksFile stays unset, which makes the generator look for the checks next to the source.
    // The same options object serves both passes below, so whatever the second pass does not
    // change is shared by the two outputs.
    qovdoc::GuideOptions options;
    options.source = in;
    options.figuresDir = figures;
    options.figuresHref = QStringLiteral("figuras");
    // Just the file name goes into the link: "out/help.pdf" becomes "help.pdf". The link therefore
    // resolves when the HTML and the PDF lie in the same folder.
    options.printableHref = QFileInfo(outPdf).fileName();
    const qovdoc::GuideHtml html = qovdoc::makeGuideHtml(options);
    if (!html.error.isEmpty())
        return fail(html.error);
    QFile file(outHtml);
    // The tests run left to right and stop at the first failure. QFile buffers its writes, so
    // flush is part of the condition: a full disk may show up there and not in write.
    if (!file.open(QIODevice::WriteOnly) || file.write(html.html.toUtf8()) < 0 || !file.flush())
        return fail(QStringLiteral("cannot write %1").arg(outHtml));
    file.close();

    // The second pass differs in two settings: the PDF gets no link to itself, and its pictures
    // are limited to 450 instead of 560.
    options.printableHref.clear();
    options.figureWidth = 450; // the page's text width
    const qovdoc::GuideHtml printable = qovdoc::makeGuideHtml(options);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    // A picture named tela.png is registered as "figuras/tela.png". The prefix comes from the same
    // figuresHref that was given to makeGuideHtml, so the names in the HTML and in the document
    // agree; changing one without the other would leave the pictures unresolved. Without a folder
    // nothing is registered.
    if (!figures.isEmpty()) {
        // The pictures are handed to the document under the names the HTML uses.
        for (const QFileInfo &png : QDir(figures).entryInfoList({QStringLiteral("*.png")}))
            doc.addResource(QTextDocument::ImageResource,
                            QUrl(options.figuresHref + QLatin1Char('/') + png.fileName()),
                            QImage(png.absoluteFilePath()));
    }
    doc.setHtml(printable.html);
    if (!printDocument(doc, outPdf, QStringLiteral("Qovaria 2024 - Guia do Usuário")))
        return fail(QStringLiteral("cannot write %1").arg(outPdf));
    return 0;
}

// What each content check of the layout accepts.
QString allowedValues(const QString &kind, const QString &field)
{
    // Built once, at the first call. The literals become QString through UTF-8 decoding, so this
    // source file must stay in UTF-8 for the accents to come out right.
    static const QHash<QString, QString> texts = {
        {"CNAE", "classe CNAE 2.0 existente (4 dígitos)"},
        {"DVCNAE", "dígito verificador da classe CNAE informada"},
        {"SIGLAUF", "sigla de uma das 27 UF"},
        {"MUNICIPIO", "nome oficial de município da UF informada"},
        {"DISTRITO", "distrito do município informado"},
        {"LOGRADOURO", "tipo de logradouro da tabela de logradouros"},
        {"CEP", "CEP de 8 dígitos dentro das faixas da UF informada"},
        {"DDD", "código de área (DDD) da UF informada"},
        {"DDDGERAL", "código de área (DDD) válido em alguma UF"},
        {"SUFIXO", "4 dígitos, diferente de 0000"},
        {"DVCNPJ", "dígitos verificadores do CNPJ formado pela raiz e pelo sufixo"},
        {"SIMPLES", "1 (sim) ou 2 (não)"},
        {"SITCAD", "01, 03 ou 04"},
        {"MUDESTR", "código de mudança estrutural"},
        {"OUTFORMLIG", "00, 01, 02 ou 03"},
        {"DATMES", "vazio ou 01 a 12"},
        {"DATANO", "vazio ou ano não posterior a 2024"},
        {"FAIXA_1-3", "1, 2 ou 3"},
        {"FAIXA_1-2", "1 ou 2"},
        {"FAIXA_0-1", "0 ou 1"},
        {"IGNORAR", "campo não mais pedido: o valor é ignorado"},
    };
    // An empty kind means the layout names no check, and the caller then shows the label alone.
    if (kind.isEmpty())
        return QString();
    const auto it = texts.constFind(kind);
    Q_UNUSED(field);
    // A kind missing from the table is returned as it stands, so a new code in the layout appears
    // in the documents under its raw name instead of stopping the build. "FAIXA_1-2" gives "1 ou
    // 2", while an unlisted "ABC" gives "ABC".
    return it != texts.constEnd() ? *it : kind;
}

// What the registration fields of the import line hold.
const QHash<QString, QString> &registrationLabels()
{
    // Keys must be in upper case, because layout looks fields up with field.toUpper(); a key with
    // a lower-case letter would not be found. The reference returned points to this static table,
    // so it stays valid for callers to keep.
    static const QHash<QString, QString> labels = {
        {"EMPRESA", "Cap. 03: raiz do CNPJ (8 dígitos)"},
        {"SEDE", "Cap. 03: sufixo do CNPJ da sede"},
        {"DVCNPJ", "Cap. 03: dígitos verificadores do CNPJ"},
        {"RAZAO", "Cap. 03: razão social"},
        {"NFANTEMP", "Cap. 03: nome fantasia"},
        {"SGLUFEMP", "Cap. 03: UF da sede"},
        {"NMUNEMP", "Cap. 03: município da sede"},
        {"NDISTREMP", "Cap. 03: distrito da sede"},
        {"DESC_LOG_EMP", "Cap. 03: tipo de logradouro da sede"},
        {"NOMLOGEMP", "Cap. 03: logradouro da sede"},
        {"NUMLOGEMP", "Cap. 03: número"},
        {"COMPLEMP", "Cap. 03: complemento"},
        {"BAIRROEMP", "Cap. 03: bairro"},
        {"CEPEMP", "Cap. 03: CEP"},
        {"DDDEMP", "Cap. 03: DDD do telefone"},
        {"TELEMP", "Cap. 03: telefone"},
        {"RAMALEMP", "Cap. 03: ramal"},
        {"EMAILEMP", "Cap. 03: e-mail da empresa"},
        {"UCALT", "Cap. 03: sufixo do CNPJ da unidade de coleta"},
        {"DVUCALT", "Cap. 03: dígitos verificadores da unidade de coleta"},
        {"SGLUFUC", "Cap. 03: UF da unidade de coleta"},
        {"NMUNUC", "Cap. 03: município da unidade de coleta"},
        {"NDISTRUC", "Cap. 03: distrito da unidade de coleta"},
        {"DESC_LOG_UC", "Cap. 03: tipo de logradouro da unidade de coleta"},
        {"NOMLOGUC", "Cap. 03: logradouro da unidade de coleta"},
        {"NUMLOGUC", "Cap. 03: número"},
        {"COMPLUC", "Cap. 03: complemento"},
        {"BAIRROUC", "Cap. 03: bairro"},
        {"CEPUC", "Cap. 03: CEP"},
        {"DDDUC", "Cap. 03: DDD do telefone"},
        {"TELUC", "Cap. 03: telefone"},
        {"RAMALUC", "Cap. 03: ramal"},
        {"NRESPUC", "Cap. 03: nome do responsável pelo preenchimento"},
        {"CARGORESPUC", "Cap. 03: cargo do responsável"},
        {"DDDRESPUC", "Cap. 03: DDD do telefone do responsável"},
        {"TELRESPUC", "Cap. 03: telefone do responsável"},
        {"RAMALRESPUC", "Cap. 03: ramal do responsável"},
        {"EMAILUC", "Cap. 03: e-mail do responsável"},
        {"SITCAD", "Cap. 04, item 01: situação cadastral"},
        {"MUDESTR", "Cap. 04, item 02: mudanças estruturais"},
        {"DATMES", "Cap. 04, item 01A: mês da ocorrência"},
        {"DATANO", "Cap. 04, item 01A: ano da ocorrência"},
        {"RAIZLIG", "Cap. 04, item 03: raiz do CNPJ da empresa ligada"},
        {"SUFLIG", "Cap. 04, item 03: sufixo"},
        {"DVLIG", "Cap. 04, item 03: dígitos verificadores"},
        {"RAIZLIG1", "Cap. 04, item 03: raiz do CNPJ da 2ª empresa ligada"},
        {"SUFLIG1", "Cap. 04, item 03: sufixo"},
        {"DVLIG1", "Cap. 04, item 03: dígitos verificadores"},
        {"RAIZLIG2", "Cap. 04, item 03: raiz do CNPJ da 3ª empresa ligada"},
        {"SUFLIG2", "Cap. 04, item 03: sufixo"},
        {"DVLIG2", "Cap. 04, item 03: dígitos verificadores"},
        {"OUTFORMASLIG", "Cap. 04, item 02A: outras formas de ligação entre empresas"},
        {"SERVICO1", "Cap. 04: descrição da atividade principal"},
        {"PERC1", "Cap. 04: percentual da atividade principal na receita"},
        {"SERVICO2", "Cap. 04: descrição da 2ª atividade"},
        {"PERC2", "Cap. 04: percentual da 2ª atividade"},
        {"SERVICO3", "Cap. 04: descrição da 3ª atividade"},
        {"PERC3", "Cap. 04: percentual da 3ª atividade"},
        {"CNAE", "Cap. 04: classe CNAE da atividade principal"},
        {"DVCNAE", "Cap. 04: dígito verificador da classe CNAE"},
        {"SIMPLES", "Cap. 04: forma de tributação"},
        {"SITE", "Cap. 03: endereço na internet"},
        {"MUDLOGEMP", "Cap. 03: endereço da sede diferente do ano anterior"},
        {"MUDLOGUC", "Cap. 03: endereço da unidade de coleta diferente do ano anterior"},
        {"RAZAO_ANT", "Cap. 03: razão social anterior"},
        {"DATIVEMP_ANT", "Cap. 03: atividade anterior da empresa"},
        {"MUDRAZAOEMP", "Cap. 03: razão social diferente do ano anterior"},
        {"DRAZAO_ANT", "Cap. 03: motivo da alteração da razão social"},
        {"MUDATIV", "Cap. 04: empresa mudou de atividade nos últimos 3 anos"},
        {"MUDANO", "Cap. 04: ano da mudança de atividade"},
        {"DESCATIV", "Cap. 04: descrição da atividade anterior"},
    };
    return labels;
}

// "001 Pessoal ocupado ..." for a questionnaire variable, from the chapters' item table.
QHash<QString, QString> itemLabels()
{
    // Starts from a copy of the registration labels. Since insert replaces an existing key, a
    // chapter item whose variable is also listed there overrides that text, and among items with
    // the same variable the last one wins.
    QHash<QString, QString> labels = registrationLabels();
    for (const qov::ChapterDef &chapter : qov::chapterDefs()) {
        for (const qov::ChapterItem &item : chapter.items) {
            // The label is put together from the item's row and column texts. An index outside the
            // chapter's lists, such as a negative one, adds nothing and is not an error.
            QString label;
            if (item.row >= 0 && item.row < chapter.rows.size())
                label = qov::chapterText(chapter.rows.at(item.row).text, QStringLiteral("2024"));
            // The column heading is added just for chapters with two or more columns; with a
            // single column it would not tell one item from another.
            if (item.column >= 0 && item.column < chapter.columns.size() &&
                chapter.columns.size() > 1)
                label +=
                    QStringLiteral(" — ") +
                    qov::chapterText(chapter.columns.at(item.column).text, QStringLiteral("2024"));
            // Collapses line breaks and runs of blanks, so the label fits on one line of the CSV.
            label = label.simplified();
            const QString code = item.code.isEmpty() ? QString() : item.code + QLatin1Char(' ');
            // With chapter "05", code "001", row "Pessoal" and column "Total" the result is "Cap.
            // 05, item 001 Pessoal — Total". The three texts go into one arg call, which replaces
            // the markers in a single pass, so a percent sign followed by a digit inside a label
            // is left alone. The final simplified removes the blank that remains when the label is
            // empty.
            labels.insert(
                item.variable.toUpper(),
                QStringLiteral("Cap. %1, item %2%3").arg(chapter.code, code, label).simplified());
        }
    }
    return labels;
}

// Quotes a field just when it contains the separator or a quote, doubling the inner quotes: a;b
// becomes "a;b" and a"b becomes "a""b". Other text passes unchanged.
QString csvField(QString text)
{
    if (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"'))) {
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// An example value for one position of the import line.
QString exampleValue(const QString &field, const QString &type, int size, const QString &kind)
{
    // These values depend on one another and must be changed together. The check digits 81 belong
    // to 11222333 with suffix 0001: the weighted sum 102 leaves 3 modulo 11, giving 8, and the
    // second sum 120 leaves 10, giving 1. Likewise 5 is the check digit of class 6201, and the
    // city, postal code and area code 11 all belong to SP.
    static const QHash<QString, QString> examples = {
        {"EMPRESA", "11222333"},
        {"SEDE", "0001"},
        {"DVCNPJ", "81"},
        {"RAZAO", "EXEMPLO SERVICOS LTDA"},
        {"SGLUFEMP", "SP"},
        {"NMUNEMP", "São Paulo"},
        {"DESC_LOG_EMP", "AVENIDA"},
        {"NOMLOGEMP", "PAULISTA"},
        {"NUMLOGEMP", "1000"},
        {"BAIRROEMP", "BELA VISTA"},
        {"NDISTREMP", "BELA VISTA"},
        {"CEPEMP", "01310100"},
        {"DDDEMP", "11"},
        {"TELEMP", "33334444"},
        {"EMAILEMP", "contato@exemplo.com.br"},
        {"UCALT", "0001"},
        {"DVUCALT", "81"},
        {"SGLUFUC", "SP"},
        {"NMUNUC", "São Paulo"},
        {"DESC_LOG_UC", "AVENIDA"},
        {"NOMLOGUC", "PAULISTA"},
        {"NUMLOGUC", "1000"},
        {"BAIRROUC", "BELA VISTA"},
        {"NDISTRUC", "BELA VISTA"},
        {"CEPUC", "01310100"},
        {"DDDUC", "11"},
        {"TELUC", "33334444"},
        {"MUDATIV", "2"},
        {"NRESPUC", "MARIA DA SILVA"},
        {"CARGORESPUC", "CONTADORA"},
        {"DDDRESPUC", "11"},
        {"TELRESPUC", "33334445"},
        {"EMAILUC", "maria@exemplo.com.br"},
        {"SITCAD", "01"},
        {"MUDESTR", "00"},
        {"SERVICO1", "DESENVOLVIMENTO DE PROGRAMAS DE COMPUTADOR SOB ENCOMENDA"},
        {"PERC1", "100"},
        {"CNAE", "6201"},
        {"DVCNAE", "5"},
        {"SIMPLES", "2"},
        {"MUDLOGEMP", "2"},
        {"MUDLOGUC", "2"},
        {"MUDRAZAOEMP", "2"},
        {"OUTFORMASLIG", "00"},
    };
    const auto it = examples.constFind(field.toUpper());
    if (it != examples.constEnd())
        return *it;
    // Numeric positions without a sample get zero. Text positions without one fall through to an
    // empty string, which still takes up its place in the line.
    if (type == QLatin1String("F"))
        return QStringLiteral("0");
    Q_UNUSED(size);
    Q_UNUSED(kind);
    return QString();
}

// One loop over the layout collects the table rows, the CSV rows and the example values. Files are
// opened for writing after that loop, so a malformed layout line ends the command before any
// output is touched. The PDF comes last; if it fails, both CSV files have already been written.
int layout(const QString &in, const QString &outPdf, const QString &outCsv,
           const QString &outExample)
{
    bool ok = false;
    const QString csv = readUtf8(in, &ok);
    if (!ok)
        return fail(QStringLiteral("cannot read %1").arg(in));
    // Drops empty lines, including the piece after a final line feed. A line holding just blanks
    // or a carriage return is not empty here and is rejected below as a bad layout line.
    QStringList lines = csv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A file with nothing but a header passes this test and produces a layout of zero positions.
    if (lines.isEmpty())
        return fail(QStringLiteral("%1 is empty").arg(in));
    lines.removeFirst(); // header
    const QHash<QString, QString> labels = itemLabels();

    QString table;
    // The column order must match the list joined for each row further down.
    QString csvOut = QStringLiteral(
        "POSICAO;CAMPO;TIPO;TAMANHO;SO_NUMEROS;VALIDACAO;VALORES_PERMITIDOS;DESCRICAO\r\n");
    QStringList example;
    int expected = 1;
    for (QString line : lines) {
        // Also removes the carriage return that a CRLF file leaves after the split on line feeds;
        // otherwise it would stick to the last column.
        line = line.trimmed();
        // A plain split, with no support for quoted commas. The columns used are position, type,
        // size, field, digits flag and check kind, and further ones are ignored. Empty parts are
        // kept, so "1,S,8,EMPRESA,1," still counts as six.
        const QStringList c = line.split(QLatin1Char(','));
        if (c.size() < 6)
            return fail(QStringLiteral("bad layout line: %1").arg(line));
        const int position = c.at(0).toInt();
        // Positions must run 1, 2, 3 without gaps or repeats, because the example line is joined
        // in reading order and its nth value has to be position n. Text that is not a number
        // converts to 0, which cannot match since expected starts at 1.
        if (position != expected)
            return fail(QStringLiteral("position %1 out of order").arg(c.at(0)));
        ++expected;
        const QString type = c.at(1), field = c.at(3), kind = c.at(5);
        int size = c.at(2).toInt();
        // Text sizes come from the table definitions, which the layout mirrors.
        for (const QString &t :
             {QStringLiteral("InfCad"), QStringLiteral("InfEmp"), QStringLiteral("InfReg")}) {
            // All three tables are tried, and the last one that has the column with a positive
            // size decides. If the layout says 40 and a table says 60, a text field is documented
            // with 60. Types other than "S", and fields found in none of the tables, keep the size
            // from the layout.
            if (const qov::TableDef *def = qov::schema::find(t))
                if (const qov::ColumnDef *col = def->column(field))
                    if (type == QLatin1String("S") && col->size > 0)
                        size = col->size;
        }
        const QString typeText =
            type == QLatin1String("F") ? QStringLiteral("número") : QStringLiteral("texto");
        // The PDF shows a dash for numbers, while the CSV row below still carries the size that
        // was read.
        const QString sizeText =
            type == QLatin1String("F") ? QStringLiteral("—") : QString::number(size);
        // Any value other than exactly "1" is shown as "não"; the CSV keeps the flag as written in
        // the layout.
        const QString digits =
            c.at(4) == QLatin1String("1") ? QStringLiteral("sim") : QStringLiteral("não");
        const QString allowed = allowedValues(kind, field);
        const QString label = labels.value(field.toUpper());
        // The label and the allowed values are joined by a break tag before escaping, and the
        // escaped tag is then turned back. Special characters in the texts thus stay literal while
        // the line break survives. The position is filled in first and the five texts in one call,
        // so percent signs inside them are not taken for markers.
        table +=
            QStringLiteral(
                "<tr><td align=right>%1</td><td>%2</td><td>%3</td><td align=right>%4</td>"
                "<td>%5</td><td>%6</td></tr>\n")
                .arg(position)
                .arg(field.toHtmlEscaped(), typeText, sizeText, digits,
                     (allowed.isEmpty()
                          ? label
                          : (label.isEmpty() ? allowed : label + QStringLiteral("<br>") + allowed))
                         .toHtmlEscaped()
                         .replace(QLatin1String("&lt;br&gt;"), QLatin1String("<br>")));
        // Type, digits flag and check kind go out as the layout's own codes, not as the wording
        // used in the PDF. The two descriptive texts may hold semicolons, so they pass through
        // csvField.
        csvOut += QStringList{QString::number(position), field,          type,
                              QString::number(size),     c.at(4),        kind,
                              csvField(allowed),         csvField(label)}
                      .join(QLatin1Char(';')) +
                  QStringLiteral("\r\n");
        // Appended for each position even when empty, so that the example has as many fields as
        // the layout.
        example << exampleValue(field, type, size, kind);
    }
    // Joined without quoting, so a sample value must not contain a semicolon; one would shift all
    // the fields after it.
    const QString exampleLine = example.join(QLatin1Char(';'));

    QFile csvFile(outCsv);
    if (!csvFile.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(outCsv));
    csvFile.write(csvOut.toUtf8());
    csvFile.close();

    QFile exampleFile(outExample);
    if (!exampleFile.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(outExample));
    // The file is a single data line with no header row, ended by CRLF.
    exampleFile.write(exampleLine.toUtf8() + "\r\n");
    exampleFile.close();

    // expected is one ahead of the last accepted position: after three lines it is 4 and the count
    // is 3.
    const int count = expected - 1;
    // The count replaces its marker before the larger texts go in, and those share one arg call,
    // so nothing inside them is mistaken for a marker. In the example line a zero-width space
    // follows each semicolon, which lets the long line wrap. That replacement has to come after
    // the escaping, or the entity itself would be escaped and show up as text.
    const QString html =
        QStringLiteral(
            "<h1>Qovaria 2024 — Leiaute do Arquivo de Importação</h1>"
            "<p>O arquivo de importação é um texto com uma empresa por linha e os campos separados "
            "por \";\" (ponto e vírgula). Cada linha tem <b>%1 campos</b>, na ordem das posições "
            "abaixo. "
            "O arquivo pode estar em UTF-8 ou em Windows-1252.</p>"
            "<ul><li><b>número</b>: apenas dígitos, valores inteiros em reais (sem centavos, sem "
            "separadores); vazio é gravado como zero.</li>"
            "<li><b>texto</b>: no máximo o tamanho indicado; um texto maior é truncado. Quando "
            "\"só dígitos\" é sim, o texto não pode ter letras.</li>"
            "<li>Um valor fora dos valores permitidos é gravado vazio, e o relatório de importação "
            "registra cada valor alterado ou recusado.</li>"
            "<li>Os totais do questionário não fazem parte da linha: são calculados pelo "
            "programa.</li></ul>"
            "<p>Este leiaute também está em <b>Leiaute_Importacao_QOV2024.csv</b>, ao lado deste "
            "documento, para ser lido por planilhas e sistemas; a linha de exemplo abaixo está em "
            "<b>Exemplo_Importacao_QOV2024.csv</b> e pode ser importada para conhecer o "
            "processo.</p>"
            "<h2>Linha de exemplo</h2><p style=\"font-family: 'DejaVu Sans Mono'; font-size: "
            "7pt\">%2</p>"
            "<h2>Posições</h2>"
            "<table border=1 cellspacing=0 cellpadding=3 width=100%>"
            "<thead><tr bgcolor=#dde6f0><th>Pos.</th><th>Campo</th><th>Tipo</th><th>Tam.</th>"
            "<th>Só dígitos</th><th>Item do questionário e valores "
            "permitidos</th></tr></thead>\n%3</table>")
            .arg(count)
            .arg(exampleLine.toHtmlEscaped().replace(QLatin1String(";"), QLatin1String(";&#8203;")),
                 table);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    doc.setHtml(html);
    if (!printDocument(doc, outPdf, QStringLiteral("Qovaria 2024 - Leiaute de Importação")))
        return fail(QStringLiteral("cannot write %1").arg(outPdf));
    return 0;
}

// The program's icon: a blue tile with a filled form and a green check mark.
int icon(int size, const QString &out)
{
    // A size of zero or less gives a null image. Nothing can be drawn on it and save returns
    // false, so such a size ends in the "cannot write" message.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels; without this fill the area outside the rounded tile
    // would show garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 256 x 256 grid. For size 64 the factor is 0.25, so the tile
    // from 8 to 248 covers pixels 2 to 62.
    p.scale(size / 256.0, size / 256.0);

    QLinearGradient tile(0, 0, 0, 256);
    tile.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
    tile.setColorAt(1, QColor(0x1a, 0x45, 0x7a));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 40, 40);

    p.setBrush(QColor(0xfa, 0xfa, 0xf5));
    p.drawRoundedRect(QRectF(56, 36, 144, 184), 12, 12);
    p.setBrush(QColor(0x9a, 0xb3, 0xcf));
    // Five bars start at y = 64, 92, 120, 148 and 176. Even ones are 104 wide and odd ones 80; the
    // last ends at 188, above the sheet's lower edge at 220.
    for (int i = 0; i < 5; ++i)
        p.drawRoundedRect(QRectF(76, 64 + i * 28, i % 2 ? 80 : 104, 12), 5, 5);

    QPainterPath check;
    check.moveTo(120, 176);
    check.lineTo(150, 206);
    check.lineTo(214, 128);
    // The 26-wide pen reaches 13 beyond the path. At the right end, x = 214, the mark extends to
    // about 227: past the sheet's edge at 200 but inside the tile, which ends at 248.
    QPen pen(QColor(0x2e, 0xa0, 0x44), 26, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // The brush from the bars is still set, and drawPath would fill the area between the two
    // strokes with it.
    p.setBrush(Qt::NoBrush);
    p.drawPath(check);
    p.end();
    // The format is given explicitly, so the result is a PNG whatever extension the output name
    // has.
    if (!image.save(out, "PNG"))
        return fail(QStringLiteral("cannot write %1").arg(out));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to run before QGuiApplication is constructed, since the platform plugin is chosen there.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Taken from the application and not from argv, so options that Qt itself handles, such as
    // -platform, are already removed and do not upset the argument counts below.
    const QStringList args = app.arguments().mid(1);
    // The figures folder is optional: with four arguments value(4) gives an empty string, which
    // guide takes as having no pictures.
    if ((args.size() == 4 || args.size() == 5) && args.at(0) == QLatin1String("guide"))
        return guide(args.at(1), args.at(2), args.at(3), args.value(4));
    if (args.size() == 5 && args.at(0) == QLatin1String("layout"))
        return layout(args.at(1), args.at(2), args.at(3), args.at(4));
    // Text that is not a number converts to size 0, which icon reports as a failed write.
    if (args.size() == 3 && args.at(0) == QLatin1String("icon"))
        return icon(args.at(1).toInt(), args.at(2));
    // Reached for an unknown command as well as for a known one with the wrong number of
    // arguments; both exit with status 1.
    return fail(QStringLiteral(
        "usage: qovdoc guide IN.md OUT.pdf OUT.HTM [FIGURES] | layout T_DEF_INF.csv OUT.pdf "
        "OUT.csv EXAMPLE.csv | icon SIZE OUT.png"));
}
