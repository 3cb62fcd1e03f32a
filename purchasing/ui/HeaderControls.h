#pragma once

class ClientDataSet;
class DataSource;
class DBEdit;
class DBLookupComboBox;
class QWidget;

// The data-aware boxes of a document frame's header panel, bound to the
// header's data source.
namespace HeaderControls {
DBEdit* Edit(QWidget* panel, DataSource* header, const char* name, const char* field, bool readOnly = false);
// A lookup box showing shown of list's row whose key the field holds.
DBLookupComboBox* Lookup(QWidget* panel, DataSource* header, const char* name, const char* field, ClientDataSet* list,
                         const char* key, const char* shown);
}
