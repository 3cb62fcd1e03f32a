#include "platform/dataset/AppliedRows.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ClientDataSetPrivate.h"
#include "platform/dataset/ControlsDisabled.h"

#include <QDebug>
#include <algorithm>

AppliedRows::AppliedRows(ClientDataSet& source) : m_source(&source) {}

AppliedRows& AppliedRows::of(DbConnection& connection, int id, ClientDataSet& source)
{
    if (auto* joined = dynamic_cast<AppliedRows*>(connection.joinedWork(id, &source)))
        return *joined;
    std::shared_ptr<AppliedRows> work(new AppliedRows(source));
    connection.joinWork(id, &source, work);
    return *work;
}

const AppliedRows::Row* AppliedRows::find(RowId row) const
{
    const auto found = m_rows.find(row);
    return found == m_rows.end() ? nullptr : &found->second.back().row;
}

void AppliedRows::record(std::vector<std::pair<RowId, Row>> rows, int mark, bool wholeLog)
{
    m_wholeLog.reset();
    if (wholeLog && m_source) {
        m_wholeLog = WholeLog{mark, m_source->savePoint(), m_source->changeCount(), {}};
        for (const auto& [row, values] : rows)
            m_wholeLog->rows.insert(row);
    }
    for (auto& [row, values] : rows)
        m_rows[row].push_back({mark, std::move(values)});
}

void AppliedRows::rolledBackTo(int mark)
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        std::vector<Recorded>& records = it->second;
        while (!records.empty() && records.back().mark >= mark)
            records.pop_back();
        it = records.empty() ? m_rows.erase(it) : std::next(it);
    }
    if (m_wholeLog && m_wholeLog->mark >= mark)
        m_wholeLog.reset();
}

void AppliedRows::committed()
{
    if (!m_source || !m_source->active() || m_rows.empty())
        return;
    try {
        reconcile(*m_source);
    } catch (const AppError& error) {
        // The changes are in the database; the dataset shows them once read again.
        qWarning("The applied rows of %s could not leave its change log: %s",
                 qPrintable(m_source->objectName()), qPrintable(error.message()));
    }
}

void AppliedRows::reconcile(ClientDataSet& source)
{
    ClientDataSetPrivate& d = ClientDataSetPrivate::of(source);
    const bool browsing = source.state() == DataSetState::Browse;
    const int place = browsing ? d.currentPlace() : 0;
    ControlsDisabled quiet(source);
    // While the log is as the last apply of all of it left it, merging it
    // does at once what rebasing would do row by row; rows whose database
    // values differ from those written (or that left the log since an
    // earlier apply) still need their own.
    const bool merged = m_wholeLog && m_wholeLog->savePoint == source.savePoint()
        && m_wholeLog->changeCount == source.changeCount();
    if (merged && source.changeCount() > 0)
        source.mergeChangeLog();
    std::vector<RowId> rows; // in the dataset's order, so that what stays in the log keeps it
    for (const auto& [row, records] : m_rows) {
        if (!merged || !m_wholeLog->rows.count(row) || records.back().row.databaseSetValues)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<ClientDataSetPrivate::Rebase> rebases;
    rebases.reserve(rows.size());
    for (RowId row : rows) {
        const Row& values = m_rows.at(row).back().row;
        rebases.push_back({row, &values.written, &values.held()});
    }
    d.rebaseRows(rebases);
    // The log merged leaves every record as it shows; rows rebased on the
    // current record's alone change that one alone, which the change told
    // when the controls come on again says.
    const bool currentAlone = std::all_of(rows.begin(), rows.end(), [&d](RowId row) { return row == d.current; });
    if (browsing && currentAlone && d.disableCount == 1 && place > 0)
        d.alonePending = place;
}
