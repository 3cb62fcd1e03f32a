#pragma once

#include "foundation/ui/LanguageDialog.h"

class ClientDataSet;
class DBGrid;
class DataSource;

// A read-only list of a part's rows in a grid with "Close": the common part
// of the part quantity and part cost windows.
class TPartGridForm : public LanguageDialog {
    Q_OBJECT
public:
    TPartGridForm(const QString& name, const QString& caption, QWidget* parent);

    DBGrid* DBGrid1;
    DataSource* DataSource1;

protected:
    void addColumn(const char* field, const char* title);
};
