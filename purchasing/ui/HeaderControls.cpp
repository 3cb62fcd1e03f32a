/*
 * Builds the bound edit and lookup boxes for a header panel. Each box becomes a child of the
 * panel, which therefore deletes it, and takes the caller's data source without owning it.
 */
#include "purchasing/ui/HeaderControls.h"

#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"

namespace HeaderControls {

DBEdit* Edit(QWidget* panel, DataSource* header, const char* name, const char* field, bool readOnly)
{
    auto* box = new DBEdit(panel);
    box->setObjectName(QString::fromLatin1(name));
    box->setDataSource(header);
    box->setDataField(QString::fromLatin1(field));
    box->setReadOnly(readOnly);
    return box;
}

DBLookupComboBox* Lookup(QWidget* panel, DataSource* header, const char* name, const char* field, ClientDataSet* list,
                         const char* key, const char* shown)
{
    auto* box = new DBLookupComboBox(panel);
    box->setObjectName(QString::fromLatin1(name));
    // Without a list the box has no list source until the caller sets one; otherwise the new
    // source is owned by the box.
    if (list)
        box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    box->setDataSource(header);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

}
