// A server that stops answering: a connect to a port that never answers,
// a call to a server process stopped with SIGSTOP (behind a relay process
// of this test), and a server that is only slow.

#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/DbQuery.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// A socket listening on a free port of 127.0.0.1. The system completes the
// connections of clients without the program ever reading from them.
class Listener {
public:
    Listener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_fd, 16) != 0
            || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no listening socket";
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { close(m_fd); }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int fd() const { return m_fd; }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size_t(size));
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

int connectTo(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The relay's child process: passes bytes both ways between each client of
// the listener and a connection of its own to the target port. It runs in
// a child of a process with threads, so it allocates nothing.
[[noreturn]] void relay(int listenFd, int targetPort)
{
    constexpr int Max = 64;
    pollfd fds[Max];
    int partner[Max];
    int count = 1;
    fds[0] = {listenFd, POLLIN, 0};
    char buffer[65536];
    for (;;) {
        if (poll(fds, nfds_t(count), -1) < 0)
            continue;
        for (int i = count - 1; i >= 1; --i) {
            if (!fds[i].revents)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0 && writeAll(fds[partner[i]].fd, buffer, n))
                continue;
            shutdown(fds[partner[i]].fd, SHUT_RDWR); // the partner's turn ends it in turn
            close(fds[i].fd);
            fds[i] = fds[count - 1];
            partner[i] = partner[count - 1];
            partner[partner[i]] = i;
            --count;
        }
        if ((fds[0].revents & POLLIN) && count + 2 <= Max) {
            const int client = accept(listenFd, nullptr, nullptr);
            const int target = client < 0 ? -1 : connectTo(targetPort);
            if (target < 0) {
                close(client);
                continue;
            }
            fds[count] = {client, POLLIN, 0};
            fds[count + 1] = {target, POLLIN, 0};
            partner[count] = count + 1;
            partner[count + 1] = count;
            count += 2;
        }
    }
}

// A relay process between the test and the test server, to be frozen.
class Relay {
public:
    explicit Relay(int targetPort)
    {
        m_child = fork();
        if (m_child == 0)
            relay(m_listener.fd(), targetPort);
    }
    ~Relay()
    {
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int port() const { return m_listener.port(); }
    void freeze() { kill(m_child, SIGSTOP); }

private:
    Listener m_listener;
    pid_t m_child = -1;
};

// "127.0.0.1/port:path" of the test server, through another port.
QString throughPort(const QString& database, int port)
{
    return QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(database.mid(database.indexOf(u':') + 1));
}

int serverPort()
{
    const QString server = qEnvironmentVariable("ORBLEK_TEST_FB_SERVER");
    return server.mid(server.indexOf(u'/') + 1).toInt();
}

// A window that counts the paints it gets while `waiting` holds.
class PaintedWindow : public QWidget {
public:
    bool waiting = false;
    int paintsWhileWaiting = 0;

protected:
    void paintEvent(QPaintEvent*) override { paintsWhileWaiting += waiting ? 1 : 0; }
};

DbError failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const DbError& error) {
        return error;
    }
    ADD_FAILURE() << "no error";
    return DbError(QString());
}
}

TEST(DbPeer, AConnectToAServerThatNeverAnswersFailsAfterItsTimeout)
{
    Listener silent;
    DbConnection connection;
    connection.setLogin({QStringLiteral("127.0.0.1/%1:/books/PRUX.FDB").arg(silent.port()), QStringLiteral("SYSDBA"),
                         QStringLiteral("x"), {}});
    connection.setConnectTimeout(2);
    QElapsedTimer timer;
    timer.start();
    const DbError error = failure([&] { connection.connect(); });
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
    EXPECT_EQ(error.message(), QStringLiteral("The database server 127.0.0.1/%1 did not answer within 2 seconds.")
                                   .arg(silent.port()));
    EXPECT_FALSE(connection.isConnected());
}

// Through a relay that is then stopped: the waiting call ends within
// seconds, as a lost connection that says why, and the windows are painted
// while it waits.
TEST(DbPeer, AFrozenServerEndsTheWaitingCallWithinSeconds)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server);
    Relay relay(serverPort());
    DbLogin login = db.adminLogin();
    login.database = throughPort(login.database, relay.port());
    DbConnection connection;
    connection.setLogin(login);
    connection.setAnswerTimeout(1);
    connection.connect();
    DbQuery query(connection, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS"));
    query.open();
    EXPECT_GT(query.value(0).toInt(), 0);
    query.close();

    PaintedWindow window;
    window.resize(200, 100);
    window.show();
    QCoreApplication::processEvents();
    relay.freeze();
    window.update();
    window.waiting = true;
    QElapsedTimer timer;
    timer.start();
    const DbError error = failure([&] { query.open(); });
    window.waiting = false;
    EXPECT_LT(timer.elapsed(), 8000);
    EXPECT_GT(window.paintsWhileWaiting, 0);
    EXPECT_EQ(error.kind(), DbError::Kind::ConnectionLost);
    EXPECT_EQ(error.message(), QStringLiteral("The database server 127.0.0.1/%1 stopped answering: the connection to it "
                                              "was closed.").arg(relay.port()));
    connection.disconnect();
    EXPECT_FALSE(connection.isConnected());
}

// A statement waiting seconds for another user's lock keeps its connection
// although the server says nothing meanwhile: the server answers the checks.
TEST(DbPeer, ASlowServerIsWaitedFor)
{
    ORBLEK_SKIP_WITHOUT_TEST_SERVER();
    TestDatabase db(TestDatabase::Where::Server);
    db.connection().executeDirect(QStringLiteral("CREATE TABLE COUNTERS (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)"));
    db.connection().execute(QStringLiteral("INSERT INTO COUNTERS VALUES (1, 0)"));
    db.connection().startTransaction(1);
    db.connection().execute(QStringLiteral("UPDATE COUNTERS SET N = 1"), {}, 1);

    DbConnection waiting;
    waiting.setLogin(db.adminLogin());
    waiting.setAnswerTimeout(1);
    waiting.setLockTimeout(4);
    waiting.connect();
    QElapsedTimer timer;
    timer.start();
    const DbError error = failure([&] { waiting.execute(QStringLiteral("UPDATE COUNTERS SET N = 2")); });
    EXPECT_GE(timer.elapsed(), 2000); // past two checks
    EXPECT_EQ(error.kind(), DbError::Kind::LockConflict) << error.message().toStdString();
    EXPECT_TRUE(waiting.isConnected());
    EXPECT_EQ(waiting.execute(QStringLiteral("UPDATE COUNTERS SET N = N WHERE ID = 2")), 0);
    db.connection().rollback(1);
}
