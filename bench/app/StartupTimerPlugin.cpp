// A Qt generic plugin that the start-up bench loads into the program it
// times (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=orblektimer).
//
// ORBLEK_TIMER_LOG: a file to which a line is appended when a window is
// shown: "<object name><TAB><CPU ms of the process so far><TAB><wall ms since
// the epoch>".
// ORBLEK_TIMER_LOGIN: "<user><TAB><password>": typed into the login dialog
// (fmUserLogin) a moment after it shows, as a quick typist would, then its
// OK button is clicked; the click is logged as "loginOk" in the same form.
// ORBLEK_TIMER_LAST: the object name of the window whose showing ends the
// process.
#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <sys/resource.h>

namespace {
// From the login dialog's showing to its OK click: what the program does
// meanwhile is done while the user types.
constexpr int TypingMs = 200;

qint64 cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class StartupTimer : public QObject {
public:
    StartupTimer()
    {
        m_log.setFileName(qEnvironmentVariable("ORBLEK_TIMER_LOG"));
        m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        m_login = qEnvironmentVariable("ORBLEK_TIMER_LOGIN").split(u'\t');
        m_last = qEnvironmentVariable("ORBLEK_TIMER_LAST");
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = event->type() == QEvent::Show ? qobject_cast<QWidget*>(watched) : nullptr;
        if (window && window->isWindow() && !window->objectName().isEmpty()) {
            logTimes(window->objectName().toUtf8());
            if (window->objectName() == QLatin1String("fmUserLogin") && m_login.size() == 2)
                QTimer::singleShot(TypingMs, window, [this, window] { logIn(window); });
            // The run ends at once: what the program does after it is not
            // timed, and a quit would wait for a loop that is not running yet.
            if (window->objectName() == m_last)
                std::_Exit(0);
        }
        return false;
    }

private:
    void logTimes(const QByteArray& name)
    {
        m_log.write(name + '\t' + QByteArray::number(cpuMilliseconds()) + '\t'
                    + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n');
    }

    void logIn(QWidget* dialog)
    {
        if (auto* user = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1")))
            user->setText(m_login[0]);
        if (auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("edPasWrd")))
            password->setText(m_login[1]);
        if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("btnOk"))) {
            logTimes("loginOk");
            ok->click();
        }
    }

    QFile m_log;
    QStringList m_login;
    QString m_last;
};
}

class StartupTimerPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "StartupTimerPlugin.json")
public:
    QObject* create(const QString&, const QString&) override { return new StartupTimer; }
};

#include "StartupTimerPlugin.moc"
