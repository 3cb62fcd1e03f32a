#pragma once

// Internal to platform/db: the dead-peer detection of a connection through
// a server.

#include "platform/db/DbConnection.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace Firebird {
class IAttachment;
}

// Shared by a connection and the statuses of its statements: whether the
// watch closed the connection because its server stopped answering (the
// failures that follow then say so instead of the engine's words).
struct DbPeerState {
    std::atomic<bool> closed{false};
    QString server; // set at connect, before any watch runs
};

// A server that stops answering (a frozen process, a network that drops
// packets) keeps the connection's socket open: a call would wait for ever.
// The watch looks every second; once a call has waited `seconds`, it asks
// the server for a sign of life on a second connection (its service
// manager), which must answer within as many seconds; a server busy with a
// long statement or a lock wait answers, and the call goes on waiting (the
// next check after another `seconds`). When it does not, the watch closes
// the connection: the waiting call fails at once, as a lost connection
// with a clear message.
class DbPeerWatch {
public:
    DbPeerWatch(Firebird::IAttachment* attachment, const DbLogin& login, const QString& server, int seconds,
                std::shared_ptr<DbPeerState> state);
    ~DbPeerWatch();
    DbPeerWatch(const DbPeerWatch&) = delete;
    DbPeerWatch& operator=(const DbPeerWatch&) = delete;

    // A call to the server starts or ends (calls may nest).
    void begin();
    void end();

    // The server part of a login's database ("host" or "host/port"), empty
    // for a file opened with the embedded engine.
    static QString serverOf(const QString& database);

private:
    void run();
    bool serverAnswers() const;

    Firebird::IAttachment* m_attachment;
    DbLogin m_login;
    QString m_server;
    int m_seconds;
    std::shared_ptr<DbPeerState> m_state;
    // Marked by the connection's thread at every call: kept cheap.
    std::atomic<int> m_calls{0};
    std::atomic<std::chrono::steady_clock::rep> m_waitingSince{0};
    std::mutex m_mutex;
    std::condition_variable m_wake; // only for stopping
    bool m_stop = false;
    std::thread m_thread;
};

// Runs call, a call of the client that may wait for a server (throughServer;
// a local file's calls run at once). On the main thread of a program with
// windows it runs on a thread kept for such calls while the main thread
// waits, and once it has waited a moment (a slow server, or a frozen one
// until its watch gives it up) the windows' paint requests are served
// meanwhile; every other event waits until the call has ended (a window
// uncovered or shown meanwhile is painted then). A call made by a paint in
// the meantime runs once the one under way has ended; other threads' calls
// run at once. A failure of call is raised here.
void RunServerCall(bool throughServer, void (*call)(void*), void* context);

template <class Call>
void RunServerCall(bool throughServer, Call&& call)
{
    using Type = std::remove_reference_t<Call>;
    RunServerCall(throughServer, [](void* context) { (*static_cast<Type*>(context))(); }, &call);
}

// Marks a call to the server for the connection's watch, if it has one;
// operator() runs the client's calls that go to the server (RunServerCall).
class DbCall {
public:
    explicit DbCall(DbPeerWatch* watch) : m_watch(watch)
    {
        if (m_watch)
            m_watch->begin();
    }
    ~DbCall()
    {
        if (m_watch)
            m_watch->end();
    }
    DbCall(const DbCall&) = delete;
    DbCall& operator=(const DbCall&) = delete;

    template <class Call>
    void operator()(Call&& call) const
    {
        RunServerCall(m_watch != nullptr, std::forward<Call>(call));
    }

private:
    DbPeerWatch* m_watch;
};
