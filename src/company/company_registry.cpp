/*
 * Registers, opens, lists, closes and deletes company questionnaires, keyed by raiz, the first
 * eight digits of the CNPJ. The functions share the queries of the TDmquestionario they are given,
 * so pointing these at one company closes what they held before. criaEmpresa and excluiEmpresa do
 * this through reabreTabelasEmpresa and then write through the same queries. A refusal or database
 * error there becomes a message and a false result, while listaEmpresas leaves errors to its
 * caller.
 */
#include "company/company_registry.h"

#include "base/error_focus.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text_utils.h"

namespace qov
{

const char *const kQryCadPorEmpresa = "Select * from InfCad Where Empresa =:pempresa ";

namespace
{

const QStringList kNomesTabelas = {"InfCad", "InfEmp", "InfReg", "InfJust"};

QString anoReferencia()
{
    return QString::fromLatin1(settings::AnoReferencia);
}

} // namespace

VerificacaoCnpj verificaNovoCnpj(TDmquestionario &dm, const QString &raiz, const QString &sufixo,
                                 const QString &dv)
{
    // The parts are trimmed before measuring, so a field padded with blanks counts as incomplete.
    if (raiz.trimmed().size() < 8 || sufixo.trimmed().size() < 4 || dv.trimmed().size() < 2)
        return {RecusaCnpj::Incompleto, QStringLiteral("CNPJ Incompleto!!")};
    if (sufixo == QLatin1String("0000"))
        return {RecusaCnpj::SufixoInvalido, QStringLiteral("Sufixo da sede inválido!!!")};
    if (!CnpjValido(raiz + sufixo + dv))
        return {RecusaCnpj::Invalido, QStringLiteral("CNPJ Inválido!!")};
    // The database is asked last, once the number itself has passed. The search is by raiz alone,
    // so 12345678 with another sufixo also counts as registered.
    if (empresaCadastrada(dm, raiz))
        return {RecusaCnpj::JaCadastrado, QStringLiteral("Questionário já existente")};
    return {};
}

bool reabreTabelasEmpresa(TDmquestionario &dm, const QString &raiz, const QStringList &nomes)
{
    // The order must match that of the names in nomes, since the error message picks the name by
    // the same index.
    Query *const qs[] = {dm.QryCad, dm.QryEmp, dm.QryReg, dm.QryJust};
    bool cadOk = false;
    for (int i = 0; i < 4; ++i) {
        // Each table has its own try, so one that fails is reported and the others are still
        // opened. The result tells only whether InfCad has a row for the company; callers that
        // need the tables must ask isOpen().
        try {
            qs[i]->close();
            if (i == 0)
                qs[i]->setSql(QString::fromLatin1(kQryCadPorEmpresa));
            // Only QryCad gets its SQL again here; the other three keep theirs and take just the
            // new parameter.
            qs[i]->setParam("pEmpresa", raiz);
            qs[i]->open();
            if (i == 0)
                cadOk = !qs[i]->isEmpty();
        } catch (const DbError &) {
            CaixaErro(QStringLiteral("Não foi possível abrir a tabela ") + nomes.value(i));
        }
    }
    return cadOk;
}

bool empresaCadastrada(TDmquestionario &dm, const QString &raiz)
{
    // A query of its own leaves the shared QryCad and its current record untouched.
    Query q(&dm.DbQov, QStringLiteral("qryExiste"));
    q.setSql(QStringLiteral("select count(1) as n from InfCad where empresa = :pempresa"));
    q.setParam("pempresa", raiz);
    try {
        q.open();
        return q.asInteger("n") > 0;
    } catch (const DbError &) {
        return false;
    }
}

bool criaEmpresa(TDmquestionario &dm, const QString &raiz, const QString &sufixo, const QString &dv,
                 const QString &razao)
{
    // Checked here as well, so that no caller can create a record for a number that was not
    // verified.
    const VerificacaoCnpj v = verificaNovoCnpj(dm, raiz, sufixo, dv);
    if (!v.aceito()) {
        CaixaErro(v.mensagem);
        return false;
    }
    // The result is ignored on purpose: for a new company InfCad has no row, so false is the
    // normal answer. What counts is that the three tables that receive a row are open.
    reabreTabelasEmpresa(dm, raiz, kNomesTabelas);
    if (!dm.QryCad->isOpen() || !dm.QryEmp->isOpen() || !dm.QryReg->isOpen())
        return false;
    try {
        const QString ano = anoReferencia();
        dm.QryCad->insert();
        dm.QryCad->setValue("ANOPESQ", ano);
        dm.QryCad->setValue("EMPRESA", raiz);
        dm.QryCad->setValue("SEDE", sufixo);
        dm.QryCad->setValue("DVCNPJ", dv);
        if (!razao.isEmpty())
            dm.QryCad->setValue("RAZAO", razao);
        for (const char *util : {"UTILCD", "UTILDISK", "UTILINTERNET", "UTILEMAIL"})
            dm.QryCad->setValue(QLatin1String(util), QStringLiteral("0"));
        // A new company starts marked as having errors; fechaEmpresa sets the mark to a blank once
        // the validation finds none.
        dm.QryCad->setValue("MARCAERRO", QStringLiteral("E"));
        dm.QryCad->setValue("IND_IMPORTADO", 0);
        dm.QryCad->setValue("MUDATIV", QStringLiteral("N"));
        if (!dm.GravaDataSet(dm.QryCad))
            return false;
        // InfEmp and InfReg get one row each with just the year and the company, and only after
        // the InfCad row was saved.
        for (Query *q : {dm.QryEmp, dm.QryReg}) {
            q->insert();
            q->setValue("ANOPESQ", ano);
            q->setValue("EMPRESA", raiz);
            if (!dm.GravaDataSet(q))
                return false;
        }
    } catch (const DbError &e) {
        CaixaErro(e.message());
        return false;
    }
    dm.recalculaTotais();
    return true;
}

bool abreEmpresaCadastrada(TDmquestionario &dm, IMainWindowHost &host, const QString &raiz)
{
    try {
        dm.QryCad->close();
        dm.QryCad->setSql(QString::fromLatin1(kQryCadPorEmpresa));
        // A plain false is turned into a DbError to reach the handler below; its text is not shown
        // there.
        if (!dm.abreEmpresa(raiz))
            throw DbError(QStringLiteral("InfCad"));
        // The host gets the key as stored in the record, not the text that was passed in.
        const QString empresa = dm.QryCad->asString("EMPRESA");
        host.campos().EmpresaSelecionada = empresa;
        host.setEmpresaAtual(empresa);
        host.campos().RazaoAtual = dm.QryCad->asString("RAZAO");
        return true;
    } catch (const CompanyLockError &e) {
        // A lock refusal shows its own message, while the handler for DbError uses one fixed text.
        CaixaErro(e.message());
        return false;
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Erro de Abertura nas tabelas de Infcad, Infemp e InfReg"));
        return false;
    }
}

bool excluiEmpresa(TDmquestionario &dm, const QString &raiz)
{
    // The queries must stand on this company before anything is removed; otherwise the loop below
    // would delete from whichever company they held.
    reabreTabelasEmpresa(dm, raiz, {"InfCad", "InfEmp", "Infreg", "InfJust"});
    if (CaixaConfirmacaoNao(QStringLiteral("Confirma a exclusão do questionário?")) != ResultYes)
        return false;
    // Closed or empty tables are passed over, so a company with rows in only some of them can
    // still be deleted.
    for (Query *q : {dm.QryCad, dm.QryEmp, dm.QryReg}) {
        try {
            if (q->isOpen() && !q->isEmpty())
                q->remove();
        } catch (const DbError &e) {
            CaixaErro(e.message());
            return false;
        }
    }
    struct Passo {
        const char *sql;
        const char *falha;
    };
    const Passo passos[] = {
        {"Delete From InfJust Where empresa =:pempresa ", "Erro de gravação na tabela InfJust"},
        {"Delete From Infreg_Imp Where empresa =:pempresa ",
         "Erro na exclusão na tabela Infreg_Imp"},
        {"Delete From Infcomplem Where empresa =:pempresa ",
         "Erro na exclusão na tabela Infcomplem"},
    };
    Query *q = dm.QryGravaJust;
    for (const Passo &p : passos) {
        // QryGravaJust is only borrowed for these deletes. Its own SQL is saved and put back after
        // each step, also after a failed one, or its next user would run a delete.
        const QString saved = q->sql();
        bool ok = true;
        try {
            q->close();
            q->setSql(QString::fromLatin1(p.sql));
            q->setParam("pempresa", raiz);
            q->execSql();
        } catch (const DbError &) {
            // Only noted here, so that the SQL is restored before the message and the return.
            ok = false;
        }
        q->close();
        q->setSql(saved);
        if (!ok) {
            CaixaErro(QString::fromUtf8(p.falha));
            return false;
        }
    }
    CaixaAviso(QStringLiteral("CNPJ excluído"));
    return true;
}

bool atualizaComandosDaLista(TDmquestionario &dm, IMainWindowHost &host)
{
    // Stays false when the table cannot be read, which disables the three commands just as an
    // empty table does.
    bool any = false;
    try {
        dm.QryCad->close();
        any = dm.DbQov.hasRows(QStringLiteral("InfCad")); // one row answers
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Não foi possível abrir a tabela InfCad"));
    }
    for (MainCommand c : {MainCommand::Abrir, MainCommand::Backup, MainCommand::Transmitir})
        host.setCommandEnabled(c, any);
    // Leaves QryCad closed but holding the query by company again, ready for a parameter.
    dm.QryCad->close();
    dm.QryCad->setSql(QString::fromLatin1(kQryCadPorEmpresa));
    return any;
}

QVector<EmpresaListada> listaEmpresas(TDmquestionario &dm, const QString &tabela,
                                      const QString &raiz)
{
    // The table name comes from the program (two fixed names), never from outside.
    QString sql = QStringLiteral("Select * from ") + tabela;
    Params params;
    // A null raiz lists all companies; an empty text that is not null still filters.
    if (!raiz.isNull()) {
        sql += QStringLiteral(" where empresa = :pempresa");
        params.set("pempresa", raiz);
    }
    QVector<EmpresaListada> out;
    Statement st(dm.DbQov, sql);
    st.bind(params);
    // The positions are looked up by name, because select * follows the table's own column order.
    int colEmpresa = -1, colRazao = -1;
    for (int i = 0; i < st.columnCount(); ++i) {
        const QString name = st.columnName(i).toUpper();
        if (name == QLatin1String("EMPRESA"))
            colEmpresa = i;
        else if (name == QLatin1String("RAZAO"))
            colRazao = i;
    }
    while (st.step())
        out.append({st.column(colEmpresa).toString(), st.column(colRazao).toString()});
    return out;
}

bool fechaEmpresa(TDmquestionario &dm, IMainWindowHost &host,
                  const std::function<bool()> &fechaJanela)
{
    // Comes first, so that a refusal here leaves the company open with nothing validated or saved.
    if (!host.guardaJustificativa())
        return false;
    // Must run before HaErros is read, as that result decides the mark.
    host.executaCritica();
    try {
        if (errorFocus().HaErros) {
            dm.QryCad->edit();
            dm.QryCad->setValue("MARCAERRO", QStringLiteral("E"));
        } else {
            // Without errors the six datasets are saved first, then QryCad is edited once more
            // just to set the mark to a blank.
            for (Query *q :
                 {dm.QryCad, dm.QryEmp, dm.QryReg, dm.QryJust, dm.qryInfComplem, dm.qryReg_Imp})
                dm.GravaDataSet(q);
            dm.QryCad->edit();
            dm.QryCad->setValue("MARCAERRO", QStringLiteral(" "));
        }
    } catch (const DbError &e) {
        CaixaErro(e.message());
    }
    // The host is told of the new mark only when it was really saved.
    if (dm.GravaDataSet(dm.QryCad))
        host.marcaGravada(dm.QryCad->asString(QStringLiteral("EMPRESA")),
                          dm.QryCad->asString(QStringLiteral("MARCAERRO")));
    // The window function may be left empty. When it answers false the company stays open,
    // although its mark is already saved.
    if (fechaJanela && !fechaJanela())
        return false;
    // The company's lock ends with the company, not with the program.
    dm.fechaEmpresa();
    host.setEmpresaAtual(QString());
    return true;
}

} // namespace qov
