#pragma once

// What the benchmarks of a module's opened tables share: the statements of
// the datasets a module opened, with their parameters, and the same
// statements read again at the raw client API in one transaction.

#include "bench/support/RawFirebird.h"
#include "bench/support/RawStatement.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QVariantMap>

struct OpenedStatement {
    QString sql;
    QVariantMap params;
};

// The statements of the module's open table-backed datasets; rows: the
// rows they hold.
inline QList<OpenedStatement> OpenedStatements(const QObject& module, qint64& rows)
{
    QList<OpenedStatement> statements;
    rows = 0;
    for (ClientDataSet* dataSet : module.findChildren<ClientDataSet*>(Qt::FindDirectChildrenOnly)) {
        auto* provider = dynamic_cast<DataSetProvider*>(dataSet->provider());
        if (!provider || !dataSet->active())
            continue;
        statements.append({provider->dataSet()->sql(), dataSet->params()});
        rows += dataSet->recordCount();
    }
    return statements;
}

// The statements read at the raw client API into plain column vectors;
// returns the nanoseconds taken, rows the rows read.
inline qint64 ReadStatementsRaw(const QString& file, const QList<OpenedStatement>& statements, qint64& rows)
{
    using namespace Firebird;
    RawFirebird fb(DbLogin{file, QStringLiteral("SYSDBA"), {}, {}});
    QElapsedTimer timer;
    timer.start();
    ITransaction* transaction = fb.startTransaction();
    rows = 0;
    for (const OpenedStatement& statement : statements) {
        BenchRaw::RawStatement select(fb, transaction, statement.sql);
        select.bind(statement.params);
        BenchRaw::RawStatement::Columns columns;
        rows += select.fetch(transaction, columns);
    }
    transaction->commit(fb.status());
    fb.check();
    return timer.nsecsElapsed();
}
