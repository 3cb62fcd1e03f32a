// A Qt generic plugin that the tests load into the real program
// (QT_PLUGIN_PATH and QT_QPA_GENERIC_PLUGINS=orblekdriver), so that a test
// can see its windows and answer them without changing the program.
//
// ORBLEK_DRIVER_LOG: a file to which every window that becomes visible is
// appended, one line each: "shown<TAB><class><TAB><object name><TAB><text>"
// (the text of a message box, else the window title).
// ORBLEK_DRIVER_SCRIPT: a file of answers, one line each, taken in order:
//   <object name or class><TAB><field>=<text><TAB>...<TAB>click=<button>
// The next answer is given as soon as the active modal window (or, without
// one, a visible window) has that object name or class: each field (a line
// edit found by object name) is filled, then the button (found by object
// name or by its text without "&") is clicked.
// ORBLEK_DRIVER_STEPS: a file of road steps (DriverSteps.h), walked with
// real mouse and key input; ORBLEK_DRIVER_SHOTS the folder of its pictures.
// ORBLEK_DRIVER_TRUSTED_CA: the certificate authority of the tests' HTTPS
// peer, which the program then trusts as it trusts the machine's own
// authorities (a road that fetches a document from the peer).
#include "DriverSteps.h"
#include "foundation/NetTransfer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {
QByteArray lineOf(QWidget* window)
{
    QString text = window->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(window))
        text = box->text();
    text.replace(u'\n', u' ');
    return "shown\t" + QByteArray(window->metaObject()->className()) + '\t' + window->objectName().toUtf8() + '\t'
        + text.toUtf8() + '\n';
}

bool named(QObject* object, const QString& name)
{
    return object->objectName() == name || QLatin1String(object->metaObject()->className()) == name;
}

class ProgramDriver : public QObject {
public:
    ProgramDriver()
    {
        QFile script(qEnvironmentVariable("ORBLEK_DRIVER_SCRIPT"));
        if (script.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : script.readAll().split('\n')) {
                if (!line.isEmpty())
                    m_answers.append(QString::fromUtf8(line).split(u'\t'));
            }
        }
        if (qEnvironmentVariableIsSet("ORBLEK_DRIVER_TRUSTED_CA"))
            NetTransfer::setTrustedCaFile(qEnvironmentVariable("ORBLEK_DRIVER_TRUSTED_CA"));
        m_log.setFileName(qEnvironmentVariable("ORBLEK_DRIVER_LOG"));
        if (!m_log.fileName().isEmpty())
            m_log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
        if (qEnvironmentVariableIsSet("ORBLEK_DRIVER_STEPS"))
            m_steps = std::make_unique<DriverSteps>(qEnvironmentVariable("ORBLEK_DRIVER_STEPS"), m_log,
                                                    qEnvironmentVariable("ORBLEK_DRIVER_SHOTS"));
        connect(&m_poll, &QTimer::timeout, this, &ProgramDriver::poll);
        m_poll.start(50);
    }

private:
    void poll()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && !m_seen.contains(window)) {
                m_seen.append(window);
                if (m_log.isOpen())
                    m_log.write(lineOf(window));
            }
        }
        m_seen.removeAll(nullptr);
        if (m_steps)
            m_steps->poll();
        if (m_answers.isEmpty())
            return;
        QWidget* target = QApplication::activeModalWidget();
        if (!target) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && named(window, m_answers.first().first()))
                    target = window;
            }
        }
        if (target && named(target, m_answers.first().first()))
            answer(target, m_answers.takeFirst().mid(1));
    }

    static void answer(QWidget* window, const QStringList& steps)
    {
        for (const QString& step : steps) {
            const QString name = step.section(u'=', 0, 0);
            const QString value = step.section(u'=', 1);
            if (name == QLatin1String("click")) {
                for (auto* button : window->findChildren<QAbstractButton*>()) {
                    if (button->objectName() == value || button->text().remove(u'&') == value) {
                        QTimer::singleShot(0, button, &QAbstractButton::click);
                        break;
                    }
                }
            } else if (auto* edit = window->findChild<QLineEdit*>(name)) {
                edit->setText(value);
            }
        }
    }

    QTimer m_poll;
    QFile m_log;
    QList<QPointer<QWidget>> m_seen;
    QList<QStringList> m_answers;
    std::unique_ptr<DriverSteps> m_steps;
};
}

class ProgramDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ProgramDriverPlugin.json")
public:
    QObject* create(const QString&, const QString&) override { return new ProgramDriver; }
};

#include "ProgramDriverPlugin.moc"
