// The message table: code, short text and help text of every critique message.
// "{ANO}" and "{ANOANT}" are completed with the survey year and the previous one
// when the table is built; help texts of justifiable messages get the sentence
// about the "JUSTIFIQUE" button appended.
#include "critique/message_table.h"

namespace qov {

namespace {

// Rows are in ascending code order with gaps. Rows 104, 131, 159, 186, 237 and 264 carry "%s" for
// a UF, and the 26 codes after each have no row, so one row serves 27 codes. Texts with directives
// depend on argument order: 309 and 310 name the informed value first and the calculated one
// second, while 370 and 371 do the reverse. A literal percent sign beside a directive is written
// "%%", as in 92 and 95. The minimum wage figure in 88 and 89 is fixed text beside {ANO}, so a new
// survey year does not change it.
const MessageDef kMensagens[] = {
    {1, "Código do Município / Distrito / Sub-Distrito inválido",
     "Esta crítica é feita internamente no ZUNK.", false},
    {2, "CNPJ da Empresa inválido",
     "Registre o CNPJ completo da Empresa para que o sistema abra as telas para entrada de dados.",
     false},
    {3, "Razão Social em branco ou inválida",
     "A Razão Social da Empresa (capítulo 03 - Da Sede da Empresa) é de preenchimento obrigatório "
     "e deve ter mais de 5 caracteres. Informe a Razão Social completa, conforme consta no "
     "cadastro do CNPJ.",
     false},
    {4, "Nome Fantasia em branco. Caso não tenha, favor informar S/D",
     "O Nome Fantasia da Empresa (capítulo 03 - Da Sede da Empresa) está em branco ou tem menos de "
     "3 caracteres. Caso a Empresa não tenha Nome Fantasia, informe S/D. Caso o Nome Fantasia "
     "tenha realmente menos de 3 caracteres, clicar no botão \"CONFIRMA\" para confirmar a "
     "informação.",
     false},
    {5, "Tipo e nome do Logradouro da Empresa em branco",
     "O Tipo e o Nome do Logradouro do endereço da Sede da Empresa (capítulo 03) são de "
     "preenchimento obrigatório.",
     false},
    {6,
     "Número do logradouro da Empresa em branco. Caso o Endereço não tenha Numero, favor informar "
     "S/N",
     "O Número do Logradouro do endereço da Sede da Empresa (capítulo 03) é de preenchimento "
     "obrigatório. Caso o endereço não tenha número, informe S/N.",
     false},
    {7, "Bairro / Distrito da Empresa em branco.",
     "O Bairro ou Distrito do endereço da Sede da Empresa (capítulo 03) é de preenchimento "
     "obrigatório. Caso o endereço não pertença a um bairro oficial, informe o nome da localidade.",
     false},
    {8, "CEP da Empresa inválido",
     "O CEP do endereço da Sede da Empresa (capítulo 03) é de preenchimento obrigatório, deve ter "
     "8 dígitos e pertencer à UF informada no endereço da Sede.",
     false},
    {9, "DDD da Empresa inválido",
     "O DDD do telefone da Empresa (capítulo 03) é de preenchimento obrigatório quando o telefone "
     "for informado. Deve ter 2 dígitos e pertencer à UF do endereço da Sede da Empresa.",
     true},
    {10, "Telefone da Empresa inválido",
     "Registrar o número do telefone da empresa com 8 ou 9 dígitos. ", false},
    {11, "DDD da Empresa sem Telefone ou Telefone da Empresa sem DDD",
     "Os campos DDD e Telefone não podem ser preenchidos isoladamente. ", false},
    {14, "Sigla da UF da Empresa em branco",
     "A Sigla da UF do endereço da Sede da Empresa (capítulo 03) é de preenchimento obrigatório.",
     false},
    {15, "Nome do Município da Empresa em branco",
     "O Nome do Município do endereço da Sede da Empresa (capítulo 03) é de preenchimento "
     "obrigatório. Selecione o município na lista da UF informada.",
     false},
    {16, "Sufixo da Unidade de Coleta inválido",
     "O Sufixo do CNPJ da Unidade de Coleta (capítulo 03 - Da Unidade de Coleta) é obrigatório "
     "quando o endereço da Unidade de Coleta for diferente do endereço da Sede da Empresa. Não "
     "informe como Unidade de Coleta o endereço do escritório de contabilidade. As empresas de um "
     "mesmo grupo devem utilizar a caixa de máscara do CNPJ para informar o Sufixo e o DV da "
     "Unidade de Coleta.",
     false},
    {17, "Tipo e nome do logradouro da Unidade de Coleta em branco",
     "O Tipo e o Nome do Logradouro do endereço da Unidade de Coleta (capítulo 03) são de "
     "preenchimento obrigatório.",
     false},
    {18,
     "Número do logradouro da Unidade de Coleta em branco. Caso o Endereço não tenha Numero, favor "
     "informar S/N",
     "O Número do Logradouro do endereço da Unidade de Coleta (capítulo 03) é de preenchimento "
     "obrigatório. Caso o endereço não tenha número, informe S/N.",
     false},
    {19, "Bairro / Distrito da Unidade de Coleta em branco",
     "O Bairro ou Distrito do endereço da Unidade de Coleta (capítulo 03) é de preenchimento "
     "obrigatório.",
     false},
    {20, "CEP da Unidade de Coleta inválido",
     "O CEP do endereço da Unidade de Coleta (capítulo 03) é de preenchimento obrigatório, deve "
     "ter 8 dígitos e pertencer à UF informada no endereço da Unidade de Coleta.",
     false},
    {21, "DDD da Unidade de Coleta inválido",
     "O DDD do telefone da Unidade de Coleta (capítulo 03) é de preenchimento obrigatório quando o "
     "telefone for informado. Deve ter 2 dígitos e pertencer à UF do endereço da Unidade de "
     "Coleta.",
     true},
    {22, "Telefone da Unidade de Coleta inválido",
     "Registrar o número do telefone da Unidade de Coleta com 8 ou 9 dígitos. Caso a Unidade de "
     "Coleta não tenha telefone, deixe o campo em branco (não preencha com zeros).",
     false},
    {23, "DDD da Unidade de Coleta sem Telefone ou Telefone sem DDD",
     "Os campos DDD e Telefone da Unidade de Coleta não podem ser preenchidos isoladamente.",
     false},
    {26, "Sigla da UF da Unidade de Coleta em branco",
     "A Sigla da UF do endereço da Unidade de Coleta (capítulo 03) é de preenchimento obrigatório. "
     "Selecione a sigla na tabela de siglas das Unidades da Federação.",
     false},
    {27, "Nome do Município da Unidade de Coleta em branco",
     "O Nome do Município do endereço da Unidade de Coleta (capítulo 03) é de preenchimento "
     "obrigatório.",
     false},
    {28, "Situação Cadastral em 31-12-{ANO} inválida.",
     "A Situação Cadastral da Empresa em 31-12-{ANO} (capítulo 04, item 01) é de preenchimento "
     "obrigatório. Selecione uma das situações: \"01 - Em operação\", \"02 - Paralisada com "
     "Informação de receita\" ou \"03 - Extinta com Informação de receita\".",
     false},
    {29, "Empresa em operação sem Pessoal Ocupado.",
     "A Empresa informou Situação Cadastral \"01 - Em operação\" (capítulo 04, item 01) e não "
     "informou Pessoal Ocupado em 31-12 (código 020 do capítulo 05). Verifique a situação "
     "cadastral e o pessoal ocupado.",
     true},
    {30, "Situação Cadastral Paralisada ou Extinta, com PO em 31-12-{ANO}",
     "Empresa com Situação Cadastral Paralisada ou Extinta (capítulo 04, item 01, situação 03 ou "
     "04) deve deixar em branco o código 020 do capítulo 05 (Pessoal Ocupado em 31-12-{ANO}). A "
     "Empresa que tinha Pessoal Ocupado em dezembro de {ANO} está em operação e deve informar a "
     "situação \"01 - Em operação\". A Empresa que paralisou ou encerrou suas atividades durante o "
     "ano de {ANO} deve limpar os códigos 020 (capítulo 05) e 127 (capítulo 14).",
     false},
    {31,
     "Situação Cadastral em 31/12 sem Receita de Serviços e sem Subvenções, ou  empresa com apenas "
     "Receita Residual",
     "A Empresa informou Situação Cadastral em 31/12 (capítulo 04, item 01) e a soma das Receitas "
     "de Serviços (códigos 021, 021A e 022 do capítulo 06) com as Subvenções (código 030) é "
     "inferior a R$ 1.000. Informe as receitas da Empresa. Em caso de dúvida, entre em contato com "
     "a unidade regional do ZUNK pelos telefones indicados na ajuda do programa.",
     false},
    {32, "Mudança na Estrutura da Empresa inválida",
     "O item 02 do capítulo 04 (Mudança na Estrutura da Empresa) é de preenchimento obrigatório.",
     false},
    {33, "Mudança estrutural ou Outras formas de Ligação de empresa sem CNPJ de Ligação",
     "Quando for informada Mudança estrutural (01, 02, 03 ou 06) ou Outra forma de ligação entre "
     "empresas (01, 02 ou 03) no capítulo 04, é obrigatório informar um CNPJ de Ligação válido. "
     "Quando ambos os itens forem 00, nenhum CNPJ de Ligação deve ser informado.",
     false},
    {34, "CNPJ de Ligação da Empresa igual ao CNPJ da Empresa",
     "O CNPJ de Ligação (capítulo 04, item 03) não pode ser o CNPJ da própria Empresa.", false},
    {35, "Descrição da Atividade em branco. Obrigatório o preenchimento da primeira linha",
     "É obrigatório descrever ao menos a primeira linha de atividade do capítulo 04. Descreva as "
     "atividades de forma específica, em ordem decrescente de receita.",
     false},
    {36, "Soma de Percentual da receita maior que 100",
     "A soma dos três percentuais da receita das atividades descritas no capítulo 04 não pode ser "
     "maior que 100%.",
     false},
    {37, "Descrição da 1ª linha de atividade sem percentual ou percentual sem descrição",
     "A descrição da atividade e o seu percentual da receita (capítulo 04, 1ª linha) devem ser "
     "preenchidos em conjunto.",
     false},
    {38, "Descrição da 2ª linha de atividade sem percentual ou percentual sem descrição",
     "A descrição da atividade e o seu percentual da receita (capítulo 04, 2ª linha) devem ser "
     "preenchidos em conjunto.",
     false},
    {39, "Descrição da 3ª linha de atividade sem percentual ou percentual sem descrição",
     "A descrição da atividade e o seu percentual da receita (capítulo 04, 3ª linha) devem ser "
     "preenchidos em conjunto.",
     false},
    {40, "Código CNAE inválido",
     "O código CNAE (versão 2.0) da atividade principal da Empresa (capítulo 04) é de "
     "preenchimento obrigatório e deve constar da tabela CNAE com o seu dígito verificador.",
     false},
    {41, "Empresa de Transporte Rodoviário, Aquaviário ou Aéreo sem consumo de Combustíveis",
     "Empresa de Transporte Rodoviário, Aquaviário ou Aéreo (CNAE 4921-3, 4922-1, 4923-0, 4924-8, "
     "4929-9, 4930-2, 5011-4, 5012-2, 5021-1, 5022-0, 5030-1, 5091-2, 5099-8, 5111-1, 5112-9 ou "
     "5120-0) sem consumo de combustíveis (código 051 do capítulo 09).",
     true},
    {42,
     "Emp. de Transp. Rodov., Aquaviário ou Aéreo sem Consumo de peças e material p/ manutenção ",
     "Empresa de Transporte Rodoviário, Aquaviário ou Aéreo (CNAE 4921-3, 4922-1, 4923-0, 4924-8, "
     "4929-9, 4930-2, 4950-7, 5011-4, 5012-2, 5021-1, 5022-0, 5030-1, 5091-2, 5099-8, 5111-1, "
     "5112-9 ou 5120-0) sem consumo de peças, acessórios e material para manutenção (código 049 do "
     "capítulo 09).",
     true},
    {43,
     "Empresa de Alojamento e Alimentação sem material de utilização direta na prestação de "
     "serviços, mercadorias ou Material de reposição",
     "Empresa de Alojamento e Alimentação (CNAE 5510-8, 5590-6, 5611-2, 5612-1 ou 5620-1), não "
     "optante do SIMPLES, sem consumo de material de utilização direta na prestação de serviços, "
     "mercadorias ou material de reposição (código 049 do capítulo 09).",
     true},
    {44, "Empresa de Transporte Ferroviário sem despesas de energia elétrica e combustíveis",
     "Empresa de Transporte Ferroviário (CNAE 4911-6 ou 4912-4) sem consumo de combustíveis "
     "(código 051 do capítulo 09) e sem despesas com energia elétrica, gás, água e esgoto (código "
     "071 do capítulo 10).",
     true},
    {45,
     "Empresa de Manutenção e Reparação sem Consumo de material de utilização direta na prestação "
     "de serviços",
     "Empresa de Manutenção e Reparação (CNAE 4520-0, 4543-9, 9511-8, 9512-6, 9521-5 ou 9529-1), "
     "não optante do SIMPLES, sem consumo de material de utilização direta na prestação de "
     "serviços (código 049 do capítulo 09).",
     true},
    {46,
     "Empresa de Educação continuada ou permanente e aprendizagem profissional sem material de "
     "consumo, mercadorias ou material de reposição",
     "Empresa de Educação continuada ou permanente e aprendizagem profissional (CNAE 8592-9, "
     "8593-7 ou 8599-6) sem consumo de material, mercadorias ou material de reposição (código 049 "
     "do capítulo 09).",
     true},
    {47, "Empresa de Rádio e Televisão sem Despesas de Comunicação ou energia",
     "Empresa de Rádio e Televisão (CNAE 6010-1, 6021-7, 6022-5, 6141-8, 6142-6 ou 6143-4) sem "
     "despesas com serviços de comunicação (código 070 do capítulo 10) ou sem despesas com energia "
     "elétrica, gás, água e esgoto (código 071 do capítulo 10).",
     true},
    {48,
     "Empresa de Televisão sem Serviços Prestados por Profissionais Liberais , Autônomos ou "
     "pessoas jurídicas ",
     "Empresa de Televisão (CNAE 6021-7, 6022-5, 6141-8, 6142-6 ou 6143-4) sem despesas com "
     "serviços prestados por profissionais liberais, autônomos ou pessoas jurídicas (códigos 059 e "
     "060 do capítulo 10).",
     true},
    {49,
     "Empresa de Televisão sem despesas com direitos de transmissão e sem custo de programação de "
     "TV por assinatura.",
     "Empresa de Televisão (CNAE 6021-7, 6022-5, 6141-8, 6142-6 ou 6143-4) sem custo de "
     "programação de TV por assinatura (código 054 do capítulo 09) e sem despesas com direitos de "
     "transmissão (código 075 do capítulo 10).",
     true},
    {50,
     "Empresa de Cabeleireiros, Salões de Beleza, etc..., não optante do SIMPLES, sem consumo de "
     "material de utilização direta na prestação de serviços",
     "Empresa de Cabeleireiros, Salões de Beleza e atividades de tratamento de beleza (CNAE "
     "9602-5), não optante do SIMPLES, sem consumo de material de utilização direta na prestação "
     "de serviços (código 049 do capítulo 09).",
     true},
    {51, "Forma de Tributação utilizada pela empresa sem preenchimento",
     "O item 11 do capítulo 04 (Forma de Tributação utilizada pela empresa) é de preenchimento "
     "obrigatório.",
     false},
    {52, "Optante do SIMPLES sem dedução de impostos (simples)",
     "A Empresa informou ser optante do SIMPLES (capítulo 04, item 11 = 3) e não informou os "
     "impostos recolhidos pelo SIMPLES (código 027 do capítulo 06).",
     true},
    {53, "Optante do SIMPLES incompatível com a atividade",
     "A opção pelo SIMPLES (capítulo 04, item 11 = 3) é incompatível com as atividades das CNAE "
     "6204-0, 6611-8, 6612-6, 6613-4, 7820-5 e 7830-2.",
     true},
    {54, "Empresa sem Receita de Serviços",
     "A Empresa não informou Receita de Serviços (código 021 do capítulo 06) nem Subvenções "
     "(código 030). Toda empresa da pesquisa deve ter receita de prestação de serviços. Em caso de "
     "dúvida, entre em contato com a unidade regional do ZUNK pelos telefones indicados na ajuda "
     "do programa.",
     false},
    {55, "Empresa sem estabelecimento de serviços ",
     "A Empresa deve informar ao menos uma Unidade Local de serviços em uma das UF (códigos 156 a "
     "182 do capítulo 15).",
     false},
    {56, "Empresa sem Receita de Serviços por UF ",
     "A Empresa deve informar a Receita Bruta de Serviços em ao menos uma das UF (códigos 184 a "
     "210 do capítulo 15). A Empresa que tem apenas Subvenções (código 030) ou Outras receitas "
     "operacionais (código 033) deve entrar em contato com a unidade regional do ZUNK.",
     false},
    {57, "Total do PO em  31-03 não confere",
     "A soma dos códigos 001 a 004 do capítulo 05 deve ser igual ao total do Pessoal Ocupado em "
     "31-03 (código 005).",
     false},
    {58, "Total do PO em  30-06 não confere",
     "A soma dos códigos 006 a 009 do capítulo 05 deve ser igual ao total do Pessoal Ocupado em "
     "30-06 (código 010).",
     false},
    {59, "Total do PO em  30-09 não confere",
     "A soma dos códigos 011 a 014 do capítulo 05 deve ser igual ao total do Pessoal Ocupado em "
     "30-09 (código 015).",
     false},
    {60, "Total do PO em  31-12 não confere",
     "A soma dos códigos 016 a 019 do capítulo 05 deve ser igual ao total do Pessoal Ocupado em "
     "31-12 (código 020).",
     false},
    {61, "Receita Líquida não confere  ",
     "A soma das receitas dos códigos 021, 021A, 022, 023, 024 e 025, menos as deduções dos "
     "códigos 026 e 027 do capítulo 06, deve ser igual à Receita Líquida (código 028).",
     false},
    {62, "Total da Receita não confere  ",
     "A soma dos códigos 028 a 034 do capítulo 06 deve ser igual ao Total da Receita (código 035).",
     false},
    {63, "Total de Gastos com Pessoal não confere",
     "A soma dos códigos 039 a 047 e 047A do capítulo 08 deve ser igual ao Total de Gastos com "
     "Pessoal (código 048).",
     false},
    {64, "Total de Custos não confere",
     "A soma dos códigos 049, 049A, 050 a 054 e 054A do capítulo 09 deve ser igual ao Total de "
     "Custos (código 055).",
     false},
    {65, "Total de outros custos e Despesas operacionais não confere ",
     "A soma dos códigos 056, 056A, 057 a 074, 074A, 074B, 075, 075B e 076 do capítulo 10 deve ser "
     "igual ao Total de outros custos e despesas operacionais (código 077). O código 075A não faz "
     "parte da soma.",
     false},
    {66, "Total de Desp. Financeiras não confere ",
     "A soma dos códigos 078, 079, 080, 080A e 081 do capítulo 11 deve ser igual ao Total de "
     "Despesas Financeiras (código 082).",
     false},
    {67, "Total de Depreciação não confere ",
     "A soma dos códigos 083, 083A, 084, 085 e 086 do capítulo 12 deve ser igual ao Total de "
     "Depreciação (código 087).",
     false},
    {68, "Total de Aquisições de terceiros não confere ",
     "A soma dos códigos 088, 089, 090, 090A, 091 e 092 do capítulo 13 deve ser igual ao Total de "
     "Aquisições de terceiros (código 093).",
     false},
    {69, "Total de Baixas do ativo imobilizado não confere",
     "A soma dos códigos 094, 095, 096, 096A, 097 e 098 do capítulo 13A deve ser igual ao Total de "
     "Baixas do ativo imobilizado (código 099).",
     false},
    {70, "Total do PO em 31-12 p/ UF não confere",
     "Total do PO em 31-12 p/ UF não confere (soma de 100 a 126 diferente de  127)", false},
    {71, "Total de Salários por UF não confere",
     "Total de Salários por UF não confere (soma  de 128 a 154 diferente de 155)", false},
    {72, "Total de Unidade Local por UF não confere",
     "Total de Unidade Local por UF não confere (soma de 156 a 182 diferente de 183)", false},
    {73, "Total da Receita por UF não confere",
     "Total da Receita por UF não confere (soma de 184 a 210 diferente de 211)", false},
    {74, "Pessoal assalariado sem despesas com Salários",
     "A Empresa informou pessoal assalariado (códigos 001, 006, 011 ou 016 do capítulo 05) e não "
     "informou Salários (código 039 do capítulo 08) nem Participação nos lucros e honorários "
     "(código 040).",
     false},
    {75, "Proprietários ou sócios sem retiradas",
     "A Empresa informou proprietários ou sócios (códigos 002, 007, 012 ou 017 do capítulo 05), "
     "não é optante do SIMPLES e não informou retiradas de proprietários e sócios (código 042 do "
     "capítulo 08).",
     true},
    {76,
     "Sócios cooperados sem remuneração ou remuneração de Sócios cooperados sem informação de nº "
     "de cooperados ",
     "A Empresa informou sócios cooperados (códigos 003, 008, 013 ou 018 do capítulo 05) sem a "
     "remuneração de sócios cooperados (código 041 do capítulo 08), ou informou a remuneração sem "
     "o número de sócios cooperados.",
     false},
    {77, "PO em 31-12  diferente do PO em Dados de Regionalização",
     "O Pessoal Ocupado em 31-12 do capítulo 05 (código 020) deve ser igual ao total do Pessoal "
     "Ocupado em 31-12 distribuído por UF no capítulo 14 (código 127).",
     false},
    {78, "Receita Bruta de Serviços diferente da Receita Bruta em Regionalização",
     "A soma das Receitas de Serviços do capítulo 06 (códigos 021, 021A e 022) deve ser igual ao "
     "total da Receita Bruta de Serviços distribuída por UF no capítulo 15 (código 211).",
     false},
    {79, "Receita de Serviços menor ou igual a(s) da(s) outra(s) atividade(s)",
     "A Receita de Serviços (códigos 021, 021A, 022 e 030 do capítulo 06) é menor ou igual a uma "
     "das receitas das outras atividades: revenda de mercadorias (código 023), venda de produtos "
     "de fabricação própria (código 024) ou de atividades agropecuárias e de construção (código "
     "025). A atividade principal da Empresa deve ser a prestação de serviços.",
     true},
    {80, "Receita de Revenda de Mercadorias sem Custo das Mercadorias Revendidas ou vice-versa",
     "A Empresa informou Receita de Revenda de Mercadorias (código 023 do capítulo 06) sem o Custo "
     "das Mercadorias Revendidas (código 050 do capítulo 09), ou informou o custo sem a receita.",
     true},
    {81,
     "Receita de venda de produtos de fabricação própria sem consumo de matérias-primas ou "
     "vice-versa",
     "A Empresa informou Receita de venda de produtos de fabricação própria (código 024 do "
     "capítulo 06) sem consumo de matérias-primas (código 052 do capítulo 09), ou informou o "
     "consumo de matérias-primas sem a receita correspondente.",
     true},
    {82, "Custos de venda de imóveis próprios sem receita ",
     "A Empresa informou Custos de venda de imóveis próprios (código 053 do capítulo 09) sem a "
     "Receita de venda e aluguel de imóveis próprios (código 022 do capítulo 06).",
     true},
    {83,
     "Receita de Compra, Venda e Aluguel de Imóveis Próprios maior que outros serviços com CNAE "
     "divergente",
     "A Receita de Compra, Venda e Aluguel de Imóveis Próprios (código 022 do capítulo 06) é maior "
     "que as demais receitas de serviços (códigos 021 e 021A), mas a CNAE informada não é de "
     "atividade imobiliária com imóveis próprios (6810-2).",
     true},
    {84,
     "Receitas eventuais de aluguéis de imóveis maior que Receita de serviços na atividade "
     "imobiliária",
     "Empresa de atividade imobiliária (CNAE 6810-2, 6821-8 ou 6822-6) com receitas eventuais de "
     "aluguéis de imóveis (código 029 do capítulo 06) maior que a soma das receitas de serviços "
     "(códigos 021 e 022).",
     false},
    {85, "Empresa com Receitas financeiras maior que Receitas de Serviços",
     "As receitas financeiras (códigos 031 e 032 do capítulo 06) são maiores que as Receitas de "
     "Serviços (códigos 021, 021A e 022). Esta verificação não se aplica às CNAE 6611-8 e 6612-6.",
     true},
    {86,
     "Total da origem (soma), em Percentual, da Receita Líquida, segundo Mercado Interno e "
     "Exportação não confere",
     "A soma dos percentuais da origem da Receita Líquida (códigos 036, 037 e 038 do capítulo 07) "
     "deve ser igual a 100%.",
     false},
    {87, "Salários diferentes dos salários de regionalização",
     "A soma dos códigos 039, 040, 041 e 042 do capítulo 08 deve ser igual ao total de Salários, "
     "retiradas e outras remunerações distribuído por UF no capítulo 14 (código 155).",
     false},
    {88,
     "Número de Salário Médio Mensal menor que meio Salário Mínimo ou maior que 30 Salários "
     "Mínimos ",
     "O Salário Médio Mensal, calculado a partir dos Salários (código 039 do capítulo 08) e do "
     "pessoal assalariado nas quatro datas (códigos 001, 006, 011 e 016 do capítulo 05), é menor "
     "que meio salário mínimo ou maior que 30 salários mínimos. Para o ano de {ANO}, o salário "
     "mínimo anual, incluindo o 13º salário, é de 18356,00 reais.",
     true},
    {89,
     "Salário Médio Mensal maior que 240 Salários Mínimos. Média Salarial informada representa "
     "(%1.2f) salários",
     "O Salário Médio Mensal, calculado a partir dos Salários (código 039 do capítulo 08) e do "
     "pessoal assalariado nas quatro datas (códigos 001, 006, 011 e 016 do capítulo 05), é maior "
     "que 240 salários mínimos. Verifique se os valores foram informados em reais. Para o ano de "
     "{ANO}, o salário mínimo anual, incluindo o 13º salário, é de 18356,00.",
     false},
    {90,
     "Não optante do SIMPLES com salários e ausência de Contribuições para a Previdência Social",
     "Empresa não optante do SIMPLES (capítulo 04, item 11 = 1, 2 ou 4) com salários, remuneração "
     "de cooperados ou retiradas (códigos 039, 041 e 042 do capítulo 08) e sem Contribuições para "
     "a Previdência Social (código 043).",
     true},
    {91,
     "Não optante do SIMPLES sem despesas com Previdência Social e com despesas com Previdência "
     "Privada",
     "Empresa não optante do SIMPLES (capítulo 04, item 11 = 1, 2 ou 4) sem Contribuições para a "
     "Previdência Social (código 043 do capítulo 08) e com despesas com Previdência Privada "
     "(código 045).",
     false},
    {92,
     "Não optante do \"Simples\" e com despesas com Previdência incompatível com Salários e "
     "Retiradas (%1.2f%%)",
     "Empresa não optante do SIMPLES (capítulo 04, item 11 = 1, 2 ou 4) cujas Contribuições para a "
     "Previdência Social (código 043 do capítulo 08) estão abaixo de 6% ou acima de 30% da soma de "
     "Salários, Participação nos lucros e honorários, remuneração de cooperados e Retiradas "
     "(códigos 039 a 042).",
     true},
    {93, "Despesas com Previdência Social maior que Salários e Retiradas",
     "As Contribuições para a Previdência Social (código 043 do capítulo 08) não podem ser maiores "
     "que a soma de Salários, Participação nos lucros e honorários, remuneração de cooperados e "
     "Retiradas (códigos 039 a 042).",
     false},
    {94, "Ausência de FGTS",
     "A Empresa informou Salários (código 039 do capítulo 08) e não informou o FGTS (código 044).",
     true},
    {95, "Despesas com FGTS Incompatível com Salários (%1.2f%%)",
     "As despesas com FGTS (código 044 do capítulo 08) estão abaixo de 6% ou acima de 16% da soma "
     "de Salários e Participação nos lucros e honorários (códigos 039 e 040).",
     true},
    {96, "Despesas com FGTS maior  que despesas com Salários ",
     "As despesas com FGTS (código 044 do capítulo 08) não podem ser maiores que a soma de "
     "Salários e Participação nos lucros e honorários (códigos 039 e 040).",
     false},
    {97, "Despesas com Previdência Social mais Despesas com FGTS maior que Salários e Retiradas",
     "A soma das Contribuições para a Previdência Social com o FGTS (códigos 043 e 044 do capítulo "
     "08) não pode ser maior que a soma de Salários, Participação nos lucros e honorários, "
     "remuneração de cooperados e Retiradas (códigos 039 a 042).",
     false},
    {98, "Empresa sem custos",
     "A Empresa não informou custos (código 055 do capítulo 09), mas a sua atividade (CNAE) "
     "normalmente tem custos diretos da prestação de serviços, como transporte, alojamento, "
     "alimentação, informática, limpeza, manutenção e reparação.",
     true},
    {99, "Custos das Empresas Programadoras e Operadoras de TV com CNAE diferente de TV",
     "A Empresa informou custo de programação de TV por assinatura (código 054 do capítulo 09), "
     "mas a CNAE informada não é de Programadora ou Operadora de TV (6021-7, 6022-5, 6141-8, "
     "6142-6 ou 6143-4).",
     true},
    {100, "Empresa sem despesas",
     "A Empresa não informou outros custos e despesas operacionais (código 077 do capítulo 10).",
     true},
    {101, "Outras Despesas Operacionais sem discriminação",
     "As Outras despesas operacionais (código 076 do capítulo 10) não podem ultrapassar 30% do "
     "total de outros custos e despesas operacionais (código 077) sem que sejam discriminadas nas "
     "linhas 076A e 076B. Cada linha discriminada deve ter descrição e valor.",
     false},
    {102, "Valor de outras despesas discriminadas maior que Valor de Outras Despesas",
     "A soma das despesas discriminadas (códigos 076B1, 076B2 e 076B3 do capítulo 10) não pode ser "
     "maior que o valor das Outras despesas operacionais (código 076).",
     false},
    {103, "Resultado do Exercício: Receita menor que a soma das despesas",
     "A Receita Total (código 035 do capítulo 06) é menor que a soma dos Gastos com Pessoal "
     "(código 048), Custos (código 055), outros custos e despesas operacionais (código 077), "
     "Despesas Financeiras (código 082), Depreciação (código 083), outras despesas "
     "não-operacionais (código 084) e Constituição de provisões (código 086). Caso as "
     "informações estejam corretas, clicar no botão \"CONFIRMA\" para confirmar o resultado.",
     false},
    {104, "Empresa da UF: %s com PO em 31/12 e sem Salários, Retiradas",
     "A Empresa informou Pessoal Ocupado em 31/12 na UF: %s (código %d do capítulo 14) sem "
     "Salários, Retiradas e outras remunerações nessa UF (código %d do capítulo 14), embora tenha "
     "informado pessoal assalariado em 31-12 (código 016 do capítulo 05).",
     true},
    {131, "Unidade Local da UF: %s sem Receita ou Receita sem Unidade Local",
     "A Empresa informou Unidade Local na UF: %s (código %d do capítulo 15) sem Receita Bruta de "
     "Serviços nessa UF (código %d do capítulo 15), ou Receita sem Unidade Local. Exceto para as "
     "empresas de Transporte, Informática e Telecomunicações, a UF com receita deve ter ao menos "
     "uma Unidade Local.",
     false},
    {158, "Número excessivo de Unidades Locais de Serviços ",
     "A Empresa informou mais de 300 Unidades Locais de serviços (código 183 do capítulo 15). "
     "Verifique se foi informado o número de estabelecimentos e não o número de pessoas.",
     true},
    {159, "Empresa da UF: %0:s sem dados de Regionalização na UF: %0:s",
     "A UF da Sede da Empresa é %s, mas não foram informados dados de Regionalização nessa UF: "
     "Pessoal Ocupado em 31/12 (código %d), Salários, retiradas e outras remunerações (código %d), "
     "Unidades Locais (código %d) e Receita Bruta de Serviços (código %d) dos capítulos 14 e 15.",
     true},
    {186, "UF: %s com Receita/Unidade Local sem PO/Salários em Regionalização",
     "A Empresa informou na UF: %s Unidades Locais (código %d do capítulo 15) e Receita Bruta de "
     "Serviços (código %d), mas não informou Pessoal Ocupado em 31/12 (código %d do capítulo 14) "
     "nem Salários, retiradas e outras remunerações (código %d).",
     true},
    {214, "Nome do Responsável pelo Preenchimento em branco",
     "O Nome do Responsável pelo Preenchimento (capítulo 03, item 28) é de preenchimento "
     "obrigatório e deve conter apenas letras.",
     false},
    {215, "Cargo do Responsável pelo Preenchimento em branco",
     "O Cargo do Responsável pelo Preenchimento (capítulo 03, item 29) é de preenchimento "
     "obrigatório e deve conter apenas letras.",
     false},
    {216, "DDD do Responsável pelo Preenchimento inválido",
     "O DDD do telefone do Responsável pelo Preenchimento (capítulo 03) é de preenchimento "
     "obrigatório quando o telefone for informado e deve ter 2 dígitos.",
     false},
    {217, "Telefone do Responsável pelo Preenchimento inválido",
     "Registrar o número do telefone do Responsável pelo Preenchimento com 8 ou 9 dígitos. Caso "
     "não tenha telefone, deixe o campo em branco (não preencha com zeros).",
     false},
    {218, "DDD do Responsável pelo Preenchimento sem Telefone ou Telefone sem DDD",
     "Os campos DDD e Telefone não podem ser preenchidos isoladamente", false},
    {220, "Direitos Autorais, franquias e royalties incoerente com atividade",
     "A Empresa informou despesas com Direitos Autorais, franquias e royalties (código 074B do "
     "capítulo 10), mas a sua atividade (CNAE) não é das que normalmente pagam direitos autorais, "
     "franquias ou royalties, como transporte, correio, alojamento, alimentação, edição, cinema, "
     "rádio e televisão, telecomunicações, informática, publicidade, locação e educação.",
     true},
    {221, "Impostos elevados em relação a Receitas",
     "A soma das deduções da receita (códigos 026 e 027 do capítulo 06) é maior que 35% da soma "
     "das receitas dos códigos 021, 021A, 022, 023, 024, 025, 030 e 033.",
     true},
    {223, "Número de Pessoal Ocupado em 31/12 igual ao Número de Unidades Locais",
     "O total do Pessoal Ocupado em 31/12 (código 127 do capítulo 14) é igual ao número de "
     "Unidades Locais (código 183 do capítulo 15). O código 183 deve conter o número de Unidades "
     "Locais (estabelecimentos) e não o número de pessoas.",
     true},
    {224, "Número de Unidade Local maior que total de Pessoal Ocupado em 31-12",
     "O número de Unidades Locais (código 183 do capítulo 15) é maior que o total do Pessoal "
     "Ocupado em 31-12 (código 127 do capítulo 14).",
     true},
    {225, "Custos no ano maior que as receitas no ano",
     "O Total de Custos (código 055 do capítulo 09) é maior que a soma das receitas dos códigos "
     "021, 021A, 022, 023, 024, 025, 030 e 033 do capítulo 06.",
     true},
    {226, "Valor adicionado negativo (valor bruto da produção menos consumo intermediário)",
     "O Valor Bruto da Produção (códigos 028, 029, 030 e 033 do capítulo 06, menos os códigos 050 "
     "e 053 do capítulo 09) é menor que o Consumo Intermediário (custos do capítulo 09, despesas "
     "do capítulo 10 exceto os códigos 069 e 075B, e o código 078 do capítulo 11).",
     true},
    {227, "Receita total de {ANO} inconsistente em relação a Receita total de {ANOANT}",
     "Receita Total (código 035) informada em {ANO}, teve um crescimento superior a 50% do valor "
     "da Receita total de {ANOANT} (código 035A), ou apresentou um decréscimo muito acentuado e "
     "equivalente a menos de 50% do valor da Receita total de {ANOANT} (código 035A). \r\n",
     true},
    {228, "Receita total de {ANO} igual a Receita total de {ANOANT}",
     "A Receita Total (código 035) informada em {ANO}, está igual ao valor da Receita Total de "
     "{ANOANT} (código 035A). ",
     false},
    {229, "Distrito do Município da Empresa sem preenchimento",
     "O Município da Sede da Empresa é São Paulo, Goiânia ou Brasília, e o Distrito não foi "
     "informado. Selecione o Distrito na lista do município.",
     false},
    {230, "Distrito do Município da Unidade de Coleta sem preenchimento",
     "O Município da Unidade de Coleta é São Paulo, Goiânia ou Brasília, e o Distrito não foi "
     "informado. Selecione o Distrito na lista do município.",
     false},
    {232,
     "Optante de Lucro Presumido ou Arbitrado sem provisões ou pagamentos relativos a IRPJ e CSLL",
     "Empresa optante do Lucro Presumido ou Arbitrado (capítulo 04, item 11 = 2) sem provisões ou "
     "pagamentos relativos ao Imposto de Renda e à Contribuição Social sobre o Lucro Líquido "
     "(código 085 do capítulo 12).",
     true},
    {233, "Sufixo da Unidade de Coleta sem preenchimento",
     "O Sufixo do CNPJ da Unidade de Coleta (capítulo 03 - Da Unidade de Coleta) é de "
     "preenchimento obrigatório.",
     false},
    {234,
     "Percentual de exportação de mercadorias informado sem informação de Revenda de Mercadorias",
     "A Empresa informou percentual de exportação de mercadorias (código 037 do capítulo 07) sem "
     "Receita de Revenda de Mercadorias (código 023 do capítulo 06).",
     false},
    {235, "Percentual de exportação de serviços informado, inconsistente com CNAE informada",
     "A Empresa informou percentual de exportação de serviços (código 038 do capítulo 07), mas a "
     "sua atividade (CNAE) é de serviços prestados localmente, que normalmente não são exportados, "
     "como alojamento, alimentação, limpeza, vigilância, locação, atividades imobiliárias, "
     "manutenção, educação e serviços pessoais.",
     true},
    {237,
     "Empresa de Transporte, Telecomunicação ou Informática com Receita de Serviços e sem Unidade "
     "Local na UF %s",
     "Empresa de Transporte, Telecomunicações ou Informática com Receita Bruta de Serviços na UF "
     "%s (código %d do capítulo 15) e sem Unidade Local nessa UF (código %d do capítulo 15).",
     true},
    {264,
     "UF: %s com dados de regionalização no ano anterior sem dados de regionalização no ano de "
     "referência ou vice-versa",
     "A UF: %s tem dados de regionalização no ano anterior e não tem no ano de referência, ou "
     "vice-versa: Pessoal Ocupado em 31/12 (código %d), Salários, retiradas e outras remunerações "
     "(código %d), Unidades Locais (código %d) ou Receita Bruta de Serviços (código %d) dos "
     "capítulos 14 e 15. Corrija a UF, se for o caso.",
     true},
    {292, "Endereço virtual da empresa em branco ou inválido",
     "O Endereço virtual (site) da Empresa (capítulo 03) está em branco ou inválido. Caso a "
     "Empresa não tenha Endereço virtual, informe N/T.",
     false},
    {293,
     "Empresa de Transporte Aéreo de Passageiro Regular e cargas regular sem dados de "
     "regionalização",
     "Empresa de Transporte Aéreo de Passageiros Regular ou de Cargas Regular (CNAE 5111-1 ou "
     "5120-0) com Receita Bruta de Serviços em apenas uma UF (capítulo 15). Empresas desta "
     "atividade normalmente prestam serviços em várias UF.",
     true},
    {294, "Empresa de Telecomunicação sem dados de regionalização",
     "Empresa de Telecomunicações (CNAE 6110-8, 6120-5 ou 6130-2) com Receita Bruta de Serviços em "
     "apenas uma UF (capítulo 15). Empresas desta atividade normalmente prestam serviços em várias "
     "UF.",
     true},
    {295,
     "Empresa de Transporte Aquaviário de Cabotagem ou Longo Curso sem dados de regionalização",
     "Empresa de Transporte Aquaviário de Cabotagem ou de Longo Curso (CNAE 5011-4 ou 5012-2) com "
     "Receita Bruta de Serviços em apenas uma UF (capítulo 15). Empresas desta atividade "
     "normalmente prestam serviços em várias UF.",
     true},
    {296, "Empresa de Transporte Ferroviário de Cargas sem dados de regionalização",
     "Empresa de Transporte Ferroviário de Cargas (CNAE 4911-6) com Receita Bruta de Serviços em "
     "apenas uma UF (capítulo 15). Empresas desta atividade normalmente prestam serviços em várias "
     "UF.",
     true},
    {297, "Variação do pessoal ocupado incompatível com indenizações por dispensa",
     "O pessoal assalariado diminuiu entre duas datas consecutivas do capítulo 05 (códigos 001, "
     "006, 011 e 016) e a Empresa não informou Indenizações trabalhistas por dispensa (código 046 "
     "do capítulo 08).",
     true},
    {298, "Empresa sem despesa com energia elétrica, gás, água e esgoto",
     "A Empresa não informou despesas com energia elétrica, gás, água e esgoto (código 071 do "
     "capítulo 10).",
     true},
    {299, "Empresa sem despesas com impostos e taxas",
     "A Empresa não informou despesas com impostos e taxas (código 069 do capítulo 10).", true},
    {300, "CEP do Endereço da Sede da Empresa divergente com o Nome do Município",
     "O CEP informado no endereço da Sede da Empresa não pertence ao Município informado, segundo "
     "a tabela de CEP utilizada pelo ZUNK.",
     true},
    {301, "CEP do Endereço da Unidade de Coleta divergente com o Nome do Município",
     "O CEP informado no endereço da Unidade de Coleta não pertence ao Município informado, "
     "segundo a tabela de CEP utilizada pelo ZUNK.",
     true},
    {302, "Cinema sem gastos com Locação de Filmes",
     "Empresa de Atividades de exibição cinematográfica (CNAE 5914-6) sem despesas com locação de "
     "filmes (código 054A do capítulo 09).",
     true},
    {306, "Ausência de aquisições no ano de acordo com o porte da da empresa",
     "A soma das Receitas de Serviços (códigos 021, 021A e 022 do capítulo 06) é de R$ 78.000.000 "
     "ou mais, o ativo imobilizado em 31-12-{ANO} (código 240 do capítulo 13B) é maior que o de "
     "31-12-{ANOANT} (código 239), e não foram informadas aquisições (código 093), produção "
     "própria (código 231) ou melhorias (código 238) no capítulo 13.",
     true},
    {308,
     "Optante do Lucro Real, Presumido ou Arbitrado sem informação de Lucro no Resultado do "
     "Exercício",
     "Empresa optante do Lucro Real, Presumido ou Arbitrado (capítulo 04, item 11 = 1 ou 2) cuja "
     "Receita Total (código 035) é maior que a soma das despesas (códigos 048, 055, 077, 082 e "
     "087) e que não informou o Lucro no Resultado do Exercício (código 212 do capítulo 12A).",
     false},
    {309,
     "Lucro informado no Resultado do Exercício (R$ %1.2f) diferente do Lucro Calculado (R$ "
     "%1.2f).",
     "O Lucro informado no Resultado do Exercício (código 212 do capítulo 12A) difere em mais de "
     "20% do Lucro calculado (Receita Total, código 035, menos a soma dos códigos 048, 055, 077, "
     "082 e 087).",
     true},
    {310,
     "Prejuizo informado no Resultado do Exercício (R$ %1.2f) diferente do Prejuizo Calculado (R$ "
     "%1.2f)",
     "O Prejuízo informado no Resultado do Exercício (código 213 do capítulo 12A) difere em mais "
     "de 20% do Prejuízo calculado (soma dos códigos 048, 055, 077, 082 e 087 menos a Receita "
     "Total, código 035).",
     true},
    {313, "Resultado do Exercício após a Provisão para o IR e CSLL sem preenchimento",
     "Empresa optante do Lucro Real, Presumido ou Arbitrado (capítulo 04, item 11 = 1 ou 2) deve "
     "informar o Lucro (código 212) ou o Prejuízo (código 213) do Resultado do Exercício após a "
     "Provisão para o IR e CSLL (capítulo 12A).",
     false},
    {314, "Aumento do ativo imobilizado no ano base sem o(s) registro(s) da(s) aquisição(ões)",
     "A soma das Receitas dos códigos 021, 021A, 022, 023, 024 e 025 do capítulo 06 é de R$ "
     "78.000.000 ou mais, o ativo imobilizado em 31-12-{ANO} (código 240 do capítulo 13B) é maior "
     "que o de 31-12-{ANOANT} (código 239), e não foram informadas aquisições (código 093), "
     "produção própria (código 231) ou melhorias (código 238) no capítulo 13.",
     true},
    {315, "Capítulo de outros custos e despesas com informação apenas em outras despesas",
     "No capítulo 10 foi informado valor apenas em Outras despesas operacionais (código 076). "
     "Distribua as despesas pelos códigos específicos do capítulo.",
     true},
    {316,
     "Aluguel/Locação de Máquinas e Equipamentos para Construção requer complementação de "
     "informações para definição de CNAE",
     "", false},
    {317,
     "Aluguel/Locação de Máquinas e Equipamentos Agrícolas requer complementação de informações "
     "para definição de CNAE",
     "", false},
    {318,
     "Aluguel/Locação de Automóveis requer complementação de informações para definição de CNAE",
     "", false},
    {319,
     "Aluguel/Locação de Caminhões, Ônibus, Motocicletas, Embarcações ou Aeronaves requer "
     "complementação de informações para definição de CNAE (7719-5)",
     "", false},
    {321,
     "Compra, Venda e Aluguel de Imóveis requer complementação de informações para definição de "
     "CNAE",
     "", false},
    {322,
     "Transporte Rodoviário de Carga requer complementação de informações para definição de CNAE",
     "", false},
    {323,
     "Transporte Rodoviário de Passageiros requer complementação de informações para definição de "
     "CNAE",
     "", false},
    {324, "CEP do Endereço da Sede da Empresa inexistente na tabela de CEP do ZUNK",
     "O CEP informado no endereço da Sede da Empresa não consta da tabela de CEP utilizada pelo "
     "ZUNK. Verifique o CEP junto aos Correios.",
     true},
    {325, "CEP do Endereço da Unidade de Coleta inexistente na tabela de CEP do ZUNK",
     "O CEP informado no endereço da Unidade de Coleta não consta da tabela de CEP utilizada pelo "
     "ZUNK. Verifique o CEP junto aos Correios.",
     true},
    {326,
     "Atividade de Distribuição de jornais, livros e revistas e outras publicações requer "
     "complementação de informações para definição de CNAE",
     "", false},
    {327, "Atividade de Produção florestal requer informação complementar para definição de CNAE",
     "", false},
    {328,
     "Atividades imobiliárias de imóveis PRÓPRIOS sem receitas de venda e aluguel de imóveis "
     "PRÓPRIOS",
     "", false},
    {329,
     "Seleção, agenciamento e locação de mão de obra requer complementação de informações para "
     "definição de CNAE",
     "", false},
    {330, "Atividade de Publicidade requer complementação de informações para definição de CNAE",
     "", false},
    {331,
     "Atividade de Agenciamento de cargas requer complementação de informações para definição de "
     "CNAE",
     "", false},
    {332,
     "Atividade de Aluguel de máquinas e equipamentos requer complementação de informações para "
     "definição de CNAE",
     "", false},
    {333, "Informação sobre Mudança de endereço da SEDE da Empresa em branco",
     "Informe se houve mudança de endereço da Sede da Empresa em relação ao ano anterior, "
     "escolhendo \"SIM\", \"NÃO\" ou \"Empresa NOVA na Pesquisa\".",
     false},
    {334, "Informação sobre Mudança de endereço da UNIDADE DE COLETA em branco ",
     "Informe se houve mudança de endereço da Unidade de Coleta em relação ao ano anterior, "
     "escolhendo \"SIM\" ou \"NÃO\".",
     false},
    {335, "PIS sobre a folha de pagamento incompatível com salários ",
     "O PIS sobre a folha de pagamento (código 047A do capítulo 08) é maior que 2% dos Salários "
     "(código 039).",
     true},
    {336,
     "Atividades de DESENVOLVIMENTO E LICENCIAMENTO DE SOFTWARES requer complementação de "
     "informações para definição de CNAE ",
     "", false},
    {337,
     "Atividades  de portaria, recepção, limpeza, disposição de lixo, manutenção e outros serviços "
     "relacionados para dar apoio a administração de prédios requer complementação de informações "
     "para definição de CNAE ",
     "", false},
    {338, "Empresa em operação com ausência de Pessoal Ocupado em alguns meses do ano",
     "A Empresa informou Situação Cadastral \"01 - Em operação\" (capítulo 04, item 01), mas o "
     "total do Pessoal Ocupado é zero em alguma das datas do capítulo 05 (códigos 005, 010, 015 e "
     "020).",
     true},
    {339, "Empresa e Unidade de Coleta sem telefone ou sem E-mail",
     "A Empresa não informou telefone da Sede, telefone da Unidade de Coleta nem E-mail (capítulo "
     "03).",
     true},
    {340, "Responsável pelo preenchimento sem telefone ou sem E-mail",
     "O Responsável pelo preenchimento não informou telefone ou E-mail (capítulo 03).", true},
    {341,
     "Atividades de Edição e Edição integrada a Impressão requer complementação de informações "
     "para definição de CNAE.",
     "", false},
    {342, "Recolhimento do PIS/PASEP não declarado e não optante do Simples Nacional",
     "A Empresa não é optante do Simples Nacional e não informou o recolhimento do PIS/PASEP e das "
     "contribuições semelhantes (código 026 do capítulo 06).",
     true},
    {343, "Recolhimento de ICMS, ISS, IPI, COFINS....... e não optante do Simples Nacional",
     "A Empresa não é optante do Simples Nacional e não informou o recolhimento de impostos e "
     "taxas sobre a receita, como ICMS, ISS, IPI e COFINS (código 027 do capítulo 06).",
     true},
    {344, "Empresa com receitas em mais de uma atividade sem descrever todas as atividades",
     "A Empresa informou Receitas de Serviços (códigos 021, 021A ou 022 do capítulo 06) e receitas "
     "de outras atividades (códigos 023, 024 ou 025), mas descreveu apenas uma atividade no "
     "capítulo 04. Descreva todas as atividades.",
     false},
    {345, "CNAE informada incompatível com grupo de atividades incluídas na Qovaria - QOV",
     "A CNAE informada (com o seu dígito verificador) não pertence ao grupo de atividades "
     "incluídas na Qovaria - QOV. As CNAE aceitas são: 01610, 01628, 01636, 02306, 37011, 37029, "
     "38114, 38122, 38211, 38220, 38319, 38327, 38394, 39005, 45200, 45439, 49116, 49124, 49213, "
     "49221, 49230, 49248, 49299, 49302, 49507, 50114, 50122, 50211, 50220, 50301, 50912, 50998, "
     "51111, 51129, 51200, 52117, 52125, 52214, 52222, 52231, 52290, 52311, 52320, 52397, 52401, "
     "52508, 53105, 53202, 55108, 55906, 56112, 56121, 56201, 58115, 58123, 58131, 58191, 58212, "
     "58221, 58239, 58298, 59111, 59120, 59138, 59146, 59201, 60101, 60217, 60225, 61108, 61205, "
     "61302, 61418, 61426, 61434, 61906, 62015, 62023, 62031, 62040, 62091, 63119, 63194, 63917, "
     "63992, 66118, 66126, 66134, 66193, 66215, 66223, 66291, 66304, 68102, 68218, 68226, 69117, "
     "69206, 70204, 71111, 71120, 71197, 71201, 73114, 73122, 73190, 73203, 74102, 74200, 74901, "
     "77110, 77195, 77217, 77225, 77233, 77292, 77314, 77322, 77331, 77390, 77403, 78108, 78205, "
     "78302, 79112, 79121, 79902, 80111, 80129, 80200, 80307, 81117, 81214, 81222, 81290, 81303, "
     "82113, 82199, 82202, 82300, 82911, 82920, 82997, 85503, 85911, 85929, 85937, 85996, 90019, "
     "90027, 90035, 92003, 93115, 93131, 93191, 93212, 93298, 95118, 95126, 95215, 95291, 96017, "
     "96025, 96033, 96092, 49400.",
     true},
    {346,
     "Discriminação do percentual da receita da empresa menor do que 100% e não informado as 3 "
     "principais atividades desenvolvidas pela empresa",
     "A soma dos percentuais da receita das atividades do capítulo 04 é menor do que 100% e não "
     "foram descritas as 3 principais atividades desenvolvidas pela Empresa.",
     false},
    {347, "Despesas com locação de filmes em atividade diferente de exibição cinematográfica",
     "A Empresa informou despesas com locação de filmes (código 054A do capítulo 09), mas a CNAE "
     "informada não é de exibição cinematográfica (5914-6).",
     true},
    {348,
     "Receita principal da empresa é de Edição ou Edição e impressão, mas a CNAE informada é de "
     "outra atividade ou vice versa",
     "A maior receita da Empresa é de Edição ou Edição e impressão (código 021A do capítulo 06), "
     "mas a CNAE informada é de outra atividade; ou a CNAE informada é de Edição (5811-5, 5812-3, "
     "5813-1, 5819-1, 5821-2, 5822-1, 5823-9 ou 5829-8), mas a receita de Edição não é a maior "
     "receita de serviços (códigos 021 e 022).",
     true},
    {350, "Empresa sem despesas com serviços de comunicação (correio, fax, telefone, internet)",
     "A Empresa não informou despesas com serviços de comunicação (correio, fax, telefone, "
     "internet) (código 070 do capítulo 10).",
     true},
    {351,
     "Empresa sem despesas com material de expediente, de uso, de consumo, de escritório e de "
     "limpeza ",
     "A Empresa não informou despesas com material de expediente, de uso, de consumo, de "
     "escritório e de limpeza (código 074 do capítulo 10).",
     true},
    {352, "Despesas com PIS/COFINS sobre outras receitas sem registro de outras receitas ",
     "A Empresa informou despesas com PIS/COFINS sobre outras receitas (código 075B do capítulo "
     "10) sem registrar outras receitas (códigos 029 a 034 do capítulo 06).",
     false},
    {353,
     "Atividade de Edição, Edição e impressão sem custos de serviços industriais associados à "
     "impressão",
     "A Empresa informou Receita de Edição, Edição e impressão (código 021A do capítulo 06) sem "
     "custos de serviços industriais prestados por terceiros (código 049A do capítulo 09) e sem "
     "consumo de matérias-primas (código 052).",
     true},
    {359, "E-mail da empresa inválido",
     "O E-mail da Empresa (capítulo 03) está em branco ou contém caracteres não aceitos. Caso a "
     "Empresa não tenha E-mail, informe N/T.",
     false},
    {360, "E-mail do responsável pelo preenchimento inválido",
     "O E-mail do Responsável pelo preenchimento (capítulo 03) está em branco ou contém caracteres "
     "não aceitos. Caso não tenha E-mail, informe N/T.",
     false},
    {361, "Total da Produção Própria não confere",
     "A soma dos códigos 227, 228, 229 e 230 do capítulo 13 deve ser igual ao total da Produção "
     "Própria (código 231).",
     false},
    {362, "Total da Melhorias não confere",
     "A soma dos códigos 232 a 237 do capítulo 13 deve ser igual ao total das Melhorias (código "
     "238).",
     false},
    {363, "Custos com Serviços Industriais Prestados por Terceiros sem receita correspondente",
     "A Empresa informou Custos com Serviços Industriais Prestados por Terceiros (código 049A do "
     "capítulo 09) sem Receita de Edição, Edição e impressão (código 021A do capítulo 06) e sem "
     "Receita de venda de produtos de fabricação própria (código 024).",
     true},
    {364, "Redução do ativo imobilizado no ano base sem o(s) registro(s) de baixa(s)",
     "A soma das Receitas dos códigos 021, 021A, 022, 023, 024 e 025 do capítulo 06 é de R$ "
     "78.000.000 ou mais, o ativo imobilizado diminuiu (código 240 menor que o código 239 do "
     "capítulo 13B), e não foram informadas Depreciação (código 083 do capítulo 12) nem Baixas do "
     "ativo imobilizado (código 099 do capítulo 13A).",
     true},
    {365, "Receita Líquida da empresa negativa",
     "A soma das receitas dos códigos 021, 021A, 022, 023, 024, 025 e 030 do capítulo 06 é menor "
     "que as deduções (códigos 026 e 027), resultando em Receita Líquida negativa.",
     false},
    {367, "Valor da Receita Bruta incompatível com a forma de tributação selecionada. ",
     "A Receita Bruta (códigos 021, 021A, 022, 023, 024 e 025 do capítulo 06, menos o código 027) "
     "é incompatível com a forma de tributação do capítulo 04, item 11: acima de R$ 78.000.000 a "
     "Empresa deve ser optante do Lucro Real (1); acima de R$ 4.800.000 a Empresa não pode ser "
     "optante do SIMPLES (3).",
     true},
    {368, "E-mail do responsável pela empresa não preenchido",
     "O E-mail do responsável pela Empresa (capítulo 03) não foi preenchido.", true},
    {369, "Preencher Lucro (variável 212) ou Prejuízo (variável 213). ",
     "Informe apenas o Lucro (código 212) ou apenas o Prejuízo (código 213) do Resultado do "
     "Exercício (capítulo 12A).",
     false},
    {370, "Prejuízo Calculado (R$ %1.2f) e Lucro informado (R$ %1.2f) no Resultado do Exercício",
     "A Empresa informou Lucro no Resultado do Exercício (código 212 do capítulo 12A), mas o "
     "resultado calculado (Receita Total, código 035, menos a soma dos códigos 048, 055, 077, 082 "
     "e 087) é de Prejuízo.",
     true},
    {371, "Lucro Calculado (R$ %1.2f) e Prejuízo informado (R$ %1.2f) no Resultado do Exercício",
     "A Empresa informou Prejuízo no Resultado do Exercício (código 213 do capítulo 12A), mas o "
     "resultado calculado (Receita Total, código 035, menos a soma dos códigos 048, 055, 077, 082 "
     "e 087) é de Lucro.",
     true},
    {372, "Compartilhamento ou concentração de custos e despesas",
     "A Empresa não informou Receitas de Serviços (códigos 021, 021A e 022 do capítulo 06) nem "
     "Subvenções (código 030). Empresa que apenas compartilha ou concentra custos e despesas de um "
     "grupo deve informar Outra forma de ligação 03 e o CNPJ de Ligação (capítulo 04). Em caso de "
     "dúvida, entre em contato com a unidade regional do ZUNK pelos telefones indicados na ajuda "
     "do programa.",
     false},
    {373,
     "Empresa de Edição e edição integrada à impressão sem Receita de Serviços de Edição, edição e "
     "impressão de jornais, revistas, cadastros, listas e outros produtos gráficos - inclusive a "
     "venda dos produtos dessas atividades",
     "Empresa de Edição e edição integrada à impressão (CNAE 5811-5, 5812-3, 5813-1, 5819-1, "
     "5821-2, 5822-1, 5823-9 ou 5829-8) sem Receita de Edição, edição e impressão (código 021A do "
     "capítulo 06), Subvenções (código 030) ou Outras receitas operacionais (código 033). Em caso "
     "de dúvida, entre em contato com a unidade regional do ZUNK pelos telefones indicados na "
     "ajuda do programa.",
     false},
    {374,
     "Empresa de Compra, venda e aluguel de imóveis próprios - inclusive loteamentos e terrenos "
     "sem Receita de Serviços de Venda e aluguel de imóveis próprios – inclusive terrenos e "
     "loteamentos",
     "Empresa de Compra, venda e aluguel de imóveis próprios (CNAE 6810-2) sem Receita de Venda e "
     "aluguel de imóveis próprios (código 022 do capítulo 06), Subvenções (código 030) ou Outras "
     "receitas operacionais (código 033). Em caso de dúvida, entre em contato com a unidade "
     "regional do ZUNK pelos telefones indicados na ajuda do programa.",
     false},
    {375, "Outra forma de ligação entre empresas inválida",
     "O item 02A do capítulo 04 (Outras formas de ligação entre empresas) é de preenchimento "
     "obrigatório: informe 00, 01, 02 ou 03.",
     false},
    {376,
     "Empresa Mudança estrutural ou Outras forma de ligação, mas sem descrição no campo de "
     "observação do questionário",
     "A Empresa informou Mudança estrutural ou Outra forma de ligação entre empresas no capítulo "
     "04. Descreva a mudança ou a ligação no campo de Observações do questionário.",
     false},
};

} // namespace

// Gives access to the raw rows, with {ANO}, {ANOANT} and the format directives still in them.
// `count` is written without a test, so it must point to an int. The number comes from the size of
// the array, so a new row is counted without further change; there is no end marker, and a loop
// over the rows has to stop at the count.
const MessageDef *messageDefs(int *count)
{
    *count = int(sizeof kMensagens / sizeof kMensagens[0]);
    // The array is constant and lives as long as the program, so the caller may keep the pointer
    // and must not free it. The code of a message is not its index: codes 1 to 11 are at indexes 0
    // to 10, but code 14 is at index 11 because 12 and 13 have no row. Look a message up by its
    // code field.
    return kMensagens;
}

} // namespace qov
