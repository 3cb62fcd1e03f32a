#include "platform/dataset/DataModule.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"

DataModule::DataModule(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

DataModule::~DataModule() = default;

void DataModule::DataModuleCreate() {}

ClientDataSet* DataModule::makeTable(DbConnection& connection, const QString& name, const QString& sql)
{
    auto* query = new SqlDataSet(connection, this);
    query->setObjectName(QStringLiteral("q") + name);
    query->setSql(sql);
    auto* provider = new DataSetProvider(this);
    provider->setObjectName(QStringLiteral("dsp") + name);
    provider->setDataSet(query);
    auto* dataSet = new ClientDataSet(this);
    dataSet->setObjectName(QStringLiteral("cds") + name);
    dataSet->setProvider(provider);
    return dataSet;
}
