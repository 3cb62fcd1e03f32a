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

namespace {
using Clock = std::chrono::steady_clock;
}

void DbPeerWatch::begin()
{
    if (m_calls.fetch_add(1) == 0)
        m_waitingSince = Clock::now().time_since_epoch().count();
}

void DbPeerWatch::end()
{
    m_calls.fetch_sub(1);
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
    Clock::time_point answered; // the last check the server answered
    while (!m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) {
        const Clock::time_point since(Clock::duration(m_waitingSince.load()));
        const Clock::time_point now = Clock::now();
        const auto patience = std::chrono::seconds(m_seconds);
        if (m_calls == 0 || now - since < patience || now - answered < patience)
            continue;
        lock.unlock();
        const bool answers = serverAnswers();
        lock.lock();
        if (answers) {
            answered = Clock::now();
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
