#pragma once

#include "foundation/ui/CheckListSelectForm.h"

// A borderless selection window that stays on top (over the list of funds,
// dmMain.cdsFundSelect, key FundId): no counters, ticks only, and "Close".
// Enter fills the empty list from the rows given and shows the window.
class TfmItemSelect : public TfmCheckListSelect {
    Q_OBJECT
public:
    explicit TfmItemSelect(ClientDataSet& list, QWidget* parent = nullptr);

    // Key: the first field of TblItems (64-bit); description: the field
    // DescripFieldName, or the second field when that is empty.
    void Enter(ClientDataSet& TblItems, const QString& DescripFieldName);

protected:
    void fillList() override;
    void FormShow() override;
    void countAll(bool, int) override {}
    void countClick(bool) override {}

private:
    ClientDataSet* m_items = nullptr;
    QString m_descriptionField;
};
