/*
 * Keeps the living connections in one table for the whole process, entered by the constructor and
 * removed by the destructor. find leads from a name to its connection, and a ReportDataRead on
 * that connection brackets one pass over its rows.
 */
#include "platform/report/ReportDataConnection.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"

#include <QHash>

namespace {
QHash<QString, ReportDataConnection*>& registry()
{
    static QHash<QString, ReportDataConnection*> connections;
    return connections;
}
}

ReportDataConnection::ReportDataConnection(const QString& name, ClientDataSet* dataSet, bool keepsState,
                                           QObject* parent)
    : QObject(parent), m_dataSet(dataSet), m_keepsState(keepsState)
{
    const QString key = name.toUpper();
    // Throwing before the insert leaves the first connection's entry alone, since the destructor
    // does not run for an object whose constructor threw.
    if (registry().contains(key))
        throw AppError(QStringLiteral("A second report data connection named %1").arg(name));
    setObjectName(name);
    registry().insert(key, this);
}

ReportDataConnection::~ReportDataConnection()
{
    // The key is rebuilt from objectName, so a connection must not be renamed while it lives.
    registry().remove(objectName().toUpper());
}

ClientDataSet* ReportDataConnection::dataSet() const { return m_dataSet; }
void ReportDataConnection::setDataSet(ClientDataSet* dataSet) { m_dataSet = dataSet; }

ReportDataConnection* ReportDataConnection::find(const QString& name)
{
    return registry().value(name.toUpper());
}

void ReportDataConnection::bindAll(std::initializer_list<Binding> bindings, QObject* parent)
{
    for (const Binding& binding : bindings) {
        const QString name = QString::fromLatin1(binding.name);
        if (ReportDataConnection* existing = find(name))
            existing->setDataSet(binding.dataSet);
        else
            new ReportDataConnection(name, binding.dataSet, binding.keepsState, parent);
    }
}

// Holds the dataset as a plain pointer, so the dataset must outlive the read.
ReportDataRead::ReportDataRead(ReportDataConnection& connection)
    : m_dataSet(connection.dataSet()), m_restore(!connection.keepsState())
{
    if (!m_dataSet)
        return;
    m_wasActive = m_dataSet->active();
    if (!m_wasActive)
        m_dataSet->open();
    m_position = m_dataSet->bookmark();
    m_dataSet->disableControls();
}

ReportDataRead::~ReportDataRead()
{
    if (!m_dataSet)
        return;
    if (m_restore) {
        if (!m_wasActive)
            m_dataSet->close();
        else if (m_dataSet->bookmarkValid(m_position))
            m_dataSet->gotoBookmark(m_position);
    }
    // Comes last so that grids wake on the restored row, and runs for state-keeping connections
    // too, to balance disableControls.
    m_dataSet->enableControls();
}
