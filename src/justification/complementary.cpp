/*
 * Maps CNAE codes to fixed sets of follow-up questions and moves a company's answers between
 * memory and the InfComplem table. The static table is the source of truth for valid question and
 * item ids: lookups hand out pointers into it, and a TQuestionComplem keeps such a pointer instead
 * of a copy. The expected path is to find the applicable sets, build one object per set, call
 * LoadData, change choices and description, check them with validaRespostas, then call SaveData.
 * Choices live in two parallel lists, while a single description is shared by the whole set. Rows
 * hold the set code as text, so reads, comparisons and writes go through the same FormataCodigo
 * form.
 */
#include "justification/complementary.h"

#include "critique/complementary_tests.h"
#include "critique/message_format.h"
#include "critique/reporting.h"
#include "data/database.h"

namespace qov
{

namespace
{

// Item captions start with a two-digit number (but in set 326) and most name
// the class the choice leads to.
const QVector<ConjuntoComplementar> kConjuntos = {
    {316,
     "Aluguel/Locação de Máquinas e Equipamentos para Construção, requer complementação de "
     "informações",
     "para definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Aluguel/Locação de Máquinas e Equipamentos para a Construção, marque:",
       {
           {"1", "01 - Com Operador (CNAE correta = 4399-1) (Se Máquinas e Equipamentos)", false},
           {"2", "02 - Sem Operador (CNAE correta = 7732-2) (Se Máquinas e Equipamentos)", false},
           {"3", "03 - Com Montagem (CNAE correta = 4399-1) (Se Locação de Andaimes)", false},
           {"4", "04 - Sem Montagem (CNAE correta = 7732-2) (Se Locação de Andaimes)", false},
           {"5", "05 - Favor discriminar (Se Outros Tipos)", true},
       }}},
     617,
     900},
    {317,
     "Aluguel/Locação de Máquinas e Equipamentos Agrícolas, requer complementação",
     "de informações para definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Aluguel/Locação de Máquinas e Equipamentos Agrícolas, marque:",
       {
           {"1", "01 - Com Operador (CNAE correta = 0161-9)", false},
           {"2", "02 - Sem Operador (CNAE correta = 7731-4)", false},
       }}},
     617,
     900},
    {318,
     "Aluguel/Locação de Automóveis, requer complementação de informações",
     "para definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Aluguel/Locação de Automóveis, marque:",
       {
           {"1", "01 - Com Motorista (CNAE correta = 4923-0)", false},
           {"2", "02 - Sem Motorista (CNAE correta = 7711-0)", false},
       }}},
     617,
     900},
    {319,
     "Aluguel/Locação de Caminhões, Ônibus, Motocicletas, Embarcações ou Aeronaves, requer "
     "complementação de informações",
     "para definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Aluguel/Locação de Caminhões, Ônibus, Motocicletas, Embarcações ou "
       "Aeronaves, marque:",
       {
           {"1",
            "01 - COM Motorista (CNAE correta = 4929-9)->Se Aluguel/Locação de Ônibus ou "
            "Motocicletas",
            false},
           {"2",
            "02 - SEM Motorista (CNAE correta = 7719-5)->Se Aluguel/Locação de Ônibus ou "
            "Motocicletas",
            false},
           {"3",
            "03 - P/ transporte de Cargas COM motorista (CNAE correta = 4930-2)->Se "
            "Aluguel/Locação de Caminhões",
            false},
           {"4",
            "04 - P/ transporte de Cargas SEM motorista (CNAE correta = 7719-5)->Se "
            "Aluguel/Locação de Caminhões",
            false},
           {"5",
            "05 - P/ Movimentação/Elevação de Cargas (ex:caminhões c/ guindastes) COM "
            "operador/motorista (CNAE correta 5212-5)->Se Aluguel/Locação de Caminhões",
            false},
           {"6",
            "06 - P/ Movimentação/Elevação de Cargas (ex:caminhões c/ guindastes) SEM "
            "operador/motorista (CNAE correta 7739-0)->Se Aluguel/Locação de Caminhões",
            false},
           {"7",
            "07 - COM Tripulação (CNAE correta = 50 embarcações e 51 aeronaves)->Se "
            "Aluguel/Locação de Embarcações ou Aeronaves",
            false},
           {"8",
            "08 - SEM Tripulação (CNAE correta = 7719-5)->Se Aluguel/Locação de Embarcações ou "
            "Aeronaves",
            false},
           {"9", "09 - COM Operador -> Se Aluguel/Locação de Outros tipos de Equipamentos", true},
           {"10", "10 - SEM Operador -> Se Aluguel/Locação de Outros tipos de Equipamentos", true},
       }}},
     617,
     900},
    {321,
     "Compra, Venda e Aluguel de Imóveis, requer complementação de informações ",
     "para definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Compra, Venda e Aluguel de Imóveis, marque:",
       {
           {"1", "01 - Imóveis Próprios (CNAE correta = 6810-2)", false},
           {"2", "02 - Imóveis de Terceiros (CNAE correta = 6821-8)", false},
       }}},
     617,
     900},
    {322,
     "Transporte Rodoviário de Carga, requer complementação de informações para ",
     "definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Transporte Rodoviário de Cargas, marque: ",
       {
           {"1",
            "01 - Transporte de Produtos Perigosos (combustível, produtos químicos, etc...) (CNAE "
            "correta = 4930-2)",
            false},
           {"2", "02 - Transporte de Mudanças (CNAE correta = 4930-2)", false},
           {"3", "03 - Transporte de Valores (CNAE correta = 8012-9)", false},
           {"4", "04 - Transporte de Cargas a Granel não Perigosas (CNAE correta = 4930-2)", false},
           {"5",
            "05 - Transporte de Cargas em Geral (Solta, Unitizadas ou não, Frigorificada, "
            "Conteineres, etc...) (CNAE correta = 4930-2)",
            false},
           {"6",
            "06 - Coleta e Entrega de pequenos volumes (Malotes, Cargas Postais, etc...) (CNAE "
            "correta = 5320-2)",
            false},
           {"7", "07 - Não Transporta, só faz Agenciamento de Cargas (CNAE correta = 5250-8)",
            false},
           {"8", "08 - Só Aluga Caminhões com Motorista (CNAE correta = 4930-2)", false},
           {"9", "09 - Só Aluga Caminhões sem Motorista (CNAE correta = 7719-5)", false},
       }}},
     617,
     900},
    {323,
     "Transporte Rodoviário Coletivo de Passageiros, requer complementação de informações para "
     "definição de CNAE.",
     "",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Transporte Rodoviário Coletivo de Passageiros, marque:",
       {
           {"1",
            "01 - Com Itinerário fixo, Municipal ou em Região Metropolitana (CNAE correta = "
            "4921-3)",
            false},
           {"2", "02 - Intermunicipal, fora da Região Metropolitana (CNAE correta = 4922-1)",
            false},
           {"3", "03 - Interestadual ou Internacional (CNAE correta = 4922-1)", false},
           {"4",
            "04 - Sob Regime de Fretamento (transporte de funcionários sob contrato, para "
            "condominios, etc...) (CNAE correta = 4929-9)",
            false},
           {"5", "05 - Transporte Escolar (CNAE correta = 4924-8)", false},
           {"6",
            "06 - Outros Transportes Rodoviários Coletivos de Passageiros (CNAE correta = 4929-9)",
            false},
           {"7",
            "07 - Serviços de TÁXI (empresas) não considerar cooperativa de taxi (CNAE correta = "
            "4923-0)",
            false},
           {"8", "08 - Cooperativa de TÁXI (CNAE correta = 5229-0)", false},
           {"9",
            "09 - Locação de automóveis e outros carros de passeio COM motorista (CNAE correta = "
            "4923-9)",
            false},
           {"10",
            "10 - Locação de automóveis e outros carros de passeios SEM motorista (CNAE correta "
            "7711-0)",
            false},
       }}},
     617,
     900},
    {326,
     "Atividade de distribuição de jornais, livros e revistas e outras publicações requer ",
     "complementação de informações para definição de CNAE",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Favor responder questão abaixo, conforme a predominância da receita:",
       {
           {"1",
            "Distribuição/entrega de jornais, livros e revistas e outras publicações em domicílios "
            "sob contrato (CNAE correta = 5320-2)",
            false},
           {"2",
            "Distribuição de jornais, livros e revistas e outras publicações para o comércio , sob "
            "contrato de comissão (CNAE correta = 4618-4)",
            false},
           {"3",
            "Representante comercial e agente do comercio de jornais, livros e revistas (CNAE "
            "correta = 4618-4)",
            false},
           {"4",
            "Apenas Transporta jornais, livros e revistas e tem como remuneração o frete (não é a "
            "base de comissão) (CNAE correta = 4930-2)",
            false},
           {"5",
            "Intermediação na venda de assinatura de jornais, livros e revistas (CNAE correta = "
            "4618-4)",
            false},
           {"6", "Recorte de jornais (clipping) (CNAE correta = 6399-2)", false},
           {"7",
            "Agência de coleta de anúncios de jornais próprios ou independente (CNAE correta = "
            "8299-7)",
            false},
           {"8", "Colocação de anuncios em jornais, revistas (CNAE correta = 7311-4)", false},
           {"9", "Cobertura fotografica para jornais , revistas (CNAE correta = 7420-0)", false},
           {"10", "Montagem , colocação de encartes em jornais (CNAE correta = 8299-7)", false},
           {"11", "Agenciamento de carga - jornais e revistas (CNAE correta = 5250-8)", false},
           {"12", "Outros (favor especificar) (CNAE correta = 9002-7)", true},
       }}},
     450,
     800},
    {327,
     "Atividade de Produção Florestal, requer complementação de informações para definição de "
     "CNAE.",
     "",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Produção ou Apoio Florestal, marque:",
       {
           {"1",
            "01 - Presta serviços de apoio à Produção Florestal para TERCEIROS (a produção não "
            "pertence a esta empresa)? (CNAE correta = 0230-6)",
            false},
           {"2",
            "02 - A Produção Florestal (cultivo, extração de madeiras, exploração de produtos "
            "não-medereiros, produção de mudas, coleta de castanhas, palmitos, babaçu, látex, "
            "conservação de florestas, florestamentos, reflorestamentos, etc) PERTENCE A ESTA "
            "EMPRESA? (CNAE correta = 0210-1 se produção florestal de florestas plantadas ou "
            "0220-9 se nativas)",
            false},
           {"3", "03 - Produção de Carvão Vegetal (Florestas plantadas) (CNAE correta = 0210-1)",
            false},
           {"4", "04 - Produção de Carvão Vegetal (Florestas nativas) (CNAE correta = 0220-9)",
            false},
       }}},
     617,
     900},
    {329,
     "Seleção, agenciamento e locação de mão de obra, requer complementação de informações para "
     "definição de CNAE.",
     "Se 0410 = 7810-8 ou 7820-5 ou 7830-2, responder pergunta:",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Favor responder questão abaixo, conforme a predominância da Receita",
       {
           {"1",
            "01 - Recrutamento e seleção de mão de obra (os individuos não são empregados da "
            "agência (CNAE correta = 7810-8)",
            false},
           {"2",
            "02 - Loc. Mão de obra TEMPORÁRIA (Pessoal recrutado é remunerado pela agência de "
            "trab. Temporário (CNAE correta = 7820-5)",
            false},
           {"3",
            "03 - Fornecimento de recursos humanos e de serv. de gestão de RH (unidades "
            "especializadas em tarefas de RH e adm. pessoal (CNAE correta = 7830-2)",
            false},
       }}},
     617,
     900},
    {330,
     "Atividade de Publicidade, requer complementação de informações para definição de CNAE.",
     "Se 0410 = 7311-4 ou 7312-2 ou 7319-0, responder pergunta:",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Favor responder questão abaixo, conforme a predominância da Receita",
       {
           {"1",
            "01 - Agência de Publicidade: Criação e produção de campanhas de publicidade (CNAE "
            "correta = 7311-4)",
            false},
           {"2",
            "02 - Agenciamento de espaços para publicidade: outdoors, busdoors, painéis "
            "eletrônicos, etc (CNAE correta = 7312-2)",
            false},
           {"3",
            "03 - Ativ. de publicidades não especificadas anteriormente: Marketing direto, "
            "fullfilment, promoção de vendas, publicidade aérea, etc (CNAE correta = 7319-0)",
            false},
       }}},
     617,
     900},
    {331,
     "Atividade de Agenciamento de cargas requer complementação de informações",
     "para definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Atividade de Agenciamento de cargas, marque: ",
       {
           {"1",
            "01 - Agenciamento de carga MARÍTIMA, agência navegação, assessoria portuária, acond. "
            "Carga MARÍTIMA(CNAE correta=5232-0)",
            false},
           {"2",
            "02 - Agenciamento de carga NÃO MARÍTIMA, assessoria aduaneira, despachante aduaneiro "
            "acond. Carga NÃO MARÍTIMA(CNAE correta=5250-8)",
            false},
       }}},
     255,
     750},
    {332,
     "Atividade de Aluguel de maquinas e equipamentos requer complementação de informações",
     "para definição de CNAE.",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Atividade de Aluguel de maquinas e equipamentos, marque: ",
       {
           {"1",
            "01 - Aluguel/locação de guindastes, empilhadeiras para uso na construção, COM "
            "OPERADOR (CNAE correta = 4399-1)",
            false},
           {"2",
            "02 - Aluguel/locação de guindastes, empilhadeiras para uso na construção, SEM "
            "OPERADOR (CNAE correta = 7732-2)",
            false},
           {"3",
            "03 - Aluguel/locação de guinchos, guindastes, empilhadeiras para movimentação de "
            "cargas, COM OPERADOR (CNAE correta = 5212-5)",
            false},
           {"4",
            "04 - Aluguel/locação de guinchos, guindastes, empilhadeiras para movimentação de "
            "cargas, SEM OPERADOR (CNAE correta = 7739-0)",
            false},
       }}},
     287,
     750},
    {336,
     "Atividades de DESENVOLVIMENTO E LICENCIAMENTO DE SOFTWARES requer complementação de "
     "informações",
     "para definição de CNAE.",
     "Favor detalhar a informação, conforme a predominância da Receita.",
     {{"1",
       "Conforme CNAE => Atividades de DESENVOLVIMENTO E LICENCIAMENTO DE SOFTWARES, marque: ",
       {
           {"1",
            "01 - Desenvolvimento de programas  de computador  SOB ENCOMENDA (CNAE correta = "
            "6201-5)",
            false},
           {"2",
            "02 - Desenvolvimento e licenciamento de programas de computador CUSTOMIZÁVEIS (CNAE "
            "correta = 6202-3)",
            false},
           {"3",
            "03 - Desenvolvimento e licenciamento de programas de computador NÃO-CUSTOMIZÁVEIS "
            "(CNAE correta = 6203-1)",
            false},
           {"4", "04 - Favor discriminar (Se Outros Tipos)", true},
       }}},
     287,
     750},
    {337,
     "Atividades  de portaria, recepção, limpeza, disposição de lixo, manutenção e outros serviços "
     "para dar apoio a administração de prédios.",
     "Se 0410= 8111-7 ou 8121-4 ou 8129-0 ou 8130-3, responder pergunta:",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Favor responder questão abaixo, conforme a predominância da Receita",
       {
           {"1",
            "01 - Serviços combinados de portaria, limpeza,disp. de lixo, manutenção e outros "
            "serviços para dar apoio a adm. de prédios (CNAE correta=8111-7)",
            false},
           {"2", "02 - Somente serviços de portaria, vigia  (CNAE correta=8111-7)", false},
           {"3",
            "03 - Somente serviços de limpeza em prédios e em domicílios (CNAE correta=8121-4)",
            false},
           {"4",
            "04 - Ativ. limpeza não especif. anteriormente (ex:limpeza de piscina,máquinas "
            "industriais,caixas d'água/gorduras,dutos ventil./refrig.) - CNAE correta=8129-0",
            false},
           {"5",
            "05 - Somente ativ. paisagística (serviços de limpeza,plantio e manutenção de "
            "jardins,plantas e gramados,podas e plantio de árvores(CNAE correta=8130-3)",
            false},
       }}},
     617,
     900},
    {341,
     "Atividades de Edição e Edição integrada a Impressão requer complementação de informações "
     "para definição de CNAE.",
     "Se 0410= 5811-5 ou 5812-3 ou 5813-1 ou 5819-1 ou 5821-2 ou 5822-1 ou 5823-9 ou 5829-8, "
     "responder pergunta:",
     "Favor responder questão abaixo, conforme a predominância da Receita.",
     {{"1",
       "Favor responder questão abaixo, conforme a predominância da Receita",
       {
           {"1",
            "01 - Só edição de livros, jornais , revistas , cadastro , listas e outros produtos "
            "gráficos (CNAE correta = 5811-5, 5812-3, 5813-1 ou 5819-1)",
            false},
           {"2",
            "02 - Edição e impressão, mas a impressão é executada por terceiros de livros, "
            "jornais, revistas, cadastro, listas e outros produtos graficos (CNAE correta = "
            "5811-5, 5812-3, 5813-1 ou 5819-1)",
            false},
           {"3",
            "03 - Edição e impressão de jornais na internet ou eletrônico (CNAE correta = 5812-3)",
            false},
           {"4",
            "04 - Edição e impressão, mas a impressão é própria de livros, jornais, revistas, "
            "cadastro, listas e outros produtos graficos (CNAE correta = 5821-2, 5822-1, 5823-9 ou "
            "5829-8)",
            false},
           {"5",
            "05 - Impressão para terceiros de jornais, livros , revistas e outras publicações "
            "(CNAE correta = 1811-3, 1812-1 ou 1813-0)",
            false},
           {"6",
            "06 - Serviços de pre-impressão e acabamento gráfico (CNAE correta = 1821-1 ou 1822-9)",
            false},
           {"7",
            "07 - Reprodução de materiais gravados em qualquer suporte (CNAE correta = 1830-0)",
            false},
       }}},
     617,
     900},
};

// The literal holds a non-ASCII letter, so SaveData decodes it with fromUtf8; reading it as
// Latin-1 would garble the accented word in the exception text.
const char *const kMensagemSemDataSet =
    "[TQuestionComplem.SaveData] Erro Interno - DataSet não informado";

} // namespace

// Hands out the table itself by const reference. It is never modified after construction, so
// pointers to its elements stay valid until the program ends, which the lookups below and
// m_conjunto depend on. It is filled during static initialization, so it must not be read from
// another source file's static initializer, which may run earlier.
const QVector<ConjuntoComplementar> &ConjuntosComplementares()
{
    return kConjuntos;
}

const ConjuntoComplementar *ConjuntoComplementarDe(int codigo)
{
    // A linear scan is enough for a table this small, and it does not rely on the codes being
    // sorted. Codes have gaps, for example 319 is followed by 321, so the code cannot serve as an
    // index. Iterating over the const vector also avoids a detach, which would move the elements
    // and leave earlier pointers dangling.
    for (const ConjuntoComplementar &c : kConjuntos)
        if (c.codigo == codigo)
            return &c;
    // A code outside the table is an ordinary result, not an error: 320 falls through to here, and
    // callers must test for nullptr before using the set.
    return nullptr;
}

// Text overload for codes that arrive as strings. It parses a decimal number and delegates to the
// integer lookup, so "316", " 316 " and "0316" all reach set 316.
const ConjuntoComplementar *ConjuntoComplementarDe(const QString &codigo)
{
    bool ok = false;
    // The ok flag is needed because toInt returns 0 on failure, which could not be told apart from
    // a real "0". Empty text, letters or an overflowing number leave ok false and give nullptr
    // without searching the table.
    const int n = codigo.trimmed().toInt(&ok);
    return ok ? ConjuntoComplementarDe(n) : nullptr;
}

// Turns the codes given by TestesComplementares into sets, leaving the decision of which tests
// match to that function. The result may be empty, and its pointers refer to the static table, so
// the caller must not delete them.
QVector<const ConjuntoComplementar *> ConjuntosAplicaveis(const QString &cnae,
                                                          const QString &servico1)
{
    QVector<const ConjuntoComplementar *> out;
    // A code of 0 contributes no set, and a nonzero code without a table entry is dropped as well,
    // so the list holds no null pointers. Order is kept and repeats are not removed: codes 316, 0,
    // 321 would give the sets 316 and 321, in that order.
    for (int codigo : TestesComplementares(cnae, servico1))
        if (const ConjuntoComplementar *c = codigo ? ConjuntoComplementarDe(codigo) : nullptr)
            out << c;
    return out;
}

// Reads the rows of every CNAE and every set, not just those of one questionnaire. LoadData needs
// this wider view to notice answers of its CNAE that belong to other sets.
QVector<RespostaComplementar> RespostasComplementares(Database &db, const QString &ano,
                                                      const QString &empresa)
{
    QVector<RespostaComplementar> out;
    // The columns are read below by position and fill RespostaComplementar in its field order, so
    // the select list, the column indexes and the struct must change together. The order by also
    // matters to LoadData, where a later row for the same question replaces an earlier one.
    Statement st(db, QStringLiteral("select coderro, cnae, questao, item, descricao from "
                                    "InfComplem where anopesq = :pAno and empresa = :pEmpresa "
                                    "order by coderro, questao, item"));
    st.bind({{QStringLiteral("pAno"), ano}, {QStringLiteral("pEmpresa"), empresa}});
    while (st.step())
        out << RespostaComplementar{st.column(0).toString(), st.column(1).toString(),
                                    st.column(2).toString(), st.column(3).toString(),
                                    st.column(4).toString()};
    return out;
}

// Unlike SaveData, this opens no transaction of its own; it runs a single delete across all sets
// and CNAEs of that company and year. Objects already loaded keep their choices in memory, so a
// later SaveData on one of them would write its rows again.
int ApagaRespostasComplementares(Database &db, const QString &ano, const QString &empresa)
{
    return db.execute(
        QStringLiteral("delete from infcomplem where anopesq = :pAno and empresa = :pEmpresa"),
        {{QStringLiteral("pAno"), ano}, {QStringLiteral("pEmpresa"), empresa}});
}

// Stores the address of conjunto, so the set must outlive this object; entries of the static table
// do, a temporary would not. Nothing is read from the database here, and the object starts without
// choices until LoadData or selecionaItem is called.
TQuestionComplem::TQuestionComplem(const ConjuntoComplementar &conjunto, const QString &cnae,
                                   const QString &ano, const QString &empresa)
    : m_conjunto(&conjunto), m_cnae(cnae), m_ano(ano), m_empresa(empresa)
{
}

// Gives the text form used for coderro in both SaveData and LoadData. Rows are matched by string
// equality, so changing the format on one side alone would make stored answers impossible to find.
QString TQuestionComplem::codigoErro() const
{
    return FormataCodigo(m_conjunto->codigo);
}

QString TQuestionComplem::itemSelecionado(const QString &questao) const
{
    // The position in m_questoes is also the position in m_itens, so one search serves both lists.
    // indexOf gives -1 for a question without a choice, which becomes an empty string.
    const int i = m_questoes.indexOf(questao);
    return i >= 0 ? m_itens[i] : QString();
}

// Keeps at most one item per question. From an empty state, choosing "5" for question "1" appends
// the pair, choosing "2" then overwrites it in place, and passing an empty item removes it. The
// ids are not checked against the set here, and m_descricao is left alone, so typed text survives
// a switch to another item and back.
void TQuestionComplem::selecionaItem(const QString &questao, const QString &itemId)
{
    const int i = m_questoes.indexOf(questao);
    if (itemId.isEmpty()) {
        // Clearing a question that has no choice does nothing. Otherwise both lists must lose the
        // same index, or the later questions would be paired with the wrong items.
        if (i >= 0) {
            m_questoes.removeAt(i);
            m_itens.removeAt(i);
        }
    } else if (i >= 0) {
        m_itens[i] = itemId;
    } else {
        m_questoes << questao;
        m_itens << itemId;
    }
}

// Looks an item up by its ids within this set only, since "1" exists in every set and means
// something different in each. The pointer refers to the set's own data and is valid as long as
// the set is; nullptr means that the question or the item is unknown.
const ItemComplementar *TQuestionComplem::item(const QString &questao, const QString &itemId) const
{
    for (const QuestaoComplementar &q : m_conjunto->questoes) {
        // The ids are plain ASCII digits, so QLatin1String can compare them with the QString
        // without building a temporary string. They are compared as text, so "01", as the captions
        // show it, would not match the id "1".
        if (QLatin1String(q.id) != questao)
            continue;
        for (const ItemComplementar &it : q.itens)
            if (QLatin1String(it.id) == itemId)
                return &it;
    }
    return nullptr;
}

// Derives the answer from the current choices each time, so it follows selecionaItem with no flag
// to keep in step. In the table the items that ask for text are "5" of set 316, "9" and "10" of
// 319, "12" of 326 and "4" of 336. A choice whose id is not in the set counts as not asking.
bool TQuestionComplem::pedeDescricao() const
{
    for (int i = 0; i < m_questoes.size(); ++i)
        if (const ItemComplementar *it = item(m_questoes[i], m_itens[i]))
            if (it->pedeDescricao)
                return true;
    return false;
}

void TQuestionComplem::LoadData(Database &db, const QVector<int> &codigosAplicaveis)
{
    // Loading replaces the state instead of merging into it, so unsaved choices are lost. Because
    // the clearing comes first, an exception from the read or the cleanup below leaves the object
    // with no choices rather than with old ones.
    m_questoes.clear();
    m_itens.clear();
    m_descricao.clear();
    const QVector<RespostaComplementar> todas = RespostasComplementares(db, m_ano, m_empresa);
    // Answers of this CNAE given for a set that the tests no longer open are stale.
    bool obsoletas = false;
    // Only rows of the current CNAE are judged here; rows of another CNAE stay until SaveData
    // removes them. With applicable codes {316}, a row of this CNAE with code "317" sets the flag.
    // Looking first means that a load without stale rows opens no transaction and writes nothing.
    for (const RespostaComplementar &r : todas)
        if (r.cnae == m_cnae && !codigosAplicaveis.contains(r.codigo.toInt()))
            obsoletas = true;
    if (obsoletas) {
        // The applicable codes are put in text form so they can be compared with r.codigo, which
        // is text as stored.
        QStringList vigentes;
        for (int c : codigosAplicaveis)
            vigentes << FormataCodigo(c);
        // The transaction is opened before the try block, so if opening it fails, rollback is not
        // called for a transaction that never began.
        db.beginTransaction({QStringLiteral("InfComplem")});
        try {
            // Several rows may share one stale code. The first delete removes them all, because it
            // does not filter by question or item, and the repeats then match nothing. The code is
            // bound exactly as it was read, so it matches the stored value.
            for (const RespostaComplementar &r : todas)
                if (r.cnae == m_cnae && !vigentes.contains(r.codigo))
                    db.execute(QStringLiteral("delete from infcomplem where anopesq = :pAno and "
                                              "empresa = :pEmpresa and cnae = :pCnae and "
                                              "coderro = :pErro"),
                               {{QStringLiteral("pAno"), m_ano},
                                {QStringLiteral("pEmpresa"), m_empresa},
                                {QStringLiteral("pCnae"), m_cnae},
                                {QStringLiteral("pErro"), r.codigo}});
            db.commit();
        } catch (...) {
            // Undoes a partial cleanup, then rethrows the same exception so the caller learns of
            // the failure. The selection loop below is not reached in that case.
            db.rollback();
            throw;
        }
    }
    const QString codigo = codigoErro();
    // Works on the rows read at the start, so no second query is needed. Rows of other sets or
    // CNAEs are skipped, since question and item ids repeat between sets.
    for (const RespostaComplementar &r : todas) {
        if (r.cnae != m_cnae || r.codigo != codigo)
            continue;
        // A stored id that the table does not know is ignored instead of selected, so each choice
        // restored here resolves to a real item. The row itself is not deleted at this point; the
        // next SaveData of this set replaces it.
        const ItemComplementar *it = item(r.questao, r.item);
        if (!it)
            continue;
        selecionaItem(r.questao, r.item);
        // The description is taken only from an item that asks for one, so text stored beside any
        // other item is not shown. There is one description per set: if several such rows were
        // read, the last would win.
        if (it->pedeDescricao)
            m_descricao = r.descricao;
    }
}

// Returns a message instead of throwing, so the caller can show it and let the user correct the
// input. SaveData does not call this, so callers must do so first. Having no item chosen passes,
// and saving then simply clears the set's stored answers.
QString TQuestionComplem::validaRespostas() const
{
    // The limit applies to the raw text, before trimming and even when no chosen item uses it: 200
    // characters pass and 201 fail, surrounding spaces included. The size counts UTF-16 units, so
    // a character outside the basic plane counts as two.
    if (m_descricao.size() > kTamanhoDescricao)
        return QStringLiteral("A descrição deve ter no máximo %1 caracteres.")
            .arg(kTamanhoDescricao);
    // Tests the trimmed text because that is what SaveData stores; testing the raw text could
    // accept a description that ends up empty in the table.
    if (pedeDescricao() && TrimTexto(m_descricao).isEmpty())
        return QStringLiteral("Informe a descrição do item escolhido.");
    return QString();
}

void TQuestionComplem::SaveData(Database *db) const
{
    // A null pointer is reported before any transaction or delete, so the stored answers are
    // untouched. It uses DbError, so callers can handle it together with real database failures.
    if (!db)
        throw DbError(QString::fromUtf8(kMensagemSemDataSet));
    db->beginTransaction({QStringLiteral("InfComplem")});
    try {
        // For CNAE A and set 316, rows (316, A), (316, B) and (321, B) go, while (317, A) stays
        // because another applicable set owns it. The parentheses are essential: AND binds tighter
        // than OR, so without them the cnae condition would delete rows of other companies and
        // years.
        db->execute(QStringLiteral("delete from infcomplem where anopesq = :pAno and empresa = "
                                   ":pEmpresa and (coderro = :pErro or cnae <> :pCnae)"),
                    {{QStringLiteral("pAno"), m_ano},
                     {QStringLiteral("pEmpresa"), m_empresa},
                     {QStringLiteral("pErro"), codigoErro()},
                     {QStringLiteral("pCnae"), m_cnae}});
        // Deleting first and then inserting avoids telling new answers from changed ones, and a
        // question that was cleared leaves no row behind. With no choices the loop does not run
        // and the delete alone takes effect.
        for (int i = 0; i < m_questoes.size(); ++i) {
            // May be nullptr, because selecionaItem accepts ids it does not check. Such a row is
            // still written with its ids but without a description, which is why the pointer is
            // tested before pedeDescricao is read below.
            const ItemComplementar *it = item(m_questoes[i], m_itens[i]);
            db->execute(
                QStringLiteral("insert into infcomplem (anopesq, empresa, coderro, cnae, questao, "
                               "item, descricao) values (:pAno, :pEmpresa, :pErro, :pCnae, "
                               ":pQuestao, :pItem, :pDescricao)"),
                {{QStringLiteral("pAno"), m_ano},
                 {QStringLiteral("pEmpresa"), m_empresa},
                 {QStringLiteral("pErro"), codigoErro()},
                 {QStringLiteral("pCnae"), m_cnae},
                 {QStringLiteral("pQuestao"), m_questoes[i]},
                 {QStringLiteral("pItem"), m_itens[i]},
                 {QStringLiteral("pDescricao"),
                  it && it->pedeDescricao ? TrimTexto(m_descricao) : QString()}});
        }
        // The delete and the inserts take effect together here. The object is not changed by
        // saving, so after a failure its choices are still in memory and the caller can try again.
        db->commit();
    } catch (...) {
        // Brings back the rows deleted above, so a failed insert does not cost the company its
        // earlier answers; the original exception then goes on to the caller.
        db->rollback();
        throw;
    }
}

} // namespace qov
