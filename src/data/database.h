#pragma once
// The table store: one connection whose in-memory main database attaches the
// table files of a folder on demand. A table T is the encrypted file T.dat
// (holding exactly one table, named T) with its descriptor T.idx beside it.
#include "data/db_error.h"
#include "data/schema.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

namespace qov {

// Named statement parameters (":pEmpresa"); names match case-insensitively and
// a parameter may also be set by position (1-based).
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, QVariant>> values);
    void set(const QString &name, const QVariant &value);
    void setAt(int position, const QVariant &value);
    bool contains(const QString &name) const;
    QVariant value(const QString &name) const;
    void clear() { m_named.clear(); m_positional.clear(); }
    void bind(sqlite3_stmt *stmt) const; // throws DbError for an unset parameter

private:
    QVector<std::pair<QString, QVariant>> m_named;
    QHash<int, QVariant> m_positional;
};

class Database {
public:
    explicit Database(const QString &name = QStringLiteral("DbQov"));
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    QString name() const { return m_name; }
    void setDirectory(const QString &dir);
    QString directory() const { return m_directory; }
    void setPassword(const QByteArray &password);

    void connect(); // creates the folder when missing
    void disconnect();
    bool isConnected() const { return m_db != nullptr; }

    // Statements. prepare() attaches every table the statement names; the
    // caller finalizes the statement (use Statement below).
    sqlite3_stmt *prepare(const QString &sql);
    int execute(const QString &sql, const Params &params = {}); // rows affected
    // First column of the first row, or an invalid value.
    QVariant scalar(const QString &sql, const Params &params = {});
    qint64 lastInsertRowId() const;

    // Tables
    bool tableExists(const QString &table) const;
    QString dataFile(const QString &table) const;  // the .dat path (existing spelling if any)
    QString indexFile(const QString &table) const; // the .idx path
    void createTable(const TableDef &def);         // throws when the files exist
    void createMissingTables();                    // every table of the schema
    void dropTable(const QString &table);          // detach and delete its files
    void releaseTable(const QString &table);       // detach so its files may be copied
    void releaseAll();
    void attach(const QStringList &tables);
    QStringList columnNames(const QString &table);
    int attachedCount() const { return m_attached.size(); }

    // Verify answers the problems found (empty when sound).
    QStringList verifyTable(const QString &table);
    // Rebuilds every index from the descriptor, leaving .dbk/.ibk copies.
    void repairTable(const QString &table);
    void optimizeTable(const QString &table);
    // Brings a table to its current column set (missing columns added, columns
    // no longer defined dropped, values of common columns kept).
    void upgradeTable(const QString &table);

    // Transactions cover every attached table; tables named here are attached
    // first, since nothing can be attached inside a transaction.
    void beginTransaction(const QStringList &tables = {});
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    sqlite3 *handle() const { return m_db; }

private:
    struct Attached {
        QString table;  // table name as its file spells it
        QString alias;  // schema name on the connection
        quint64 lastUse = 0;
    };

    void ensureConnected() const;
    QString resolveFileName(const QString &table) const;
    void attachTable(const QString &table, bool create = false);
    void detachAlias(const QString &alias);
    void makeRoom(const QStringList &keep);
    QString keyFor(const QString &path);
    void writeDescriptor(const TableDef &def) const;
    TableDef readDescriptor(const QString &table) const;
    Attached *findAttached(const QString &table);
    void touch(const QString &alias);
    QString quotedAliasFor(const QString &table);
    static int authorizer(void *self, int action, const char *a, const char *b, const char *db,
                          const char *trigger);

    QString m_name;
    QString m_directory;
    QByteArray m_password;
    sqlite3 *m_db = nullptr;
    QVector<Attached> m_attached;
    quint64 m_useCounter = 0;
    bool m_inTransaction = false;
    QStringList m_pinned; // aliases a statement being prepared relies on
};

// Finalizes a prepared statement when it goes out of scope.
class Statement {
public:
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }
    void bind(const Params &params);
    bool step(); // true while a row is available
    void reset(); // ready to run again with new bindings
    QVariant column(int i) const;
    int columnCount() const;
    QString columnName(int i) const;

private:
    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace qov
