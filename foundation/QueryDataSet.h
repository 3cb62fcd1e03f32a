#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class ClientDataSet;
class DbConnection;
class SqlDataSet;

// The rows of a statement made at run time (a search, a table's rows for a
// tool window) in a client dataset of their own: an SQL dataset, its
// provider and the client dataset over them, owned by this object. Each
// open() runs the statement anew with its parameter values.
class QueryDataSet : public QObject {
    Q_OBJECT

public:
    QueryDataSet(DbConnection& connection, const QString& name, QObject* parent = nullptr);
    ~QueryDataSet() override;

    ClientDataSet* cds() const { return m_cds; }
    // Closes the dataset, then opens it on sql with params; a failure of the
    // database leaves it closed and reaches the caller.
    void open(const QString& sql, const QVariantMap& params = {});
    void close();

private:
    SqlDataSet* m_query;
    ClientDataSet* m_cds;
};
