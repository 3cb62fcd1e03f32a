#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <initializer_list>

class ClientDataSet;

// A report data connection: a named door through which report definitions
// read a client dataset. Data modules create one per dataset that their
// reports print (rdcCompany over cdsCompany, ...); definitions name the
// connection, never the dataset. Connections are found by name, letter case
// ignored, among all that exist; two connections of one name raise AppError.
//
// A report reads the dataset from its first row to its last through the
// dataset's current filter, range and index. A connection that keeps state
// (keepsState) leaves the dataset as the report left it; any other puts the
// row the dataset was on back afterwards, and closes it again when it was
// closed. A connection may have no dataset (none yet, or one given only at
// run time by setDataSet): it then reads no rows, and is no error.
class ReportDataConnection : public QObject {
    Q_OBJECT
public:
    ReportDataConnection(const QString& name, ClientDataSet* dataSet, bool keepsState, QObject* parent = nullptr);
    ~ReportDataConnection() override;

    QString name() const { return objectName(); }
    ClientDataSet* dataSet() const;
    void setDataSet(ClientDataSet* dataSet);
    bool keepsState() const { return m_keepsState; }

    // The connection of that name; nullptr when none.
    static ReportDataConnection* find(const QString& name);

    // A data module's connections: each name over its dataset (nullptr:
    // none of its own), a new connection owned by parent, or one of that
    // name that exists already (made by a print before the module) given
    // the dataset.
    struct Binding {
        const char* name;
        ClientDataSet* dataSet;
        bool keepsState;
    };
    static void bindAll(std::initializer_list<Binding> bindings, QObject* parent);

private:
    QPointer<ClientDataSet> m_dataSet;
    bool m_keepsState;
};

// One read of a connection's rows, from first to last: opens the dataset
// when it is closed, and keeps grids still while the cursor runs. The
// destructor puts the dataset back unless the connection keeps state.
class ReportDataRead {
public:
    explicit ReportDataRead(ReportDataConnection& connection);
    ~ReportDataRead();
    ReportDataRead(const ReportDataRead&) = delete;
    ReportDataRead& operator=(const ReportDataRead&) = delete;

    // nullptr when the connection has no dataset.
    ClientDataSet* dataSet() const { return m_dataSet; }

private:
    ClientDataSet* m_dataSet;
    bool m_restore;
    bool m_wasActive = false;
    Bookmark m_position;
};
