#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;

// The short part window ("Part Short Detail"), shown without waiting, on
// the current part of dmMain->cdsInvParts: its number, description, unit,
// group, prices and costs, read-only, following the part list's row.
class TfmPartShortDetail : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmPartShortDetail(QWidget* parent = nullptr);

    DataSource* DataSource1;
};
