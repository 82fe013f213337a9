/*
 * Keeps the three registration chapters as tables of printable items and turns an item's stored
 * field texts into the text printed beside its label. Small builder functions fill in the items,
 * and the way an item is filled decides how itemValue treats it: options give a tick list, a
 * format joins several fields, and neither gives the plain field. The tables are built once, on
 * first use, and shared read-only afterwards. Callers must pass itemValue the texts in the order
 * of the item's fields, because a format refers to them by position.
 */
#include "reports/registration_items.h"

namespace qov::reports
{

namespace
{

// With neither format nor options set, itemValue gives back the first text as it is, spaces
// included.
PrintItem one(const QString &code, const QString &label, const QString &field)
{
    return {code, label, {field}, QString(), {}, false};
}

// Marker %n in the format takes the nth name in fields, counted from 1, so reordering the fields
// changes the print without any error.
PrintItem many(const QString &code, const QString &label, const QStringList &fields,
               const QString &format)
{
    return {code, label, fields, format, {}, false};
}

// A filled option list sends itemValue down its tick-list branch. The option values must match the
// stored text exactly: "1" does not match "01".
PrintItem choice(const QString &code, const QString &label, const QString &field,
                 const QVector<PrintOption> &options)
{
    return {code, label, {field}, QString(), options, false};
}

// It has no fields, so it has no value of its own; the flag marks it as a title row.
PrintItem heading(const QString &label)
{
    return {QString(), label, {}, QString(), {}, true};
}

// Sections and items print in the order they are listed here. {Y} stays in labels and option
// texts: neither this function nor itemValue puts the year in.
QVector<PrintSection> build()
{
    // Shared by three telephone items, whose fields must come as area code, number, extension. The
    // fixed words stay when only the extension is blank: "11" and "5555" give "(11) 5555 Ramal: ".
    const QString telefone = QStringLiteral("(%1) %2 Ramal: %3");
    QVector<PrintSection> all;
    all.append(
        {"03A",
         {"03 - DADOS CADASTRAIS DA SEDE DA EMPRESA (MATRIZ)"},
         {},
         {
             many("", "CNPJ", {"EMPRESA", "SEDE", "DVCNPJ"}, "%1/%2-%3"),
             one("01", "Razão Social", "RAZAO"),
             one("02", "Nome Fantasia", "NFANTEMP"),
             one("02A", "Endereço virtual principal (site, facebook, instagram, outros)", "SITE"),
             one("03", "Logradouro (rua, avenida, rodovia etc..)", "NOMLOGEMP"),
             one("04", "Número", "NUMLOGEMP"),
             one("05", "Complemento", "COMPLEMP"),
             one("06", "Bairro/Distrito/Localidade", "BAIRROEMP"),
             one("07", "CEP", "CEPEMP"),
             many("08", "Telefone (DDD, número e ramal)", {"DDDEMP", "TELEMP", "RAMALEMP"},
                  telefone),
             many("12", "UF / Município (Nome do Município da Sede da Empresa)",
                  {"SGLUFEMP", "NMUNEMP"}, "%1 / %2"),
             one("14", "E-mail", "EMAILEMP"),
         }});
    all.append(
        {"03B",
         {"03 - DADOS CADASTRAIS DA UNIDADE DE COLETA"},
         {"(Endereço da empresa designado para prestar as informações)",
          "Não informar endereço do contador"},
         {
             many("15", "Sufixo da Unidade de Coleta / DV", {"UCALT", "DVUCALT"}, "%1-%2"),
             one("16", "Logradouro (rua, avenida, rodovia etc..)", "NOMLOGUC"),
             one("17", "Número", "NUMLOGUC"),
             one("18", "Complemento", "COMPLUC"),
             one("19", "Bairro/Distrito/Localidade", "BAIRROUC"),
             one("20", "CEP", "CEPUC"),
             many("21", "Telefone (DDD, número e ramal)", {"DDDUC", "TELUC", "RAMALUC"}, telefone),
             many("25", "UF / Município", {"SGLUFUC", "NMUNUC"}, "%1 / %2"),
             one("27", "E-mail do responsável pelo preenchimento", "EMAILUC"),
             one("28", "Nome do responsável pelo preenchimento", "NRESPUC"),
             one("29", "Cargo do responsável", "CARGORESPUC"),
             many("30", "Telefone do responsável (DDD, número e ramal)",
                  {"DDDRESPUC", "TELRESPUC", "RAMALRESPUC"}, telefone),
         }});
    // Shared by the three linked-company rows, which differ only in the fields they read; the
    // second and third have no item number because they continue item 03.
    const QString cnpjLig = QStringLiteral("%1/%2-%3");
    all.append(
        {"004",
         {"04 - DADOS CADASTRAIS COMPLEMENTARES"},
         {},
         {
             choice("01", "SITUAÇÃO CADASTRAL EM 31-12-{Y}", "SITCAD",
                    {{"01", "01 - Em operação"},
                     {"03", "03 - Paralisada com informação"},
                     {"04", "04 - Extinta com informação"}}),
             choice("02", "Mudanças Estruturais", "MUDESTR",
                    {{"01", "01 - Fusão ou cisão total"},
                     {"02", "02 - Cisão parcial"},
                     {"03", "03 - Incorporação de/por outra(s) empresa(s)"},
                     {"06", "06 - Alteração de CNPJ por outros motivos (esclareça em "
                            "\"OBSERVAÇÕES\")"},
                     {"00", "00 - Não houve mudanças"}}),
             choice("02A", "Outras formas de ligação entre empresas", "OUTFORMASLIG",
                    {{"01", "01 - A empresa fornece mão de obra que atua na atividade-fim de "
                            "outra(s) empresa(s)"},
                     {"02", "02 - A empresa contrata mão de obra terceirizada que atua em sua "
                            "atividade-fim"},
                     {"03", "03 - A empresa recebe/envia valores a título de compartilhamento ou "
                            "concentração de custos e despesas"},
                     {"00", "00 - Não há outras formas de ligação entre empresas"}}),
             many("03", "CNPJ de Ligação da Empresa - Sucessora/Antecessora  Empresa Ligada",
                  {"RAIZLIG", "SUFLIG", "DVLIG"}, cnpjLig),
             many("", "Sucessora/Antecessora  Empresa Ligada", {"RAIZLIG1", "SUFLIG1", "DVLIG1"},
                  cnpjLig),
             many("", "Sucessora/Antecessora  Empresa Ligada", {"RAIZLIG2", "SUFLIG2", "DVLIG2"},
                  cnpjLig),
             heading("Principais Atividades Realizadas por Ordem de Participação na Receita"
                     " ano de {Y}"),
             one("04", "Atividade 1", "SERVICO1"),
             one("05", "Atividade 2", "SERVICO2"),
             one("06", "Atividade 3", "SERVICO3"),
             heading("% da Receita ano de {Y}"),
             one("07", "% da Receita da atividade 1", "PERC1"),
             one("08", "% da Receita da atividade 2", "PERC2"),
             one("09", "% da Receita da atividade 3", "PERC3"),
             many("10", "Código da CNAE", {"CNAE", "DVCNAE"}, "%1-%2"),
             choice("11", "Forma de Tributação Utilizada pela Empresa", "SIMPLES",
                    {{"1", "1 - Lucro Real"},
                     {"2", "2 - Lucro Presumido ou Arbitrado"},
                     {"3", "3 - Sistema \"Simples Nacional\""},
                     {"4", "4 - Imune ou Isenta"}}),
         }});
    return all;
}

} // namespace

// The static table is built on the first call and lives until the program ends, so callers may
// keep the reference.
const QVector<PrintSection> &registrationSections()
{
    static const QVector<PrintSection> all = build();
    return all;
}

// Options are handled before the emptiness test, so a blank questionnaire still prints every
// choice with an open box, while other items without data print nothing.
QString itemValue(const PrintItem &item, const QStringList &values)
{
    if (!item.options.isEmpty()) {
        // value(0) gives an empty text when the list is empty, which is how the blank form passes
        // through here.
        const QString v = values.value(0).trimmed();
        QStringList parts;
        bool found = false;
        for (const PrintOption &o : item.options) {
            // An empty stored text never ticks a box.
            const bool chosen = !v.isEmpty() && o.value == v;
            found = found || chosen;
            // A stored "03" in item 01 of section 004 gives "(  ) 01 - ...", "(X) 03 - ..." and "(
            // ) 04 - ...", one option to a line.
            parts << (chosen ? QStringLiteral("(X) ") : QStringLiteral("(  ) ")) + o.text;
        }
        // A stored code outside the list is printed on a line of its own below the open boxes, so
        // the reader still sees what was stored.
        if (!v.isEmpty() && !found)
            parts << v;
        return parts.join(QLatin1Char('\n'));
    }
    // One text with something other than spaces is enough to print the item; without this test an
    // empty telephone would print its brackets and "Ramal:".
    bool any = false;
    for (const QString &v : values)
        any = any || !v.trimmed().isEmpty();
    if (!any)
        return QString();
    if (item.format.isEmpty())
        return values.value(0);
    // Filled in one pass, so a value that holds "%2" stays as typed.
    QString out;
    // "%1/%2-%3" with "12345678", "0001" and "95" gives "12345678/0001-95". A marker beyond the
    // end of the list adds nothing.
    const QString &f = item.format;
    for (int i = 0; i < f.size(); ++i) {
        // A marker is the percent sign and a single digit, so "%10" reads as %1 followed by a
        // zero. A percent sign with no digit after it is copied as text.
        if (f[i] == QLatin1Char('%') && i + 1 < f.size() && f[i + 1].isDigit()) {
            out += values.value(f[i + 1].digitValue() - 1);
            // Steps onto the digit; the loop's own increment then moves past it.
            ++i;
        } else {
            out += f[i];
        }
    }
    return out;
}

} // namespace qov::reports
