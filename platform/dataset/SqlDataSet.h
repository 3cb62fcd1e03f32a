#pragma once

#include "platform/db/DbColumn.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

class ClientDataSet;
class DbConnection;

// An SQL dataset (the data modules' qXxx): query text with named parameters
// (:NAME, see DbQuery) on a connection, read forward row by row or executed,
// and the source of rows that a DataSetProvider hands to a client dataset.
//
//   qDrawnParts->setSql("SELECT * FROM DRAWN_PARTS WHERE PART_ID = :PART_ID");
//   qDrawnParts->setMasterSource(cdsInvPartCosts);   // PART_ID of its current row
//
// Each time the query runs, a parameter takes its value from the first of:
// the overrides given to open() (a provider passes its client dataset's
// params), the value set with setParam(), the field of the same name (any
// letter case) in the current record of the master source. A parameter
// without a value fails the run.
class SqlDataSet : public QObject {
    Q_OBJECT
public:
    explicit SqlDataSet(DbConnection& connection, QObject* parent = nullptr);
    ~SqlDataSet() override;

    DbConnection& connection() const;
    QString sql() const;
    // Closes the query and forgets the parameter values set.
    void setSql(const QString& sql);
    // The numbered transaction of the connection to run in; none (the
    // default): a short transaction of its own, as DbQuery runs.
    std::optional<int> transaction() const;
    void setTransaction(std::optional<int> id);

    // Parameter names in order of first appearance.
    QStringList paramNames() const;
    // Raises DbError for a name the query does not have.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams();

    // The dataset whose current record gives parameter values: a client
    // dataset or another SQL dataset (its current row while it is open).
    void setMasterSource(ClientDataSet* master);
    void setMasterSource(SqlDataSet* master);
    QObject* masterSource() const;

    // The value of every parameter that has one, by the rule above; names
    // of overrides that are not parameters of the query are left out.
    QVariantMap paramValues(const QVariantMap& overrides = {}) const;

    // Reading forward.
    void open(const QVariantMap& overrides = {});
    void close();
    bool isOpen() const;
    bool eof() const;
    void next();
    // The result's columns (prepares the statement when needed).
    const QList<DbColumn>& columns();
    int columnIndex(const QString& name);
    QVariant value(int index) const;
    QVariant value(const QString& name) const;

    // Runs a statement that returns no rows; returns the rows it changed.
    qint64 execute(const QVariantMap& overrides = {});

private:
    class Private;
    std::unique_ptr<Private> d;
};

// Fills a dataset without a provider with the rows of a query (the data
// modules' PopulateClientDataSet): a pending edit is cancelled, the rows
// are removed (an inactive dataset is created from its definitions) and the
// change log is switched off, and stays off; then each row of the query is
// appended with every data field set from the column of its name. A data
// field without a column fails before any row is read.
void fillFromQuery(ClientDataSet& target, DbConnection& connection, const QString& sql,
                   const QVariantMap& params = {});
