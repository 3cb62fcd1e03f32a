/*
 * Chains an SQL dataset, a provider and a client dataset, so that opening the client dataset draws
 * its rows through the provider from the statement. All three are children of this object and go
 * with it.
 */
#include "foundation/QueryDataSet.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"

QueryDataSet::QueryDataSet(DbConnection& connection, const QString& name, QObject* parent)
    : QObject(parent), m_query(new SqlDataSet(connection, this)), m_cds(new ClientDataSet(this))
{
    setObjectName(name);
    m_query->setObjectName(QStringLiteral("q") + name);
    auto* provider = new DataSetProvider(this);
    provider->setObjectName(QStringLiteral("dsp") + name);
    provider->setDataSet(m_query);
    m_cds->setObjectName(QStringLiteral("cds") + name);
    m_cds->setProvider(provider);
}

QueryDataSet::~QueryDataSet() = default;

void QueryDataSet::open(const QString& sql, const QVariantMap& params)
{
    // The client dataset is closed before the statement and its parameters are replaced, and
    // opened only once both are set.
    close();
    m_query->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        m_query->setParam(it.key(), it.value());
    m_cds->open();
}

void QueryDataSet::close()
{
    m_cds->close();
}
