#include "platform/db/DbPeerWatch.h"

#include "platform/db/DbError.h"
#include "platform/db/FbClient.h"

#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

DbPeerWatch::DbPeerWatch(IAttachment* attachment, const DbLogin& login, const QString& server, int seconds,
                         std::shared_ptr<DbPeerState> state)
    : m_attachment(attachment), m_login(login), m_server(server), m_seconds(seconds), m_state(std::move(state))
{
    // Held until the watch ends: a detach frees the attachment otherwise.
    m_attachment->addRef();
    m_thread = std::thread([this] { run(); });
}

DbPeerWatch::~DbPeerWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_attachment->release();
}

void DbPeerWatch::begin()
{
    std::lock_guard lock(m_mutex);
    if (m_calls++ == 0) {
        m_waitingSince = std::chrono::steady_clock::now();
        m_wake.notify_all();
    }
}

void DbPeerWatch::end()
{
    std::lock_guard lock(m_mutex);
    --m_calls;
}

QString DbPeerWatch::serverOf(const QString& database)
{
    const qsizetype colon = database.indexOf(u':');
    if (database.startsWith(u'/') || colon <= 0 || database.contains(QStringLiteral("://")))
        return {};
    return database.left(colon);
}

void DbPeerWatch::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_calls == 0) {
            m_wake.wait(lock);
            continue;
        }
        const auto due = m_waitingSince + std::chrono::seconds(m_seconds);
        if (std::chrono::steady_clock::now() < due) {
            m_wake.wait_until(lock, due);
            continue;
        }
        lock.unlock();
        const bool answers = serverAnswers();
        lock.lock();
        if (answers) {
            m_waitingSince = std::chrono::steady_clock::now(); // asked again after another while
            continue;
        }
        if (m_stop || m_calls == 0)
            continue;
        m_state->closed = true;
        FbStatus status;
        m_attachment->cancelOperation(status.get(), fb_cancel_abort);
        return;
    }
}

// A new connection to the server's service manager: a server that answers
// it, even to refuse it, is alive.
bool DbPeerWatch::serverAnswers() const
{
    FbStatus status;
    IXpbBuilder* spb = FbClient::util()->getXpbBuilder(status.get(), IXpbBuilder::SPB_ATTACH, nullptr, 0);
    if (status.failed())
        return true; // no way to ask: leave the call alone
    CheckStatusWrapper* s = status.get();
    if (!m_login.user.isEmpty())
        spb->insertString(s, isc_spb_user_name, m_login.user.toUtf8().constData());
    if (!m_login.password.isEmpty())
        spb->insertString(s, isc_spb_password, m_login.password.toUtf8().constData());
    spb->insertInt(s, isc_spb_connect_timeout, m_seconds);
    const QByteArray name = (m_server + QStringLiteral(":service_mgr")).toUtf8();
    IService* service = status.failed() ? nullptr
        : FbClient::provider()->attachServiceManager(s, name.constData(), spb->getBufferLength(s), spb->getBuffer(s));
    spb->dispose();
    if (service) {
        service->detach(status.get());
        if (status.failed())
            service->release();
        return true;
    }
    const DbError error = status.error();
    return error.kind() != DbError::Kind::ConnectionLost && error.engineCode() != isc_connect_reject;
}
