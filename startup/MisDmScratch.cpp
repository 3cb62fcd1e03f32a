// The shared scratch datasets of the first data module.

#include "startup/MisDm.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/SqlDataSet.h"

void TdmMis::SetUpScratchSets()
{
    const auto query = [this](const char* name) {
        auto* sql = new SqlDataSet(sqlConn, this);
        sql->setObjectName(QString::fromLatin1(name));
        return sql;
    };
    const auto spare = [this](const char* name) {
        auto* dataSet = new ClientDataSet(this);
        dataSet->setObjectName(QString::fromLatin1(name));
        return dataSet;
    };
    qGen = query("qGen");
    qTemp = query("qTemp");
    auto* provider = new DataSetProvider(this);
    provider->setObjectName(QStringLiteral("dspGen"));
    provider->setDataSet(qGen);
    cdsGen = spare("cdsGen");
    cdsGen->setProvider(provider);
    cdsClone = spare("cdsClone");
    cdsTemp = spare("cdsTemp");
    cdsDbluValues1 = spare("cdsDbluValues1");
    cdsDbluValues1->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    cdsDbluValues1->fieldDefs().add(QStringLiteral("Description"), FieldType::String, 100);
    cdsDbluValues1->createDataSet();
}
