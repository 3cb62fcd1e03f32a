#pragma once

#include "sales/ui/MasterRecordFrame.h"

class QFormLayout;

// A master record frame over the current row of one dataset of the
// purchasing lists (vendor parts, pickup requests), its boxes in a form
// (Form). Update applies the row at once (VendPartRules::ApplyRecord: a row
// the database refuses is told and the frame stays open on it); Back sends
// the list's frame command. Showing a row with changes pending elsewhere
// asks whether to drop them (TdmMain::RefreshButCancelAllChangesIfNeccessay);
// the edit flags stay as they are. Delete needs the right to change the
// row.
class TRecordDetailFrame : public TMasterRecordFrame {
    Q_OBJECT
public:
    TRecordDetailFrame(ClientDataSet& dataSet, int listCommand, QWidget* owner);

    QFormLayout* Form;

protected:
    QWidget* addEdit(const char* caption, const char* field, bool readOnly = false);
    QWidget* addCheck(const char* caption, const char* field);
    QWidget* addLookup(const char* caption, const char* field, ClientDataSet* list, const char* key, const char* shown);

    bool ClearsFlagsWhenShown() const override { return false; }
    bool DeleteNeedsTheRight() const override { return true; }
    bool SaveRecord() override;
    bool ReadRowAgain() override;
    // ApplyRecord has told what stayed pending.
    void ChangesRemain() override {}
    int BackCommand() const override { return m_listCommand; }

private:
    int m_listCommand;
};
