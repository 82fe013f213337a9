#include "reports/questionnaire_reports.h"

#include "base/contexto_pesquisa.h"
#include "base/messages.h"
#include "base/uf_table.h"
#include "critique/critica.h"
#include "critique/message_format.h"
#include "data/dmquestionario.h"
#include "entry/chapter_items.h"
#include "reports/registration_items.h"
#include "reports/report_layer.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QRegularExpression>
#include <QSaveFile>

#include <memory>

namespace qov::reports
{

// Held as UTF-8 bytes, so it has to be read with fromUtf8 for the accents to survive.
const char *const kTituloFalhaImpressao = "Não foi possível imprimir/visualizar.";

namespace
{

struct ReportDef {
    ReportId id;
    const char *className;
    // Union of the chapterChoices bits this report covers; one of them is enough to print the
    // report whole. Choosing chapter 12 alone (0x800) matches 0xFC00 and so prints all six
    // chapters from 011 to 13B.
    quint32 bits;
    const char *title;
    // Codes looked up, in print order, by the default branch of montaQuestionario. The two reports
    // with empty lists are laid out by Builder methods of their own.
    QStringList chapters;
};

// Table order is print order, since reportsForMask walks it from the top: justifications come
// before the general remarks although their bit is the higher one.
const QVector<ReportDef> &reportDefs()
{
    static const QVector<ReportDef> defs = {
        {ReportId::Quest01,
         "TrptQuest01",
         0xE,
         "I - INFORMAÇÕES CADASTRAIS",
         {"03A", "03B", "004"}},
        {ReportId::Quest02, "TrptQuest02", 0x30, "II - INFORMAÇÕES DA EMPRESA", {"005", "006"}},
        {ReportId::Quest03,
         "TrptQuest03",
         0x1C0,
         "II - INFORMAÇÕES DA EMPRESA",
         {"007", "008", "009"}},
        {ReportId::Quest04, "TrptQuest04", 0x200, "II - INFORMAÇÕES DA EMPRESA", {"010"}},
        {ReportId::Quest05,
         "TrptQuest05",
         0xFC00,
         "II - INFORMAÇÕES DA EMPRESA",
         {"011", "012", "12A", "013", "13A", "13B"}},
        {ReportId::Quest06,
         "TrptQuest06",
         0x30000,
         "III - DADOS DE REGIONALIZAÇÃO",
         {"014", "015"}},
        {ReportId::QuestJust, "TrptQuestJust", 0x80000, "JUSTIFICATIVA DOS ERROS", {}},
        {ReportId::QuestObs, "TrptQuestObs", 0x40000, "OBSERVAÇÕES GERAIS", {}},
    };
    return defs;
}

// An id without an entry falls back to the first report, so the reference is valid for any
// argument; it points into a static table and outlives the call.
const ReportDef &reportDef(ReportId id)
{
    for (const ReportDef &d : reportDefs())
        if (d.id == id)
            return d;
    return reportDefs().first();
}

// The text of a field of the query's current row as the report prints it:
// numbers in the Brazilian format, texts as stored, empty for null or no row.
QString valor(const Query *q, const QString &field)
{
    if (!q || q->isEmpty())
        return QString();
    const Field *f = q->findField(field);
    // A null findField result prints as a blank just like a null value, so a wrong column name
    // shows up as an empty cell and not as an error.
    if (!f || f->isNull())
        return QString();
    if (f->type() == ColumnType::Text)
        return f->asString();
    return formatNumber(f->asFloat());
}

// A screen label's dot filler ("Receita Líquida de 2023 ......") is not printed.
QString semPontilhado(const QString &text)
{
    // Only a run of four or more dots at the end counts as filler, together with the blanks around
    // it. A closing ellipsis of three dots stays, as do dots inside the label.
    static const QRegularExpression dots(QStringLiteral("\\s*\\.{4,}\\s*$"));
    QString out = text;
    out.remove(dots);
    return out;
}

// Lays out the parts of a report, with widths given in millimetres; the cells of each row add up
// to 190. It keeps references to the document and the context, so both must outlive it.
class Builder
{
public:
    Builder(ReportDocument &doc, const PrintContext &ctx) : d(doc), c(ctx)
    {
        body = d.font(7.5);
        bold = d.font(7.5, true);
        small = d.font(6.5);
        italic = d.font(7, false, true);
        codeFont = d.font(7, true);
    }

    Cell cell(qreal mmWidth, const QString &text, const QFont &f,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, bool box = false,
              bool shade = false) const
    {
        return Cell{d.mm(mmWidth), text, f, align, box, shade};
    }

    void chapterTitle(const QStringList &title, const QStringList &notes)
    {
        QStringList parts;
        for (const QString &t : title)
            parts << t.trimmed();
        d.addHeading(chapterText(parts.join(QLatin1Char(' ')), c.ano), 8.5);
        for (const QString &n : notes)
            d.addText(chapterText(n, c.ano), italic, Qt::AlignLeft, true);
    }

    // Each entry of def.rows becomes one printed line. Items are matched to it by row and column
    // index, and their variable names the field read from the current row of q, which may be empty
    // and then gives blank boxes.
    void chapter(const ChapterDef &def, const Query *q)
    {
        chapterTitle(def.title, def.notes);
        if (!def.heading.text.isEmpty())
            d.addText(chapterText(def.heading.text, c.ano), bold, Qt::AlignHCenter, true);
        const int n = def.columns.size();
        // Value columns narrow as their number grows and the label takes what is left of 190:
        // three columns leave 190 - 3 * 42 = 64, four leave 190 - 4 * 32 = 62. Five leave only 30,
        // and six would make the label width negative, so a chapter must have fewer than six.
        const qreal colW = n <= 1 ? 62 : n == 2 ? 60 : n == 3 ? 42 : 32;
        const qreal codeW = n >= 4 ? 9 : 11;
        // A chapter without column headings still reserves one value column, giving a label width
        // of 190 - 62 = 128.
        const qreal labelW = 190 - std::max(1, n) * colW;
        if (n > 0) {
            QVector<Cell> head{cell(labelW, QString(), body)};
            for (int k = 0; k < n; ++k) {
                QString text = chapterText(def.columns[k].text, c.ano);
                if (k < def.columnNotes.size())
                    text += QLatin1Char('\n') + def.columnNotes[k];
                head << cell(colW, text, small, Qt::AlignCenter, false, true);
            }
            d.addRow(head, true);
            d.beginRunningHeader();
        }
        for (int r = 0; r < def.rows.size(); ++r) {
            const bool total = def.totalRows.contains(r);
            const QFont &f = total ? bold : body;
            QString label = semPontilhado(chapterText(def.rows[r].text, c.ano));
            QVector<const ChapterItem *> inRow;
            const ChapterItem *described = nullptr;
            for (const ChapterItem &it : def.items)
                if (it.row == r) {
                    // A negative column marks an item printed beside the label instead of in a
                    // value column. A later one for the same row replaces an earlier one.
                    if (it.column < 0)
                        described = &it;
                    else
                        inRow << &it;
                }
            // A row that no item refers to is a subheading inside the table, printed as an italic
            // line without cells.
            if (inRow.isEmpty() && !described) {
                d.addText(label, italic, Qt::AlignLeft, true);
                continue;
            }
            QVector<Cell> row;
            if (n <= 1) {
                // Null when the row has a described item alone: the code cell is then blank and
                // the value cell loses its box, but both keep their width.
                const ChapterItem *it = inRow.value(0);
                row << cell(codeW, it ? it->code : QString(), codeFont, Qt::AlignCenter, false,
                            true);
                if (described) {
                    // The label is cut to 8 mm to make room for the description, whose box gets
                    // 128 - 11 - 8 = 109 mm.
                    row << cell(8, label, f)
                        << cell(labelW - codeW - 8, valor(q, described->variable), body,
                                Qt::AlignLeft | Qt::AlignVCenter, true);
                } else {
                    row << cell(labelW - codeW, label, f);
                }
                row << cell(colW, it ? valor(q, it->variable) : QString(), f,
                            Qt::AlignRight | Qt::AlignVCenter, it != nullptr);
            } else {
                row << cell(labelW, label, f);
                for (int k = 0; k < n; ++k) {
                    // A column without an item still adds its two cells, blank and unshaded, so
                    // that the columns after it stay under their headings.
                    const ChapterItem *it = nullptr;
                    for (const ChapterItem *x : inRow)
                        if (x->column == k)
                            it = x;
                    row << cell(codeW, it ? it->code : QString(), codeFont, Qt::AlignCenter, false,
                                it != nullptr)
                        << cell(colW - codeW, it ? valor(q, it->variable) : QString(), f,
                                Qt::AlignRight | Qt::AlignVCenter, it != nullptr);
                }
            }
            d.addRow(row);
        }
        // Also reached when the chapter has no columns and no running header was begun, so it must
        // accept having nothing to end.
        d.endRunningHeader();
        for (const QString &note : def.footnotes)
            d.addText(note, italic);
        d.addSpace(2);
    }

    void section(const PrintSection &s, const Query *q, const QString &cnaeSelecao)
    {
        chapterTitle(s.title, s.notes);
        for (const PrintItem &it : s.items) {
            const QString label = chapterText(it.label, c.ano);
            if (it.heading) {
                d.addSpace(1, true);
                d.addText(label, bold, Qt::AlignLeft, true);
                continue;
            }
            // One value per field in the order of it.fields, blanks included, so that itemValue
            // can rely on the positions.
            QStringList values;
            for (const QString &f : it.fields)
                values << valor(q, f);
            d.addRow(
                {cell(11, it.code, codeFont, Qt::AlignCenter, false, !it.code.isEmpty()),
                 cell(62, label, body),
                 cell(117, itemValue(it, values), body, Qt::AlignLeft | Qt::AlignVCenter, true)});
            // The line is tied to the printed code of the item, so renumbering item 10 would make
            // it disappear. An empty text means the lookup found no row.
            if (it.code == QLatin1String("10") && !cnaeSelecao.isEmpty())
                d.addText(cnaeSelecao, bold);
        }
        d.addSpace(2);
    }

    // Takes a query it can move, as it visits every row. The company's own columns are repeated on
    // each joined row, so they are read once before the loop.
    void justificativas(Query *q)
    {
        const bool temLinha = q && !q->isEmpty();
        QString cnpj;
        // The root is tested first so that a missing row leaves the cell blank instead of printing
        // a bare "/-".
        if (temLinha && !valor(q, "EMPRESA").isEmpty())
            cnpj = valor(q, "EMPRESA") + "/" + valor(q, "SEDE") + "-" + valor(q, "DVCNPJ");
        d.addRow({cell(30, QStringLiteral("CNPJ Raiz :"), bold), cell(160, cnpj, body)});
        d.addRow(
            {cell(30, QStringLiteral("Razão Social :"), bold), cell(160, valor(q, "RAZAO"), body)});
        d.addSpace(2);
        TCriticaQOVINF critica;
        // Without a row, one blank block is still printed. A registered company without
        // justifications gives the same result, because the left join returns one row whose code
        // is null.
        const int linhas = temLinha ? q->recordCount() : 1;
        for (int i = 0; i < linhas; ++i) {
            QString codigo, justificativa;
            if (temLinha) {
                q->moveTo(i);
                codigo = valor(q, "CODERRO");
                justificativa = valor(q, "JUSTERRO");
            }
            bool ok = false;
            const int numero = codigo.trimmed().toInt(&ok);
            // A blank or non-numeric code becomes -1, which lies outside every range of
            // mensagemDoCodigo and so gives an empty message.
            const QString mensagem = mensagemDoCodigo(critica, ok ? numero : -1);
            d.addRow({cell(14, codigo, codeFont, Qt::AlignCenter, true, true),
                      cell(5, QStringLiteral("-"), bold, Qt::AlignCenter),
                      cell(171, mensagem, body)},
                     true);
            d.addSpace(0.8, true);
            d.addText(QStringLiteral("Justificativa"), bold, Qt::AlignLeft, true);
            d.addMemo(justificativa, body, 2);
            d.addSpace(3);
        }
        // valor reads the current row, so the query is put back on its first one for whoever reads
        // it next.
        if (temLinha)
            q->first();
    }

    void observacoes(const Query *q)
    {
        d.addHeading(QStringLiteral("OBSERVAÇÕES"));
        d.addMemo(valor(q, "OBSGERAL"), body, 8);
        d.addSpace(3);
        d.addHeading(QStringLiteral("COMENTÁRIOS E/OU SUGESTÕES"));
        d.addText(QStringLiteral("Que comentários sobre a pesquisa e sugestõe de melhorias o(a) "
                                 "senhor(a) teria a fazer?"),
                  body, Qt::AlignLeft, true);
        d.addMemo(valor(q, "SUGESTAO"), body, 8);
    }

    ReportDocument &d;
    const PrintContext &c;
    QFont body, bold, small, italic, codeFont;
};

// Company and year come from the context, not from the key passed to AbreConsultasImpressao, so
// the two must name the same company or the report would mix them.
QString cnaeDeSelecao(TDmquestionario &dm, const PrintContext &ctx)
{
    Query *q = dm.qryCnaeSel;
    q->close();
    q->setParam(QStringLiteral("pEmpresa"), ctx.empresaAtual);
    q->setParam(QStringLiteral("pAno"), ctx.ano);
    q->open();
    if (q->isEmpty())
        return QString();
    return QStringLiteral("CNAE de Seleção: ") + q->asString(QStringLiteral("CNAESEL")) + "-" +
           q->asString(QStringLiteral("DVCNAESEL"));
}

} // namespace

// The last number of each chapterChoices entry, 0 to 3, is a position in this list, so reordering
// it would put chapters under the wrong group.
const QStringList &chapterGroups()
{
    static const QStringList groups = {QStringLiteral("I - Informações Cadastrais"),
                                       QStringLiteral("II - Informações da Empresa"),
                                       QStringLiteral("III - Dados de Regionalização"),
                                       QStringLiteral("Observações Gerais e Justificativas")};
    return groups;
}

// Each choice owns one distinct bit, which maskFromCodes combines and ReportDef::bits gathers by
// report. A new chapter needs its bit here, in its report and in the query table of
// AbreConsultasImpressao, or it is not selected or reads a query that was not opened for it.
const QVector<ChapterChoice> &chapterChoices()
{
    static const QVector<ChapterChoice> all = {
        {"03A", "03 - Da Sede da Empresa (Matriz)", 0x2, 0},
        {"03B", "03 - Da Unidade de Coleta", 0x4, 0},
        {"04", "04 - Dados Cadastrais Complementares", 0x8, 0},
        {"05", "05 - Número de Pessoas Ocupadas", 0x10, 1},
        {"06", "06 - Demonstrativo da Receita no Ano", 0x20, 1},
        {"07", "07 - Origem da Receita Líquida no Ano", 0x40, 1},
        {"08", "08 - Gastos com Pessoal no Ano", 0x80, 1},
        {"09",
         "09 - Gastos com Materiais Utilizados na Prestação de Serviços e em Outras Atividades, "
         "Custo de Incorporação de Móveis...",
         0x100, 1},
        {"10", "10 - Outros Custos e Despesas Operacionais no Ano", 0x200, 1},
        {"11", "11 - Despesas Financeiras e de Participações no Ano", 0x400, 1},
        {"12",
         "12 - Depreciação, Amortização, Despesas não Operacionais e Constituição das Provisões "
         "no Ano",
         0x800, 1},
        {"12A",
         "12A- Resultado do Exercício após a Provisão para Imposto de Renda e Contribuição Social "
         "sobre o Lucro Líquido",
         0x1000, 1},
        {"13",
         "13 - Aquisições (exceto leasing), Produção Própria e Melhorias do Ativo Imobilizado no "
         "Ano",
         0x2000, 1},
        {"13A", "13A- Baixas do Ativo Imobilizado no Ano", 0x4000, 1},
        {"13B", "13B- Ativo Imobilizado", 0x8000, 1},
        {"14", "14 - De Toda a Empresa", 0x10000, 2},
        {"15", "15 - Da Atividade de Serviços", 0x20000, 2},
        {"OBS", "Observações Gerais", 0x40000, 3},
        {"JUST", "Justificativas", 0x80000, 3},
    };
    return all;
}

// A report is listed once however many of its bits are set: 0x30 gives Quest02 a single time. A
// mask of 0 gives an empty list, and MaskTodos selects the whole table.
QVector<ReportId> reportsForMask(quint32 mask)
{
    QVector<ReportId> out;
    for (const ReportDef &d : reportDefs())
        if ((mask & MaskTodos) || (mask & d.bits))
            out << d.id;
    return out;
}

QString reportClassName(ReportId id)
{
    // The class names are plain ASCII, so Latin-1 is enough here; the titles are accented and go
    // through fromUtf8.
    return QString::fromLatin1(reportDef(id).className);
}

// Repeated codes are harmless, since bits are only ORed. The first unknown code discards what was
// gathered, returns 0 and is handed back as typed. An empty list also returns 0 but leaves unknown
// untouched, which lets a caller tell the two apart.
quint32 maskFromCodes(const QStringList &codes, QString *unknown)
{
    quint32 mask = 0;
    for (const QString &raw : codes) {
        // Cleaned first, so that the tests below see the bare code: " 03a " becomes 03A and keeps
        // its zero, as its third character is no digit, while 010 becomes 10.
        QString code = raw.trimmed().toUpper();
        // "005" and "5" are chapter 05 too.
        if (code.size() == 3 && code.startsWith(QLatin1Char('0')) && code[1].isDigit() &&
            code[2].isDigit())
            code = code.mid(1);
        // A lone digit gets its zero back, so 4 finds 04. But 3 becomes 03, which is unknown,
        // because that chapter is chosen as 03A or 03B.
        if (code.size() == 1 && code[0].isDigit())
            code.prepend(QLatin1Char('0'));
        bool found = false;
        for (const ChapterChoice &c : chapterChoices())
            if (c.code == code) {
                mask |= c.bit;
                found = true;
            }
        if (!found) {
            if (unknown)
                *unknown = raw;
            return 0;
        }
    }
    return mask;
}

// Queries outside the mask are left as they were, possibly with another company's rows, so
// montaQuestionario must be given the same mask.
void AbreConsultasImpressao(TDmquestionario &dm, const QString &empresa, quint32 mask)
{
    const bool todos = mask & MaskTodos;
    const struct {
        Query *query;
        // Bits of the chapters that read this query: 0x70000 joins chapters 14 and 15 with the
        // general remarks, all stored in infreg, and 0xFFF0 spans chapters 05 to 13B.
        quint32 bits;
        const char *sql;
    } consultas[] = {
        {dm.qryCadPrint, 0xE, "select * from infcad  where empresa = :pEmpresa"},
        {dm.qryEmpPrint, 0xFFF0, "select * from infemp  where empresa = :pEmpresa"},
        {dm.qryRegPrint, 0x70000, "select * from infreg  where empresa = :pEmpresa"},
        {dm.qryJustPrint, 0x80000,
         "select c.empresa, c.sede, c.dvcnpj, c.razao, j.coderro, j.justerro from infcad c left "
         "join infjust j on c.empresa = j.empresa  where c.empresa = :pEmpresa order by "
         "j.coderro"},
    };
    for (const auto &c : consultas) {
        if (!todos && !(mask & c.bits))
            continue;
        c.query->close();
        c.query->setSql(QString::fromUtf8(c.sql));
        c.query->setParam(QStringLiteral("pEmpresa"), empresa);
        c.query->open();
    }
}

// Reads whichever context is current at the call, so a caller printing another company has to
// install its context beforehand.
PrintContext contextoImpressao()
{
    IContextoPesquisa &ctx = contexto();
    return {ctx.Titulo(), ctx.EmpresaAtual(), ctx.AnoReferencia()};
}

QString mensagemDoCodigo(const TCustomCritica &critica, int codigo)
{
    // Families of 27 codes, one per state in the fixed order: the base code's
    // message with the state's abbreviation given `vezes` times.
    const struct {
        int de, ate, base, vezes;
    } familias[] = {{104, 130, 104, 2}, {131, 157, 131, 4}, {159, 185, 159, 2},
                    {186, 212, 186, 1}, {237, 263, 237, 1}, {264, 290, 264, 1}};
    for (const auto &f : familias)
        if (codigo >= f.de && codigo <= f.ate) {
            // The place within the family gives the state's number, counted from 1: code 133 gives
            // 133 - 131 + 1 = 3, and that state's abbreviation is passed four times to message
            // 131.
            const QString uf = ufSigla(codigo - f.base + 1);
            QVariantList args;
            for (int i = 0; i < f.vezes; ++i)
                args << uf;
            return FormataMensagem(critica.MensagemErro(f.base), args);
        }
    // Codes with a message of their own. Anything outside these ranges and the families, such as 0
    // or 381, yields an empty text without a lookup.
    if ((codigo >= 1 && codigo <= 103) || codigo == 158 || (codigo >= 213 && codigo <= 236) ||
        (codigo >= 291 && codigo <= 380))
        return critica.MensagemErro(codigo);
    return QString();
}

// Expects AbreConsultasImpressao to have run for this mask; here only the selection CNAE is
// queried. A mask that selects no report leaves the document untouched.
void montaQuestionario(ReportDocument &doc, TDmquestionario &dm, quint32 mask,
                       const PrintContext &ctx)
{
    Builder b(doc, ctx);
    for (ReportId id : reportsForMask(mask)) {
        const ReportDef &def = reportDef(id);
        doc.beginReport({ctx.titulo, ctx.empresaAtual, QString::fromUtf8(def.title)});
        switch (id) {
        case ReportId::Quest01: {
            // Looked up once and handed to every section, though only the item coded 10 prints it.
            const QString cnae = cnaeDeSelecao(dm, ctx);
            for (const PrintSection &s : registrationSections())
                b.section(s, dm.qryCadPrint, cnae);
            break;
        }
        case ReportId::QuestJust:
            b.justificativas(dm.qryJustPrint);
            break;
        case ReportId::QuestObs:
            b.observacoes(dm.qryRegPrint);
            break;
        default:
            // A code that chapterDef does not know is passed over. The query is chosen by each
            // chapter's own source, not by the report.
            for (const QString &code : def.chapters)
                if (const ChapterDef *ch = chapterDef(code))
                    b.chapter(*ch,
                              ch->source == ChapterSource::Reg ? dm.qryRegPrint : dm.qryEmpPrint);
            break;
        }
    }
}

// Works with an empty cad too: the company cells stay blank and the errors are still listed.
void montaRelatorioErros(ReportDocument &doc, const Query *cad, const QStringList &erros,
                         const PrintContext &ctx)
{
    Builder b(doc, ctx);
    doc.beginReport({ctx.titulo, ctx.empresaAtual, QStringLiteral("RELATÓRIO DE ERROS")});
    QString cnpj;
    if (!valor(cad, "EMPRESA").isEmpty())
        cnpj = valor(cad, "EMPRESA") + "/" + valor(cad, "SEDE") + "-" + valor(cad, "DVCNPJ");
    doc.addRow({b.cell(30, QStringLiteral("CNPJ Raiz:"), b.bold), b.cell(160, cnpj, b.body)});
    doc.addRow({b.cell(30, QStringLiteral("Razão Social:"), b.bold),
                b.cell(160, valor(cad, "RAZAO"), b.body)});
    doc.addSpace(2);
    doc.addHeading(QStringLiteral("Descrição dos Erros"));
    doc.addMemo(erros.join(QLatin1Char('\n')), b.body, 1);
}

// The optional callback is told of each page before it is begun, starting with page 1, and stops
// the painting by returning false.
void pintaDocumento(const ReportDocument &doc, QPagedPaintDevice &device,
                    const std::function<bool(int pagina, int total)> &andamento)
{
    QPainter p(&device);
    if (!p.isActive())
        throw ReportError{QStringLiteral("O dispositivo de impressão não pôde ser aberto.")};
    // Pages are counted here only when there is a callback to receive the total.
    const int total = andamento ? doc.pageCount() : 0;
    int pagina = 1;
    if (andamento && !andamento(pagina, total))
        return;
    // Run when another page is needed. The callback gets the new number first, so a refusal leaves
    // the device without an extra blank page; a failed newPage is reported by the same false.
    doc.paint(p, [&] {
        if (andamento && !andamento(++pagina, total))
            return false;
        return device.newPage();
    });
}

namespace
{

// The printing benchmark's floor draws the same pages in a bare program: with
// QOV_PRINT_RECORD_PAGES=<folder>, each page is also kept there as a picture
// (0.pic, 1.pic...) recorded at the PDF's resolution.
class PaginaGravada : public QPicture
{
public:
    explicit PaginaGravada(int dpi) : m_dpi(dpi) {}

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        default:
            return QPicture::metric(m);
        }
    }

private:
    int m_dpi;
};

void gravaPaginas(const ReportDocument &doc, int dpi, const QString &pasta)
{
    int numero = 0;
    auto pagina = std::make_unique<PaginaGravada>(dpi);
    QPainter p(pagina.get());
    const auto guarda = [&] {
        p.end();
        pagina->save(QDir(pasta).filePath(QStringLiteral("%1.pic").arg(numero++)));
    };
    doc.paint(p, [&] {
        guarda();
        pagina = std::make_unique<PaginaGravada>(dpi);
        return p.begin(pagina.get());
    });
    guarda();
}

template <class Build> int gravaPdf(const QString &arquivo, const QString &titulo, Build build)
{
    QSaveFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError{file.errorString()};
    int pages = 0;
    {
        QPdfWriter writer(&file);
        setupPage(writer);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Qovaria 2024"));
        writer.setTitle(titulo);
        ReportDocument doc(&writer);
        build(doc);
        pages = doc.pageCount();
        if (const QString pasta = qEnvironmentVariable("QOV_PRINT_RECORD_PAGES"); !pasta.isEmpty())
            gravaPaginas(doc, writer.resolution(), pasta);
        pintaDocumento(doc, writer);
    }
    if (!file.commit())
        throw ReportError{file.errorString()};
    return pages;
}

} // namespace

// Returns the number of pages. The main queries run before the file is opened, so a failure there
// touches no file; the selection CNAE is queried later, during the layout.
int GravaQuestionarioPdf(TDmquestionario &dm, const QString &empresa, quint32 mask,
                         const PrintContext &ctx, const QString &arquivo)
{
    AbreConsultasImpressao(dm, empresa, mask);
    return gravaPdf(arquivo, ctx.titulo,
                    [&](ReportDocument &doc) { montaQuestionario(doc, dm, mask, ctx); });
}

int GravaErrosPdf(Database &db, const QString &empresa, const QStringList &erros,
                  const PrintContext &ctx, const QString &arquivo)
{
    // A query of its own leaves those of the data module undisturbed. It must live until gravaPdf
    // returns, because the layout reads its row through a pointer.
    Query cad(&db, QStringLiteral("qryErros"));
    cad.setSql(QStringLiteral("select * from infcad  where empresa = :pEmpresa"));
    cad.setParam(QStringLiteral("pEmpresa"), empresa);
    cad.open();
    return gravaPdf(arquivo, ctx.titulo,
                    [&](ReportDocument &doc) { montaRelatorioErros(doc, &cad, erros, ctx); });
}

void MostraFalhaImpressao(const QString &erro)
{
    MostraMensagem(QString::fromUtf8(kTituloFalhaImpressao),
                   QStringLiteral("Ocorreu um erro durante a impressão/visualização do "
                                  "questionário.\nVerifique com o administrador.\n\nERRO: \n") +
                       erro,
                   4, 0x2);
}

} // namespace qov::reports
