/*
 * Turns a termination signal or an early exit into one orderly end. A first signal is only noted
 * and a byte written to a pipe; a notifier in the event loop then does the real work, because
 * logging and closing databases may not be done inside a signal handler. An exit before
 * normalEnd() leads to the same final routine through an exit handler.
 */
#include "app/ProgramSignals.h"

#include "foundation/ApplicData.h"
#include "platform/db/DbEngine.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

int wakeUpPipe[2] = {-1, -1};
volatile std::sig_atomic_t pendingSignal = 0;
bool normalEndReached = false;
bool engineHandlersReplaced = false;
// Signals the program was started with ignored (nohup, background jobs)
// stay ignored.
sigset_t ignoredAtStart;

void onSignal(int signalNumber)
{
    // A second signal restores the default action and raises itself; it is blocked while this
    // handler runs, so it ends the process as the handler returns.
    if (pendingSignal != 0) {
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    pendingSignal = signalNumber;
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(wakeUpPipe[1], &byte, 1);
    errno = savedErrno;
}

[[noreturn]] void endNow(const QString& reason, int exitCode)
{
    ApplicData::LogClientError(reason);
    DbEngine::shutdown();
    // _exit runs no exit handlers and flushes no streams, so buffered output is written here
    // first.
    std::fflush(nullptr);
    ::_exit(exitCode);
}

void onExitBeforeNormalEnd()
{
    if (normalEndReached)
        return;
    normalEndReached = true;
    endNow(QStringLiteral("The program ended before its normal end (its display was lost or it was told to exit)"), 1);
}

// Puts our handlers back where another (the database client's) replaced
// them. The first time, the exit handler is registered again, so that it
// runs before whatever the database client registered at its attach.
void takeSignals()
{
    for (const int signalNumber : HandledSignals) {
        const auto wanted = sigismember(&ignoredAtStart, signalNumber) ? SIG_IGN : onSignal;
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        // With SA_SIGINFO set the handler is of the other form, kept in sa_sigaction, so an equal
        // sa_handler alone proves nothing.
        if (current.sa_handler == wanted && !(current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction ours {};
        ours.sa_handler = wanted;
        sigemptyset(&ours.sa_mask);
        ours.sa_flags = SA_RESTART;
        ::sigaction(signalNumber, &ours, nullptr);
        if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN && !engineHandlersReplaced) {
            engineHandlersReplaced = true;
            // Exit handlers run in reverse order of registration.
            std::atexit(onExitBeforeNormalEnd);
        }
    }
}

void onWakeUp()
{
    char byte = 0;
    // The pipe is emptied without using its bytes; the signal number comes from pendingSignal.
    while (::read(wakeUpPipe[0], &byte, 1) == 1) {
    }
    const int signalNumber = pendingSignal;
    // For SIGTERM, number 15 on Linux, the exit code is 128 + 15 = 143.
    endNow(QStringLiteral("The program was ended by the signal %1 (%2)")
               .arg(QString::fromLatin1(sigabbrev_np(signalNumber)), QString::fromLocal8Bit(strsignal(signalNumber))),
           128 + signalNumber);
}
}

void ProgramSignals::install()
{
    if (::pipe2(wakeUpPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("SIGTERM, SIGINT and SIGHUP cannot be handled (no pipe): %s", std::strerror(errno));
        return;
    }
    sigemptyset(&ignoredAtStart);
    for (const int signalNumber : HandledSignals) {
        struct sigaction current {};
        ::sigaction(signalNumber, nullptr, &current);
        // Must be noted before takeSignals() runs, which consults this set.
        if (current.sa_handler == SIG_IGN)
            sigaddset(&ignoredAtStart, signalNumber);
    }
    auto* notifier = new QSocketNotifier(wakeUpPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, &onWakeUp);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     QCoreApplication::instance(), &takeSignals);
    takeSignals();
    std::atexit(onExitBeforeNormalEnd);
}

void ProgramSignals::normalEnd()
{
    normalEndReached = true;
}
