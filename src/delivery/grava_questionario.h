#pragma once
// The export of one company into its delivery file: copies of the five
// questionnaire tables cut down to the company, their JSON dumps (made and
// checked in memory, never written to a disk) and an
// 18-line header packed into <folder>/<NomePacote>.pck, which is then unpacked
// and checked again. A delivery file that exists afterwards has passed every
// check; whatever fails, the work copies and a partly checked file are gone.
// The export window and `qov export` run the same procedure; questions and
// messages go through the message boxes.
#include "base/settings.h"
#include "data/database.h"
#include "delivery/work_copies.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace qov
{

class TPacker;

// "InfCad", "InfEmp", "InfReg", "InfJust", "InfComplem".
const QStringList &TabelasQuestionario();
// The fifteen packed members: GInfCad.dat, GInfCad.idx, GInfCad.json, GInfEmp.dat, ...
QStringList membrosPacote();

// A company's row of InfCad as text, by upper-case column name.
struct LinhaCadastro {
    QHash<QString, QString> valores;
    QString operator[](const QString &coluna) const { return valores.value(coluna.toUpper()); }
    bool isEmpty() const { return valores.isEmpty(); }
};
// The row of `empresa` (empty when it is not registered). Throws DbError.
LinhaCadastro leLinhaCadastro(Database &db, const QString &empresa);

// "SP" + "QOVXX" + "24" + "00-" + root, suffix and check digits.
QString NomePacote(const LinhaCadastro &cad, const QString &ano);
// The 18 header lines of the delivery file.
QStringList MontaHeader(const LinhaCadastro &cad, const QString &ano);
// The size shown after writing: whole KB of the file plus one (1,000 -> 1, 2,048 -> 3).
int tamanhoKB(qint64 bytes);

// Whether `device` (as QStorageInfo names it, "/dev/sdb1") is a removable
// disk by the block layer's "removable" flag under `sysRoot`.
bool dispositivoRemovivel(const QString &device, const QString &sysRoot = QStringLiteral("/sys"));

class ExportaQuestionario
{
public:
    // What the export asks: the target folder (empty: cancelled), and whether
    // a folder lies on a removable drive whose root holds files.
    using EscolhePasta = std::function<QString()>;
    using DiscoRemovivelOcupado = std::function<bool(const QString &pasta)>;

    explicit ExportaQuestionario(Database &db,
                                 const QString &ano = QString::fromLatin1(settings::AnoReferencia));
    ~ExportaQuestionario();

    // The private folder in which the work copies are built, kept by the
    // caller (a batch keeps one for every company). Without one, each
    // GravaQuestionario makes its own and removes it at the end.
    void setWorkArea(WorkArea *area) { m_area = area; }

    // The checks of "&Gravar" on the company's row: a pending-errors mark or
    // another survey year refuse with their warning.
    bool confereEmpresa(const LinhaCadastro &cad);

    // CopiaTabelas, FiltraEmpresa and GeraPacote in order; on failure the
    // warning "Não foi possível efetuar a gravação do questionário: ..." (not
    // after a missing or uncopyable table, which ends silently) and ApagaCopias.
    bool GravaQuestionario(const LinhaCadastro &cad, const EscolhePasta &escolhePasta);

    bool CopiaTabelas(const QString &empresa);
    bool FiltraEmpresa(const QString &empresa);
    bool GeraPacote(const LinhaCadastro &cad, const EscolhePasta &escolhePasta);
    void ReparaCopias();
    bool ConfereTabelas();
    qint64 ContaRegTab(const QString &tabela);
    void ApagaCopias();

    // Names what is pending for a company refused for its error mark (errors,
    // messages to confirm or to justify); its text becomes the refusal's last
    // line. Unset or empty: the refusal as it stands.
    std::function<QString(const QString &empresa)> descrevePendencias;
    // Called on success after the checks, before the success message.
    std::function<void(const QString &alvo, int kb)> aoGerar;
    // Called with the folder of the table members once they are all written,
    // just before they are packed (the dumps are packed from memory).
    std::function<void(const QString &pastaMembros)> antesDeEmpacotar;
    // Replaces the removable-drive test (tests; the default asks the storage layer).
    DiscoRemovivelOcupado discoRemovivelOcupado;

    QString alvo() const { return m_alvo; }
    int tamanhoEmKB() const { return m_kb; }
    bool empacotado() const { return m_empacotado; }

private:
    bool falhaAposEmpacotar(const QString &erro);
    // The connection of the work copies; makes the run's own area when none
    // was given (throws DbError when its folder cannot be made).
    Database &copias();
    void liberaCopias();
    bool confereCopiasCompactadas();

    Database &m_db;
    QString m_ano;
    QString m_anoComparado;
    QString m_alvo;
    int m_kb = 0;
    bool m_empacotado = false;
    bool m_copiaInterrompida = false;
    bool m_copiasResolvidas = false; // GravaQuestionario ran: no copy of this export is left
    bool m_copiasNovas = false; // built in this run from the company's rows
    WorkArea *m_area = nullptr;
    std::unique_ptr<WorkArea> m_areaPropria;
};

// The default removable-drive test: the folder's mount is a removable device
// and its root holds any file or folder.
bool discoRemovivelComArquivos(const QString &pasta);
// The same for a batch that writes into one folder: which disk holds the
// folder is asked once, whether its root holds files every time.
ExportaQuestionario::DiscoRemovivelOcupado discoRemovivelComArquivosDoLote();

} // namespace qov
