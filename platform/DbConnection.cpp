#include "DbConnection.h"

#include "AppError.h"
#include "ItemName.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <cstring>
#include <vector>

namespace {

QAtomicInt connectionCounter;

long errorNumber(const QSqlError &e)
{
    bool ok = false;
    const long n = e.nativeErrorCode().toLong(&ok);
    return ok && n != 0 ? n : 1;
}

// The database's own reason, as it gives it.
UserText errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.driverText();
    if (t.isEmpty())
        t = e.text();
    return UserText::outside(t);
}

// ------------------------------------------------------------------ like()
//
// SQLite's own LIKE ignores the case of ASCII letters only, so "élan" would
// not match 'ÉL%'. The catalogue's searches expect every letter to match
// whatever its case: each connection gets a like() of its own that folds
// the case of every character (Unicode simple case folding) on both sides.
// Wildcards and ESCAPE are SQLite's: "%" any run of characters, "_" one
// character.

// One UTF-8 character from p (before end); invalid bytes count as one
// character each, so no text can make the walk stop.
char32_t nextChar(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int more = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        more = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        more = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        more = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    const unsigned char *q = p;
    for (int i = 0; i < more; ++i, ++q) {
        if (q >= end || (*q & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (*q & 0x3F);
    }
    p = q;
    return cp;
}

char32_t fold(char32_t cp)
{
    if (cp < 0x80)
        return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    return QChar::toCaseFolded(cp);
}

// A pattern turned into its steps once per statement.
struct LikePattern {
    enum Kind : char32_t { Literal, AnyOne, AnyRun };
    struct Step {
        Kind kind;
        char32_t ch;   // folded, for Literal
    };
    std::vector<Step> steps;
    std::string text;   // the pattern it was made from
    bool ascii = true;  // every literal is an ASCII character
};

LikePattern compileLike(const unsigned char *pattern, int bytes, char32_t escape, bool hasEscape)
{
    LikePattern out;
    out.text.assign(reinterpret_cast<const char *>(pattern), std::size_t(bytes));
    const unsigned char *p = pattern;
    const unsigned char *end = pattern + bytes;
    while (p < end) {
        char32_t c = nextChar(p, end);
        if (hasEscape && c == escape) {
            // The escape takes the next character literally; a trailing
            // escape stands for itself.
            if (p < end)
                c = nextChar(p, end);
            out.steps.push_back({LikePattern::Literal, fold(c)});
        } else if (c == '%') {
            if (out.steps.empty() || out.steps.back().kind != LikePattern::AnyRun)
                out.steps.push_back({LikePattern::AnyRun, 0});
        } else if (c == '_') {
            out.steps.push_back({LikePattern::AnyOne, 0});
        } else {
            out.steps.push_back({LikePattern::Literal, fold(c)});
        }
    }
    for (const LikePattern::Step &step : out.steps)
        out.ascii = out.ascii && (step.kind != LikePattern::Literal || step.ch < 0x80);
    return out;
}

bool isAscii(const unsigned char *text, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        if (text[i] >= 0x80)
            return false;
    }
    return true;
}

// Matching with one way back (to the last "%"): at most pattern x text
// steps. next() reads the folded character at a position and moves past it.
template <class Next>
bool matchSteps(const LikePattern &pattern, const unsigned char *s, const unsigned char *end, Next next)
{
    const auto &steps = pattern.steps;
    const std::size_t n = steps.size();
    std::size_t i = 0;
    bool run = false;                   // a "%" was met
    std::size_t runStep = 0;            // the step after it
    const unsigned char *runFrom = nullptr;
    while (s < end) {
        if (i < n && steps[i].kind == LikePattern::AnyRun) {
            run = true;
            runStep = ++i;
            runFrom = s;
            if (runStep == n)
                return true;            // a final "%" takes the rest
            continue;
        }
        const unsigned char *after = s;
        const char32_t c = next(after);
        if (i < n && (steps[i].kind == LikePattern::AnyOne || steps[i].ch == c)) {
            ++i;
            s = after;
        } else if (run) {
            // Let the last "%" take one more character and try again.
            next(runFrom);
            s = runFrom;
            i = runStep;
        } else {
            return false;
        }
    }
    while (i < n && steps[i].kind == LikePattern::AnyRun)
        ++i;
    return i == n;
}

bool matchLike(const LikePattern &pattern, const unsigned char *text, int bytes)
{
    const unsigned char *end = text + bytes;
    // An ASCII pattern on an ASCII text (most texts of a catalogue): byte by
    // byte, nothing to decode. A non-ASCII character may fold to an ASCII
    // one (the Kelvin sign to "k"), so any other text is decoded.
    if (pattern.ascii && isAscii(text, bytes)) {
        return matchSteps(pattern, text, end, [](const unsigned char *&p) { return fold(*p++); });
    }
    return matchSteps(pattern, text, end, [end](const unsigned char *&p) { return fold(nextChar(p, end)); });
}

void deletePattern(void *p)
{
    delete static_cast<LikePattern *>(p);
}

// like(pattern, text) and like(pattern, text, escape): the functions behind
// "text LIKE pattern [ESCAPE e]".
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const unsigned char *pattern = sqlite3_value_text(argv[0]);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    const unsigned char *text = sqlite3_value_text(argv[1]);
    const int textBytes = sqlite3_value_bytes(argv[1]);
    if (patternBytes > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        const unsigned char *e = sqlite3_value_text(argv[2]);
        const int eBytes = sqlite3_value_bytes(argv[2]);
        if (!e)
            return;   // NULL
        const unsigned char *q = e;
        if (eBytes > 0)
            escape = nextChar(q, e + eBytes);
        if (eBytes == 0 || q != e + eBytes) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    if (!pattern || !text)
        return;   // NULL
    // The pattern is compiled once per statement when it is a constant.
    auto *compiled = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled || hasEscape
        || compiled->text.size() != std::size_t(patternBytes)
        || std::memcmp(compiled->text.data(), pattern, std::size_t(patternBytes)) != 0) {
        auto *fresh = new LikePattern(compileLike(pattern, patternBytes, escape, hasEscape));
        if (hasEscape) {
            const bool match = matchLike(*fresh, text, textBytes);
            delete fresh;
            sqlite3_result_int(ctx, match ? 1 : 0);
            return;
        }
        sqlite3_set_auxdata(ctx, 0, fresh, deletePattern);
        compiled = static_cast<LikePattern *>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            // SQLite could not keep it (and has freed it): compile for this row.
            const LikePattern once = compileLike(pattern, patternBytes, escape, false);
            sqlite3_result_int(ctx, matchLike(once, text, textBytes) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, matchLike(*compiled, text, textBytes) ? 1 : 0);
}

// The SQLite handle under a connection; null when it has none.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// item_key(text): the form that the texts naming one item of a value list
// share (ItemKey); NULL for NULL.
void itemKeyFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const QByteArray key = ItemKey(QString::fromUtf8(text, sqlite3_value_bytes(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// Registers like() and item_key() on the connection's SQLite handle.
void registerFunctions(const QSqlDatabase &db)
{
    sqlite3 *h = sqliteHandle(db);
    if (!h)
        throw AppError(ErrorNumbers::GenericFailure, UserText::key(QStringLiteral("db1")));
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    const struct {
        const char *name;
        int argc;
        void (*function)(sqlite3_context *, int, sqlite3_value **);
    } functions[] = {{"like", 2, likeFunction}, {"like", 3, likeFunction}, {"item_key", 1, itemKeyFunction}};
    for (const auto &f : functions) {
        const int rc = sqlite3_create_function_v2(h, f.name, f.argc, flags, nullptr, f.function, nullptr,
                                                  nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw AppError(rc, UserText::outside(QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

}

DbConnection::DbConnection()
    : m_name(QStringLiteral("talvorine_cnx_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

DbConnection::~DbConnection()
{
    close();
}

void DbConnection::open(const QString &path)
{
    close();
    QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists() || !fi.isFile())
        throw AppError(ErrorNumbers::GenericFailure,
                       UserText::key(QStringLiteral("db2"), {path}));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        // mode=rw: SQLite must never create the file when it is missing.
        QUrl url = QUrl::fromLocalFile(fi.absoluteFilePath());
        url.setScheme(QStringLiteral("file"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const UserText msg = errorText(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw AppError(ErrorNumbers::GenericFailure,
                           UserText::key(QStringLiteral("db3"), {UserText::outside(path), msg}));
        }
        // Before any statement runs: SQLite refuses to define a function
        // while a statement is active.
        try {
            registerFunctions(db);
        } catch (const AppError &) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw;
        }
        // A file that is not a catalogue fails here ("file is not a database",
        // or a database without the products table).
        QSqlQuery q(db);
        bool ok = q.exec(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
            "('T_PRODUIT', 'PARAM', 'REF_INFO', 'REF_USER')"));
        UserText why;
        if (!ok)
            why = errorText(q.lastError());
        else if (!q.next() || q.value(0).toInt() != 4)
            why = UserText::key(QStringLiteral("db5"));
        if (!why.isEmpty()) {
            q = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw AppError(ErrorNumbers::GenericFailure,
                           UserText::key(QStringLiteral("db4"), {UserText::outside(path), why}));
        }
        // The whole catalogue may stay in memory (up to 64 MB): a search
        // through every product then reads the file once, not at each search.
        q.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    }
    m_path = path;
}

bool DbConnection::isOpen() const
{
    if (!QSqlDatabase::contains(m_name))
        return false;
    return QSqlDatabase::database(m_name, false).isOpen();
}

void DbConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_inTransaction = false;
}

namespace {

// Prepares the statement and binds its values. A null QString would reach
// SQLite as NULL: it goes in as the empty text it stands for.
void prepare(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!q.prepare(sql))
        throw AppError(errorNumber(q.lastError()), errorText(q.lastError()));
    for (const QVariant &v : values) {
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else
            q.addBindValue(v);
    }
}

}

void DbConnection::requireOpen() const
{
    if (!isOpen())
        throw AppError(ErrorNumbers::ConnectionClosed);
}

int DbConnection::execute(const QString &sql, const QVariantList &values)
{
    requireOpen();
    QSqlQuery q(QSqlDatabase::database(m_name, false));
    prepare(q, sql, values);
    if (!q.exec())
        throw AppError(errorNumber(q.lastError()), errorText(q.lastError()));
    m_lastInsertId = q.lastInsertId().toLongLong();
    return q.numRowsAffected();
}

namespace {

// A statement prepared on the connection's SQLite handle, finalized when it
// goes.
struct Statement {
    sqlite3_stmt *stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

[[noreturn]] void raise(sqlite3 *h, int rc)
{
    throw AppError(rc != SQLITE_OK ? rc : 1, UserText::outside(QString::fromUtf8(sqlite3_errmsg(h))));
}

// Binds a value as the SQL driver does: NULL for a null value (a null
// QString is the empty text), whole numbers and doubles as numbers, a byte
// array as a blob, anything else as its text.
int bindValue(sqlite3_stmt *stmt, int position, const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString *text = static_cast<const QString *>(v.constData());
        // A null pointer would bind NULL.
        const void *data = text->isNull() ? static_cast<const void *>(u"") : static_cast<const void *>(text->utf16());
        return sqlite3_bind_text16(stmt, position, data, int(text->size() * qsizetype(sizeof(QChar))),
                                   SQLITE_TRANSIENT);
    }
    if (v.isNull())
        return sqlite3_bind_null(stmt, position);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = v.toByteArray();
        return sqlite3_bind_blob(stmt, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, position, v.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, position, v.toDouble());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, position, v.toLongLong());
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(stmt, position, text.utf16(), int(text.size() * qsizetype(sizeof(QChar))),
                                   SQLITE_TRANSIENT);
    }
    }
}

}

// ---- reading a result

namespace {
sqlite3_stmt *statementOf(void *stmt)
{
    return static_cast<sqlite3_stmt *>(stmt);
}
}

int DbConnection::RowCursor::columnCount() const
{
    return sqlite3_column_count(statementOf(m_stmt));
}

DbConnection::RowCursor::Kind DbConnection::RowCursor::kind(int column) const
{
    // SQLite's own numbers for the kinds.
    static_assert(Integer == SQLITE_INTEGER && Real == SQLITE_FLOAT && Text == SQLITE_TEXT && Blob == SQLITE_BLOB
                  && Null == SQLITE_NULL);
    return static_cast<Kind>(sqlite3_column_type(statementOf(m_stmt), column));
}

double DbConnection::RowCursor::real(int column) const
{
    return sqlite3_column_double(statementOf(m_stmt), column);
}

QByteArrayView DbConnection::RowCursor::utf8(int column) const
{
    sqlite3_stmt *stmt = statementOf(m_stmt);
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(stmt, column));
}

QString DbConnection::RowCursor::text(int column) const
{
    return QString::fromUtf8(utf8(column));
}

// The values the SQL driver gives: whole numbers as qint64, reals as double,
// texts as QString, blobs as QByteArray, NULL as a null QString-typed value.
QVariant DbConnection::RowCursor::value(int column) const
{
    sqlite3_stmt *stmt = statementOf(m_stmt);
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const void *blob = sqlite3_column_blob(stmt, column);
        return QVariant(QByteArray(static_cast<const char *>(blob), sqlite3_column_bytes(stmt, column)));
    }
    default:
        return QVariant(text(column));
    }
}

// Reads straight from SQLite: no row is buffered twice, and texts go from
// the file's UTF-8 to QString in one step.
QStringList DbConnection::forEachRow(const QString &sql, const QVariantList &values,
                                     const std::function<bool(const RowCursor &)> &row)
{
    requireOpen();
    sqlite3 *h = handle();
    Statement st;
    int rc = sqlite3_prepare16_v2(h, sql.utf16(), int(sql.size() * qsizetype(sizeof(QChar))), &st.stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(h, rc);
    if (!st.stmt)
        return QStringList();   // no statement in the text
    const int parameters = sqlite3_bind_parameter_count(st.stmt);
    if (values.size() != parameters)
        throw AppError(1, UserText::key(QStringLiteral("db6"), {QString::number(values.size()),
                                                                 QString::number(parameters)}));
    for (int i = 0; i < parameters; ++i) {
        rc = bindValue(st.stmt, i + 1, values.at(i));
        if (rc != SQLITE_OK)
            raise(h, rc);
    }
    QStringList columns;
    for (int i = 0; i < sqlite3_column_count(st.stmt); ++i)
        columns << QString::fromUtf8(sqlite3_column_name(st.stmt, i)).remove(QLatin1Char('"'));
    const RowCursor cursor(st.stmt);
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        if (!row(cursor)) {
            rc = SQLITE_DONE;
            break;
        }
    }
    if (rc != SQLITE_DONE)
        raise(h, rc == SQLITE_ERROR ? sqlite3_reset(st.stmt) : rc);
    m_lastInsertId = sqlite3_last_insert_rowid(h);
    return columns;
}

DbConnection::Result DbConnection::query(const QString &sql, const QVariantList &values)
{
    Result r;
    r.columns = forEachRow(sql, values, [&r](const RowCursor &cursor) {
        QVector<QVariant> row;
        const int n = cursor.columnCount();
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(cursor.value(i));
        r.rows.append(std::move(row));
        return true;
    });
    return r;
}

sqlite3 *DbConnection::handle() const
{
    sqlite3 *h = sqliteHandle(QSqlDatabase::database(m_name, false));
    if (!h)
        throw AppError(ErrorNumbers::ConnectionClosed);
    return h;
}

qint64 DbConnection::lastInsertId() const
{
    return m_lastInsertId;
}

void DbConnection::beginTransaction()
{
    requireOpen();
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.transaction())
        throw AppError(errorNumber(db.lastError()), errorText(db.lastError()));
    m_inTransaction = true;
}

void DbConnection::commit()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.commit()) {
        const QSqlError e = db.lastError();
        db.rollback();
        m_inTransaction = false;
        throw AppError(errorNumber(e), errorText(e));
    }
    m_inTransaction = false;
}

void DbConnection::rollback()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    db.rollback();
    m_inTransaction = false;
}
