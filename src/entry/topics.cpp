/*
 * Holds the fixed outline of the questionnaire and translates between chapter codes, topic numbers
 * and help sections. A topic's number is its row in the table plus one, so the order of the rows
 * is part of the contract: secaoAjudaDoTopico names the last two topics by number, and inserting a
 * row before them shifts both.
 */
#include "entry/topics.h"

#include "base/help_topics.h"

namespace qov {

const QVector<Topic> &topicos()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const QVector<Topic> topics = {
        {"I - Informações Cadastrais", "000"},
        {"\t03 - Da Sede da Empresa (Matriz)", "03A"},
        {"\t03 - Da Unidade de Coleta", "03B"},
        {"\t04 - Dados Cadastrais Complementares", "004"},
        {"II - Informações da Empresa", ""},
        {"\t05 - Número de Pessoas Ocupadas", "005"},
        {"\t06 - Demonstrativo da Receita no Ano", "006"},
        {"\t07 - Origem da Receita Líquida no Ano", "007"},
        {"\t08 - Gastos com Pessoal no Ano", "008"},
        {"\t09 - Gastos com Materiais Utilizados na Prestação de Serviços e em Outras "
         "Atividades, Custo de Incorporação de Imóveis e Custo de Programação de Televisão por "
         "Assinatura no Ano",
         "009"},
        {"\t10 - Outros Custos e Despesas Operacionais no Ano", "010"},
        {"\t11 - Despesas Financeiras e de Participações no Ano", "011"},
        {"\t12 - Depreciação, Amortização, Outras Despesas (não-operacionais) e Constituição "
         "das Provisões no Ano",
         "012"},
        {"\t12A- Resultado do Exercício após a Provisão para Imposto de Renda eContribuição "
         "Social sobre o Lucro Líquido",
         "12A"},
        {"\t13 - Aquisições (exceto leasing), produção prórpia e melhorias do ativo imobilizado "
         "no ano",
         "013"},
        {"\t13A - Baixas do Ativo Imobilizado no ano", "13A"},
        {"\t13B - Ativo Imobilizado", "13B"},
        {"III - Dados de Regionalização", ""},
        {"\t14 - De Toda Empresa", "014"},
        {"\t15 - Da Atividade de Serviços", "015"},
        {"Observações/Comentários e/ou Sugestões ", ""},
        {"Justificativas", ""},
    };
    return topics;
}

int TopicoDoCapitulo(const QString &code)
{
    const QString wanted = code.toUpper();
    // The loop runs on after a match, so the last one wins: "12a" gives 14, and an empty code
    // gives 22, the last row without one.
    int found = 0;
    const auto &t = topicos();
    for (int i = 0; i < t.size(); ++i)
        if (t[i].code.toUpper() == wanted)
            found = i + 1;
    return found;
}

QString secaoAjudaDoTopico(int topico)
{
    // Topics 21 and 22 have no chapter code, so they must be caught before the lookup by code.
    if (topico == 21)
        return help::kObservacoes;
    if (topico == 22)
        return help::kJustificativas;
    // This guards the at() below, which must not get an index outside the table.
    if (topico < 1 || topico > topicos().size())
        return QString();
    const QString code = topicos().at(topico - 1).code;
    const QString secao = help::anchorForChapter(code);
    // Topics 5 and 18 reach this point with an empty code; whenever the lookup finds no anchor,
    // the instructions stand in.
    return secao.isEmpty() ? help::kInstrucoes : secao;
}

} // namespace qov
