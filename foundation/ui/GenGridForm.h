#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBGrid;
class DataSource;

// A plain grid window ("fmGenGrid") over any dataset: the caller sets the
// caption and DataSource1's dataset, shows the window and reads the
// dataset's current row after it closes. "Close" or a double click on the
// grid closes it.
class TfmGenGrid : public LanguageDialog {
    Q_OBJECT

public:
    explicit TfmGenGrid(QWidget* parent = nullptr);
    ~TfmGenGrid() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
};
