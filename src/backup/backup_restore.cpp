#include "backup/backup_restore.h"

#include "backup/zlb_archive.h"
#include "data/company_lock.h"
#include "base/contexto_pesquisa.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/text_utils.h"
#include "delivery/json_dump.h"
#include "delivery/replacing_file.h"
#include "delivery/work_copies.h"
#include "registration/reference_lookups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace qov
{

namespace
{

const QString kPrefixo = QStringLiteral("BkpRst");

QString semBarraFinal(QString pasta)
{
    // The size check leaves a lone "/" as it is, while "/media/usb//" becomes "/media/usb".
    while (pasta.size() > 1 && (pasta.endsWith('/') || pasta.endsWith('\\')))
        pasta.chop(1);
    return pasta;
}

QString textoAno(const QString &ano)
{
    // An empty year stands for the reference year of the survey context; gera relies on this when
    // it names the archive.
    return ano.isEmpty() ? contexto().AnoReferencia() : ano;
}

// Quoted identifier for a table name chosen by the program (never from outside).
QString ident(const QString &name)
{
    // A double quote inside the name is doubled, as SQL requires within a quoted identifier.
    return QLatin1Char('"') + QString(name).replace('"', QStringLiteral("\"\"")) + QLatin1Char('"');
}

} // namespace

QVector<Registro> registrosDaEmpresa(Database &db, const QString &tabela, const QString &empresa)
{
    // SQL cannot bind a table name as a parameter, so the name goes in through ident and only the
    // company is bound.
    Statement st(db, QStringLiteral("SELECT * FROM ") + ident(tabela) +
                         QStringLiteral(" WHERE EMPRESA = :pempresa"));
    st.bind(Params{{QStringLiteral("pempresa"), empresa}});
    // Each record carries the column names of the table it was read from, so insereRegistro can
    // match a copy to the live table by name, whatever the column order.
    QStringList colunas;
    for (int i = 0; i < st.columnCount(); ++i)
        colunas << st.columnName(i);
    QVector<Registro> out;
    while (st.step()) {
        Registro r(colunas);
        for (int i = 0; i < colunas.size(); ++i)
            r.valores()[i] = st.column(i);
        out.append(r);
    }
    return out;
}

bool empresaExiste(Database &db, const QString &tabela, const QString &empresa)
{
    // The value read does not matter, only that there is one; LIMIT 1 ends the search at the first
    // match.
    return db
        .scalar(QStringLiteral("SELECT 1 FROM ") + ident(tabela) +
                    QStringLiteral(" WHERE EMPRESA = :pempresa LIMIT 1"),
                {{QStringLiteral("pempresa"), empresa}})
        .isValid();
}

namespace
{

// Inserts the columns of `r` that the live table has; every value bound.
int insereRegistro(Database &db, const QString &tabela, const QStringList &colunasVivas,
                   const Registro &r)
{
    QStringList nomes, marcas;
    Params params;
    int n = 0;
    // Walking the live columns leaves out those that only the copy has. A live column missing from
    // the record is not named in the INSERT and so gets the table's default.
    for (const QString &c : colunasVivas) {
        if (!r.tem(c))
            continue;
        nomes << ident(c);
        // The counter advances only for columns that are used, so names and markers stay paired:
        // if the second of three columns is missing, the other two get :p1 and :p2.
        const QString p = QStringLiteral("p%1").arg(++n);
        marcas << QLatin1Char(':') + p;
        params.set(p, r.valor(c));
    }
    return db.execute(QStringLiteral("INSERT INTO ") + ident(tabela) + QStringLiteral(" (") +
                          nomes.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                      params);
}

} // namespace

QString cnpjFormatado(const Registro &cad)
{
    return FormataCnpj(cad.texto(QStringLiteral("EMPRESA")) + cad.texto(QStringLiteral("SEDE")) +
                       cad.texto(QStringLiteral("DVCNPJ")));
}

bool confirmaSubstituicao(const Registro &cad, const QString &acao)
{
    // The question is answered per company. acao is the verb put into the text, and any result
    // other than ResultYes means that the data on the computer stays.
    return CaixaConfirmacao(
               QStringLiteral("Os dados referentes ao CNPJ \r") + cnpjFormatado(cad) +
               QStringLiteral(" já existem no seu computador.") + QStringLiteral("\r") +
               QStringLiteral("Estas informações serão apagadas caso se opte por ") + acao +
               QStringLiteral(" a cópia de segurança. Deseja continuar?")) == ResultYes;
}

// ------------------------------------------------------------------ names

const QStringList &tabelasBackup()
{
    static const QStringList t = {"InfCad",  "InfEmp",     "InfReg",
                                  "InfJust", "InfComplem", "InfReg_Imp"};
    return t;
}

const QStringList &ArquivosBackup()
{
    static const QStringList files = [] {
        QStringList out;
        for (const QString &t : tabelasBackup())
            out << t + QStringLiteral(".dat") << t + QStringLiteral(".idx");
        return out;
    }();
    return files;
}

QStringList copiasBackup(const QStringList &tabelas)
{
    return workCopyNames(kPrefixo, tabelas);
}

QStringList membrosBackup()
{
    // gera adds the archive members in this order: the table, its dump and its index for one copy,
    // then the next copy.
    QStringList out;
    for (const QString &c : copiasBackup())
        out << c + QStringLiteral(".dat") << c + QStringLiteral(".json")
            << c + QStringLiteral(".idx");
    return out;
}

QString nomeArquivoBackup(const QString &ano, const QString &empresa)
{
    // Only the last two digits of the year are used: year 2024 and company 12345678 give
    // BkpQov24_12345678.dat. The "Bkp" in the name is what arquivoBackupValido looks for.
    return QStringLiteral("BkpQov") + ano.right(2) + QLatin1Char('_') + empresa +
           QStringLiteral(".dat");
}

QString pastaTmp()
{
    // A non-empty QOV_HOME decides the place; otherwise TMP is a sister of the data folder, so
    // /x/Dados leads to /x/TMP.
    const QString home = QString::fromLocal8Bit(qgetenv("QOV_HOME"));
    if (!home.isEmpty())
        return QDir(QDir(home).absolutePath()).filePath(QStringLiteral("TMP"));
    QDir beside(settings::dataFolder());
    beside.cdUp();
    return beside.filePath(QStringLiteral("TMP"));
}

// ------------------------------------------------------------------ Registro

Registro::Registro(const QStringList &colunas) : m_colunas(colunas), m_valores(colunas.size())
{
    // valor and define convert to upper case as well, which makes column lookups ignore case. If
    // two names differ only in case, the later position is the one found.
    for (int i = 0; i < colunas.size(); ++i)
        m_indice.insert(colunas[i].toUpper(), i);
}

QVariant Registro::valor(const QString &coluna) const
{
    const int i = m_indice.value(coluna.toUpper(), -1);
    // An unknown column and an empty value look the same here; a caller that must tell them apart
    // asks tem first, as insereRegistro does.
    return i < 0 ? QVariant() : m_valores[i];
}

void Registro::define(const QString &coluna, const QVariant &v)
{
    const int i = m_indice.value(coluna.toUpper(), -1);
    // A column the record does not have is ignored, so AjustaCadastro can set its whole list of
    // fields without checking which exist.
    if (i < 0)
        return;
    // An empty string is stored as an invalid QVariant, so clearing a field with QString() and
    // giving it a null have the same effect.
    const bool vazio =
        !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
    m_valores[i] = vazio ? QVariant() : v;
}

// ------------------------------------------------------------------ AjustaCadastro

void AjustaCadastro(ReferenceLookups &lookups, Registro &cad)
{
    struct Endereco {
        const char *uf, *codUf, *mun, *codMun, *logradouro, *distrito, *codDistrito, *bairro,
            *codBairro;
    };
    static const Endereco enderecos[] = {
        {"SGLUFEMP", "CODUFEMP", "NMUNEMP", "CODMUNEMP", "DESC_LOG_EMP", "NDISTREMP", "CODDISTREMP",
         "BAIRROEMP", "CODBAIRROEMP"},
        {"SGLUFUC", "CODUFUC", "NMUNUC", "CODMUNUC", "DESC_LOG_UC", "NDISTRUC", "CODDISTRUC",
         "BAIRROUC", "CODBAIRROUC"},
    };
    const auto t = [&cad](const char *c) { return cad.texto(QLatin1String(c)); };
    const auto d = [&cad](const char *c, const QString &v) { cad.define(QLatin1String(c), v); };
    // The order within a pass matters: the state code is needed to find the municipality code, and
    // both are needed for the district code. The company's address and the UC address go through
    // the same steps.
    for (const Endereco &e : enderecos) {
        d(e.uf, t(e.uf).toUpper());
        // A code already present is kept; only a missing one is derived from the abbreviation. If
        // none is found, the abbreviation is cleared below, so that no state stands without its
        // code.
        if (t(e.codUf).isEmpty())
            d(e.codUf, CodigoUF(t(e.uf)));
        if (!t(e.uf).isEmpty() && t(e.codUf).isEmpty())
            d(e.uf, QString());
        // Read after the possible clearing, so a state without a code reaches the lookups below as
        // empty text.
        const QString sigla = t(e.uf);

        // The name is put into its official form first, because the code is then searched by that
        // name. A name that still has no code is cleared, as with the state.
        d(e.mun, lookups.municipioOficial(sigla, t(e.mun)));
        if (t(e.codMun).isEmpty() && !t(e.codUf).isEmpty())
            d(e.codMun, lookups.codigoMunicipio(t(e.codUf), t(e.mun)));
        if (!t(e.mun).isEmpty() && t(e.codMun).isEmpty())
            d(e.mun, QString());

        d(e.logradouro, lookups.logradouroOficial(sigla, t(e.logradouro)));
        d(e.distrito, lookups.distritoOficial(sigla, t(e.mun), t(e.distrito)));
        // Unlike the state and municipality codes, this one is set again even when the record
        // already has a value.
        d(e.codDistrito,
          lookups.codigoDistrito(t(e.bairro), t(e.distrito), t(e.codUf), t(e.codMun)));
    }
    // Each entry is a state code directly followed by a municipality code. In these places a
    // neighbourhood name without a code is cleared; elsewhere it stays as typed.
    static const QStringList semBairro = {"3550308", "5300108", "5208707"};
    for (const Endereco &e : enderecos)
        if (t(e.codBairro).isEmpty() && semBairro.contains(t(e.codUf) + t(e.codMun)))
            d(e.bairro, QString());
    // Set on the record whether or not anything above was changed.
    d("MARCAERRO", QStringLiteral("E"));
}

// ------------------------------------------------------------------ TBackup

TBackup::TBackup(Database &db) : pastaTemp(pastaTmp()), m_db(db) {}

bool TBackup::GeraBackup(const QString &destino)
{
    // One export, backup or restore of the data folder at a time; what
    // stopped runs left in the data folder goes first.
    WorkCopiesLock copiasLock(m_db.directory());
    if (!copiasLock.acquire()) {
        CaixaErro(copiasLock.errorText());
        return false;
    }
    if (sobras != Sobras::Nenhuma)
        removeWorkLeftovers(m_db);
    // The copies are built in a private work folder: the caller's (a batch
    // keeps one for every company) or one of this backup's own.
    std::unique_ptr<WorkArea> propria;
    WorkArea *area = areaDeTrabalho;
    if (!area) {
        try {
            propria = std::make_unique<WorkArea>(m_db);
        } catch (const DbError &) {
            CaixaErro(QStringLiteral("Não foi possível copiar as tabelas do sistema"));
            return false;
        }
        area = propria.get();
    }
    const bool ok = gera(destino, *area);
    area->clear();
    return ok;
}

bool TBackup::gera(const QString &destinoEscolhido, WorkArea &area)
{
    if (Empresas.isEmpty())
        return false;
    const QString empresa = Empresas.first();
    if (!QDir().mkpath(pastaTemp)) {
        CaixaErro(QStringLiteral("Não foi possível criar o diretório TMP"));
        return false;
    }
    const QString destino = semBarraFinal(destinoEscolhido);
    if (destino.isEmpty() || !QFileInfo(destino).isDir()) {
        CaixaErro(QStringLiteral("Unidade ou diretório não disponível"));
        return false;
    }
    Database &trabalho = area.db();
    const QStringList copias = copiasBackup();
    // copyCompanyTables removes whatever files of a copy are there before it makes the copy.
    try {
        copyCompanyTables(m_db, trabalho, tabelasBackup(), kPrefixo, empresa);
    } catch (const DbError &) {
        CaixaErro(QStringLiteral("Não foi possível copiar as tabelas do sistema"));
        return false;
    }
    for (const QString &copia : copias) {
        try {
            keepOnlyCompany(trabalho, {copia}, empresa);
        } catch (const DbError &) {
            CaixaErro(QStringLiteral("Não foi possível alterar a tabela ") + copia +
                      QStringLiteral(".dat"));
            return false;
        }
    }
    ArquivoBackup = nomeArquivoBackup(textoAno(QString()), empresa);
    const QDir tmp(pastaTemp);
    const QString arquivoTmp = tmp.filePath(ArquivoBackup);
    // The plain-text dumps go from memory into the archive: no copy of the
    // company's data in plain text lies on any disk.
    QHash<QString, QByteArray> dumps;
    for (const QString &copia : copias) {
        try {
            dumps.insert(copia, TabelaJson(trabalho, copia));
        } catch (const DbError &e) {
            CaixaErro(e.message());
            return false;
        }
    }
    // Each copy is one complete file once detached.
    trabalho.releaseAll();

    const QString alvo = QDir(destino).filePath(ArquivoBackup);
    const bool destinoETmp =
        QFileInfo(destino).canonicalFilePath() == QFileInfo(pastaTemp).canonicalFilePath();
    if (QFileInfo::exists(alvo) &&
        CaixaConfirmacao(QStringLiteral("Já existe uma cópia de segurança na pasta ") + destino +
                         QStringLiteral(". O prosseguimento desta cópia apagará o arquivo "
                                        "anterior. Deseja Continuar?")) != ResultYes)
        return false;
    // What killed runs left beside the target goes first (in TMP too, where
    // earlier builds made the archive).
    if (sobras == Sobras::DestaCopia) {
        removeDeadWorkFilesBeside(arquivoTmp);
        removeDeadWorkFilesBeside(alvo);
    } else if (sobras == Sobras::Todas) {
        // Beside every backup file there, in one look at each folder.
        const QString backups = QStringLiteral("BkpQov[0-9]{2}_.*\\.dat");
        removeDeadWorkFilesIn(pastaTemp, backups);
        removeDeadWorkFilesIn(destino, backups);
    }
    sobrasRemovidas = sobras != Sobras::Nenhuma;
    // The archive is built in memory, the dumps among its members.
    QByteArray arquivo;
    try {
        const QDir pastaCopias(trabalho.directory());
        QVector<TZLBMember> membros;
        for (const QString &copia : copias)
            membros << TZLBMember::file(pastaCopias.filePath(copia + QStringLiteral(".dat")))
                    << TZLBMember::memory(copia + QStringLiteral(".json"), dumps.value(copia))
                    << TZLBMember::file(pastaCopias.filePath(copia + QStringLiteral(".idx")));
        arquivo = TZLBArchive().newArchiveBytes(membros);
    } catch (const ZlbError &e) {
        CaixaErro(QStringLiteral("Não foi possível gravar a cópia de segurança: ") + e.message());
        return false;
    }
    tamanhoArquivo = arquivo.size();
    if (!destinoETmp) {
        const QStorageInfo disco(destino);
        if (disco.isValid() && disco.bytesAvailable() < tamanhoArquivo) {
            CaixaErro(QStringLiteral("Espaço insuficiente na unidade especificada."));
            return false;
        }
    }
    // It goes straight to the destination under a name of this process and
    // replaces a file only once complete, checked and on the disk.
    bool gravado = false;
    {
        ReplacingFile saida(alvo);
        if (saida.open() && saida.write(arquivo)) {
            const QString escrito = saida.writtenPath();
            try {
                TZLBArchive confere;
                gravado = !escrito.isEmpty() && confere.openArchive(escrito) &&
                          confere.entryCount() == membrosBackup().size();
            } catch (const ZlbError &) {
                gravado = false;
            }
            gravado = gravado && saida.commit();
        }
    }
    if (!gravado) {
        CaixaErro(QStringLiteral("Não foi possível gravar na unidade especificada."));
        return false;
    }
    CaixaInformacao(QStringLiteral("Copia de segurança concluída com sucesso."));
    return true;
}

// ------------------------------------------------------------------ TRestore

TRestore::TRestore(Database &db, const QString &anoReferencia)
    : m_db(db), m_ano(textoAno(anoReferencia))
{
}

TRestore::~TRestore()
{
    // Covers the ways out that do not reach RestauraBackup, such as a wrong year or no company
    // chosen.
    removeCopias();
}

QStringList TRestore::copiasRestauracao()
{
    return copiasBackup({"InfCad", "InfEmp", "InfReg", "InfJust", "InfReg_Imp", "InfComplem"});
}

QStringList TRestore::copiasImportacao()
{
    return copiasBackup({"InfCad", "InfEmp", "InfReg", "InfJust"});
}

void TRestore::removeCopias()
{
    // Copies this restore does not hold belong to the run that holds them.
    if (m_copiasLock)
        removeWorkCopies(m_db, copiasBackup());
}

bool TRestore::ExtraiBackup(const QStringList &copias)
{
    if (!m_copiasLock) {
        auto lock = std::make_unique<WorkCopiesLock>(m_db.directory());
        if (!lock->acquire()) {
            CaixaErro(lock->errorText());
            return false;
        }
        m_copiasLock = std::move(lock);
        m_db.releaseAll();
        // What stopped runs left, this restore's copies among it.
        removeWorkLeftovers(m_db);
    } else {
        // The copies of this restore's earlier extraction.
        m_db.releaseAll();
        removeCopias();
    }
    const QDir pastaDados(m_db.directory());
    // The archive is unpacked aside, in this process's own work folder; only
    // the expected table copies enter the data folder, so no member of the
    // file can replace any other table.
    const QString privada = privateWorkFolder(m_db.directory());
    QTemporaryDir area(
        privada.isEmpty() ? QString() : QDir(privada).filePath(QStringLiteral("extracao-XXXXXX")));
    if (privada.isEmpty() || !area.isValid()) {
        CaixaErro(QStringLiteral("Não foi possível ler a cópia de segurança ") + ArquivoBkp);
        return false;
    }
    QStringList esperados;
    for (const QString &c : copias)
        esperados << c + QStringLiteral(".dat") << c + QStringLiteral(".idx");
    try {
        TZLBArchive archive;
        archive.openArchive(ArquivoBkp);
        // The other members (the plain-text dumps among them) are never
        // written out, not even into this folder.
        archive.setExtractOnly(esperados);
        archive.extractAll(area.path());
        archive.closeArchive();
    } catch (const ZlbError &e) {
        CaixaErro(QStringLiteral("Não foi possível ler a cópia de segurança ") + ArquivoBkp +
                  QStringLiteral("\r") + e.message());
        return false;
    }
    const QDir extraidos(area.path());
    for (const QString &nome : extraidos.entryList(QDir::Files | QDir::Hidden)) {
        for (const QString &e : esperados) {
            if (nome.compare(e, Qt::CaseInsensitive) != 0)
                continue;
            QFile::remove(pastaDados.filePath(e));
            if (!QFile::rename(extraidos.filePath(nome), pastaDados.filePath(e))) {
                CaixaErro(QStringLiteral("Não foi possível ler a cópia de segurança ") +
                          ArquivoBkp);
                return false;
            }
        }
    }
    for (const QString &c : copias) {
        try {
            // A copy lives until the restore ends and its descriptor is
            // never read: only its columns are brought up to date.
            m_db.upgradeColumns(c);
        } catch (const DbError &e) {
            CaixaErro(QStringLiteral("Não foi possível abrir a tabela ") + c +
                      QStringLiteral("\r") + e.message());
            return false;
        }
    }
    // The upgraded copies stay attached: the restore reads them next.
    return true;
}

bool TRestore::verificaAno()
{
    QString ano;
    try {
        // Looks at a single row, which is enough to refuse a file of another year early;
        // RestauraBackup tests the year of each company again.
        ano = m_db.scalar(QStringLiteral("Select ANOPESQ from BkpRstInfCad LIMIT 1")).toString();
    } catch (const DbError &) {
        CaixaErro(
            QStringLiteral("Não foi possível abrir a tabela BkpRstInfCad(FrmQovInf/mnRestore)"));
        return false;
    }
    if (ano != m_ano) {
        CaixaErro(
            QStringLiteral("Não é possível recuperar backup. Ano da pesquisa inválido!!\r Ano = ") +
            ano);
        return false;
    }
    return true;
}

QVector<QPair<QString, QString>> TRestore::empresasDoBackup()
{
    QVector<QPair<QString, QString>> out;
    // Reads the extracted copy, so it must be called after ExtraiBackup and before RestauraBackup,
    // which removes the copies when it ends.
    Statement st(m_db, QStringLiteral("Select EMPRESA, RAZAO from BkpRstInfCad"));
    while (st.step())
        out.append({st.column(0).toString(), st.column(1).toString()});
    return out;
}

bool TRestore::gravaEmpresa(const QString &empresa, const TabelasEmpresa &tabelas,
                            const QString &falha)
{
    QStringList nomes;
    for (const auto &t : tabelas)
        nomes << t.first;
    QHash<QString, QStringList> colunas;
    // Counted apart from registrosInseridos, so that a company rolled back adds nothing to the
    // total that decides the final message.
    int inseridos = 0;
    // A company is written only as a writer: never under the desktop program's
    // open window, never beside another writer of the same company.
    CompanyLock lock(m_db.directory(), empresa);
    if (!lock.acquire(CompanyLock::Kind::Writer)) {
        CaixaErro(lock.errorText());
        return false;
    }
    try {
        for (const QString &t : nomes)
            colunas.insert(t, m_db.columnNames(t));
        // All tables of the company share one transaction: either the whole company is replaced or
        // its earlier data stays.
        m_db.beginTransaction(nomes);
        for (const auto &t : tabelas) {
            // The hook runs inside the try block, so a std::exception thrown by it rolls the
            // company back like a database error.
            if (antesDeGravar)
                antesDeGravar(t.first);
            // A company replaced, or new, becomes the backup's in every table:
            // none of its earlier rows stays beside the written ones.
            m_db.execute(QStringLiteral("DELETE FROM ") + ident(t.first) +
                             QStringLiteral(" WHERE EMPRESA = :pempresa"),
                         {{QStringLiteral("pempresa"), empresa}});
            // When the backup has no rows for this table the loop does nothing, and the company's
            // earlier rows there remain deleted.
            for (const Registro &r : t.second)
                inseridos += insereRegistro(m_db, t.first, colunas.value(t.first), r);
        }
        m_db.commit();
    } catch (const std::exception &) {
        m_db.rollback();
        CaixaErro(falha);
        return false;
    }
    // Reached only after the commit, so EmpresasGravadas and the total describe what is really in
    // the tables.
    registrosInseridos += inseridos;
    EmpresasGravadas << empresa;
    return true;
}

QVector<Registro> TRestore::cadastrosDaCopia()
{
    QVector<Registro> cadastros;
    Statement st(m_db, QStringLiteral("Select * from BkpRstInfCad "));
    QStringList cols;
    for (int i = 0; i < st.columnCount(); ++i)
        cols << st.columnName(i);
    while (st.step()) {
        Registro r(cols);
        for (int i = 0; i < cols.size(); ++i)
            r.valores()[i] = st.column(i);
        cadastros.append(r);
    }
    return cadastros;
}

bool TRestore::RestauraBackup()
{
    struct Fonte {
        const char *tabela, *copia, *falha;
    };
    static const Fonte fontes[] = {
        {"InfCad", "BkpRstInfCad", "Não foi possível abrir a tabela de informações cadastrais"},
        {"InfEmp", "BkpRstInfEmp", "Não foi possível abrir a tabela de informações econômicas"},
        {"InfReg", "BkpRstInfReg", "Não foi possível abrir a tabela de informações regionais"},
        {"InfReg_Imp", "BkpRstInfReg_Imp",
         "Não foi possível abrir a tabela de informações regionais de Importação."},
        {"InfComplem", "BkpRstInfComplem",
         "Não foi possível abrir a tabela de informações complementares."},
        {"InfJust", "BkpRstInfJust", "Não foi possível abrir a tabela de justificativas"},
    };
    Resultado = false;
    // The backup's companies: year check and the replace question, before anything is written.
    QVector<Registro> cadastros;
    try {
        cadastros = cadastrosDaCopia();
    } catch (const DbError &) {
        CaixaErro(QString::fromUtf8(fontes[0].falha));
        removeCopias();
        return false;
    }
    QStringList aGravar;
    for (const Registro &cad : cadastros) {
        const QString empresa = cad.texto(QStringLiteral("EMPRESA"));
        if (cad.texto(QStringLiteral("ANOPESQ")) != m_ano) {
            EmpresasAnoInvalido << empresa;
            CaixaInformacao(QStringLiteral("Os dados referentes ao CNPJ \r") + cnpjFormatado(cad) +
                            QStringLiteral(" não serão recuperados porque o ano da pesquisa para "
                                           "este CNPJ é diferente do ano da pesquisa atual."));
            continue;
        }
        if (!Empresas.contains(empresa) || aGravar.contains(empresa))
            continue;
        bool existe = false;
        try {
            existe = empresaExiste(m_db, QStringLiteral("InfCad"), empresa);
        } catch (const DbError &) {
            CaixaErro(QString::fromUtf8(fontes[0].falha));
            removeCopias();
            return false;
        }
        if (existe) {
            if (!confirmaSubstituicao(cad, QStringLiteral("restaurar")))
                continue;
            EmpresasSubstituir << empresa;
        }
        aGravar << empresa;
    }

    // Every company's rows come out of the copies first; the copies then go,
    // so that the reference tables and the live tables are opened beside no
    // copy (a connection holds ten files at most) and no copy is left behind
    // while the companies are written.
    QVector<TabelasEmpresa> lidas;
    for (const QString &empresa : aGravar) {
        TabelasEmpresa tabelas;
        for (const Fonte &f : fontes) {
            try {
                tabelas.append({QString::fromLatin1(f.tabela),
                                registrosDaEmpresa(m_db, QString::fromLatin1(f.copia), empresa)});
            } catch (const DbError &) {
                CaixaErro(QString::fromUtf8(f.falha));
                removeCopias();
                return false;
            }
        }
        lidas.append(tabelas);
    }
    removeCopias();

    ReferenceLookups lookups(m_db);
    for (int i = 0; i < aGravar.size(); ++i) {
        const QString &empresa = aGravar[i];
        TabelasEmpresa &tabelas = lidas[i];
        QVector<Registro> &cad = tabelas[0].second;
        if (!cad.isEmpty()) {
            cad.resize(1);
            try {
                AjustaCadastro(lookups, cad[0]);
            } catch (const DbError &) {
                CaixaErro(QString::fromUtf8(fontes[0].falha));
                return false;
            }
        }
        const QString cnpj = cad.isEmpty() ? empresa : cnpjFormatado(cad[0]);
        if (!gravaEmpresa(empresa, tabelas,
                          QStringLiteral("Não foi possível restaurar os dados referentes ao "
                                         "CNPJ \r") +
                              cnpj +
                              QStringLiteral(". Os dados deste CNPJ no seu computador ficaram "
                                             "como estavam."))) {
            return false;
        }
    }
    if (!Empresas.isEmpty() && registrosInseridos > 0) {
        CaixaInformacao(QStringLiteral("Cópia de segurança foi restaurada com sucesso."));
        Resultado = true;
    } else {
        CaixaInformacao(QStringLiteral("Nenhuma cópia de segurança foi restaurada."));
    }
    return Resultado;
}

// ------------------------------------------------------------------ whole commands

bool arquivoBackupValido(const QString &arquivo)
{
    // Checks existence and name alone; the content is first tested when ExtraiBackup opens the
    // archive.
    return QFileInfo(arquivo).isFile() && arquivo.contains(QLatin1String("Bkp"));
}

bool restauraArquivo(Database &db, const QString &arquivo,
                     const std::function<bool(TRestore &)> &escolhe)
{
    if (!arquivoBackupValido(arquivo)) {
        CaixaErro(QStringLiteral("Arquivo de backup não encontrado"));
        return false;
    }
    TRestore restore(db);
    restore.ArquivoBkp = arquivo;
    // verificaAno reads the copy that ExtraiBackup puts in place, so the order is fixed. A backup
    // of another year is refused before the user is asked to choose companies.
    if (!restore.ExtraiBackup(TRestore::copiasRestauracao()) || !restore.verificaAno())
        return false;
    // escolhe has to fill Empresas of the object it is given. Answering false or leaving the list
    // empty ends the command without a message, and the destructor removes the copies.
    if (!escolhe(restore) || restore.Empresas.isEmpty())
        return false;
    return restore.RestauraBackup();
}

} // namespace qov
