/*
 * Keeps one process-wide pointer to a database and wraps the sequences that reuse a Query for new
 * statement text. The pointer is borrowed: clearing it closes and deletes nothing, so it must be
 * cleared before the registered object is destroyed.
 */
#include "data/db_utils.h"

namespace qov {

const char *const kErroBancoPadraoDuplicado =
    "Erro interno: \r\n"
    "  Apenas um database podera ser registrado como default para cada aplicativo\r\n"
    "  Verifique:\r\n"
    "    1- Voce esta registrando mais de um database default ?\r\n"
    "    2- Voce esta registrando novamente o mesmo database ?\r\n"
    "\r\n"
    "em caso positivo, corrija !\r\n"
    "\r\n";

namespace {
Database *g_default = nullptr;
// Name of an external SQL connection; this program never sets it.
QString g_externalConnection;
} // namespace

void RegistraBancoPadrao(Database *db)
{
    // Registering the same pointer twice also throws; LimpaBancoPadrao() has to come between two
    // registrations.
    if (g_default || !g_externalConnection.isEmpty())
        throw DbError(QString::fromUtf8(kErroBancoPadraoDuplicado));
    g_default = db;
}

Database *BancoPadrao() { return g_default; }

void LimpaBancoPadrao()
{
    g_default = nullptr;
    g_externalConnection.clear();
}

bool AbreComSQL(Query &query, const QString &sql)
{
    query.close();
    query.setSql(sql);
    query.open();
    return !query.isEmpty();
}

bool ExecutaComSQL(Query &query, const QString &sql)
{
    query.close();
    query.setSql(sql);
    // False also covers a statement that ran but matched nothing, such as an UPDATE whose WHERE
    // finds no row.
    return query.execSql() > 0;
}

bool ExecutaSQLPadrao(const QString &sql, const Params &params)
{
    if (!g_default)
        return false;
    return g_default->execute(sql, params) > 0;
}

} // namespace qov
