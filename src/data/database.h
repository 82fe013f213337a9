#pragma once
// The table store: one connection that attaches the table files of a folder on
// demand. A table T is the encrypted file T.dat (holding exactly one table,
// named T) with its descriptor T.idx beside it.
//
// Keys: a file's key is derived from the password and the file's 16-byte salt
// (PBKDF2, deliberately slow). New files of a folder take the folder's salt
// (that of its InfCad.dat, or of any table file already there), so one
// derivation per process serves the whole folder; a file from elsewhere with
// another salt costs one more. Derived keys live in this process's memory only.
// Every file stays a plain SQLCipher file that the `sqlcipher` shell opens
// with the password.
//
// Atomic writes across tables: the connection's main database is the empty
// file "qovmain" of this process's work folder in the data folder
// (privateWorkFolder), so a transaction that changes several table
// files commits through SQLite's super-journal and survives a process kill or
// a machine stop as a whole (or not at all). Journals are of the "delete"
// kind: once a transaction ends no side file remains, so a table released
// with releaseTable()/releaseAll() is one complete, self-contained T.dat that
// may be copied under another name and opened at once (a copy keeps the
// folder's salt and so costs no derivation).
//
// Concurrent writers (another qov, the desktop program) wait up to
// kBusyTimeoutMs for a lock and then fail with a DbError saying so.
#include "data/db_error.h"
#include "data/schema.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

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

    // A connection for work copies: files of a private folder that nobody else
    // reads and that are thrown away whenever anything fails. It writes them
    // without a rollback journal and without flushes to the disk, and its main
    // database lives in memory. Set before connect().
    void setWorkCopies(bool on) { m_workCopies = on; }
    bool writesWorkCopies() const { return m_workCopies; }
    // New files of this connection take the password and the salt of the
    // files of `source`'s folder, so the keys `source` derived serve here too.
    void shareKeysWith(Database &source);
    // Derives the key of an existing table's file, or finds it derived; needs
    // no connection.
    void deriveKey(const QString &table) { keyFor(dataFile(table)); }
    // Told when a key derivation of this connection has started its threads.
    void setDerivationNotice(std::function<void()> notice)
    {
        m_derivationNotice = std::move(notice);
    }

    // Creates the folder when missing. A folder that cannot be written gets an
    // in-memory main database (nothing can be written there anyway).
    void connect();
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
    // Whether the table holds any row (reads one row at most).
    bool hasRows(const QString &table);
    QString dataFile(const QString &table) const;  // the .dat path (existing spelling if any)
    QString indexFile(const QString &table) const; // the .idx path
    // Throws when the files exist. The descriptor is written from `def`, or
    // is `descriptor`'s bytes when given (a copy of another table's).
    void createTable(const TableDef &def,
                     const std::optional<QByteArray> &descriptor = std::nullopt);
    TableDef tableDefinition(const QString &table) const; // as its descriptor (.idx) gives it
    // The bytes of the descriptor (.idx) that `def` gives.
    static QByteArray descriptorFor(const TableDef &def);
    void createMissingTables();                    // every table of the schema
    void dropTable(const QString &table);          // detach and delete its files
    // Detach so its files may be copied: T.dat is then complete on its own (a
    // journal left by a killed process is rolled back first).
    void releaseTable(const QString &table);
    void releaseAll();
    void attach(const QStringList &tables);
    QStringList columnNames(const QString &table);
    // The quoted schema name under which the table's file is attached (attaching it first).
    QString attachedSchema(const QString &table) { return quotedAliasFor(table); }
    int attachedCount() const { return m_attached.size(); }

    // Verify answers the problems found (empty when sound).
    QStringList verifyTable(const QString &table);
    // Rebuilds every index from the descriptor, leaving .dbk/.ibk copies. The
    // descriptor is checked against the table first: a file whose inner table
    // or columns do not fit its name, or a descriptor naming an unknown
    // column, is refused with a DbError saying what could not be repaired.
    void repairTable(const QString &table);
    void optimizeTable(const QString &table);
    // Brings a table to its current column set (missing columns added, columns
    // no longer defined dropped, values of common columns kept).
    void upgradeTable(const QString &table);
    // The same without writing the descriptor: for a work copy, whose
    // descriptor nobody reads before the copy goes. Answers the definition the
    // table now has (an unnamed one when there is no such table).
    TableDef upgradeColumns(const QString &table);

    // Transactions cover every attached table; tables named here are attached
    // first, since nothing can be attached inside a transaction. An immediate
    // transaction takes the write locks at once (waiting up to the busy
    // timeout), so two writers never deadlock halfway: those of the tables
    // it names (it writes no other), or of every attached table when it
    // names none.
    void beginTransaction(const QStringList &tables = {}, bool immediate = false);
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // A savepoint inside the open transaction: one unit of work that can be
    // undone alone.
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();

    // Group commit: while a handler is set, a statement that needs a table not
    // yet attached (SQLite attaches nothing inside a transaction) commits the
    // open transaction - outside any savepoint - and opens the next one; the
    // handler is told after that commit (an empty text) or its failure (the
    // engine's message; the transaction was then rolled back).
    void setGroupCommitHandler(std::function<void(const QString &failure)> handler)
    {
        m_groupCommitHandler = std::move(handler);
    }

    // Key derivations of this process (every Database object counted).
    static int keyDerivationCount();
    // Forgets the derived keys (tests measure a command from a cold start).
    static void forgetDerivedKeys();
    static constexpr int kBusyTimeoutMs = 5000;

    sqlite3 *handle() const { return m_db; }

private:
    struct Attached {
        QString table;  // table name as its file spells it
        QString alias;  // schema name on the connection
        quint64 lastUse = 0;
    };

    void ensureConnected() const;
    QByteArray folderSalt();
    void settleJournal(const QString &fileTable);
    QString resolveFileName(const QString &table) const;
    // `create`: the caller found no file of the table under any spelling.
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
    std::function<void()> m_derivationNotice;
    sqlite3 *m_db = nullptr;
    QVector<Attached> m_attached;
    quint64 m_useCounter = 0;
    bool m_inTransaction = false;
    bool m_immediate = false;
    int m_savepoints = 0;
    QByteArray m_folderSalt;
    mutable QHash<QString, QString> m_spellings; // lower-case .dat name -> the folder's spelling
    bool m_workCopies = false;
    std::function<void(const QString &)> m_groupCommitHandler;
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
    void bindValues(const QVector<QVariant> &values); // parameters 1..n in order
    bool step(); // true while a row is available
    void reset(); // ready to run again with new bindings
    QVariant column(int i) const;
    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const; // the declared type, empty for an expression

private:
    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace qov
