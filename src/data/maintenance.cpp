/*
 * Upgrades single tables and repairs the company tables in place. The repair walks tabelasReparo()
 * twice, first to repair each table and then to remove its copies, and a DbError on one table does
 * not stop the rest. The datasets it closes are not reopened, so the caller has to do that.
 */
#include "data/maintenance.h"

#include "base/messages.h"
#include "base/settings.h"

#include <QDir>
#include <QFile>

namespace qov {

const QStringList &tabelasReparo()
{
    static const QStringList tables = {"InfCad", "InfEmp", "InfReg", "InfJust", "InfComplem"};
    return tables;
}

void Upgrade_table(const QString &pasta, const QString &tabela)
{
    // A separate Database, so the data module's own connection and directory stay as they are.
    Database db(QStringLiteral("Upgrade"));
    db.setDirectory(pasta);
    db.setPassword(settings::tablePassword());
    db.connect();
    db.upgradeTable(tabela);
}

bool ReparaBancoDados(TDmquestionario &dm)
{
    // Open datasets would go on holding rows and row ids that were read before the repair.
    for (Query *q : {dm.QryCad, dm.QryEmp, dm.QryReg, dm.QryJust, dm.qryInfComplem})
        q->close();
    Database &db = dm.DbQov;
    bool result = true;
    for (const QString &table : tabelasReparo()) {
        if (!db.tableExists(table)) {
            result = false;
            continue;
        }
        try {
            db.repairTable(table);
            db.optimizeTable(table);
        } catch (const DbError &) {
            CaixaAviso(QStringLiteral("Não foi possível reparar banco de dados. Tabela: ") + table);
            result = false;
        }
    }
    if (result)
        CaixaAviso(QStringLiteral("Banco de dados reparado com sucesso!"));
    const QDir dir(db.directory());
    for (const QString &table : tabelasReparo()) {
        for (const char *ext : {".dbk", ".ibk"}) {
            const QString path = dir.filePath(table + QLatin1String(ext));
            if (QFile::exists(path))
                QFile::remove(path);
        }
    }
    return result;
}

} // namespace qov
