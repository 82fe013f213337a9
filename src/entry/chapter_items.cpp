/*
 * Builds a constant table of questionnaire chapters and answers questions about it: which chapter
 * has a code, what an entry field is called, how a caption reads for a given year, and how many
 * digits a column takes. Single-column chapters are filled through a chained builder, the two
 * regional ones through a shared function, and the irregular ones by hand. The table is built on
 * the first request and kept, and the digit index is derived from it on its own first use. A width
 * or variable changed in a chapter therefore reaches the value check without a second edit.
 */
#include "entry/chapter_items.h"

#include <QHash>

#include <cmath>

namespace qov
{

namespace
{

const QString kEmp = QStringLiteral("II - Informações da Empresa");
const QString kReg = QStringLiteral("III - Dados de Regionalização");
// Serves as the default notes of a chapter and is also indexed by position where a chapter mixes
// these lines with its own, so the order of the two entries matters. It is initialised at program
// start; building the table from another file's static initialiser could run before that and find
// the list empty.
const QStringList kMoneyNotes = {QStringLiteral("VALORES EM REAIS"),
                                 QStringLiteral("(Não preencher os valores com centavos)")};

// Item code "021A" -> variable "V0021A"; the two forms' own exceptions are
// given explicitly by the callers.
QString variableOf(const QString &code)
{
    // An empty code would yield just "V0", so an item without a printed code needs its variable
    // passed in, as the total of chapter 07 does.
    return QStringLiteral("V0") + code;
}

// Builds a chapter whose items stand one per row in a single value column.
class ListBuilder
{
public:
    // Keeps a reference and writes straight into the caller's chapter, which must outlive the
    // builder. A temporary builder is enough, since nothing has to be finished or committed after
    // the last call of a chain.
    explicit ListBuilder(ChapterDef &def) : m_def(def) {}
    // Calls are made in the order of the rows on the form: each one takes the next free row, and
    // the items list it appends to is also the tab order. The defaults suit a money field of 12
    // digits; leave `variable` empty to have it derived from the code.
    ListBuilder &item(const QString &code, const QString &label, int width = 12,
                      InputRule rule = InputRule::Numbers, const QString &variable = QString())
    {
        return add(code, label, width, rule, variable, false);
    }
    // Differs from item() in marking both the row and the item as a total. The formula in a label
    // is text alone; nothing here adds the values up.
    ListBuilder &total(const QString &code, const QString &label, int width = 12,
                       InputRule rule = InputRule::Numbers, const QString &variable = QString())
    {
        return add(code, label, width, rule, variable, true);
    }
    // Gives the label of the most recently added row its object name, so it has to follow that
    // row's call directly. Called before any row exists, it would access the last element of an
    // empty list.
    ListBuilder &named(const QString &labelName)
    {
        m_def.rows.last().name = labelName;
        return *this;
    }
    ListBuilder &heading(const QString &text)
    {
        // Takes up a row without adding an item, so row numbers and item positions part ways from
        // here on. In chapter 10 the 25 items 056 to 076 fill rows 0 to 24, the heading takes row
        // 25 and the next field starts on row 26.
        m_def.rows.append({text, QString()});
        return *this;
    }
    // A row whose description is typed (letters) beside its value.
    ListBuilder &described(const QString &rowLabel, const QString &textVar, int textWidth,
                           const QString &valueVar)
    {
        // One row carries two items, so the index is read once, before the row is appended, and
        // used for both.
        const int row = m_def.rows.size();
        m_def.rows.append({rowLabel, QString()});
        // Column -1 puts the typed description where the label would stand. It is appended before
        // the value so that entry goes from description to amount. Neither item has a printed
        // code, hence the explicit variables. The Letters rule also keeps this field out of the
        // index in numberDigits(), where its width of 50 would otherwise be taken for a digit
        // count.
        m_def.items.append({QString(), textVar, row, -1, textWidth, InputRule::Letters, false});
        m_def.items.append({QString(), valueVar, row, 0, 12, InputRule::Numbers, false});
        return *this;
    }

private:
    // Common path of item() and total(), which differ in the last argument.
    ListBuilder &add(const QString &code, const QString &label, int width, InputRule rule,
                     const QString &variable, bool isTotal)
    {
        // The size before the append is the index of the new row; reading it afterwards would
        // point every item one row too low.
        const int row = m_def.rows.size();
        m_def.rows.append({label, QString()});
        // A total is recorded twice: here for the row's appearance, and in the item's own flag
        // below. Both have to agree, and the chapters filled by hand must keep them in step
        // themselves.
        if (isTotal)
            m_def.totalRows.append(row);
        m_def.items.append(
            {code, variable.isEmpty() ? variableOf(code) : variable, row, 0, width, rule, isTotal});
        return *this;
    }
    ChapterDef &m_def;
};

// Fills the identifying fields and leaves the rest at the struct's defaults: source Emp, saving on
// close, no columns. Omitting `notes` brings in the two money lines, while passing {} gives a
// chapter without notes, as chapter 05 needs because it counts people.
ChapterDef chapter(const QString &code, const QString &className, const QString &caption,
                   const QStringList &title, const QStringList &notes = kMoneyNotes)
{
    ChapterDef d;
    d.code = code;
    d.className = className;
    d.formCaption = caption;
    d.title = title;
    d.notes = notes;
    return d;
}

// The position in this list determines the item code, so the order is part of the data and not a
// matter of display. São Paulo stands at index 19, which makes it 100 + 19 = 119 and 128 + 19 =
// 147 in chapter 14. Moving a name would attach existing values to another state.
const QStringList &ufNames()
{
    static const QStringList names = {"Rondônia",
                                      "Acre",
                                      "Amazonas",
                                      "Roraima",
                                      "Pará",
                                      "Amapá",
                                      "Tocantins",
                                      "Maranhão",
                                      "Piauí",
                                      "Ceará",
                                      "Rio Grande do Norte",
                                      "Paraíba",
                                      "Pernambuco",
                                      "Alagoas",
                                      "Sergipe",
                                      "Bahia",
                                      "Minas Gerais",
                                      "Espírito Santo",
                                      "Rio de Janeiro",
                                      "São Paulo",
                                      "Paraná",
                                      "Santa Catarina",
                                      "Rio Grande do Sul",
                                      "Mato Grosso do Sul",
                                      "Mato Grosso",
                                      "Goiás",
                                      "Distrito Federal"};
    return names;
}

// A regional chapter: one row per state plus the total, two columns of
// per-state values starting at `first1` and `first2` (totals 27 further on).
ChapterDef regional(const QString &code, const QString &className, const QStringList &title,
                    const QStringList &notes, const QVector<ChapterText> &columns,
                    const QStringList &columnNotes, int first1, int width1, int first2)
{
    // Chapters built here share one caption and differ in title, notes, columns, starting codes
    // and the width of the first column. The second column holds money in both, so its width is
    // fixed at 12 below.
    ChapterDef d = chapter(code, className, kReg, title, notes);
    d.source = ChapterSource::Reg;
    d.columns = columns;
    d.columnNotes = columnNotes;
    for (const QString &uf : ufNames())
        d.rows.append({uf, QString()});
    d.rows.append({QStringLiteral("Total"), QString()});
    // Row 27 is the total because the 27 names take rows 0 to 26. The number appears again in the
    // loop bound and in the total flag of the items, so a change in the number of names has to be
    // carried to all three places.
    d.totalRows = {27};
    const int firsts[2] = {first1, first2};
    const int widths[2] = {width1, 12};
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i <= 27; ++i) {
            // Codes run down the first column and then down the second, which also sets the tab
            // order. With starts 100 and 128 the first column gets 100 to 127 and the second 128
            // to 155. The starts must lie at least 28 apart, or the two columns would share codes
            // and variables. The padding keeps a number below 100 at three characters.
            const QString num = QString::number(firsts[c] + i).rightJustified(3, QLatin1Char('0'));
            d.items.append({num, variableOf(num), i, c, widths[c], InputRule::Numbers, i == 27});
        }
    return d;
}

// Chapters are appended in the order of the questionnaire, and callers of chapterDefs() see them
// in that order. Each block has its own local chapter, so nothing carries over from one to the
// next.
QVector<ChapterDef> buildChapters()
{
    QVector<ChapterDef> all;

    { // 05: four dates, four categories and their total each
        ChapterDef d = chapter("005", "TmdiEmp005", kEmp, {"05 - NÚMERO DE PESSOAS OCUPADAS"}, {});
        // The second part is the label's object name, not text to display. The year placeholder
        // stays in the table and is replaced by chapterText() when a caller asks for the caption,
        // so one table serves any reference year.
        d.heading = {QStringLiteral("Ano de {Y}"), QStringLiteral("Label18")};
        d.columns = {{"Em 31-03", {}}, {"Em 30-06", {}}, {"Em 30-09", {}}, {"Em 31-12", {}}};
        d.rows = {{"Pessoal Assalariado", {}},
                  {"Proprietário e sócios com atividade na empresa", {}},
                  {"Sócios cooperados (somente para as cooperativas de trabalho)", {}},
                  {"Membros da Família sem remuneração", {}},
                  {"Total", {}}};
        d.totalRows = {4};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 5; ++r) {
                // Numbers go down each date's column before moving to the next: column 0 has 001
                // to 005, and column 3, row 4 gives 3 * 5 + 4 + 1 = 020. Padding is essential
                // here, because without it the first variable would be "V01" and not "V0001".
                const QString num = QString::number(c * 5 + r + 1).rightJustified(3, '0');
                // Six digits suit a head count, against 12 for money. The last row of each column
                // is its total: 005, 010, 015 and 020.
                d.items.append({num, variableOf(num), r, c, 6, InputRule::Numbers, r == 4});
            }
        all << d;
    }
    { // 06
        // Rows 8 and 15 become the totals, codes 028 and 035. The last item, 035A, follows them as
        // a plain value for the year before; it states its variable because the derived name would
        // be "V0035A", and its label gets an object name through named().
        ChapterDef d = chapter("006", "TmdiEmp006", kEmp, {"06 - DEMONSTRATIVO DA RECEITA NO ANO"});
        ListBuilder(d)
            .item("021", "Receita bruta de prestação de serviços")
            .item("021A", "Receita bruta de edição e de edição integrada à impressão")
            .item("022",
                  "Receita bruta de venda e aluguel de imóveis próprios (inclusive terrenos e "
                  "loteamentos)")
            .item("023", "Receita bruta de revenda de mercadorias")
            .item("024", "Receita bruta de venda de produtos de fabricação própria (atividade "
                         "industrial)")
            .item("025", "Receita bruta de atividades agropecuárias e de construção")
            .item("026", "(-) Contribuição para o PIS/PASEP incidente sobre as receitas")
            .item("027", "(-) ICMS, ISS, IPI, COFINS e demais impostos e contribuições incidentes "
                         "sobre as receitas (inclusive Simples Nacional)")
            .total("028", "Receita Líquida (021 + 021A + 022 + 023 + 024 + 025 - 026 - 027)")
            .item("029", "Receitas de aluguéis e arrendamentos de bens móveis e imóveis")
            .item("030", "Subvenções e transferências recebidas de governos")
            .item("031", "Receitas financeiras (juros, descontos obtidos, variações monetárias e "
                         "cambiais)")
            .item("032", "Resultado positivo de participações societárias (equivalência "
                         "patrimonial e dividendos)")
            .item("033", "Outras receitas operacionais")
            .item("034", "Receitas não-operacionais (venda de bens do ativo imobilizado e outras)")
            .total("035", "Total (028 + 029 + 030 + 031 + 032 + 033 + 034)")
            .item("035A",
                  "Receita Líquida de {Y-1} "
                  "...............................................................",
                  12, InputRule::Numbers, "V035A")
            .named("Label1");
        d.hintName = "HintAtiv";
        // A hint is tied to its field by variable, not by printed code, so the key has to match an
        // item's variable exactly: "V0021" here belongs to item 021, and 021A has no hint. The two
        // numbers are the balloon's width and height and have to be enlarged by hand when lines
        // are added, as the long list for V0025 shows.
        d.hints = {
            {"V0021",
             385,
             240,
             {"  **ATENÇÃO** ", " As receitas brutas derivadas das atividades",
              "de lanchonetes, bares, restaurantes e similares,",
              "apesar de tributariamente serem consideradas ",
              "como comércio, economicamente são atividades de ",
              "serviço. Por isso, estas atividades devem ser incluídas", "neste código. "}},
            {"V0024",
             385,
             240,
             {"  **ATENÇÃO:* ", "   Preencher este campo somente se a empresa ",
              " apresentar receita de atividade industrial.",
              "   Inclui-se em atividades industriais: serviços",
              " de manutenção de máquinas e equipamentos de ",
              " usos comerciais, industriais, hospitalares e ",
              " para construção; e serviços exclusivos de ",
              " impressão de produtos gráficos para terceiros.", " "}},
            {"V0025",
             820,
             380,
             {" **ATENÇÃO**",
              " Preencher este campo se a empresa possui receita advinda das seguintes atividades:",
              " 1. Agricultura, pecuária, produção florestal, pesca e aquicultura:",
              "    - cultivo de lavouras temporárias e permanentes, horticultura e floricultura;",
              "    - produção de sementes e mudas certificadas;",
              "    - criação de bovinos, suínos, aves e outros animais;",
              "    - produção florestal em florestas plantadas e nativas;",
              "    - pesca e aquicultura em água salgada e em água doce;",
              "    exclusive as atividades de apoio à agricultura, à pecuária, de pós-colheita",
              "    e de apoio à produção florestal (CNAE 0161-0, 0162-8, 0163-6 e 0230-6).",
              " 2. Construção:",
              "    - incorporação de empreendimentos imobiliários (grupo 41.1);",
              "    - construção de edifícios (grupo 41.2);",
              "    - construção de rodovias, ferrovias, obras urbanas e obras-de-arte especiais "
              "(grupo 42.1);",
              "    - obras de infraestrutura para energia elétrica, telecomunicações, água, "
              "esgoto e",
              "      transporte por dutos (grupo 42.2);",
              "    - construção de outras obras de infraestrutura (grupo 42.9);",
              "    - demolição e preparação do terreno (grupo 43.1);",
              "    - instalações elétricas, hidráulicas e outras instalações em construções "
              "(grupo 43.2);",
              "    - obras de acabamento (grupo 43.3);",
              "    - outros serviços especializados para construção (grupo 43.9)."}},
            {"V0030",
             385,
             230,
             {" **ATENÇÃO**", " Preencher código 030 somente se for ",
              " empresa pública (natureza jurídica 201-1) ",
              " ou empresa que receba transferência ", " de recursos de governos com objetivo ",
              " de fomentar o desenvolvimento de uma ", " atividade ou para controle de preço. "}},
        };
        all << d;
    }
    { // 07: percentages of the net revenue
        ChapterDef d = chapter("007", "TmdiEmp007", kEmp, {"07 - ORIGEM DA RECEITA LÍQUIDA NO ANO"},
                               {"(Registrada no Código 028)"});
        // Naming the column replaces the single unnamed one that a list chapter has by default.
        // The notes are replaced too, since these values are percentages of code 028 and not
        // amounts.
        d.columns = {{"PERCENTUAL", {}}};
        // Three digits leave room for 100. The width alone does not limit a value to 100:
        // exceedsDigits() accepts 999 and refuses 1000. The total has no printed code, so it names
        // its variable outright.
        ListBuilder(d)
            .item("036", "Mercado Interno", 3)
            .item("037", "Exportação de mercadorias", 3)
            .item("038", "Exportação de serviços (1)", 3)
            .total("", "Total", 3, InputRule::Numbers, "VTOTCAP07");
        d.footnotes = {"(1) Serviços prestados a pessoas físicas ou jurídicas residentes ou "
                       "domiciliadas no exterior."};
        all << d;
    }
    { // 08
        // The chapter's own line comes first and the two shared notes are then repeated one by
        // one, because an explicit notes argument replaces the default instead of adding to it.
        ChapterDef d = chapter("008", "TmdiEmp008", kEmp, {"08 - GASTOS COM PESSOAL NO ANO"},
                               {"Totais pagos ou devidos", kMoneyNotes[0], kMoneyNotes[1]});
        ListBuilder(d)
            .item("039", "Salários e outras remunerações (inclusive 13º salário, férias e horas "
                         "extras)")
            .item("040", "Participação nos lucros e honorários de diretores com vínculo "
                         "empregatício")
            .item("041", "Remuneração de sócios cooperados (somente para as cooperativas de "
                         "trabalho)")
            .item("042", "Retiradas de proprietários e sócios (pró-labore)")
            .item("043", "Contribuições para a previdência social (parcela da empresa)")
            .item("044", "Fundo de Garantia do Tempo de Serviço (FGTS)")
            .item("045", "Contribuições para a previdência privada")
            .item("046", "Indenizações trabalhistas por dispensa")
            .item("047", "Benefícios concedidos aos empregados (alimentação, transporte, saúde, "
                         "educação e outros)")
            .item("047A", "PIS sobre a folha de pagamento")
            .total("048", "Total (039 + 040 + 041 + 042 + 043 + 044 + 045 + 046 + 047 + 047A)");
        d.hintName = "HintPartic";
        d.hints = {
            {"V0040",
             385,
             120,
             {"  ATENÇÃO: ", "  Incluir somente a participação nos lucros dos ",
              "  funcionários e honorários de diretores com ", "  vínculo empregatícios. "}},
            {"V0047A",
             385,
             120,
             {"  ATENÇÃO: ", "  Preencher este campo somente ",
              "  se a empresa for uma cooperativa.", " "}},
        };
        all << d;
    }
    { // 09
        // The comma between the two strings makes them two title lines. In the item labels,
        // neighbouring strings without a comma are joined by the language into one text, so adding
        // or dropping a comma changes the structure and not just the layout.
        ChapterDef d = chapter("009", "TmdiEmp009", kEmp,
                               {"09 - GASTOS COM MATERIAIS UTILIZADOS NA PRESTAÇÃO DE SERVIÇOS ",
                                "E EM OUTRAS ATIVIDADES NO ANO"});
        ListBuilder(d)
            .item("049", "Material de utilização direta na prestação de serviços, mercadorias e "
                         "material de reposição e manutenção (peças e acessórios)")
            .item("049A", "Custo dos serviços industriais prestados por terceiros (inclusive "
                          "impressão)")
            .item("050", "Custo das mercadorias revendidas")
            .item("051", "Combustíveis e lubrificantes consumidos")
            .item("052", "Matérias-primas consumidas na fabricação de produtos próprios")
            .item("053", "Custo dos imóveis próprios vendidos (inclusive terrenos e loteamentos)")
            .item("054", "Custo de programação de televisão por assinatura")
            .item("054A", "Locação de filmes (exibição cinematográfica)")
            .total("055", "Total de custos (049 + 049A + 050 + 051 + 052 + 053 + 054 + 054A)");
        all << d;
    }
    { // 10
        ChapterDef d = chapter("010", "TmdiEmp010", kEmp,
                               {"10 - OUTROS CUSTOS E DESPESAS OPERACIONAIS NO ANO"});
        // The three described rows break down code 076 and stand between it and the total. With
        // the heading on row 25 they take rows 26 to 28, and total 077 lands on row 29. They add
        // six items, two per row, so an item's position in the list no longer equals its row.
        ListBuilder(d)
            .item("056", "Aluguéis de imóveis")
            .item("056A", "Aluguéis de máquinas, equipamentos e veículos")
            .item("057", "Serviços de manutenção e reparação de máquinas, equipamentos, veículos e "
                         "instalações prestados por terceiros")
            .item("058", "Serviços de publicidade e propaganda")
            .item("059", "Serviços prestados por profissionais liberais e autônomos (pessoas "
                         "físicas)")
            .item("060",
                  "Serviços técnico-profissionais prestados por pessoas jurídicas (advocacia, "
                  "contabilidade, consultoria, auditoria etc.)")
            .item("061", "Serviços de limpeza, conservação, vigilância e segurança prestados por "
                         "terceiros")
            .item("062", "Serviços de transporte, fretes e carretos contratados")
            .item("063", "Serviços de informática prestados por terceiros")
            .item("064", "Serviços de mão de obra temporária ou terceirizada")
            .item("065", "Comissões pagas a representantes comerciais e corretores")
            .item("066", "Assistência técnica e transferência de tecnologia")
            .item("067", "Prêmios de seguros")
            .item("068", "Despesas com viagens e representações")
            .item("069", "Impostos e taxas (IPTU, IPVA, taxas e contribuições diversas)")
            .item("070", "Serviços de comunicação (correio, fax, telefone, internet)")
            .item("071", "Energia elétrica, gás, água e esgoto")
            .item("072", "Serviços subcontratados de outras empresas para a prestação de serviços "
                         "a clientes")
            .item("073", "Contribuições a entidades de classe (sindicatos, associações e outras)")
            .item("074", "Material de expediente, de uso e consumo, de escritório e de limpeza")
            .item("074A", "Despesas com condomínio dos imóveis utilizados pela empresa")
            .item("074B",
                  "Direitos autorais, franquias e royalties (inclusive licenciamento de marcas)")
            .item("075", "Despesas com direitos de transmissão (programas, filmes e eventos)")
            .item("075B", "PIS/PASEP e COFINS incidentes sobre outras receitas")
            .item("076", "Outras despesas operacionais")
            .heading("Discriminação das outras despesas operacionais (código 076):")
            .described("1.", "V0076A1", 50, "V0076B1")
            .described("2.", "V0076A2", 50, "V0076B2")
            .described("3.", "V0076A3", 50, "V0076B3")
            .total("077", "Total (056 a 076, com 056A, 074A, 074B e 075B)");
        all << d;
    }
    { // 11
        ChapterDef d = chapter("011", "TmdiEmp011", kEmp,
                               {"11 - DESPESAS FINANCEIRAS E DE PARTICIPAÇÕES NO ANO"});
        ListBuilder(d)
            .item("078", "Despesas com arrendamento mercantil (leasing)")
            .item("079", "Juros e encargos sobre empréstimos e financiamentos")
            .item("080", "Variações monetárias e cambiais passivas")
            .item("080A", "Descontos concedidos e tarifas bancárias")
            .item("081", "Resultado negativo de participações societárias (equivalência "
                         "patrimonial)")
            .total("082", "Total (078 + 079 + 080 + 080A + 081)");
        all << d;
    }
    { // 12
        ChapterDef d = chapter("012", "TmdiEmp012", kEmp,
                               {"12 - DEPRECIAÇÃO, AMORTIZAÇÃO, OUTRAS DESPESAS E",
                                "CONSTITUIÇÃO DAS PROVISÕES NO ANO"});
        ListBuilder(d)
            .item("083", "Depreciação e exaustão")
            .item("083A", "Amortização")
            .item("084", "Outras despesas não-operacionais (perdas na alienação de bens do ativo "
                         "e outras)")
            .item("085", "Provisão para imposto de renda e contribuição social sobre o lucro "
                         "líquido")
            .item("086", "Constituição de provisões (exceto para imposto de renda e contribuição "
                         "social)")
            .total("087", "Total (083 + 083A + 084 + 085 + 086)");
        all << d;
    }
    { // 12A: saved with the others, no close handler of its own
        ChapterDef d =
            chapter("12A", "TmdiEmp12A", "mdiEmp12A",
                    {"12A - RESULTADO DO EXERCÍCIO APÓS A PROVISÃO PARA IMPOSTO DE RENDA",
                     "E CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO"},
                    {"Preencher se for optante do Lucro Real, Presumido ou Arbitrado",
                     kMoneyNotes[0], kMoneyNotes[1]});
        // Among the chapters built here, this is the one that clears the flag. Its caption and
        // class name also depart from the pattern of the others, so copy them with care when using
        // a block as a model.
        d.savesOnClose = false;
        // Both results are entered as ordinary items, and the chapter has no total row. The
        // comparisons in the labels tell the person filling in the form which of the two applies;
        // no code here evaluates them.
        ListBuilder(d)
            .item("212", "Lucro (035) > (048 + 055 + 077 + 082 + 087)")
            .item("213", "Prejuízo (035) < (048 + 055 + 077 + 082 + 087)");
        all << d;
    }
    { // 13: three columns of fixed-asset rows, each with its total
        ChapterDef d = chapter("013", "TmdiEmp013", kEmp,
                               {"13 - AQUISIÇÕES (exceto leasing ), PRODUÇÃO PRÓPRIA E MELHORIAS "
                                "DO ATIVO IMOBILIZADO NO ANO"});
        // These headers are in the order of the column numbers in the cell table below: 0 for
        // purchases, 1 for own production, 2 for improvements.
        d.columns = {{"Aquisições de Terceiros", {}},
                     {"Produção própria realizada no ativo imobilizado", {}},
                     {"Melhorias", {}}};
        d.rows = {{"Terrenos", {}},
                  {"Edificações", {}},
                  {"Máquinas, equipamentos e instalações - exclusive processamento de dados", {}},
                  {"Microcomputadores e equipamentos de Telecomunicações", {}},
                  {"Meios de transporte", {}},
                  {"Outros (móveis e utensílios etc)", {}},
                  {"Total", {}}};
        d.totalRows = {6};
        // The grid is sparse and its codes follow no formula, so each cell is written out. Column
        // 1 has no field for land (row 0) or means of transport (row 4): its codes go from 227 on
        // row 1 to 229 on row 3 and then to 230 on row 5. That leaves 19 items in a grid of 21
        // positions. The table is listed column by column, which becomes the tab order.
        const struct {
            const char *code;
            int row, column;
        } cells[] = {{"088", 0, 0}, {"089", 1, 0}, {"090", 2, 0}, {"090A", 3, 0}, {"091", 4, 0},
                     {"092", 5, 0}, {"093", 6, 0}, {"227", 1, 1}, {"228", 2, 1},  {"229", 3, 1},
                     {"230", 5, 1}, {"231", 6, 1}, {"232", 0, 2}, {"233", 1, 2},  {"234", 2, 2},
                     {"235", 3, 2}, {"236", 4, 2}, {"237", 5, 2}, {"238", 6, 2}};
        for (const auto &c : cells) {
            // Row 6 has to remain the one named in totalRows above. Codes 093, 231 and 238 get the
            // stricter key rule, which excludes the clipboard keys; StrictDigits still counts as
            // numeric for the digit check.
            const bool isTotal = c.row == 6;
            d.items.append({c.code, variableOf(c.code), c.row, c.column, 12,
                            isTotal ? InputRule::StrictDigits : InputRule::Numbers, isTotal});
        }
        all << d;
    }
    { // 13A
        ChapterDef d =
            chapter("13A", "TmdiEmp013A", kEmp, {"13A - BAIXAS DO ATIVO IMOBILIZADO NO ANO"});
        // Asset classes match the rows of chapter 13, but with one value each, so the list builder
        // is enough. The total asks for StrictDigits explicitly, as total() would otherwise use
        // the Numbers rule.
        ListBuilder(d)
            .item("094", "Terrenos")
            .item("095", "Edificações")
            .item("096", "Máquinas, equipamentos e instalações - exclusive processamento de dados")
            .item("096A", "Microcomputadores e equipamentos de telecomunicações")
            .item("097", "Meios de transporte")
            .item("098", "Outros (móveis e utensílios etc.)")
            .total("099", "Total", 12, InputRule::StrictDigits);
        all << d;
    }
    { // 13B: the fixed assets of both years
        // The currency stands in the column headers, so just the second shared note, about leaving
        // out cents, is passed.
        ChapterDef d =
            chapter("13B", "TmdiEmp013B", kEmp, {"13B - ATIVO IMOBILIZADO"}, {kMoneyNotes[1]});
        d.columns = {{"VALOR EM REAIS {Y-1}", "Label3"}, {"VALOR EM REAIS {Y}", "Label24"}};
        d.rows = {{"Total do Ativo Imobilizado", {}}};
        // One row with two columns does not fit the builder, which places every value in column 0,
        // so the items are written directly. The earlier year is on the left and comes first in
        // the tab order. Neither value is flagged as a total, although the row's label contains
        // the word.
        d.items = {{"239", "V0239", 0, 0, 12, InputRule::Numbers, false},
                   {"240", "V0240", 0, 1, 12, InputRule::Numbers, false}};
        all << d;
    }
    { // 14
        // Head counts use codes 100 to 127 at width 6, the same width as in chapter 05, and pay
        // uses 128 to 155. The last code of each range is the country total that the note compares
        // with codes 020 and 039 to 042. That comparison is text for the reader and is not carried
        // out here.
        ChapterDef d =
            regional("014", "TmdiReg014", {"14 - DADOS DE REGIONALIZAÇÃO DE TODA EMPRESA"},
                     {"(Os códigos 127 e 155 devem corresponder aos códigos 020 e 039 a 042, "
                      "respectivamente)"},
                     {{"Pessoal Ocupado    em 31/12/{Y}", "Label3"},
                      {"Salários, Retiradas e Outras Remunerações no Ano", {}}},
                     {"Nº de Pessoas", "VALORES EM REAIS"}, 100, 6, 128);
        d.introduction = QStringLiteral(
            "  Este capítulo deverá ser preenchido com os totais de Pessoal Ocupado e Salários "
            "distribuídos pelas Unidades da Federação em que a empresa atua.\r\n"
            "  Os dados devem representar os totais da empresa, ou seja, da matriz e de suas "
            "filiais.");
        all << d;
    }
    { // 15
        // Continues the numbering of chapter 14: local units take 156 to 183 and revenue 184 to
        // 211. The first column is one digit narrower, so a count of 99999 fits and 100000 does
        // not.
        ChapterDef d =
            regional("015", "TmdiReg015", {"15 - DADOS DE REGIONALIZAÇÃO DA ATIVIDADE DE SERVIÇOS"},
                     {"(O código 211 deve corresponder ao código 021 + 021A + 022)"},
                     {{"Unidade Local de Prestação de Serviços c/ Receita Bruta no Ano", {}},
                      {"Receita Bruta de Prestação de Serviços no Ano", {}}},
                     {"Nº de Unidades Locais", "VALORES EM REAIS"}, 156, 5, 184);
        d.introduction = QStringLiteral(
            "  O capítulo 15 deverá ser preenchido com os totais de Unidades Locais e de Receita "
            "Bruta de Prestação de Serviços por Unidade da Federação, onde ocorrer o fato gerador "
            "da receita.\r\n"
            "  Como Unidades Locais de prestação de serviços, considere todos os endereços cujas  "
            "unidades geraram receitas provenientes das atividades de serviços.\r\n"
            "  Nos endereços da empresa, onde foram exercidas, exclusivamente, atividades de apoio "
            "(depósitos, almoxarifados, escritórios contábeis, etc.), informar somente Pessoal "
            "Ocupado e Salários - Capítulo 14.\r\n"
            "  Se o número de Pessoas Ocupadas (cód. 127) for MENOR do que o número de Unidades "
            "Locais (cód. 183), por favor, esclarecer em observações.\r\n"
            "  Os dados devem representar os totais da empresa, ou seja, da matriz e de suas "
            "filiais.");
        all << d;
    }
    return all;
}

} // namespace

const QVector<ChapterDef> &chapterDefs()
{
    // Built on the first call and not changed afterwards, so references and pointers into the
    // table stay valid until static objects are destroyed at program exit. Initialisation of a
    // local static is thread-safe in C++11 and later.
    static const QVector<ChapterDef> defs = buildChapters();
    return defs;
}

const ChapterDef *chapterDef(const QString &code)
{
    // The whole code has to match apart from case: "12a" finds "12A", but "13" does not find
    // "013", and "013A" does not find "13A". A linear scan is enough for 14 chapters. The returned
    // pointer refers to an element of the shared table, so the caller must not delete it.
    for (const ChapterDef &d : chapterDefs())
        if (d.code.compare(code, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString chapterFieldName(const QString &chapterCode, const QString &variable)
{
    // Both parts are joined as given, without a change of case or a check that they exist: "006"
    // and "V0021A" give "db006V0021A". Since chapterDef() ignores case and this function does not,
    // pass the code stored in the chapter rather than one typed by a user.
    return QStringLiteral("db") + chapterCode + variable;
}

QString chapterText(const QString &text, const QString &year)
{
    // Text without a brace is returned unchanged, which spares the year conversion for the many
    // fixed captions.
    if (!text.contains(QLatin1Char('{')))
        return text;
    QString out = text;
    // For "2024" this inserts 2023. A year that is not a number converts to 0 and would show as
    // -1, so callers need to pass a plain numeric year. The two replacements do not interfere,
    // because "{Y}" with its closing brace does not occur inside "{Y-1}".
    out.replace(QLatin1String("{Y-1}"), QString::number(year.toInt() - 1));
    out.replace(QLatin1String("{Y}"), year);
    return out;
}

int numberDigits(const QString &column)
{
    // The index is filled once, on the first call, and that call also builds the chapter table if
    // nobody has asked for it yet. Keys are stored in upper case to match the lookup below, so
    // "v0021a" and "V0021A" find the same width.
    static const QHash<QString, int> digits = [] {
        QHash<QString, int> d;
        for (const ChapterDef &chapter : chapterDefs())
            for (const ChapterItem &item : chapter.items)
                if (item.rule != InputRule::Letters)
                    d.insert(item.variable.toUpper(), item.width);
        // These columns belong to no chapter in the table, so their width has to be added by hand.
        for (const char *perc : {"PERC1", "PERC2", "PERC3"})
            d.insert(QLatin1String(perc), 3);
        return d;
    }();
    return digits.value(column.toUpper(), 0);
}

bool exceedsDigits(const QString &column, double value)
{
    const int digits = numberDigits(column);
    // Comes before the test for a finite value, so a column without a width accepts anything,
    // including NaN.
    if (digits <= 0)
        return false;
    // Dropping the fraction before comparing keeps a value just under the limit acceptable: with 6
    // digits, 999999.9 becomes 999999 and passes, while 1000000 and -1000000 are refused. The
    // finite test is needed for NaN, since any comparison with it is false and it would otherwise
    // slip through. Even the money limit of 10 to the 12th is small enough for a double to hold
    // exactly.
    return !std::isfinite(value) || std::floor(std::fabs(value)) >= std::pow(10.0, digits);
}

} // namespace qov
