// The previous-year import: a company's registration data, last year's
// previous-year values and last year's regional values start this year's
// questionnaire from last year's backup file.
#include "backup/backup_restore.h"
#include "base/contexto_pesquisa.h"
#include "base/messages.h"
#include "registration/reference_lookups.h"

namespace qov
{

namespace
{

// An empty year falls back to the reference year of the context, so both notices below can be
// called without one.
QString textoAno(const QString &ano)
{
    return ano.isEmpty() ? contexto().AnoReferencia() : ano;
}

// The InfCad fields carried over from last year's row.
const char *const kCamposCadastro[] = {
    "ANOPESQ",      "EMPRESA",    "SEDE",       "DVCNPJ",    "RAZAO",        "NFANTEMP",
    "NOMLOGEMP",    "NUMLOGEMP",  "COMPLEMP",   "BAIRROEMP", "CEPEMP",       "DDDEMP",
    "TELEMP",       "RAMALEMP",   "FAXEMP",     "SGLUFEMP",  "NMUNEMP",      "EMAILEMP",
    "UCALT",        "DVUCALT",    "NOMLOGUC",   "NUMLOGUC",  "COMPLUC",      "BAIRROUC",
    "CEPUC",        "DDDUC",      "TELUC",      "RAMALUC",   "FAXUC",        "SGLUFUC",
    "NMUNUC",       "EMAILUC",    "CODUFEMP",   "CODMUNEMP", "CODDISTREMP",  "NDISTREMP",
    "CODUFUC",      "CODMUNUC",   "CODDISTRUC", "NDISTRUC",  "CODBAIRROEMP", "CODBAIRROUC",
    "DESC_LOG_EMP", "DESC_LOG_UC"};

// This year's previous-year values of InfEmp and last year's fields they come from.
const std::pair<const char *, const char *> kValoresAnteriores[] = {
    {"V035A", "V0035"}, {"V0214", "V0220"}, {"V0215", "V0221"},
    {"V0216", "V0222"}, {"V0217", "V0223"}, {"V0218", "V0224"},
    {"V0219", "V0225"}, {"V218A", "V224A"}, {"V219A", "V225A"}};

// These texts are kept as UTF-8 bytes and must go through fromUtf8 when shown; QLatin1String, used
// for the column names, would garble the accented letters.
const char *const kFalhaCadastro = "Não foi possível abrir a tabela de informações cadastrais";
const char *const kFalhaEmp = "Não foi possível abrir a tabela de informações econômicas";
const char *const kFalhaReg = "Não foi possível abrir a tabela de informações regionais";
const char *const kFalhaJust = "Não foi possível abrir a tabela de justificativas";

} // namespace

// Works in two rounds over the backup copies: the first checks years and asks about replacements
// without writing, the second builds the rows of each accepted company and hands them to
// gravaEmpresa. ExtraiBackup must have run and Empresas must hold the chosen roots. Each return is
// preceded by removeCopias(), and a new early exit needs that call too.
bool TRestore::ImportaAnoAnterior()
{
    // Compared as text with ANOPESQ further down: with m_ano "2024" the copy must say "2023".
    const QString anoAnterior = QString::number(m_ano.toInt() - 1);
    Resultado = false;
    EmpresaSelecionada.clear();
    importouUma = false;

    QVector<Registro> cadastros;
    try {
        cadastros = cadastrosDaCopia();
    } catch (const DbError &e) {
        CaixaErro(QString::fromUtf8(kFalhaCadastro) + QStringLiteral("\r") + e.message());
        removeCopias();
        return false;
    }

    // Year check and the replace question, before anything is written.
    QVector<Registro> aGravar;
    // Companies of the backup that were not chosen are passed over before the year check, so their
    // year cannot stop the import.
    for (const Registro &cad : cadastros) {
        const QString empresa = cad.texto(QStringLiteral("EMPRESA"));
        if (!Empresas.contains(empresa))
            continue;
        bool existe = false;
        try {
            existe = empresaExiste(m_db, QStringLiteral("InfCad"), empresa);
        } catch (const DbError &) {
            CaixaErro(QString::fromUtf8(kFalhaCadastro));
            removeCopias();
            return false;
        }
        const QString ano = cad.texto(QStringLiteral("ANOPESQ"));
        // One chosen company with another year ends the whole import. This comes before the
        // replace question, so the user is not asked about a company that cannot be imported.
        if (ano != anoAnterior) {
            CaixaErro(QStringLiteral("Ano da pesquisa inválido. Ano = ") + ano);
            removeCopias();
            return false;
        }
        if (existe) {
            // A refusal drops this company alone; the others go on. An accepted one is noted in
            // EmpresasSubstituir before it joins the rows to write.
            if (!confirmaSubstituicao(cad, QStringLiteral("importar")))
                continue;
            EmpresasSubstituir << empresa;
        }
        aGravar.append(cad);
    }
    // A probe whose result is thrown away: an unreadable justification copy raises DbError here,
    // before the first company is written. An empty table passes, as the return of step() is not
    // looked at.
    try {
        Statement st(m_db, QStringLiteral("Select  Empresa from BkpRstInfJust "));
        st.step();
    } catch (const DbError &) {
        CaixaErro(QString::fromUtf8(kFalhaJust));
        removeCopias();
        return false;
    }

    ReferenceLookups lookups(m_db);
    int cadastrosGravados = 0;
    for (const Registro &anterior : aGravar) {
        const QString empresa = anterior.texto(QStringLiteral("EMPRESA"));
        TabelasEmpresa tabelas;
        try {
            // Starts from the current columns of InfCad, not those of the backup, and fills them
            // by name, so the two years may differ in layout.
            Registro cad(m_db.columnNames(QStringLiteral("InfCad")));
            for (const char *c : kCamposCadastro)
                cad.define(QLatin1String(c), anterior.valor(QLatin1String(c)));
            // Must follow the copy loop, which has just put last year's ANOPESQ in the row.
            cad.define(QStringLiteral("ANOPESQ"), m_ano);
            for (const char *c : {"UTILCD", "UTILDISK", "UTILINTERNET", "UTILEMAIL"})
                cad.define(QLatin1String(c), QStringLiteral("0"));
            cad.define(QStringLiteral("MARCAERRO"), QStringLiteral("E"));
            cad.define(QStringLiteral("IND_IMPORTADO"), 0);
            // The copy loop brought these four over too; they are emptied again because the user
            // has to fill in the district anew, as avisoFinalImportacao says. AjustaCadastro runs
            // after this and works on the emptied fields.
            for (const char *c : {"BAIRROEMP", "BAIRROUC", "CODBAIRROEMP", "CODBAIRROUC"})
                cad.define(QLatin1String(c), QVariant());
            AjustaCadastro(lookups, cad);
            tabelas.append({QStringLiteral("InfCad"), {cad}});
        } catch (const DbError &) {
            CaixaErro(QString::fromUtf8(kFalhaCadastro));
            removeCopias();
            return false;
        }
        try {
            QVector<Registro> emp;
            const QStringList cols = m_db.columnNames(QStringLiteral("InfEmp"));
            // A company without rows in the backup copy gives an empty list, which is still passed
            // on for InfEmp.
            for (const Registro &old :
                 registrosDaEmpresa(m_db, QStringLiteral("BkpRstInfEmp"), empresa)) {
                Registro r(cols);
                r.define(QStringLiteral("EMPRESA"), empresa);
                r.define(QStringLiteral("ANOPESQ"), m_ano);
                // The first name of a pair is this year's column, the second last year's: the old
                // V0220 becomes the new V0214. No other economic value is copied.
                for (const auto &[novo, velho] : kValoresAnteriores)
                    r.define(QLatin1String(novo), old.valor(QLatin1String(velho)));
                emp.append(r);
            }
            tabelas.append({QStringLiteral("InfEmp"), emp});
        } catch (const DbError &) {
            CaixaErro(QString::fromUtf8(kFalhaEmp));
            removeCopias();
            return false;
        }
        // Each regional row of last year yields two: one for InfReg with just its key fields, to
        // be filled in this year, and one for InfReg_Imp with last year's values.
        try {
            QVector<Registro> reg, regImp;
            const QStringList colsReg = m_db.columnNames(QStringLiteral("InfReg"));
            const QStringList colsImp = m_db.columnNames(QStringLiteral("InfReg_Imp"));
            for (const Registro &old :
                 registrosDaEmpresa(m_db, QStringLiteral("BkpRstInfReg"), empresa)) {
                Registro r(colsReg);
                r.define(QStringLiteral("EMPRESA"), empresa);
                r.define(QStringLiteral("ANOPESQ"), m_ano);
                reg.append(r);
                Registro imp(colsImp);
                for (const QString &c : colsImp)
                    imp.define(c, old.valor(c));
                // Set after the loop over all columns, which would otherwise put last year's
                // ANOPESQ back.
                imp.define(QStringLiteral("ANOPESQ"), m_ano);
                regImp.append(imp);
            }
            tabelas.append({QStringLiteral("InfReg"), reg});
            tabelas.append({QStringLiteral("InfReg_Imp"), regImp});
        } catch (const DbError &) {
            CaixaErro(QString::fromUtf8(kFalhaReg));
            removeCopias();
            return false;
        }
        // Last year's justifications and complementary answers are not carried
        // over; a replaced company's earlier ones go with it.
        tabelas.append({QStringLiteral("InfJust"), {}});
        tabelas.append({QStringLiteral("InfComplem"), {}});
        // The table list is complete at this point: six tables, two of them with no rows. One call
        // covers one company, and a false result ends the loop with the remaining companies
        // untouched.
        if (!gravaEmpresa(empresa, tabelas,
                          QStringLiteral("Não foi possível importar os dados referentes ao "
                                         "CNPJ \r") +
                              cnpjFormatado(anterior) +
                              QStringLiteral(". Os dados deste CNPJ no seu computador ficaram "
                                             "como estavam."))) {
            removeCopias();
            return false;
        }
        ++cadastrosGravados;
        // Overwritten on each pass, so after several companies it names the last one written.
        EmpresaSelecionada = empresa;
    }
    removeCopias();
    // When the user declines each replacement, aGravar is empty, cadastrosGravados stays 0 and the
    // cancelled message appears. importouUma separates a single imported company (1 gives true)
    // from several (2 gives false).
    if (!Empresas.isEmpty() && registrosInseridos > 0 && cadastrosGravados > 0) {
        importouUma = cadastrosGravados == 1;
        CaixaInformacao(QStringLiteral("Importação efetuada com sucesso!"));
        Resultado = true;
    } else {
        EmpresaSelecionada.clear();
        CaixaInformacao(QStringLiteral("Importação cancelada!"));
    }
    return Resultado;
}

QString avisoImportacaoAnoAnterior(const QString &anoReferencia)
{
    // For the year 2024 this is "2023", and the file name in the text becomes "BkpQov23_*.dat"
    // from its last two digits.
    const QString anterior = QString::number(textoAno(anoReferencia).toInt() - 1);
    return QStringLiteral("Para efetuar a importação dos dados de ") + anterior +
           QStringLiteral(", você deve ter a ") + QStringLiteral("cópia de segurança da QOV") +
           anterior + QStringLiteral(" disponível para recuperação. ") +
           QStringLiteral("O nome do arquivo que contém a cópia de segurança é ") +
           QStringLiteral("\"BkpQov") + anterior.right(2) + QStringLiteral("_*.dat\"") +
           QStringLiteral(". ") +
           QStringLiteral("Selecione o arquivo que possui a cópia de segurança da empresa "
                          "desejada.");
}

QString avisoFinalImportacao(const QString &anoReferencia)
{
    const QString anterior = QString::number(textoAno(anoReferencia).toInt() - 1);
    return QStringLiteral("Você acaba de recuperar os dados cadastrais da pesquisa de ") +
           anterior + QStringLiteral(".") + QStringLiteral("\r") +
           QStringLiteral("Favor conferir se os dados cadastrais da empresa e da unidade de "
                          "coleta estão corretos, ") +
           QStringLiteral("especialmente os campos nome do município e CEP. O bairro deverá ser "
                          "preenchido.");
}

// Runs the steps in the order TRestore needs: check the file, extract the copies, let the caller
// choose, import. The callback receives the restore object itself and is expected to leave the
// chosen roots in Empresas.
ResultadoImportacao importaArquivoAnoAnterior(Database &db, const QString &arquivo,
                                              const std::function<bool(TRestore &)> &escolhe)
{
    ResultadoImportacao out;
    if (!arquivoBackupValido(arquivo)) {
        CaixaErro(QStringLiteral("Cópia de segurança não encontrada."));
        return out;
    }
    TRestore restore(db);
    restore.ArquivoBkp = arquivo;
    if (!restore.ExtraiBackup(TRestore::copiasImportacao()))
        return out;
    // Both a false answer and an empty choice end here without a message, leaving the result as
    // constructed.
    if (!escolhe(restore) || restore.Empresas.isEmpty())
        return out;
    out.importou = restore.ImportaAnoAnterior();
    // Copied whether or not the import succeeded; ImportaAnoAnterior clears the company when it
    // ends as cancelled.
    out.empresa = restore.EmpresaSelecionada;
    out.unica = restore.importouUma;
    // The closing notice follows a successful import alone, since it asks the user to check data
    // that is now stored.
    if (out.importou)
        CaixaAviso(avisoFinalImportacao(restore.anoReferencia()));
    return out;
}

} // namespace qov
