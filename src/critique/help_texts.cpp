/*
 * Finds the long help text for a message code typed or stored as text. A code with a detail entry
 * gets its fixed text about choosing the CNAE; other codes take their help from a freshly built
 * critique engine, either as registered or, for codes that come in families of 27, from one shared
 * template filled in for the code at hand. MostraAjudaErro writes the result into the caller's
 * text and leaves that text alone when there is no answer. Nothing is kept between calls.
 */
#include "critique/help_texts.h"

#include "base/email_check.h"
#include "base/text_utils.h"
#include "base/uf_table.h"
#include "critique/critica.h"
#include "critique/message_format.h"

namespace qov {

namespace {

// Stored without line breaks, since TextoDetalheCnae puts the break before it. It holds accented
// UTF-8 letters and therefore has to be read with fromUtf8.
const char *const kAtencao =
    "ATENÇÃO: É IMPORTANTE ESSE DETALHAMENTO DA RESPOSTA, PARA QUE A CNAE SEJA CORRETAMENTE "
    "ATRIBUIDA.";

// One fixed help text, found by its message code. The searches stop at the first match, so a code
// may appear only once in the table. A code without an entry, such as 341, falls through to the
// engine's message table instead.
struct Detalhe {
    int codigo;
    const char *texto; // lines separated by '\n'
    bool atencao;      // ends with the warning line
};

// Each text names the classes the respondent chooses among, with the CNAE each choice leads to.
const Detalhe kDetalhes[] = {
    {316,
     "Empresa com CNAE 7732-2 (aluguel/locação de máquinas e equipamentos para construção), favor "
     "detalhar a atividade conforme a predominância da Receita:\n"
     "- Se Máquinas e Equipamentos COM operador: CNAE correta = 4399-1;\n"
     "- Se Máquinas e Equipamentos SEM operador: CNAE correta = 7732-2;\n"
     "- Se Locação de Andaimes COM montagem: CNAE correta = 4399-1;\n"
     "- Se Locação de Andaimes SEM montagem: CNAE correta = 7732-2;\n"
     "- Se Outros Tipos: favor discriminar a atividade.",
     true},
    {317,
     "Empresa com CNAE 7731-4 (aluguel/locação de máquinas e equipamentos agrícolas), favor "
     "detalhar "
     "a atividade conforme a predominância da Receita:\n"
     "- Máquinas e Equipamentos Agrícolas COM operador: CNAE correta = 0161-9;\n"
     "- Máquinas e Equipamentos Agrícolas SEM operador: CNAE correta = 7731-4.",
     true},
    {318,
     "Empresa com CNAE 7711-0 (aluguel/locação de automóveis), favor detalhar a atividade conforme "
     "a "
     "predominância da Receita:\n"
     "- Automóveis COM motorista: CNAE correta = 4923-0;\n"
     "- Automóveis SEM motorista: CNAE correta = 7711-0.",
     true},
    {319,
     "Empresa com CNAE 7719-5 (aluguel/locação de caminhões, ônibus, motocicletas, embarcações ou "
     "aeronaves), favor detalhar a atividade conforme a predominância da Receita:\n"
     "- Ônibus ou Motocicletas COM motorista: CNAE correta = 4929-9;\n"
     "- Ônibus ou Motocicletas SEM motorista: CNAE correta = 7719-5;\n"
     "- Caminhões para transporte de cargas COM motorista: CNAE correta = 4930-2;\n"
     "- Caminhões para transporte de cargas SEM motorista: CNAE correta = 7719-5;\n"
     "- Caminhões para movimentação/elevação de cargas (ex: caminhões com guindastes) COM "
     "operador/motorista: CNAE correta = 5212-5;\n"
     "- Caminhões para movimentação/elevação de cargas SEM operador/motorista: CNAE correta = "
     "7739-0;\n"
     "- Embarcações ou Aeronaves COM tripulação: CNAE correta = divisão 50 (embarcações) ou 51 "
     "(aeronaves);\n"
     "- Embarcações ou Aeronaves SEM tripulação: CNAE correta = 7719-5;\n"
     "- Outros tipos de equipamentos COM ou SEM operador: favor discriminar a atividade.",
     true},
    {321,
     "Empresa com CNAE 6810-2 ou 6821-8 (Compra, Venda e Aluguel de Imóveis), favor detalhar a "
     "atividade conforme a predominância da Receita:\n"
     "- Imóveis Próprios: CNAE correta = 6810-2;\n"
     "- Imóveis de Terceiros: CNAE correta = 6821-8.",
     true},
    {322,
     "Empresa com CNAE 6026-7 (Transporte Rodoviário de Carga), favor detalhar a atividade "
     "conforme "
     "a predominância da Receita:\n"
     "- Transporte de Produtos Perigosos (combustível, produtos químicos, etc.): CNAE correta = "
     "4930-2;\n"
     "- Transporte de Mudanças: CNAE correta = 4930-2;\n"
     "- Transporte de Valores: CNAE correta = 8012-9;\n"
     "- Transporte de Cargas a Granel não Perigosas: CNAE correta = 4930-2;\n"
     "- Transporte de Cargas em Geral (solta, unitizada ou não, frigorificada, contêineres, etc.): "
     "CNAE correta = 4930-2;\n"
     "- Coleta e Entrega de pequenos volumes (malotes, cargas postais, etc.): CNAE correta = "
     "5320-2;\n"
     "- Não transporta, só faz Agenciamento de Cargas: CNAE correta = 5250-8;\n"
     "- Só aluga Caminhões COM motorista: CNAE correta = 4930-2;\n"
     "- Só aluga Caminhões SEM motorista: CNAE correta = 7719-5.",
     true},
    {323,
     "Empresa com CNAE 4921-3 ou 4922-1 ou 4929-9 (Transporte Rodoviário de Passageiros), favor "
     "detalhar a atividade conforme a predominância da Receita:\n"
     "- Com itinerário fixo, Municipal ou em Região Metropolitana: CNAE correta = 4921-3;\n"
     "- Intermunicipal, fora da Região Metropolitana: CNAE correta = 4922-1;\n"
     "- Interestadual ou Internacional: CNAE correta = 4922-1;\n"
     "- Sob regime de Fretamento (transporte de funcionários sob contrato, para condomínios, "
     "etc.): "
     "CNAE correta = 4929-9;\n"
     "- Transporte Escolar: CNAE correta = 4924-8;\n"
     "- Serviços de Táxi (empresas): CNAE correta = 4923-0;\n"
     "- Cooperativa de Táxi: CNAE correta = 5229-0;\n"
     "- Locação de automóveis COM motorista: CNAE correta = 4923-9;\n"
     "- Locação de automóveis SEM motorista: CNAE correta = 7711-0.",
     true},
    {326,
     "Empresa com CNAE 5320-2, 4618-4, 4930-2, 5812-3, 5822-1, 6399-2, 7311-4, 7420-0, 8299-7, "
     "5250-8 ou 9002-7 e na descrição da atividade constar a(s) palavra(s) jornal, livro ou "
     "revista, "
     "favor detalhar a atividade conforme a predominância da Receita:\n"
     "01 - Distribuição/entrega de jornais, livros e revistas e outras publicações em domicílios "
     "sob "
     "contrato: CNAE correta = 5320-2;\n"
     "02 - Distribuição de jornais, livros e revistas e outras publicações para o comércio, sob "
     "contrato de comissão: CNAE correta = 4618-4;\n"
     "03 - Representante comercial e agente do comércio de jornais, livros e revistas: CNAE "
     "correta "
     "= 4618-4;\n"
     "04 - Apenas transporta jornais, livros e revistas e tem como remuneração o frete (não é a "
     "base "
     "de comissão): CNAE correta = 4930-2;\n"
     "05 - Intermediação na venda de assinatura de jornais, livros e revistas: CNAE correta = "
     "4618-4;\n"
     "06 - Recorte de jornais (clipping): CNAE correta = 6399-2;\n"
     "07 - Agência de coleta de anúncios de jornais próprios ou independente: CNAE correta = "
     "8299-7;\n"
     "08 - Colocação de anúncios em jornais e revistas: CNAE correta = 7311-4;\n"
     "09 - Cobertura fotográfica para jornais e revistas: CNAE correta = 7420-0;\n"
     "10 - Montagem e colocação de encartes em jornais: CNAE correta = 8299-7;\n"
     "11 - Agenciamento de carga de jornais e revistas: CNAE correta = 5250-8;\n"
     "12 - Outros, como jornalista independente (favor especificar): CNAE correta = 9002-7.",
     true},
    {327,
     "Empresa com CNAE 0210-1, 0220-9 ou 0230-6 (atividade de produção ou apoio a produção "
     "florestal), favor detalhar a atividade conforme a predominância da Receita:\n"
     "- Presta serviços de apoio à Produção Florestal para TERCEIROS (a produção não pertence a "
     "esta "
     "empresa): CNAE correta = 0230-6;\n"
     "- A Produção Florestal PERTENCE A ESTA EMPRESA: CNAE correta = 0210-1 se de florestas "
     "plantadas ou 0220-9 se de florestas nativas;\n"
     "- Produção de Carvão Vegetal de florestas plantadas: CNAE correta = 0210-1;\n"
     "- Produção de Carvão Vegetal de florestas nativas: CNAE correta = 0220-9.",
     true},
    {328,
     "Código CNAE 6810-2 - atividades imobiliária de imóveis (próprios), sem informação de receita "
     "de venda e aluguel de imóveis próprios (capítulo 06 código 022).\n"
     "Se a receita da Empresa é de venda e aluguel de imóveis próprios, transfira o valor "
     "informado "
     "no código 021 para o código 022 do capítulo 06.\n"
     "Se a Empresa atua com imóveis de terceiros, altere a CNAE para 6821-8 (intermediação na "
     "compra, "
     "venda e aluguel de imóveis) ou 6822-6 (gestão e administração da propriedade imobiliária).\n"
     "Caso as informações estejam corretas, clicar no botão \"JUSTIFIQUE\", e o sistema abrirá um "
     "campo específico para que seja feita a justificativa.",
     false},
    {329,
     "Empresa com CNAE 7810-8; 7820-5 ou 7830-2 (Seleção, agenciamento e locação de mão de obra), "
     "favor detalhar a atividade conforme a predominância da Receita:\n"
     "- Recrutamento e seleção de mão de obra (os indivíduos não são empregados da agência): CNAE "
     "correta = 7810-8;\n"
     "- Locação de mão de obra temporária (o pessoal recrutado é remunerado pela agência de "
     "trabalho "
     "temporário): CNAE correta = 7820-5;\n"
     "- Fornecimento de recursos humanos e de serviços de gestão de recursos humanos para "
     "terceiros: "
     "CNAE correta = 7830-2.",
     true},
    {330,
     "Empresa com CNAE 7311-4; 7312-2 ou 7319-0 (Atividade de Publicidade), favor detalhar a "
     "atividade conforme a predominância da Receita:\n"
     "- Agência de Publicidade (criação e produção de campanhas de publicidade): CNAE correta = "
     "7311-4;\n"
     "- Agenciamento de espaços para publicidade (outdoors, busdoors, painéis eletrônicos, etc.): "
     "CNAE correta = 7312-2;\n"
     "- Atividades de publicidade não especificadas anteriormente (marketing direto, promoção de "
     "vendas, publicidade aérea, etc.): CNAE correta = 7319-0.",
     true},
    {331,
     "Empresa  com  CNAE 5232-0  ou  5250-8 (Atividade  de  \"Agência de Carga\", \"Agenciamento "
     "de "
     "Carga\", \"Consolidação de Carga\" ou \"Agência de Frete\"), favor detalhar a atividade "
     "conforme "
     "a predominância da Receita:\n"
     "- Agenciamento de carga MARÍTIMA, agência de navegação, assessoria portuária, "
     "acondicionamento "
     "de carga marítima: CNAE correta = 5232-0;\n"
     "- Agenciamento de carga NÃO MARÍTIMA, assessoria aduaneira, despachante aduaneiro, "
     "acondicionamento de carga não marítima: CNAE correta = 5250-8.",
     true},
    {332,
     "Empresa com CNAE 7739-0 (Aluguel, locação de empilhadeiras, guinchos, guindastes), favor "
     "detalhar a atividade conforme a predominância da Receita:\n"
     "- Guindastes e empilhadeiras para uso na construção COM operador: CNAE correta = 4399-1;\n"
     "- Guindastes e empilhadeiras para uso na construção SEM operador: CNAE correta = 7732-2;\n"
     "- Guinchos, guindastes e empilhadeiras para movimentação de cargas COM operador: CNAE "
     "correta "
     "= 5212-5;\n"
     "- Guinchos, guindastes e empilhadeiras para movimentação de cargas SEM operador: CNAE "
     "correta "
     "= 7739-0.",
     true},
    {336,
     "Empresa com CNAE 6201-5 ou 6202-3 OU 6203-1 ou na  descrição da atividade constar as "
     "palavras "
     "desenvolvimento, licenciamento, locação, criação ou licença de programas, sistemas ou "
     "softwares, favor detalhar a atividade conforme a predominância da Receita:\n"
     "- Desenvolvimento de programas de computador SOB ENCOMENDA: CNAE correta = 6201-5;\n"
     "- Desenvolvimento e licenciamento de programas de computador CUSTOMIZÁVEIS: CNAE correta = "
     "6202-3;\n"
     "- Desenvolvimento e licenciamento de programas de computador NÃO CUSTOMIZÁVEIS: CNAE correta "
     "= 6203-1;\n"
     "- Outros tipos: favor discriminar a atividade.",
     true},
    {337,
     "Empresa com CNAE  8111-7 (Serviços combinados para apoio a edifícios, exceto condomínios "
     "prediais), 8121-4, 8129-0 ou 8130-3, favor detalhar a atividade conforme a predominância da "
     "Receita:\n"
     "- Serviços combinados de portaria, limpeza, disposição de lixo, manutenção e outros serviços "
     "para dar apoio à administração de prédios: CNAE correta = 8111-7;\n"
     "- Somente serviços de portaria, recepção e vigia: CNAE correta = 8111-7;\n"
     "- Somente serviços de limpeza em prédios e em domicílios: CNAE correta = 8121-4;\n"
     "- Atividades de limpeza não especificadas anteriormente (limpeza de piscinas, máquinas "
     "industriais, caixas d'água, dutos de ventilação, etc.): CNAE correta = 8129-0;\n"
     "- Somente atividades paisagísticas (plantio e manutenção de jardins, gramados, podas): CNAE "
     "correta = 8130-3.",
     true},
};

// A run of 27 consecutive message codes that share one help text, registered under the first code.
// The position of a code within its run selects the UF, and the offsets turn the code into the
// variable numbers the text cites.
struct FamiliaAjuda {
    // First code of the run, which ends at base + 26; the help template is looked up under this
    // code only.
    int base;
    int deslocamentos[4]; // the variable numbers cited are code + each of these
    // How many offsets are in use. The zeros after them are filler; reading them would add the
    // message code itself as an argument.
    int quantos;
};

// All offsets lead to four blocks of variables that start at 100, 128, 156 and 184 for the first
// UF. Base 159 gives 159 - 59 = 100, 159 - 31 = 128, 159 - 3 = 156 and 159 + 25 = 184; base 186
// cites the same blocks in the order 156, 184, 100, 128. The order matters, because the arguments
// are passed in it. The runs must not overlap, since the first one that includes a code is taken.
const FamiliaAjuda kFamilias[] = {
    {104, {-4, 24, 0, 0}, 2},      {131, {25, 53, 0, 0}, 2},   {159, {-59, -31, -3, 25}, 4},
    {186, {-30, -2, -86, -58}, 4}, {237, {-53, -81, 0, 0}, 2}, {264, {-164, -136, -108, -80}, 4},
};

// Lets TextoAjudaErro tell a code with a detail entry from one without before it builds an engine.
bool ehDetalhe(int c)
{
    for (const Detalhe &d : kDetalhes)
        if (d.codigo == c)
            return true;
    return false;
}

} // namespace

// Answers the detail text with CR LF line ends, followed by the warning when the entry asks for
// it. A code without an entry gives a null string and not an error, so a caller that must tell the
// cases apart checks with ehDetalhe first.
QString TextoDetalheCnae(int code)
{
    for (const Detalhe &d : kDetalhes) {
        if (d.codigo != code)
            continue;
        QString t = QString::fromUtf8(d.texto);
        // Done before the warning is added: that one brings its own "\r\n", and replacing its "\n"
        // afterwards would leave "\r\r\n".
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        // Only entry 328 goes without the warning; it asks for a correction or a justification
        // instead of a more detailed activity.
        if (d.atencao)
            t += QLatin1String("\r\n") + QString::fromUtf8(kAtencao);
        return t;
    }
    return QString();
}

// Answers nullopt when the text is not a whole number or lies outside 1 to 500. A code in that
// range without a help text gives an empty string instead, so the two cases stay distinct for the
// caller.
std::optional<QString> TextoAjudaErro(const QString &codeText)
{
    bool ok = false;
    // Blanks around the number are accepted, so " 316 " reads as 316; an empty text or "12a"
    // leaves ok false.
    const int c = codeText.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    // Has to come before the range test below: the detail codes, 316 to 337, also lie within 291
    // to 500 and would otherwise get the engine's registered help.
    if (ehDetalhe(c))
        return TextoDetalheCnae(c);
    // Constructing the engine registers the messages with codes up to 376 and completes them with
    // the survey year. This happens on each call that gets this far; no rule is run.
    const TCriticaQOV engine(0);
    // These ranges are the gaps between the families: 1 to 103 lies before the first, 158 is the
    // single code between 131 to 157 and 159 to 185, and 213 to 236 separates 186 to 212 from 237
    // to 263. Codes 377 to 500 pass here too, but none is registered, so their help is empty.
    if ((c >= 1 && c <= 103) || (c >= 213 && c <= 236) || (c >= 291 && c <= 500) || c == 158)
        return engine.AjudaErro(c);
    for (const FamiliaAjuda &f : kFamilias) {
        // Both ends belong to the run: base 104 takes 104 to 130, and 131 already starts the next
        // one.
        if (c < f.base || c > f.base + 26)
            continue;
        // The UF index counts from 1, hence the + 1: code 104 asks for UF 1 and code 130 for UF
        // 27. The UF must stay the first argument, ahead of the variable numbers.
        QVariantList args{ufSigla(c - f.base + 1)};
        // For code 132, of base 131, this adds 132 + 25 = 157 and 132 + 53 = 185.
        for (int k = 0; k < f.quantos; ++k)
            args << c + f.deslocamentos[k];
        // The text is fetched under the base and not under c, because the whole run shares that
        // one template and differs only in the arguments.
        return FormataMensagem(engine.AjudaErro(f.base), args);
    }
    // Reached only by codes below 1 or above 500, as the ranges and families together cover
    // everything between.
    return std::nullopt;
}

// Without an answer memo keeps what it held, so a help text shown earlier stays there. A known
// code whose help is empty does count as an answer and clears memo.
void MostraAjudaErro(QString &memo, const QString &codeText)
{
    if (const auto text = TextoAjudaErro(codeText))
        memo = *text;
}

} // namespace qov
