#include "data/database.h"
#include "data/company_lock.h"
#include "data/key_derivation.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace qov {

namespace {

// SQLCipher 3 derives a file's key with PBKDF2-HMAC-SHA1 over the file's salt.
constexpr int kKdfIterations = 64000;
constexpr int kSaltSize = 16;
constexpr int kKeySize = 32;
constexpr int kMaxAttached = 10; // SQLite's limit on attached databases
constexpr int kDescriptorFormat = 1;

// The engine's text; a lock held by another program past the busy timeout says so plainly.
QString engineText(sqlite3 *db)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db) & 0xff;
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return QStringLiteral("Os dados estão em uso por outro programa e a espera de %1 segundos "
                              "terminou sem acesso; nada foi gravado (%2)")
            .arg(Database::kBusyTimeoutMs / 1000)
            .arg(text);
    return text;
}

QString quoteIdent(const QString &name)
{
    QString q = name;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QString sqlType(ColumnType t)
{
    switch (t) {
    case ColumnType::Float: return QStringLiteral("REAL");
    case ColumnType::Integer: return QStringLiteral("INTEGER");
    default: return QStringLiteral("TEXT");
    }
}

// Unicode-aware upper()/lower(), so that upper('São Paulo') is 'SÃO PAULO'.
void caseFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool upper)
{
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char *raw = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QString s = QString::fromUtf8(raw, sqlite3_value_bytes(argv[0]));
    const QByteArray out = (upper ? s.toUpper() : s.toLower()).toUtf8();
    sqlite3_result_text(ctx, out.constData(), out.size(), SQLITE_TRANSIENT);
}
void upperFunction(sqlite3_context *c, int n, sqlite3_value **v) { caseFunction(c, n, v, true); }
void lowerFunction(sqlite3_context *c, int n, sqlite3_value **v) { caseFunction(c, n, v, false); }

// Case-insensitive comparison for accented letters too.
int nocaseCollation(void *, int l1, const void *s1, int l2, const void *s2)
{
    const QString a = QString::fromUtf8(static_cast<const char *>(s1), l1);
    const QString b = QString::fromUtf8(static_cast<const char *>(s2), l2);
    return a.compare(b, Qt::CaseInsensitive);
}

QString aliasFor(const QString &table)
{
    return QStringLiteral("t_") + table.toLower();
}

// The schema table a name stands for ("GInfCad", "BkpRstInfCad" -> "InfCad");
// the name itself when the schema does not know it.
QString baseTable(const QString &name)
{
    for (const char *prefix : {"BkpRst", "G"}) {
        const QString p = QLatin1String(prefix);
        if (name.startsWith(p, Qt::CaseInsensitive))
            if (const TableDef *src = schema::find(name.mid(p.size())))
                return src->name;
    }
    if (const TableDef *t = schema::find(name))
        return t->name;
    return name;
}

bool sameColumns(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (const QString &c : a)
        if (!b.contains(c, Qt::CaseInsensitive))
            return false;
    return true;
}

QStringList columnNamesOf(const TableDef &def)
{
    QStringList out;
    for (const ColumnDef &c : def.columns)
        out << c.name;
    return out;
}

} // namespace

// ---------------------------------------------------------------- Params

Params::Params(std::initializer_list<std::pair<QString, QVariant>> values)
{
    for (const auto &v : values)
        set(v.first, v.second);
}

void Params::set(const QString &name, const QVariant &value)
{
    QString key = name.startsWith(':') ? name.mid(1) : name;
    for (auto &p : m_named) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    m_named.append({key, value});
}

void Params::setAt(int position, const QVariant &value) { m_positional.insert(position, value); }

bool Params::contains(const QString &name) const
{
    for (const auto &p : m_named)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QVariant Params::value(const QString &name) const
{
    for (const auto &p : m_named)
        if (p.first.compare(name, Qt::CaseInsensitive) == 0)
            return p.second;
    return {};
}

static void bindValue(sqlite3_stmt *stmt, int i, const QVariant &v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(stmt, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, i, v.toDouble());
        break;
    default: {
        const QByteArray utf8 = v.toString().toUtf8();
        sqlite3_bind_text(stmt, i, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
    }
    }
}

void Params::bind(sqlite3_stmt *stmt) const
{
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(stmt, i);
        if (m_positional.contains(i)) {
            bindValue(stmt, i, m_positional.value(i));
            continue;
        }
        if (!rawName)
            throw DbError(QStringLiteral("Parâmetro %1 sem valor").arg(i));
        const QString name = QString::fromUtf8(rawName + 1);
        bool found = false;
        for (const auto &p : m_named) {
            if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
                bindValue(stmt, i, p.second);
                found = true;
                break;
            }
        }
        if (!found)
            throw DbError(QStringLiteral("Parâmetro %1 sem valor").arg(name));
    }
}

// ---------------------------------------------------------------- Database

Database::Database(const QString &name) : m_name(name) {}

Database::~Database() { disconnect(); }

void Database::setDirectory(const QString &dir)
{
    if (isConnected())
        disconnect();
    m_directory = QDir(dir).absolutePath();
    m_folderSalt.clear();
    m_spellings.clear();
}

void Database::setPassword(const QByteArray &password)
{
    if (password != m_password) {
        releaseAll();
    }
    m_password = password;
}

void Database::connect()
{
    if (m_db)
        return;
    if (m_directory.isEmpty())
        throw DbError(QStringLiteral("Pasta do banco de dados não definida"));
    if (!QDir().mkpath(m_directory))
        throw DbError(QStringLiteral("Não foi possível criar a pasta %1").arg(m_directory));
    sqlite3 *db = nullptr;
    // A file-backed main database, so that commits over several table files go
    // through the super-journal beside it; it never holds a table itself. It
    // lies in this process's own work folder: a super-journal there is this
    // process's while it lives, and one a killed process left goes with its
    // folder once no table's journal names it. Work copies need no commit
    // across files (nothing of theirs outlives a failure): theirs is in memory.
    QByteArray mainFile = ":memory:";
    if (!m_workCopies) {
        const QString privada = privateWorkFolder(m_directory);
        mainFile = (privada.isEmpty() ? QDir(m_directory).filePath(QStringLiteral(".qovmain"))
                                      : QDir(privada).filePath(QStringLiteral("qovmain")))
                       .toUtf8();
    }
    if (sqlite3_open_v2(mainFile.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA main.schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            const QString msg = db ? engineText(db) : QStringLiteral("sqlite3_open");
            sqlite3_close(db);
            throw DbError(msg);
        }
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Every table file keeps the SQLCipher 3 format (1 KB pages, HMAC-SHA1,
    // PBKDF2-HMAC-SHA1 keys): the data folders written so far open unchanged
    // and the files stay readable by the sqlcipher 3 shell with the password.
    if (sqlite3_exec(db, "PRAGMA cipher_default_compatibility = 3", nullptr, nullptr, nullptr) !=
        SQLITE_OK) {
        const QString msg = engineText(db);
        sqlite3_close(db);
        throw DbError(msg);
    }
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr);
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, nocaseCollation);
    sqlite3_set_authorizer(db, &Database::authorizer, this);
    m_db = db;
}

void Database::disconnect()
{
    if (!m_db)
        return;
    if (m_inTransaction)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    m_savepoints = 0;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_attached.clear();
}

void Database::ensureConnected() const
{
    if (!m_db)
        throw DbError(QStringLiteral("Banco de dados %1 não conectado").arg(m_name));
}

int Database::authorizer(void *self, int action, const char *a, const char *, const char *db,
                         const char *)
{
    auto *me = static_cast<Database *>(self);
    if (db && (action == SQLITE_READ || action == SQLITE_INSERT || action == SQLITE_UPDATE ||
               action == SQLITE_DELETE)) {
        Q_UNUSED(a);
        me->touch(QString::fromUtf8(db));
    }
    return SQLITE_OK;
}

void Database::touch(const QString &alias)
{
    for (Attached &at : m_attached) {
        if (at.alias == alias) {
            at.lastUse = ++m_useCounter;
            if (!m_pinned.contains(alias))
                m_pinned << alias;
            return;
        }
    }
}

Database::Attached *Database::findAttached(const QString &table)
{
    const QString alias = aliasFor(table);
    for (Attached &at : m_attached)
        if (at.alias == alias)
            return &at;
    return nullptr;
}

QString Database::resolveFileName(const QString &table) const
{
    // Table names are case-insensitive; the file keeps its own spelling.
    const QString exact = table + QStringLiteral(".dat");
    if (QFileInfo::exists(QDir(m_directory).filePath(exact)))
        return table;
    // Another spelling: the folder's names are read once and kept; a name
    // kept is checked to be still there, and a name not kept reads the
    // folder again (a file made since).
    const QString key = exact.toLower();
    const auto known = m_spellings.constFind(key);
    if (known != m_spellings.constEnd() &&
        QFileInfo::exists(QDir(m_directory).filePath(known.value())))
        return known.value().left(known.value().size() - 4);
    m_spellings.clear();
    QString found;
    QDirIterator it(m_directory, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        const QString f = it.fileName();
        if (!f.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
            continue;
        m_spellings.insert(f.toLower(), f);
        if (found.isEmpty() && f.size() == exact.size() &&
            f.compare(exact, Qt::CaseInsensitive) == 0)
            found = f.left(f.size() - 4);
    }
    return found;
}

bool Database::tableExists(const QString &table) const
{
    return !m_directory.isEmpty() && !resolveFileName(table).isEmpty();
}

bool Database::hasRows(const QString &table)
{
    return scalar(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1")
                      .arg(QString(table).replace('"', QStringLiteral("\"\""))))
        .isValid();
}

QString Database::dataFile(const QString &table) const
{
    const QString resolved = resolveFileName(table);
    return QDir(m_directory).filePath((resolved.isEmpty() ? table : resolved) + ".dat");
}

QString Database::indexFile(const QString &table) const
{
    const QString resolved = resolveFileName(table);
    return QDir(m_directory).filePath((resolved.isEmpty() ? table : resolved) + ".idx");
}

namespace
{
// Deriving a key is deliberately slow: each (password, salt) is derived once
// per process and kept in memory only.
QHash<QByteArray, QByteArray> &derivedKeys()
{
    static QHash<QByteArray, QByteArray> keys;
    return keys;
}
int g_keyDerivations = 0;

QByteArray saltOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray salt = f.read(kSaltSize);
    return salt.size() == kSaltSize ? salt : QByteArray();
}
} // namespace

int Database::keyDerivationCount()
{
    return g_keyDerivations;
}

void Database::forgetDerivedKeys()
{
    derivedKeys().clear();
}

QByteArray Database::folderSalt()
{
    if (!m_folderSalt.isEmpty())
        return m_folderSalt;
    // The salt the folder's files already share: InfCad's, or any table's.
    const QDir dir(m_directory);
    QByteArray salt = saltOf(dataFile(QStringLiteral("InfCad")));
    if (salt.isEmpty()) {
        const QStringList files = dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
        for (const QString &f : files)
            if (!(salt = saltOf(dir.filePath(f))).isEmpty())
                break;
    }
    if (salt.isEmpty()) {
        salt.resize(kSaltSize);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                              kSaltSize / 4);
    }
    m_folderSalt = salt;
    return salt;
}

void Database::shareKeysWith(Database &source)
{
    m_password = source.m_password;
    m_folderSalt = source.folderSalt();
}

QString Database::keyFor(const QString &path)
{
    QByteArray salt = saltOf(path);
    const bool newFile = salt.isEmpty();
    if (newFile)
        salt = folderSalt();
    const QByteArray cacheKey =
        QCryptographicHash::hash(m_password, QCryptographicHash::Sha256) + salt;
    auto it = derivedKeys().constFind(cacheKey);
    if (it == derivedKeys().constEnd()) {
        const QByteArray key =
            pbkdf2HmacSha1(m_password, salt, kKdfIterations, kKeySize, m_derivationNotice);
        ++g_keyDerivations;
        it = derivedKeys().insert(cacheKey, key);
    }
    // A raw key skips the engine's own derivation; for a new file the salt follows the key.
    return QStringLiteral("x'%1%2'").arg(QString::fromLatin1(it.value().toHex()),
                                        newFile ? QString::fromLatin1(salt.toHex()) : QString());
}

void Database::makeRoom(const QStringList &keep)
{
    while (m_attached.size() >= kMaxAttached) {
        int victim = -1;
        for (int i = 0; i < m_attached.size(); ++i) {
            if (keep.contains(m_attached[i].alias) || m_pinned.contains(m_attached[i].alias))
                continue;
            if (victim < 0 || m_attached[i].lastUse < m_attached[victim].lastUse)
                victim = i;
        }
        if (victim < 0)
            throw DbError(QStringLiteral("Tabelas demais numa só instrução"));
        detachAlias(m_attached[victim].alias);
    }
}

void Database::detachAlias(const QString &alias)
{
    const QByteArray sql = ("DETACH DATABASE " + quoteIdent(alias)).toUtf8();
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(engineText(m_db));
    for (int i = 0; i < m_attached.size(); ++i)
        if (m_attached[i].alias == alias) {
            m_attached.removeAt(i);
            break;
        }
}

void Database::attachTable(const QString &table, bool create)
{
    ensureConnected();
    if (findAttached(table))
        return;
    // A table being created was just looked for under every spelling and is
    // not there: the folder is not read a second time for it.
    QString fileTable = create ? QString() : resolveFileName(table);
    if (fileTable.isEmpty()) {
        if (!create)
            throw DbError(QStringLiteral("Tabela %1 não encontrada (%2)")
                              .arg(table, QDir(m_directory).filePath(table + ".dat")),
                          table);
        fileTable = table;
    }
    if (m_inTransaction) {
        if (!m_groupCommitHandler || m_savepoints > 0)
            throw DbError(
                QStringLiteral("Tabela %1 não pode ser aberta dentro de uma transação").arg(table),
                table);
        // Group commit: close the group here and open the next one after attaching.
        QString failure;
        if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            failure = engineText(m_db);
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        m_inTransaction = false;
        m_groupCommitHandler(failure);
        attachTable(table, create);
        const char *begin = m_immediate ? "BEGIN IMMEDIATE" : "BEGIN";
        if (sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(engineText(m_db));
        m_inTransaction = true;
        return;
    }
    makeRoom({});
    const QString path = QDir(m_directory).filePath(fileTable + ".dat");
    const QString alias = aliasFor(fileTable);
    const QString key = keyFor(path);

    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = ("ATTACH DATABASE ?1 AS " + quoteIdent(alias) + " KEY ?2").toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(engineText(m_db), table);
    const QByteArray pathUtf8 = path.toUtf8();
    const QByteArray keyUtf8 = key.toUtf8();
    sqlite3_bind_text(stmt, 1, pathUtf8.constData(), pathUtf8.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, keyUtf8.constData(), keyUtf8.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(QStringLiteral("Tabela %1: %2").arg(fileTable, engineText(m_db)), table);
    m_attached.append({fileTable, alias, ++m_useCounter});
    if (m_workCopies) {
        // Read with the key at once: a wrong key or a foreign file fails here.
        // A work copy is this connection's alone: its lock is taken once and
        // kept, not taken and given back (and the file looked at) for every
        // statement.
        const QByteArray pragmas =
            ("PRAGMA " + quoteIdent(alias) + ".journal_mode = OFF; PRAGMA " + quoteIdent(alias) +
             ".synchronous = OFF; PRAGMA " + quoteIdent(alias) + ".locking_mode = EXCLUSIVE")
                .toUtf8();
        if (sqlite3_exec(m_db, pragmas.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString failure = engineText(m_db);
            detachAlias(alias);
            throw DbError(QStringLiteral("Tabela %1: %2").arg(fileTable, failure), fileTable);
        }
    }

    // The key is only checked on first read: a wrong password, a damaged or a
    // foreign file fails here and is detached again.
    QStringList inner;
    {
        const QByteArray q =
            ("SELECT name FROM " + quoteIdent(alias) + ".sqlite_master WHERE type='table'")
                .toUtf8();
        sqlite3_stmt *s = nullptr;
        int prc = sqlite3_prepare_v2(m_db, q.constData(), -1, &s, nullptr);
        QString failure;
        if (prc == SQLITE_OK) {
            while ((prc = sqlite3_step(s)) == SQLITE_ROW)
                inner << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
            if (prc != SQLITE_DONE)
                failure = engineText(m_db);
        } else {
            failure = engineText(m_db);
        }
        sqlite3_finalize(s);
        if (!failure.isEmpty()) {
            detachAlias(alias);
            throw DbError(QStringLiteral("Tabela %1: %2").arg(fileTable, failure), fileTable);
        }
    }
    if (inner.isEmpty()) {
        if (!create) {
            detachAlias(alias);
            throw DbError(QStringLiteral("Tabela %1: arquivo sem tabela").arg(fileTable), fileTable);
        }
        return;
    }
    // A file copied under another name carries its source's table: rename it,
    // but only when it is that table (a work copy) or has its columns - never
    // a foreign table that would then pass for this one.
    if (inner.first() != fileTable) {
        if (baseTable(inner.first()).compare(baseTable(fileTable), Qt::CaseInsensitive) != 0) {
            // What the table must hold: the program's definition, else its descriptor.
            QStringList want;
            try {
                want = columnNamesOf(schema::tableFor(fileTable));
            } catch (const DbError &) {
                try {
                    want = columnNamesOf(readDescriptor(fileTable));
                } catch (const DbError &) {
                }
            }
            QStringList have;
            const QByteArray q =
                ("PRAGMA " + quoteIdent(alias) + ".table_info(" + quoteIdent(inner.first()) + ")")
                    .toUtf8();
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(m_db, q.constData(), -1, &s, nullptr) == SQLITE_OK)
                while (sqlite3_step(s) == SQLITE_ROW)
                    have << QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
            sqlite3_finalize(s);
            if (!want.isEmpty() && !sameColumns(have, want)) {
                detachAlias(alias);
                throw DbError(QStringLiteral("Tabela %1: o arquivo contém a tabela %2, cujas "
                                             "colunas não são as de %1")
                                  .arg(fileTable, inner.first()),
                              fileTable);
            }
        }
        const QByteArray rename =
            ("ALTER TABLE " + quoteIdent(alias) + "." + quoteIdent(inner.first()) + " RENAME TO " +
             quoteIdent(fileTable))
                .toUtf8();
        if (sqlite3_exec(m_db, rename.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString msg = engineText(m_db);
            detachAlias(alias);
            throw DbError(QStringLiteral("Tabela %1: %2").arg(fileTable, msg), fileTable);
        }
    }
}

void Database::attach(const QStringList &tables)
{
    ensureConnected();
    if (tables.size() > kMaxAttached)
        throw DbError(QStringLiteral("Tabelas demais numa só operação"));
    QStringList keep;
    for (const QString &t : tables)
        keep << aliasFor(t);
    for (const QString &t : tables) {
        if (Attached *at = findAttached(t)) {
            at->lastUse = ++m_useCounter;
            continue;
        }
        const QStringList savedPinned = m_pinned;
        m_pinned = keep;
        try {
            attachTable(t);
        } catch (...) {
            m_pinned = savedPinned;
            throw;
        }
        m_pinned = savedPinned;
    }
}

sqlite3_stmt *Database::prepare(const QString &sql)
{
    ensureConnected();
    const QByteArray utf8 = sql.toUtf8();
    m_pinned.clear();
    static const QRegularExpression noSuchTable(QStringLiteral("^no such table: (\\S+)$"));
    for (int attempt = 0; attempt <= kMaxAttached + 1; ++attempt) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), utf8.size(), &stmt, nullptr) == SQLITE_OK) {
            m_pinned.clear();
            return stmt;
        }
        sqlite3_finalize(stmt);
        const QString msg = engineText(m_db);
        const auto match = noSuchTable.match(msg);
        if (!match.hasMatch() || match.captured(1).contains('.')) {
            m_pinned.clear();
            throw DbError(msg);
        }
        const QString table = match.captured(1);
        if (!tableExists(table)) {
            m_pinned.clear();
            throw DbError(QStringLiteral("Tabela %1 não encontrada (%2)")
                              .arg(table, QDir(m_directory).filePath(table + ".dat")),
                          table);
        }
        try {
            attachTable(table);
        } catch (...) {
            m_pinned.clear();
            throw;
        }
        m_pinned << aliasFor(resolveFileName(table));
    }
    m_pinned.clear();
    throw DbError(QStringLiteral("Tabelas demais numa só instrução"));
}

int Database::execute(const QString &sql, const Params &params)
{
    Statement st(*this, sql);
    st.bind(params);
    while (st.step()) {
    }
    return sqlite3_changes(m_db);
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    Statement st(*this, sql);
    st.bind(params);
    if (st.step())
        return st.column(0);
    return {};
}

qint64 Database::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

QByteArray Database::descriptorFor(const TableDef &def)
{
    QJsonArray cols;
    for (const ColumnDef &c : def.columns) {
        QJsonObject o;
        o["name"] = c.name;
        o["type"] = c.type == ColumnType::Float ? "float"
                    : c.type == ColumnType::Integer ? "integer"
                                                    : "text";
        o["size"] = c.size;
        o["required"] = c.required;
        cols.append(o);
    }
    QJsonArray idx;
    for (const IndexDef &i : def.indexes) {
        QJsonObject o;
        o["name"] = i.name;
        o["columns"] = QJsonArray::fromStringList(i.columns);
        o["unique"] = i.unique;
        idx.append(o);
    }
    QJsonObject root;
    root["format"] = kDescriptorFormat;
    root["table"] = def.name;
    root["columns"] = cols;
    root["indexes"] = idx;
    return QJsonDocument(root).toJson();
}

void Database::writeDescriptor(const TableDef &def) const
{
    const QByteArray bytes = descriptorFor(def);
    QFile f(QDir(m_directory).filePath(def.name + ".idx"));
    // A descriptor that already says so stays as it is.
    if (f.open(QIODevice::ReadOnly) && f.size() == bytes.size() && f.readAll() == bytes)
        return;
    f.close();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw DbError(QStringLiteral("Não foi possível gravar %1").arg(f.fileName()), def.name);
}

TableDef Database::tableDefinition(const QString &table) const
{
    return readDescriptor(table);
}

namespace
{

// A descriptor is parsed again only when its bytes changed: a batch copies
// the same tables for every company.
QJsonObject descriptorObject(QFile &f)
{
    struct Kept {
        QByteArray bytes;
        QJsonObject root;
    };
    static QMutex mutex;
    static QHash<QString, Kept> kept;
    const QByteArray bytes = f.readAll();
    {
        QMutexLocker lock(&mutex);
        const auto it = kept.constFind(f.fileName());
        if (it != kept.constEnd() && it->bytes == bytes)
            return it->root;
    }
    const QJsonObject root = QJsonDocument::fromJson(bytes).object();
    QMutexLocker lock(&mutex);
    if (kept.size() > 256)
        kept.clear();
    kept.insert(f.fileName(), {bytes, root});
    return root;
}

} // namespace

TableDef Database::readDescriptor(const QString &table) const
{
    QFile f(indexFile(table));
    if (!f.open(QIODevice::ReadOnly))
        return schema::tableFor(table);
    const QJsonObject root = descriptorObject(f);
    if (root.isEmpty())
        return schema::tableFor(table);
    TableDef def;
    def.name = resolveFileName(table).isEmpty() ? table : resolveFileName(table);
    for (const auto &v : root["columns"].toArray()) {
        const QJsonObject o = v.toObject();
        const QString type = o["type"].toString();
        def.columns.append({o["name"].toString(),
                            type == "float"     ? ColumnType::Float
                            : type == "integer" ? ColumnType::Integer
                                                : ColumnType::Text,
                            o["size"].toInt(), o["required"].toBool()});
    }
    const QString sourceName = root["table"].toString();
    for (const auto &v : root["indexes"].toArray()) {
        const QJsonObject o = v.toObject();
        QString name = o["name"].toString();
        if (!sourceName.isEmpty() && name.startsWith(sourceName) && sourceName != def.name)
            name = def.name + name.mid(sourceName.size());
        QStringList cols;
        for (const auto &c : o["columns"].toArray())
            cols << c.toString();
        def.indexes.append({name, cols, o["unique"].toBool()});
    }
    return def;
}

static QString createStatement(const QString &qualified, const TableDef &def)
{
    QStringList cols;
    for (const ColumnDef &c : def.columns)
        cols << quoteIdent(c.name) + ' ' + sqlType(c.type);
    return "CREATE TABLE " + qualified + " (" + cols.join(", ") + ")";
}

static QStringList indexStatements(const QString &alias, const TableDef &def)
{
    QStringList out;
    for (const IndexDef &i : def.indexes) {
        QStringList cols;
        for (const QString &c : i.columns)
            cols << quoteIdent(c);
        out << QStringLiteral("CREATE %1INDEX %2.%3 ON %4 (%5)")
                   .arg(i.unique ? "UNIQUE " : "", quoteIdent(alias), quoteIdent(i.name),
                        quoteIdent(def.name), cols.join(", "));
    }
    return out;
}

void Database::createTable(const TableDef &def, const std::optional<QByteArray> &descriptor)
{
    ensureConnected();
    if (tableExists(def.name))
        throw DbError(QStringLiteral("Tabela %1 já existe").arg(def.name), def.name);
    attachTable(def.name, true);
    const QString alias = aliasFor(def.name);
    const bool ownTransaction = !m_inTransaction;
    try {
        // The table and its indexes in one commit.
        if (ownTransaction)
            beginTransaction();
        execute(createStatement(quoteIdent(alias) + "." + quoteIdent(def.name), def));
        for (const QString &s : indexStatements(alias, def))
            execute(s);
        if (ownTransaction)
            commit();
        if (!descriptor) {
            writeDescriptor(def);
        } else {
            QFile f(QDir(m_directory).filePath(def.name + ".idx"));
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                f.write(*descriptor) != descriptor->size() || !f.flush())
                throw DbError(QStringLiteral("Não foi possível gravar %1").arg(f.fileName()),
                              def.name);
        }
    } catch (...) {
        if (ownTransaction)
            rollback();
        detachAlias(alias);
        QFile::remove(QDir(m_directory).filePath(def.name + ".dat"));
        QFile::remove(QDir(m_directory).filePath(def.name + ".idx"));
        throw;
    }
}

void Database::createMissingTables()
{
    ensureConnected();
    for (const TableDef &def : schema::allTables())
        if (!tableExists(def.name))
            createTable(def);
}

void Database::settleJournal(const QString &fileTable)
{
    // A journal beside the file belongs to a transaction a killed process left:
    // reading the file once rolls it back.
    const QString journal = QDir(m_directory).filePath(fileTable + ".dat-journal");
    if (!QFileInfo::exists(journal) || m_inTransaction)
        return;
    attach({fileTable});
    verifyTable(fileTable);
}

void Database::releaseTable(const QString &table)
{
    if (!m_db)
        return;
    const QString fileTable = resolveFileName(table);
    if (!fileTable.isEmpty())
        settleJournal(fileTable);
    if (Attached *at = findAttached(table))
        detachAlias(at->alias);
}

void Database::releaseAll()
{
    if (!m_db)
        return;
    while (!m_attached.isEmpty())
        detachAlias(m_attached.last().alias);
}

void Database::dropTable(const QString &table)
{
    releaseTable(table);
    const QString resolved = resolveFileName(table);
    if (resolved.isEmpty())
        return;
    QFile::remove(QDir(m_directory).filePath(resolved + ".dat"));
    QFile::remove(QDir(m_directory).filePath(resolved + ".idx"));
    QFile::remove(QDir(m_directory).filePath(resolved + ".dat-journal"));
}

QStringList Database::columnNames(const QString &table)
{
    attach({table});
    const Attached *at = findAttached(table);
    QStringList out;
    Statement st(*this, "PRAGMA " + quoteIdent(at->alias) + ".table_info(" +
                            quoteIdent(at->table) + ")");
    while (st.step())
        out << st.column(1).toString();
    return out;
}

QString Database::quotedAliasFor(const QString &table)
{
    attach({table});
    return quoteIdent(findAttached(table)->alias);
}

QStringList Database::verifyTable(const QString &table)
{
    const QString alias = quotedAliasFor(table);
    QStringList problems;
    Statement st(*this, "PRAGMA " + alias + ".integrity_check");
    while (st.step()) {
        const QString line = st.column(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems;
}

void Database::repairTable(const QString &table)
{
    if (!tableExists(table))
        throw DbError(QStringLiteral("Tabela %1 não encontrada").arg(table), table);
    const QString fileTable = resolveFileName(table);
    releaseTable(fileTable);
    const QDir dir(m_directory);
    // Copies of the table as it was, kept beside it.
    QFile::remove(dir.filePath(fileTable + ".dbk"));
    QFile::remove(dir.filePath(fileTable + ".ibk"));
    if (!QFile::copy(dir.filePath(fileTable + ".dat"), dir.filePath(fileTable + ".dbk")))
        throw DbError(QStringLiteral("Não foi possível copiar %1.dat").arg(fileTable), fileTable);
    if (QFileInfo::exists(dir.filePath(fileTable + ".idx")))
        QFile::copy(dir.filePath(fileTable + ".idx"), dir.filePath(fileTable + ".ibk"));

    // Attaching refuses a file that holds another table than its name says.
    const QString alias = quotedAliasFor(fileTable);
    const QStringList have = columnNames(fileTable);
    TableDef def = readDescriptor(fileTable);
    def.name = fileTable;
    // The descriptor must describe this table: its columns are the table's and
    // every index names columns the table has. A damaged descriptor of a known
    // table is replaced by the table's definition when that one fits.
    const auto problemsOf = [&](const TableDef &d) {
        QStringList problems;
        if (!sameColumns(columnNamesOf(d), have))
            problems << QStringLiteral("as colunas do descritor não são as da tabela");
        for (const IndexDef &i : d.indexes)
            for (const QString &c : i.columns)
                if (!have.contains(c, Qt::CaseInsensitive))
                    problems << QStringLiteral("o índice %1 indica a coluna %2, que não existe")
                                    .arg(i.name, c);
        return problems;
    };
    QStringList problems = problemsOf(def);
    if (!problems.isEmpty()) {
        try {
            TableDef known = schema::tableFor(fileTable);
            if (problemsOf(known).isEmpty()) {
                def = known;
                problems.clear();
            }
        } catch (const DbError &) {
        }
    }
    if (!problems.isEmpty())
        throw DbError(QStringLiteral("Tabela %1: %2").arg(fileTable, problems.join("; ")),
                      fileTable);

    // Forced rebuild: every index is dropped and built again from the descriptor.
    QStringList existing;
    {
        Statement st(*this, "SELECT name FROM " + alias +
                                ".sqlite_master WHERE type='index' AND sql IS NOT NULL");
        while (st.step())
            existing << st.column(0).toString();
    }
    beginTransaction({fileTable});
    try {
        for (const QString &ix : existing)
            execute("DROP INDEX " + alias + "." + quoteIdent(ix));
        for (const QString &s : indexStatements(findAttached(fileTable)->alias, def))
            execute(s);
        commit();
    } catch (...) {
        rollback();
        throw;
    }
    const QStringList damage = verifyTable(fileTable);
    if (!damage.isEmpty())
        throw DbError(QStringLiteral("Tabela %1: %2").arg(fileTable, damage.join("; ")), fileTable);
    writeDescriptor(def);
}

void Database::optimizeTable(const QString &table)
{
    const QString alias = quotedAliasFor(table);
    // VACUUM attaches a scratch database of its own: it needs a free slot.
    makeRoom({findAttached(table)->alias});
    execute("VACUUM " + alias);
}

void Database::upgradeTable(const QString &table)
{
    const TableDef def = upgradeColumns(table);
    if (!def.name.isEmpty())
        writeDescriptor(def);
}

TableDef Database::upgradeColumns(const QString &table)
{
    if (!tableExists(table))
        return TableDef();
    const QString fileTable = resolveFileName(table);
    TableDef def = schema::tableFor(fileTable);
    def.name = fileTable;
    const QStringList have = columnNames(fileTable);
    QStringList want;
    for (const ColumnDef &c : def.columns)
        want << c.name;
    bool same = have.size() == want.size();
    for (int i = 0; same && i < have.size(); ++i)
        same = have[i].compare(want[i], Qt::CaseInsensitive) == 0;
    if (!same) {
        const QString alias = quotedAliasFor(fileTable);
        const QString oldName = quoteIdent(fileTable + "_old");
        QStringList common;
        for (const QString &c : want)
            for (const QString &h : have)
                if (h.compare(c, Qt::CaseInsensitive) == 0)
                    common << quoteIdent(c);
        execute("BEGIN");
        m_inTransaction = true;
        try {
            execute("ALTER TABLE " + alias + "." + quoteIdent(fileTable) + " RENAME TO " + oldName);
            execute(createStatement(alias + "." + quoteIdent(fileTable), def));
            if (!common.isEmpty())
                execute("INSERT INTO " + alias + "." + quoteIdent(fileTable) + " (" +
                        common.join(", ") + ") SELECT " + common.join(", ") + " FROM " + alias +
                        "." + oldName);
            execute("DROP TABLE " + alias + "." + oldName);
            for (const QString &s : indexStatements(findAttached(fileTable)->alias, def))
                execute(s);
            execute("COMMIT");
            m_inTransaction = false;
        } catch (...) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_inTransaction = false;
            throw;
        }
    }
    return def;
}

void Database::beginTransaction(const QStringList &tables, bool immediate)
{
    ensureConnected();
    if (m_inTransaction)
        throw DbError(QStringLiteral("Transação já iniciada"));
    attach(tables);
    // Immediate with named tables: the write locks of those tables only, each
    // taken at once (waiting up to the busy timeout) by a statement that
    // writes nothing. A table only read stays out of the commit, which then
    // needs no journal across files when one table is written.
    const bool reserveNamed = immediate && !tables.isEmpty();
    if (sqlite3_exec(m_db, immediate && !reserveNamed ? "BEGIN IMMEDIATE" : "BEGIN", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        throw DbError(engineText(m_db));
    if (reserveNamed) {
        for (const QString &table : tables) {
            const Attached *at = findAttached(table);
            const QByteArray reserve =
                at ? ("DELETE FROM " + quoteIdent(at->alias) + "." + quoteIdent(at->table) +
                      " WHERE 0")
                         .toUtf8()
                   : QByteArray();
            if (reserve.isEmpty() ||
                sqlite3_exec(m_db, reserve.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                const QString failure = at ? engineText(m_db)
                                           : QStringLiteral("Tabela %1 não está aberta").arg(table);
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw DbError(failure, table);
            }
        }
    }
    m_inTransaction = true;
    m_immediate = immediate;
    m_savepoints = 0;
}

void Database::commit()
{
    if (!m_inTransaction)
        return;
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A commit that fails (a lock, a full disk) leaves nothing half done.
        const QString failure = engineText(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_inTransaction = false;
        m_savepoints = 0;
        throw DbError(failure);
    }
    m_inTransaction = false;
    m_savepoints = 0;
}

void Database::rollback()
{
    if (!m_inTransaction)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_inTransaction = false;
    m_savepoints = 0;
}

void Database::savepoint()
{
    if (!m_inTransaction)
        throw DbError(QStringLiteral("Nenhuma transação iniciada"));
    if (sqlite3_exec(m_db, "SAVEPOINT unidade", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(engineText(m_db));
    ++m_savepoints;
}

void Database::releaseSavepoint()
{
    if (m_savepoints <= 0)
        return;
    if (sqlite3_exec(m_db, "RELEASE unidade", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(engineText(m_db));
    --m_savepoints;
}

void Database::rollbackToSavepoint()
{
    if (m_savepoints <= 0)
        return;
    sqlite3_exec(m_db, "ROLLBACK TO unidade", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "RELEASE unidade", nullptr, nullptr, nullptr);
    --m_savepoints;
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database &db, const QString &sql) : m_db(db), m_stmt(db.prepare(sql)) {}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::bind(const Params &params) { params.bind(m_stmt); }

void Statement::bindValues(const QVector<QVariant> &values)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    if (values.size() < count)
        throw DbError(QStringLiteral("Parâmetro %1 sem valor").arg(values.size() + 1));
    for (int i = 0; i < count; ++i)
        bindValue(m_stmt, i + 1, values[i]);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(engineText(m_db.handle()));
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QVariant Statement::column(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_stmt, i));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
            sqlite3_column_bytes(m_stmt, i)));
    }
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString Statement::columnDeclType(int i) const
{
    const char *decl = sqlite3_column_decltype(m_stmt, i);
    return decl ? QString::fromLatin1(decl) : QString();
}

} // namespace qov
