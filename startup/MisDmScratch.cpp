// The shared scratch datasets of the first data module.

#include "startup/MisDm.h"

#include "platform/dataset/ClientDataSet.h"

// Sets up two spare datasets, each constructed with this module as its argument. cdsClone gets no
// fields here; cdsDbluValues1 has both its fields defined before createDataSet, which builds from
// those definitions.
void TdmMis::SetUpScratchSets()
{
    const auto spare = [this](const char* name) {
        auto* dataSet = new ClientDataSet(this);
        dataSet->setObjectName(QString::fromLatin1(name));
        return dataSet;
    };
    cdsClone = spare("cdsClone");
    cdsDbluValues1 = spare("cdsDbluValues1");
    cdsDbluValues1->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
    cdsDbluValues1->fieldDefs().add(QStringLiteral("Description"), FieldType::String, 100);
    cdsDbluValues1->createDataSet();
}
