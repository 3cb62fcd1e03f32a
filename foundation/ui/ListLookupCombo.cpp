#include "foundation/ui/ListLookupCombo.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"

ListLookupCombo::ListLookupCombo(QWidget* parent) : DBLookupComboBox(parent)
{
    // The data-aware combo lets go of a choice that no field takes; this one
    // keeps it. Connected after the base's own handler, so it runs after it.
    connect(this, &QComboBox::activated, this, [this](int row) {
        setCurrentIndex(row);
        ClientDataSet* list = listSource() ? listSource()->dataSet() : nullptr;
        if (m_movesList && list && row >= 0)
            list->setRecNo(row + 1);
    });
}

void ListLookupCombo::setKeyValue(const QVariant& key)
{
    ClientDataSet* list = listSource() ? listSource()->dataSet() : nullptr;
    int row = -1;
    if (list && list->active() && !key.isNull() && list->findField(keyField())) {
        for (int recNo = 1; recNo <= list->recordCount(); ++recNo) {
            if (list->valueAt(recNo, list->fieldByName(keyField())) == key) {
                row = recNo - 1;
                break;
            }
        }
    }
    setCurrentIndex(row);
    if (m_movesList && row >= 0)
        list->setRecNo(row + 1);
}
