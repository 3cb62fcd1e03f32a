/*
 * Edits filter expressions as plain text. The dataset's filter string is the only record of which
 * views are on, so a view comes out only when RemoveView gets exactly the text that AddView put
 * in.
 */
#include "sales/ListViews.h"

#include "platform/dataset/ClientDataSet.h"

namespace ListViews {

QString NotPostedView()
{
    return QStringLiteral("(POSTED = 0)");
}

QString AddView(const QString& filter, const QString& expression)
{
    if (filter.trimmed().isEmpty())
        return expression;
    return expression + QStringLiteral(" AND ") + filter;
}

QString RemoveView(const QString& filter, const QString& expression)
{
    QString rest = filter;
    const qsizetype at = rest.indexOf(expression);
    if (at >= 0)
        rest.remove(at, expression.size());
    // Taking the view out of "(POSTED = 0) AND X" leaves " AND X"; the trim must come first so
    // that the join stands at the start and is cut, leaving "X".
    rest = rest.trimmed();
    const QLatin1String join("and");
    if (rest.startsWith(join, Qt::CaseInsensitive))
        rest = rest.mid(join.size()).trimmed();
    const qsizetype last = rest.lastIndexOf(join, -1, Qt::CaseInsensitive);
    if (last >= 0 && last >= rest.size() - 5)
        rest = rest.left(last).trimmed();
    return rest;
}

void SetView(ClientDataSet& dataSet, const QString& expression, bool checked)
{
    const QString filter = checked ? AddView(dataSet.filter(), expression) : RemoveView(dataSet.filter(), expression);
    dataSet.setFilter(filter);
    dataSet.setFiltered(!filter.isEmpty());
}

bool AnyRowMeets(ClientDataSet& dataSet, const QString& expression)
{
    // The destructor runs after the row count for the return value has been taken, so the count
    // still sees the temporary filter.
    struct Restore {
        ClientDataSet& ds;
        QString filter;
        bool filtered;
        ~Restore()
        {
            ds.setFilter(filter);
            ds.setFiltered(filtered);
        }
    } restore{dataSet, dataSet.filter(), dataSet.filtered()};
    dataSet.setFilter(expression);
    dataSet.setFiltered(true);
    return dataSet.recordCount() > 0;
}

}
