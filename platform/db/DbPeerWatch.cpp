#include "platform/db/DbPeerWatch.h"

#include "platform/db/DbError.h"
#include "platform/db/FbClient.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <QThread>
#include <exception>
#include <mutex>
#include <semaphore>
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

namespace {
using namespace std::chrono_literals;

// How long a call waits before the windows' paint requests are served, and
// how often they are served after: most calls end within the first wait.
constexpr auto UnpaintedWait = 100ms;
constexpr auto PaintEvery = 40ms;

// The thread that makes the main thread's calls to a server, one at a time.
class ServerCallThread {
public:
    static ServerCallThread& instance()
    {
        static ServerCallThread thread;
        return thread;
    }

    // Runs call there. Once it has waited a moment, the windows' paint
    // requests are served meanwhile, and only they: no other event (an idle
    // handler, a timer, a queued call) runs in the middle of a call.
    void run(void (*call)(void*), void* context)
    {
        m_call = call;
        m_context = context;
        m_called.release();
        for (auto wait = UnpaintedWait; !m_ended.try_acquire_for(wait); wait = PaintEvery)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        if (std::exception_ptr failure = std::exchange(m_failure, nullptr))
            std::rethrow_exception(failure);
    }

    // Runs call here once the call under way there has ended: a call made
    // by a paint during the wait.
    void runAfter(void (*call)(void*), void* context)
    {
        std::lock_guard busy(m_busy);
        call(context);
    }

private:
    ServerCallThread() : m_thread([this] { serve(); }) {}
    ~ServerCallThread()
    {
        m_call = nullptr;
        m_called.release();
        m_thread.join();
    }

    void serve()
    {
        for (;;) {
            m_called.acquire();
            if (!m_call)
                return;
            try {
                std::lock_guard busy(m_busy);
                m_call(m_context);
            } catch (...) {
                m_failure = std::current_exception(); // raised on the calling thread
            }
            m_ended.release();
        }
    }

    // Written before the semaphore that hands them over (no call: the end).
    void (*m_call)(void*) = nullptr;
    void* m_context = nullptr;
    std::exception_ptr m_failure;
    std::mutex m_busy; // held while a call is made there
    std::binary_semaphore m_called{0};
    std::binary_semaphore m_ended{0};
    std::thread m_thread;
};

// Whether this is the thread that paints the windows.
bool paintsWindows()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return application && application->thread() == QThread::currentThread() && application->inherits("QGuiApplication");
}

bool waitingForServer = false; // the main thread's, only
}

void RunServerCall(bool throughServer, void (*call)(void*), void* context)
{
    if (!throughServer || !paintsWindows()) {
        call(context);
        return;
    }
    if (waitingForServer) {
        ServerCallThread::instance().runAfter(call, context);
        return;
    }
    waitingForServer = true;
    const auto waited = qScopeGuard([] { waitingForServer = false; });
    ServerCallThread::instance().run(call, context);
}
