#include "delivery/grava_questionario.h"
#include "delivery/transmissor.h"

#include "base/messages.h"
#include "delivery/json_dump.h"
#include "data/company_lock.h"
#include "delivery/packer.h"
#include "delivery/replacing_file.h"
#include "delivery/work_copies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace qov
{

namespace
{

const QString kPrefixo = QStringLiteral("G");

QString mensagemPacoteNaoGerado()
{
    return QStringLiteral(
        "Não foi possível gerar o arquivo de transmissão. Verifique se tem autorização para "
        "utilizar a unidade escolhida, ou no caso de gravação em disquete, este pode estar "
        "danificado ou protegido!");
}

QString readFirstLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readLine()).trimmed();
}

QString valorHeader(const QStringList &header, const QString &chave)
{
    const QString prefixo = chave + '=';
    for (const QString &linha : header)
        if (linha.startsWith(prefixo))
            return linha.mid(prefixo.size());
    return QString();
}

} // namespace

const QStringList &TabelasQuestionario()
{
    static const QStringList tabelas = {QStringLiteral("InfCad"), QStringLiteral("InfEmp"),
                                        QStringLiteral("InfReg"), QStringLiteral("InfJust"),
                                        QStringLiteral("InfComplem")};
    return tabelas;
}

QStringList membrosPacote()
{
    QStringList out;
    for (const QString &t : TabelasQuestionario())
        for (const char *ext : {".dat", ".idx", ".json"})
            out << kPrefixo + t + QLatin1String(ext);
    return out;
}

LinhaCadastro leLinhaCadastro(Database &db, const QString &empresa)
{
    LinhaCadastro cad;
    Statement st(db, QStringLiteral("SELECT * FROM InfCad WHERE EMPRESA = :pEmpresa"));
    st.bind(Params{{QStringLiteral("pEmpresa"), empresa}});
    if (st.step())
        for (int i = 0; i < st.columnCount(); ++i)
            cad.valores.insert(st.columnName(i).toUpper(),
                               st.column(i).isNull() ? QString() : st.column(i).toString());
    return cad;
}

QString NomePacote(const LinhaCadastro &cad, const QString &ano)
{
    return cad["SGLUFUC"] + QStringLiteral("QOV").leftJustified(5, QLatin1Char('X')) +
           ano.mid(2, 2) + QStringLiteral("00-") + cad["EMPRESA"] + cad["SEDE"] + cad["DVCNPJ"];
}

QStringList MontaHeader(const LinhaCadastro &cad, const QString &ano)
{
    return {QStringLiteral("PESQ=QOVXX"),
            QStringLiteral("TIPO=X"),
            QStringLiteral("UF=") + cad["SGLUFUC"],
            QStringLiteral("ANO=") + ano.mid(2, 2),
            QStringLiteral("VER=1.01"),
            QStringLiteral("MODULO=INF"),
            QStringLiteral("COUNT=1"),
            QStringLiteral("MES001=00"),
            QStringLiteral("CNPJ001=") + cad["EMPRESA"] + cad["SEDE"] + cad["DVCNPJ"],
            QStringLiteral("RAZAO001=") + cad["RAZAO"],
            QStringLiteral("UCMUNIC001=") + cad["NMUNUC"],
            QStringLiteral("UCBAIRRO001=") + cad["BAIRROUC"],
            QStringLiteral("SEMUNIC001=") + cad["NMUNEMP"],
            QStringLiteral("SEBAIRRO001=") + cad["BAIRROEMP"],
            QStringLiteral("DISTRITOEMP001=") + cad["NDISTREMP"],
            QStringLiteral("CODDISTRITOEMP001=") + cad["CODDISTREMP"],
            QStringLiteral("DISTRITOUC001=") + cad["NDISTRUC"],
            QStringLiteral("CODDISTRITOUC001=") + cad["CODDISTRUC"]};
}

int tamanhoKB(qint64 bytes)
{
    return int(bytes / 1024) + 1;
}

bool dispositivoRemovivel(const QString &device, const QString &sysRoot)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // A device-mapper or by-id name is a link to the kernel's own name.
    const QFileInfo dev(device);
    const QString nome =
        dev.exists() ? QFileInfo(dev.canonicalFilePath()).fileName() : dev.fileName();
    const QString classe = sysRoot + QStringLiteral("/class/block/") + nome;
    if (!QFileInfo::exists(classe))
        return false;
    QString disco = QFileInfo(classe).canonicalFilePath();
    // A partition's flag is its disk's: the folder above it.
    if (QFileInfo::exists(disco + QStringLiteral("/partition")))
        disco = QFileInfo(disco).path();
    return readFirstLine(disco + QStringLiteral("/removable")) == QLatin1String("1");
}

namespace
{

// The root of the removable disk that holds `pasta`; empty when it lies on a fixed one.
QString raizRemovivel(const QString &pasta)
{
    const QStorageInfo storage(pasta);
    if (!storage.isValid() || !dispositivoRemovivel(QString::fromLocal8Bit(storage.device())))
        return QString();
    return storage.rootPath();
}

bool temArquivos(const QString &raiz)
{
    return !QDir(raiz)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

} // namespace

bool discoRemovivelComArquivos(const QString &pasta)
{
    const QString raiz = raizRemovivel(pasta);
    return !raiz.isEmpty() && temArquivos(raiz);
}

ExportaQuestionario::DiscoRemovivelOcupado discoRemovivelComArquivosDoLote()
{
    auto raizes = std::make_shared<QHash<QString, QString>>();
    return [raizes](const QString &pasta) {
        auto it = raizes->constFind(pasta);
        if (it == raizes->constEnd())
            it = raizes->insert(pasta, raizRemovivel(pasta));
        return !it->isEmpty() && temArquivos(*it);
    };
}

ExportaQuestionario::ExportaQuestionario(Database &db, const QString &ano)
    : discoRemovivelOcupado(&discoRemovivelComArquivos), m_db(db), m_ano(ano), m_anoComparado(ano)
{
}

ExportaQuestionario::~ExportaQuestionario()
{
    // After GravaQuestionario the copies are gone, and any there now belong
    // to another run that holds them.
    if (!m_copiasResolvidas)
        ApagaCopias();
}

bool ExportaQuestionario::confereEmpresa(const LinhaCadastro &cad)
{
    const QString empresa = cad["EMPRESA"];
    if (cad["MARCAERRO"] == QLatin1String("E")) {
        QString aviso = QStringLiteral("Há pendências para o Cnpj selecionado: ") + empresa +
                        QStringLiteral(".\rNão será possível efetuar a Gravação.");
        const QString pendentes = descrevePendencias ? descrevePendencias(empresa) : QString();
        if (!pendentes.isEmpty())
            aviso += QLatin1Char('\r') + pendentes;
        CaixaAviso(aviso);
        return false;
    }
    if (cad["ANOPESQ"] != m_ano) {
        CaixaAviso(QStringLiteral("Não será possível gravar questionário do CNPJ: ") + empresa +
                   QStringLiteral(".\rAno da Pesquisa inválido. Ano=") + cad["ANOPESQ"]);
        return false;
    }
    return true;
}

bool ExportaQuestionario::GravaQuestionario(const LinhaCadastro &cad,
                                            const EscolhePasta &escolhePasta)
{
    const QString empresa = cad["EMPRESA"];
    m_alvo.clear();
    m_kb = 0;
    m_empacotado = false;
    m_anoComparado = m_ano;
    m_copiaInterrompida = false;
    // One export, backup or restore of the data folder at a time; what
    // stopped runs left in the data folder goes first. The copies themselves
    // are built in a private work folder.
    WorkCopiesLock copiasLock(m_db.directory());
    m_copiasResolvidas = true;
    if (!copiasLock.acquire()) {
        CaixaErro(copiasLock.errorText());
        return false;
    }
    // A batch sweeps the data folder once, at its first company: its own
    // copies never lie there.
    if (!m_area || m_area->sweepDue(QStringLiteral("restos:") + m_db.directory()))
        removeWorkLeftovers(m_db);
    m_copiasNovas = false;
    const bool ok = CopiaTabelas(empresa) && FiltraEmpresa(empresa) && GeraPacote(cad, escolhePasta);
    if (!ok) {
        // A missing or uncopyable table ends the command after its own error.
        if (!m_copiaInterrompida)
            CaixaAviso(QStringLiteral("Não foi possível efetuar a gravação do questionário: ") +
                       empresa);
        ApagaCopias();
    }
    m_areaPropria.reset();
    return ok;
}

bool ExportaQuestionario::CopiaTabelas(const QString &empresa)
{
    const QDir dir(m_db.directory());
    for (const char *ext : {".dat", ".idx"}) {
        for (const QString &t : TabelasQuestionario()) {
            const QString fonte =
                ext == QLatin1String(".dat") ? m_db.dataFile(t) : m_db.indexFile(t);
            if (!QFileInfo::exists(fonte)) {
                CaixaErro(QStringLiteral("ERRO! Tabela do Sistema não encontrada: ") +
                          QDir::toNativeSeparators(fonte));
                m_copiaInterrompida = true;
                return false;
            }
        }
    }
    try {
        Database &trabalho = copias();
        try {
            copyCompanyTables(m_db, trabalho, TabelasQuestionario(), kPrefixo, empresa,
                              CopyDescriptor::Own);
        } catch (const DbError &e) {
            CaixaErro(QStringLiteral("ERRO na criação da Tabela: ") +
                      QDir::toNativeSeparators(QDir(trabalho.directory())
                                                   .filePath(e.table() + QStringLiteral(".dat"))));
            m_copiaInterrompida = true;
            return false;
        }
    } catch (const DbError &e) {
        // No private folder for the copies.
        CaixaErro(QStringLiteral("ERRO na criação da Tabela: ") +
                  QDir::toNativeSeparators(dir.filePath(kPrefixo + TabelasQuestionario().first() +
                                                        QStringLiteral(".dat"))) +
                  QStringLiteral("\r") + e.message());
        m_copiaInterrompida = true;
        return false;
    }
    m_copiasNovas = true;
    return true;
}

bool ExportaQuestionario::FiltraEmpresa(const QString &empresa)
{
    try {
        keepOnlyCompany(copias(), workCopyNames(kPrefixo, TabelasQuestionario()), empresa);
    } catch (const DbError &) {
        return false;
    }
    return true;
}

Database &ExportaQuestionario::copias()
{
    if (m_area)
        return m_area->db();
    if (!m_areaPropria)
        m_areaPropria = std::make_unique<WorkArea>(m_db);
    return m_areaPropria->db();
}

void ExportaQuestionario::ReparaCopias()
{
    Database &db = copias();
    for (const QString &t : TabelasQuestionario()) {
        const QString copia = kPrefixo + t;
        if (!db.tableExists(copia))
            continue;
        try {
            db.repairTable(copia);
            db.optimizeTable(copia);
        } catch (const DbError &) {
            // A copy the repair cannot mend still meets the checks that follow.
        }
    }
}

qint64 ExportaQuestionario::ContaRegTab(const QString &tabela)
{
    try {
        const QString nome = QStringLiteral("\"%1\"").arg(QString(tabela).replace('"', "\"\""));
        Statement st(copias(), QStringLiteral("SELECT ANOPESQ, (SELECT count(*) FROM %1 WHERE EMPRESA "
                                          "IS NOT NULL) FROM %1 WHERE EMPRESA IS NOT NULL LIMIT 1")
                               .arg(nome));
        if (!st.step())
            return 0;
        const QString ano = st.column(0).toString();
        if (ano.isEmpty() || ano != m_anoComparado)
            return 0;
        return st.column(1).toLongLong();
    } catch (const DbError &) {
        return 0;
    }
}

bool ExportaQuestionario::ConfereTabelas()
{
    const qint64 cad = ContaRegTab(QStringLiteral("GINFCAD"));
    const qint64 emp = ContaRegTab(QStringLiteral("GINFEMP"));
    const qint64 reg = ContaRegTab(QStringLiteral("GINFREG"));
    return cad != 0 && cad == emp && emp == reg;
}

void ExportaQuestionario::ApagaCopias()
{
    // Without an area no copy was made; the area holds nothing but this export's files.
    if (WorkArea *area = m_area ? m_area : m_areaPropria.get())
        area->clear();
}

bool ExportaQuestionario::confereCopiasCompactadas()
{
    // No other company's rows may survive in a free page of a packed table.
    try {
        for (const QString &t : TabelasQuestionario())
            if (freePageCount(copias(), kPrefixo + t) != 0)
                return false;
    } catch (const DbError &) {
        return false;
    }
    return true;
}

void ExportaQuestionario::liberaCopias()
{
    // A work-copy connection keeps neither a journal nor an open transaction:
    // its files are complete while attached, and are read as they are.
    if (copias().writesWorkCopies())
        return;
    for (const QString &t : TabelasQuestionario()) {
        try {
            copias().releaseTable(kPrefixo + t);
        } catch (const DbError &) {
            // Still attached: the file is read as it is.
        }
    }
}

bool ExportaQuestionario::falhaAposEmpacotar(const QString &erro)
{
    if (!erro.isEmpty())
        CaixaErro(erro);
    liberaCopias();
    QFile::remove(m_alvo);
    return false;
}

bool ExportaQuestionario::GeraPacote(const LinhaCadastro &cad, const EscolhePasta &escolhePasta)
{
    // 1-2. The target folder.
    const QString pasta = escolhePasta ? escolhePasta() : QString();
    if (pasta.isEmpty())
        return false;
    if (!QFileInfo(pasta).isDir()) {
        CaixaErro(QStringLiteral("Unidade ou diretório não disponível."));
        return false;
    }
    // 3. A removable disk that holds files asks first.
    if (discoRemovivelOcupado && discoRemovivelOcupado(pasta) &&
        CaixaConfirmacao(
            QStringLiteral("O disco de envio contem arquivos gravados. Deseja gravar assim mesmo? "
                           "\rObs.: \"Caso haja espaço suficiente nesta mídia, o questionário será "
                           "gravado.\"")) != ResultYes)
        return false;
    // 4-5. The target file; an existing one is replaced only when the user says so.
    // The older file stays until the new one is whole, checked and on the
    // disk: the new one is written and checked under a work name beside it.
    const QString destino = pasta + (pasta.endsWith('/') ? QString() : QStringLiteral("/")) +
                            NomePacote(cad, m_ano) + QStringLiteral(".pck");
    if (QFileInfo::exists(destino) &&
        CaixaConfirmacao(QStringLiteral("Já existe um arquivo gravado com o nome: ") +
                         QDir::toNativeSeparators(destino) +
                         QStringLiteral("\rDeseja sobrescrever?")) != ResultYes)
        return false;
    // A batch sweeps the target folder once, beside every delivery file there.
    const QString pastaDestino = QFileInfo(destino).absolutePath();
    if (!m_area)
        removeDeadWorkFilesBeside(destino);
    else if (m_area->sweepDue(QStringLiteral("destino:") + pastaDestino))
        removeDeadWorkFilesIn(pastaDestino, QStringLiteral(".+\\.pck"));
    m_alvo = workFileBeside(destino);
    // 6. The packer reads its members from the work folder.
    Database &trabalho = copias();
    TPacker packer;
    packer.setFileName(m_alvo);
    packer.setBaseDirectory(trabalho.directory());
    // 7. Repaired, compacted and consistent copies. Copies built in this run
    // from the company's rows already are what a repair and a compaction
    // would leave (indexes and descriptor under the copy's name, no free
    // page), so only copies from elsewhere are repaired.
    if (!m_copiasNovas)
        ReparaCopias();
    if (!confereCopiasCompactadas() || !ConfereTabelas()) {
        CaixaErro(QStringLiteral("Tabelas Inconsistentes!!"));
        return false;
    }
    // 8-9. Dumps, members, header, pack. The dumps are the company's data in
    // plain text: they are packed from memory and never lie on a disk.
    try {
        for (const QString &t : TabelasQuestionario())
            packer.setMemoryMember(kPrefixo + t + QStringLiteral(".json"),
                                   TabelaJson(trabalho, kPrefixo + t));
        liberaCopias();
        packer.setFiles(membrosPacote());
        packer.setHeader(MontaHeader(cad, m_ano));
        if (antesDeEmpacotar)
            antesDeEmpacotar(trabalho.directory());
        packer.pack();
    } catch (const std::exception &) {
        CaixaErro(mensagemPacoteNaoGerado());
        packer.setFiles({});
        QFile::remove(m_alvo);
        return false;
    }
    // 10. Size, packed. The copies stay: they are what the file must hold.
    m_kb = tamanhoKB(QFileInfo(m_alvo).size());
    m_empacotado = true;
    // 11. The file read back whole, every member into memory (none to a disk
    // again): its header names the company of its tables. The checks of the
    // tables that follow read the packed copies, and the integrity test
    // shows that the file holds them byte for byte.
    try {
        packer.setFileName(QString()); // the header is read again from the written file
        packer.setFileName(m_alvo);
        packer.setUnpackIntoMemory(true);
        packer.unpackAll();
        const QString doHeader =
            valorHeader(packer.header(), QStringLiteral("CNPJ001")).left(8).trimmed();
        const QVariant daTabela = trabalho.scalar(
            QStringLiteral("SELECT EMPRESA FROM GINFCAD WHERE EMPRESA IS NOT NULL LIMIT 1"));
        if (doHeader != daTabela.toString().trimmed()) {
            packer.setFiles({});
            return falhaAposEmpacotar(QStringLiteral(
                "Erro na geração do pacote.Empresa do header é diferente \rda empresa da tabela."));
        }
    } catch (const std::exception &) {
        return falhaAposEmpacotar(
            QStringLiteral("Erro na geração do pacote. Repetir a operação!!"));
    }
    // 12-13. Every member is there.
    packer.setTempDirectory(packer.baseDirectory());
    try {
        packer.open();
        const bool completo = packer.files().size() == 15 && packer.itemCount() == 16;
        if (!completo) {
            packer.close();
            packer.setFiles({});
            return falhaAposEmpacotar(QStringLiteral("Erro na gravação do questionário para envio "
                                                     "ao ZUNK!!\rTotal de arquivos inválido."));
        }
        packer.close();
    } catch (const std::exception &) {
        packer.close();
        packer.setFiles({});
        return falhaAposEmpacotar(QStringLiteral(
            "Erro na gravação do questionário para envio ao ZUNK!!\rTotal de arquivos inválido."));
    }
    // 14. The engine's verification of the packed tables, and no free page in any of them.
    for (const char *t : {"GInfCad", "GInfEmp", "GInfReg", "GInfJust"}) {
        bool ok = false;
        try {
            ok = trabalho.tableExists(QLatin1String(t)) &&
                 trabalho.verifyTable(QLatin1String(t)).isEmpty();
        } catch (const DbError &) {
            ok = false;
        }
        if (!ok) {
            packer.close();
            return falhaAposEmpacotar(QString());
        }
    }
    if (!confereCopiasCompactadas()) {
        packer.close();
        return falhaAposEmpacotar(QString());
    }
    // 15. Every member of the file equals the copy or dump it was packed from, and the trailer holds.
    TPackCheck integridade = pcInvalid;
    try {
        liberaCopias();
        integridade = packer.testIntegrity(true);
    } catch (const std::exception &) {
        integridade = pcInvalid;
    }
    if (integridade != pcOk) {
        packer.close();
        packer.setFiles({});
        return falhaAposEmpacotar(QStringLiteral(
            "Teste de Integridade: Erro na gravação do questionário para envio ao ZUNK!!"));
    }
    // 16. The packed tables hold the company for the header's year.
    m_anoComparado = QStringLiteral("20") + valorHeader(packer.header(), QStringLiteral("ANO"));
    if (!ConfereTabelas()) {
        packer.setFiles({});
        return falhaAposEmpacotar(QStringLiteral("Tabelas Inconsistentes!!!"));
    }
    // 17. Done: the checked file on the disk, then in place of the older one.
    packer.close();
    packer.setFiles({});
    packer.setFileName(QString());
    if (!replaceWithSynced(m_alvo, destino)) {
        CaixaErro(mensagemPacoteNaoGerado());
        return falhaAposEmpacotar(QString());
    }
    m_alvo = destino;
    lembraPastaEntrega(m_alvo);
    if (aoGerar)
        aoGerar(m_alvo, m_kb);
    CaixaAviso(QStringLiteral("Questionário ") + cad["EMPRESA"] +
               QStringLiteral(", gravado com sucesso!"));
    ApagaCopias();
    return true;
}

} // namespace qov
