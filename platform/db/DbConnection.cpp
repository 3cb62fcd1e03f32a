/*
 * Opens, renews and closes one attachment to a Firebird database and keeps what lives on it:
 * numbered transactions, savepoints, idle prepared statements and works to be told how a
 * transaction ended. Engine calls leave their outcome in one shared status, so it has to be read
 * before the next call overwrites it. Calls such as commit and detach run through a DbCall on the
 * attachment's watch, which exists for a remote server with an answer timeout. Before an
 * attachment goes, users drop their statements, the cache is emptied and open transactions are
 * rolled back, in that order.
 */
#include "platform/db/DbConnection.h"

#include <atomic>

#include "platform/db/DbConnectionPrivate.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"

#include "platform/core/UiText.h"

#include <QDebug>
#include <algorithm>
#include <chrono>
#include <utility>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {
constexpr int PageSize = 4096;
// Serves both as the connection's character set and as the default of a database created here.
// Statement text is sent as toUtf8() bytes, which must agree with it.
const char* const CharSet = "UTF8";

// A transaction parameter block in a fixed buffer. add() does not check the room: the longest
// block built below takes 11 of the 16 bytes (four for version, access and isolation, three for
// the wait and the timeout's tag and length, four for its value), so count again when adding an
// option.
struct TransactionParameters {
    unsigned char bytes[16];
    unsigned size = 0;
    void add(unsigned char byte) { bytes[size++] = byte; }
};

TransactionParameters transactionParameters(DbConnection::Isolation isolation, int lockTimeout, bool readOnly)
{
    TransactionParameters tpb;
    tpb.add(isc_tpb_version3);
    tpb.add(readOnly ? isc_tpb_read : isc_tpb_write);
    if (isolation == DbConnection::Isolation::ReadCommitted) {
        tpb.add(isc_tpb_read_committed);
        tpb.add(isc_tpb_rec_version);
    } else {
        tpb.add(isc_tpb_concurrency);
    }
    // With a timeout of 0 a lock conflict fails at once instead of waiting for the other
    // transaction.
    if (lockTimeout > 0) {
        tpb.add(isc_tpb_wait);
        tpb.add(isc_tpb_lock_timeout);
        tpb.add(4);
        // The value goes in as four bytes, lowest first, whatever the machine's byte order: 300
        // seconds becomes 44, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8)
            tpb.add((unsigned(lockTimeout) >> shift) & 0xFF);
    } else {
        tpb.add(isc_tpb_nowait);
    }
    return tpb;
}

std::vector<unsigned char> databaseParameters(FbStatus& status, const DbLogin& login, bool create, int connectTimeout)
{
    IXpbBuilder* dpb = FbClient::util()->getXpbBuilder(status.get(), IXpbBuilder::DPB, nullptr, 0);
    status.check();
    CheckStatusWrapper* s = status.get();
    dpb->insertTag(s, isc_dpb_utf8_filename);
    dpb->insertString(s, isc_dpb_lc_ctype, CharSet);
    if (!login.user.isEmpty())
        dpb->insertString(s, isc_dpb_user_name, login.user.toUtf8().constData());
    if (!login.password.isEmpty())
        dpb->insertString(s, isc_dpb_password, login.password.toUtf8().constData());
    if (!login.role.isEmpty())
        dpb->insertString(s, isc_dpb_sql_role_name, login.role.toUtf8().constData());
    if (connectTimeout > 0)
        dpb->insertInt(s, isc_dpb_connect_timeout, connectTimeout);
    // Page size, dialect and default character set are properties of the database itself, so they
    // are given just when it is created.
    if (create) {
        dpb->insertInt(s, isc_dpb_page_size, PageSize);
        dpb->insertInt(s, isc_dpb_sql_dialect, int(SqlDialect));
        dpb->insertString(s, isc_dpb_set_db_charset, CharSet);
    }
    std::vector<unsigned char> bytes;
    if (!status.failed()) {
        const unsigned char* buffer = dpb->getBuffer(s);
        bytes.assign(buffer, buffer + dpb->getBufferLength(s));
    }
    // The builder is disposed of before the status is checked, because check() throws on a failure
    // and would leave the builder behind.
    dpb->dispose();
    status.check();
    return bytes;
}

// A server that never answers the connect (a frozen process behind an open
// port) fails it once the timeout has passed, with the engine's words for a
// refused connection: said plainly here.
[[noreturn]] void failedConnect(const DbError& error, const QString& server, int connectTimeout,
                                std::chrono::steady_clock::duration waited)
{
    const bool silent = error.kind() == DbError::Kind::ConnectionLost || error.engineCode() == isc_connect_reject;
    // The engine's own error goes on unchanged for a local database, for another kind of error,
    // and for a refusal that came early: with a timeout of 10 seconds, a refusal after 1 second is
    // a real answer from the server.
    if (server.isEmpty() || !silent || waited < std::chrono::seconds(connectTimeout))
        throw error;
    throw DbError(uiText("The database server %1 did not answer within %2 seconds.").arg(server).arg(connectTimeout),
                  DbError::Kind::ConnectionLost, error.sqlCode(), error.engineCode());
}

// Generations are unique over every connection of the process, so that
// what is kept per connection and generation never serves another
// attachment, even of a connection made anew at the same address.
quint64 NextGeneration()
{
    static std::atomic<quint64> last{0};
    // The first value given is 1, so 0 never stands for an attachment made here.
    return ++last;
}

// Makes the attachment and records it in the connection. The members are set after the engine call
// has succeeded, so a failure leaves the attachment null and the generation as it was; reconnect()
// depends on that.
void attach(DbConnection::Private& d, bool create)
{
    // The hook changes a copy: what it fills in reaches attachedLogin and the watch, but not the
    // login that login() returns.
    DbLogin login = d.login;
    if (d.loginHook)
        d.loginHook(login);
    const QString server = DbPeerWatch::serverOf(login.database);
    const std::vector<unsigned char> dpb = databaseParameters(d.status, login, create, server.isEmpty() ? 0 : d.connectTimeout);
    const QByteArray name = login.database.toUtf8();
    IProvider* provider = FbClient::provider();
    const auto started = std::chrono::steady_clock::now();
    IAttachment* attachment = nullptr;
    RunServerCall(!server.isEmpty(), [&] {
        attachment = create ? provider->createDatabase(d.status.get(), name.constData(), unsigned(dpb.size()), dpb.data())
                            : provider->attachDatabase(d.status.get(), name.constData(), unsigned(dpb.size()), dpb.data());
    });
    if (d.status.failed())
        failedConnect(d.status.error(), server, d.connectTimeout, std::chrono::steady_clock::now() - started);
    d.attachment = attachment;
    d.attachedLogin = login;
    d.generation = NextGeneration();
    d.peer->closed = false;
    d.peer->server = server;
    // The answer timeout is read here, so a change by setAnswerTimeout() takes effect with the
    // next attachment.
    if (!server.isEmpty() && d.answerTimeout > 0)
        d.watch = std::make_unique<DbPeerWatch>(attachment, login, server, d.answerTimeout, d.peer);
}

// Leaves an attachment (under its watch, when it has one); the engine's
// error when it failed, the attachment then released.
std::optional<DbError> detach(DbConnection::Private& d, IAttachment* attachment, DbPeerWatch* watch)
{
    const DbCall call(watch);
    call([&] { attachment->detach(d.status.get()); });
    if (!d.status.failed())
        return std::nullopt;
    // A successful detach gives up the handle itself; after a failed one it still has to be
    // released.
    attachment->release();
    return d.status.error();
}
}

IAttachment* DbConnection::Private::connected() const
{
    if (!attachment)
        throw DbError(QStringLiteral("Not connected to the database"));
    return attachment;
}

// Throws for a number that is not active, so callers can use the result without a null check; some
// call it just for that test.
ITransaction* DbConnection::Private::transaction(int id) const
{
    const auto found = transactions.find(id);
    if (found == transactions.end())
        throw DbError(QStringLiteral("Transaction %1 is not active").arg(id));
    return found->second;
}

ITransaction* DbConnection::Private::start(Isolation isolation, bool readOnly)
{
    const DbCall call(watch.get());
    const TransactionParameters tpb = transactionParameters(isolation, lockTimeout, readOnly);
    ++activity.transactions;
    IAttachment* attachment = connected();
    ITransaction* started = nullptr;
    call([&] { started = attachment->startTransaction(status.get(), tpb.size, tpb.bytes); });
    status.check();
    return started;
}

void DbConnection::Private::commit(ITransaction* transaction)
{
    const DbCall call(watch.get());
    call([&] { transaction->commit(status.get()); });
    status.check();
}

// Rolls back without reporting a failure, which makes it fit for destructors and clean-up. When
// the engine cannot roll back, the handle is released so that it does not leak.
void DbConnection::Private::abandon(ITransaction* transaction)
{
    const DbCall call(watch.get());
    call([&] { transaction->rollback(status.get()); });
    if (status.failed())
        transaction->release();
}

void DbConnection::Private::executeText(ITransaction* transaction, const QString& sql)
{
    const DbCall call(watch.get());
    const QByteArray text = sql.toUtf8();
    ++activity.statements;
    IAttachment* attachment = connected();
    call([&] {
        attachment->execute(status.get(), transaction, unsigned(text.size()), text.constData(), SqlDialect, nullptr, nullptr,
                            nullptr, nullptr);
    });
    status.check();
}

DbOwnTransaction::DbOwnTransaction(DbConnection::Private& connection, bool readOnly)
    : m_connection(connection), m_transaction(connection.start(DbConnection::Isolation::ReadCommitted, readOnly))
{
}

// What was neither committed nor handed over by take() is rolled back, also when an exception
// leaves the scope.
DbOwnTransaction::~DbOwnTransaction()
{
    if (m_transaction)
        m_connection.abandon(m_transaction);
}

void DbOwnTransaction::commit()
{
    m_connection.commit(m_transaction);
    // Cleared after the commit has succeeded: if commit() throws, the pointer is still set and the
    // destructor rolls the transaction back.
    m_transaction = nullptr;
}

ITransaction* DbOwnTransaction::take()
{
    return std::exchange(m_transaction, nullptr);
}

// Hands an idle statement over and removes it from the cache, so that two users never share one
// handle. The result is empty when the text is not cached, and the caller then has to prepare it.
DbPreparedStatement DbStatementCache::take(const QByteArray& text)
{
    for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
        if (it->first == text) {
            DbPreparedStatement prepared = std::move(it->second);
            // A reverse iterator's base() points one element further on, so it is advanced first
            // to erase the very entry that was found.
            m_idle.erase(std::next(it).base());
            return prepared;
        }
    }
    return {};
}

// Takes a statement back. One idle statement is kept per text, so a second one of the same text is
// freed. New entries go to the back and the front is freed first: with a capacity of 2 and A, B
// idle, giving C frees A.
void DbStatementCache::give(const QByteArray& text, DbPreparedStatement prepared, FbStatus& status)
{
    const bool idle = std::any_of(m_idle.begin(), m_idle.end(), [&](const auto& entry) { return entry.first == text; });
    if (idle || m_capacity == 0) {
        free(prepared, status);
        return;
    }
    m_idle.emplace_back(text, std::move(prepared));
    trim(status);
}

void DbStatementCache::clear(FbStatus& status)
{
    while (!m_idle.empty()) {
        free(m_idle.front().second, status);
        m_idle.pop_front();
    }
}

void DbStatementCache::setCapacity(std::size_t capacity, FbStatus& status)
{
    m_capacity = capacity;
    trim(status);
}

void DbStatementCache::trim(FbStatus& status)
{
    while (m_idle.size() > m_capacity) {
        free(m_idle.front().second, status);
        m_idle.pop_front();
    }
}

// Each handle is set to null as it is released, so freeing the same entry twice does no harm.
void DbStatementCache::free(DbPreparedStatement& prepared, FbStatus& status)
{
    if (prepared.inMetadata)
        std::exchange(prepared.inMetadata, nullptr)->release();
    if (prepared.outMetadata)
        std::exchange(prepared.outMetadata, nullptr)->release();
    if (IStatement* statement = std::exchange(prepared.statement, nullptr)) {
        statement->free(status.get());
        if (status.failed())
            statement->release();   // the connection is gone: only the handle is left
    }
}

void DbConnection::Private::clearStatements()
{
    const DbCall call(watch.get());
    call([&] { statements.clear(status); });
    // The statements go when the catalogue may change (DDL, statements run
    // directly, another connection's change): what was read of it goes too.
    generation = NextGeneration();
}

DbConnection::DbConnection() : d(std::make_unique<Private>()) {}

DbConnection::~DbConnection()
{
    // A destructor must not let an exception out, so a failed disconnect is logged. The users are
    // told afterwards, as disconnecting still calls on them to drop their statements.
    try {
        disconnect();
    } catch (const DbError& error) {
        qWarning("Disconnecting from %s failed: %s", qPrintable(d->login.database), qPrintable(error.message()));
    }
    for (DbStatementUser* user : d->users)
        user->forgetConnection();
}

void DbConnection::setLogin(const DbLogin& login)
{
    d->login = login;
}

DbLogin DbConnection::login() const
{
    return d->login;
}

void DbConnection::setLoginHook(LoginHook hook)
{
    d->loginHook = std::move(hook);
}

void DbConnection::setConnectTimeout(int seconds)
{
    d->connectTimeout = std::max(0, seconds);
}

void DbConnection::setAnswerTimeout(int seconds)
{
    d->answerTimeout = std::max(0, seconds);
}

void DbConnection::setLockTimeout(int seconds)
{
    d->lockTimeout = std::max(0, seconds);
}

int DbConnection::lockTimeout() const
{
    return d->lockTimeout;
}

void DbConnection::connect()
{
    if (d->attachment)
        return;
    attach(*d, false);
    readServerVersion();
}

void DbConnection::reconnect()
{
    if (!d->attachment) {
        connect();
        return;
    }
    // The new attachment is made before the old one goes: the database
    // stays open in between, so the engine keeps what it has read of it.
    releaseAll();
    // The old attachment and its watch are set aside because attach() fills the same members. If
    // it fails, the old one is not put back: it is detached all the same, and the connection is
    // left unconnected when the failure is thrown.
    IAttachment* old = std::exchange(d->attachment, nullptr);
    std::unique_ptr<DbPeerWatch> oldWatch = std::move(d->watch);
    std::optional<DbError> failure;
    try {
        attach(*d, false);
    } catch (const DbError& error) {
        failure = error;
    }
    // Trouble in leaving the old attachment does not touch the new one, so it is logged at most; a
    // connection already lost is not even logged.
    if (const std::optional<DbError> lost = detach(*d, old, oldWatch.get()); lost && lost->kind() != DbError::Kind::ConnectionLost)
        qWarning("Leaving the former attachment to %s failed: %s", qPrintable(d->login.database), qPrintable(lost->message()));
    oldWatch.reset();
    if (failure)
        throw *failure;
    // Whatever the former attachment's watch saw is no more the new one's.
    d->peer->closed = false;
    readServerVersion();
}

void DbConnection::createDatabase()
{
    if (d->attachment)
        throw DbError(QStringLiteral("A connected connection cannot create a database"));
    attach(*d, true);
    readServerVersion();
}

void DbConnection::readServerVersion()
{
    DbQuery query(*this, QStringLiteral("SELECT RDB$GET_CONTEXT('SYSTEM', 'ENGINE_VERSION') FROM RDB$DATABASE"));
    query.open();
    d->serverVersion = query.eof() ? QString() : query.value(0).toString();
}

// Drops every statement and ends every transaction of the attachment, so
// that it can be detached or dropped.
void DbConnection::releaseAll()
{
    // The walk goes over a copy, so it stays valid if a user leaves the list while dropping its
    // statement.
    const std::vector<DbStatementUser*> users = d->users;
    for (DbStatementUser* user : users)
        user->dropStatement();
    d->clearStatements();
    // The map is emptied before the rollbacks, so a work told of its rollback already finds the
    // transaction inactive.
    const std::map<int, ITransaction*> transactions = std::exchange(d->transactions, {});
    d->savepoints.clear();
    for (const auto& [id, transaction] : transactions) {
        d->abandon(transaction);
        finishWorks(id, false);
    }
}

void DbConnection::disconnect()
{
    if (!d->attachment)
        return;
    std::optional<DbError> error;
    {
        // The inner block ends the DbCall before the watch it uses is destroyed below.
        const DbCall call(d->watch.get());
        releaseAll();
        error = detach(*d, std::exchange(d->attachment, nullptr), d->watch.get());
    }
    d->watch.reset();
    // Finding the connection already lost counts as disconnected. For other errors too the
    // attachment is gone by now, so the caller has nothing to repeat.
    if (error && error->kind() != DbError::Kind::ConnectionLost)
        throw *error;
}

bool DbConnection::isConnected() const
{
    return d->attachment != nullptr;
}

quint64 DbConnection::generation() const
{
    return d->generation;
}

QString DbConnection::serverVersion() const
{
    return d->serverVersion;
}

DbConnection::Activity DbConnection::activity() const
{
    return d->activity;
}

void DbConnection::dropDatabase()
{
    IAttachment* attachment = d->connected();
    {
        const DbCall call(d->watch.get());
        releaseAll();
        call([&] { attachment->dropDatabase(d->status.get()); });
    }
    // When the drop fails this throws with the attachment still in place: the connection stays
    // connected, but its statements and transactions have already ended.
    d->status.check();
    d->attachment = nullptr;
    d->watch.reset();
}

void DbConnection::startTransaction(int id, Isolation isolation)
{
    d->connected();
    if (d->transactions.count(id))
        throw DbError(QStringLiteral("Transaction %1 is already active").arg(id));
    const bool readOnly = isolation == Isolation::ReadOnly;
    // ReadOnly is not an isolation of its own for the engine: it runs as read committed with read
    // access. The start is evaluated before the map entry is made, so a failed start leaves no
    // entry behind.
    d->transactions[id] = d->start(readOnly ? Isolation::ReadCommitted : isolation, readOnly);
}

// Cursors reading in the transaction are closed before it ends. If the engine refuses the commit,
// the exception leaves the transaction registered and its works untold, so the caller can still
// roll it back.
void DbConnection::commit(int id)
{
    ITransaction* transaction = d->transaction(id);
    const std::vector<DbStatementUser*> users = d->users;
    for (DbStatementUser* user : users)
        user->closeCursorIn(transaction);
    d->commit(transaction);
    d->transactions.erase(id);
    d->forgetSavepoints(id);
    finishWorks(id, true);
}

void DbConnection::rollback(int id)
{
    ITransaction* transaction = d->transaction(id);
    const std::vector<DbStatementUser*> users = d->users;
    for (DbStatementUser* user : users)
        user->closeCursorIn(transaction);
    // Unlike in commit(), the number is given up before the engine is called: whatever the
    // outcome, the transaction is over here and the number can be used again. The works are told
    // before an error is thrown.
    d->transactions.erase(id);
    d->forgetSavepoints(id);
    {
        const DbCall call(d->watch.get());
        call([&] { transaction->rollback(d->status.get()); });
    }
    std::optional<DbError> error;
    if (d->status.failed()) {
        error = d->status.error();
        transaction->release();
    }
    finishWorks(id, false);
    if (error)
        throw *error;
}

bool DbConnection::inTransaction(int id) const
{
    return d->transactions.count(id) != 0;
}

bool DbConnection::inTransaction() const
{
    return !d->transactions.empty();
}

// Ties a work to an open transaction, which shares its ownership until the transaction ends. The
// key is compared by address, and joinedWork() returns the first work joined under it.
void DbConnection::joinWork(int id, const void* key, std::shared_ptr<DbTransactionWork> work)
{
    d->transaction(id);   // throws when it is not open
    d->works[id].push_back({key, std::move(work)});
}

DbTransactionWork* DbConnection::joinedWork(int id, const void* key) const
{
    const auto found = d->works.find(id);
    if (found == d->works.end())
        return nullptr;
    for (const Private::JoinedWork& joined : found->second) {
        if (joined.key == key)
            return joined.work.get();
    }
    return nullptr;
}

void DbConnection::finishWorks(int id, bool committed)
{
    const auto found = d->works.find(id);
    if (found == d->works.end())
        return;
    // The list is taken out of the map before the calls, so a work that joins another one to the
    // same number while being told does not disturb the loop.
    const std::vector<Private::JoinedWork> works = std::move(found->second);
    d->works.erase(found);
    for (const Private::JoinedWork& joined : works) {
        if (committed)
            joined.work->committed();
        else
            joined.work->rolledBack();
    }
}

void DbConnection::pushScope(int id)
{
    d->scopes.push_back(id);
}

void DbConnection::popScope(int id)
{
    // Takes out the innermost entry of that number, not simply the last one: with scopes 1, 2, 1,
    // popping 1 leaves 1, 2, and popping 2 leaves 1, 1.
    const auto found = std::find(d->scopes.rbegin(), d->scopes.rend(), id);
    if (found != d->scopes.rend())
        d->scopes.erase(std::next(found).base());
}

// Searches from the innermost scope outwards and passes over those whose transaction has already
// ended, for example by a commit inside the scope.
std::optional<int> DbConnection::scopeTransaction() const
{
    for (auto it = d->scopes.rbegin(); it != d->scopes.rend(); ++it) {
        if (inTransaction(*it))
            return *it;
    }
    return std::nullopt;
}

namespace {
QString savepointName(int slot)
{
    return QStringLiteral("SP$%1").arg(slot);
}
}

// A mark is valid just for the transaction it was set in, and until it is released or an earlier
// savepoint is rolled back to.
int DbConnection::Private::savepointSlot(int id, int mark) const
{
    const auto found = savepoints.find(mark);
    if (found == savepoints.end() || found->second.transaction != id)
        throw DbError(QStringLiteral("Savepoint %1 of transaction %2 has ended").arg(mark).arg(id));
    return found->second.slot;
}

void DbConnection::Private::runSavepointStatement(DbConnection& connection, int id, const QString& text)
{
    // One query is kept per statement text and used again. Texts differ by slot and not by mark,
    // so their number follows how many savepoints are open at once, not how many were ever set.
    std::unique_ptr<DbQuery>& statement = savepointStatements[text];
    if (!statement)
        statement = std::make_unique<DbQuery>(connection, text);
    statement->setTransaction(id);
    statement->execute();
}

void DbConnection::Private::forgetSavepoints(int id, int fromMark)
{
    // Marks grow with each savepoint, so those from fromMark on are the later ones. Other
    // transactions may own some of them, and theirs are kept.
    for (auto it = savepoints.lower_bound(fromMark); it != savepoints.end();)
        it = it->second.transaction == id ? savepoints.erase(it) : std::next(it);
}

int DbConnection::setSavepoint(int id)
{
    d->transaction(id);   // throws when it is not open
    // The lowest name slot no open savepoint holds.
    int slot = 1;
    // Slots are shared by all transactions of the connection and filled from below: with 1 and 3
    // taken, the next savepoint gets 2.
    while (std::any_of(d->savepoints.begin(), d->savepoints.end(), [slot](const auto& open) { return open.second.slot == slot; }))
        ++slot;
    d->runSavepointStatement(*this, id, QStringLiteral("SAVEPOINT ") + savepointName(slot));
    // The mark is given once the engine has set the savepoint, so a failure records nothing. Marks
    // are not reused, unlike slots, so an old mark cannot reach a newer savepoint of the same
    // name.
    const int mark = ++d->savepointMark;
    d->savepoints[mark] = {id, slot};
    return mark;
}

void DbConnection::releaseSavepoint(int id, int mark)
{
    // ONLY keeps the savepoints set after this one, whose marks stay valid here too; a plain
    // release would end them as well.
    d->runSavepointStatement(*this, id, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(savepointName(d->savepointSlot(id, mark))));
    d->savepoints.erase(mark);
}

void DbConnection::rollbackToSavepoint(int id, int mark)
{
    const QString name = savepointName(d->savepointSlot(id, mark));
    d->runSavepointStatement(*this, id, QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
    d->forgetSavepoints(id, mark + 1); // the savepoints set since ended with the rollback
    // Rolling back to a savepoint leaves the savepoint itself in place, so it is released
    // separately. With marks 5, 6 and 7 in one transaction, rolling back to 5 forgets 6 and 7,
    // then releases 5. The works hear of it last, when the state is final.
    d->runSavepointStatement(*this, id, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(name));
    d->savepoints.erase(mark);
    const auto found = d->works.find(id);
    if (found == d->works.end())
        return;
    for (const Private::JoinedWork& joined : found->second)
        joined.work->rolledBackTo(mark);
}

int DbConnection::savepointMark() const
{
    return d->savepointMark;
}

qint64 DbConnection::execute(const QString& sql, const QVariantMap& params, std::optional<int> transactionId)
{
    DbQuery query(*this, sql);
    query.setTransaction(transactionId);
    query.setParams(params);
    query.execute();
    return query.rowsAffected();
}

void DbConnection::setStatementCacheCapacity(int statements)
{
    // A negative count becomes 0, which frees the idle statements and turns caching off, as give()
    // then frees what it is handed.
    d->statements.setCapacity(std::size_t(std::max(0, statements)), d->status);
}

int DbConnection::statementCacheCapacity() const
{
    return int(d->statements.capacity());
}

void DbConnection::clearStatementCache()
{
    d->clearStatements();
}

void DbConnection::executeDirect(const QString& sql)
{
    // Checked first, so that a call without a connection throws before the statements are cleared.
    d->connected();
    d->clearStatements();
    // If the statement fails, this transaction is rolled back as the exception passes.
    DbOwnTransaction own(*d);
    d->executeText(own.get(), sql);
    own.commit();
}

void DbConnection::executeDirect(const QString& sql, int transactionId)
{
    d->clearStatements();
    // The transaction is left open, and committing it or rolling it back stays with the caller.
    d->executeText(d->transaction(transactionId), sql);
}
