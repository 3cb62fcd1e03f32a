#pragma once

#include "sales/ui/RecordDialog.h"

class QPushButton;
class QWidget;

// What the point of sale's dialogs share: closing with changes asks "Data
// was modifed, Do you want to save" (Yes saves, and a refused save is told
// and keeps the dialog with the changes; No drops them; Cancel stays);
// "&Update" saves and closes the same way.
class TPosRecordDialog : public TRecordDialog {
    Q_OBJECT
public:
    TPosRecordDialog(ClientDataSet* dataSet, QWidget* parent);

    bool DataSetWasModified = false;

    Q_INVOKABLE bool OkToClose();
    void btnUpdateClick() override;

protected:
    // Writes the record's changes; raises the database's refusal.
    virtual void SaveRecord();
    void setButtons() override;
    void done(int result) override;
};

// The point of sale's cash customer dialog ("CASH CUSTOMER  DETAILS"): the
// contact record of a cash customer, current in dmMain->cdsContacts when
// the point-of-sale window shows it. "&Update" saves and closes, "&Cancel"
// drops the changes and closes, "&Back" closes while nothing changed.
class TfmCashCustDetail : public TPosRecordDialog {
    Q_OBJECT
public:
    explicit TfmCashCustDetail(QWidget* parent = nullptr);

    QPushButton* btnBack;

protected:
    void setButtons() override;
};

// The teller's shift being closed ("Closing Teller Shift Form"), on the row
// of TELLER_SHIFTS current in the dataset the opener sets (SetShifts). A new
// shift takes only its teller; an open one its takings and the returned
// float. "&Update" writes the row and, for a returned float, its voucher in
// one transaction (SaveTellerShift).
class TfmCloseTellerShift : public TPosRecordDialog {
    Q_OBJECT
public:
    explicit TfmCloseTellerShift(QWidget* parent = nullptr);

    QPushButton* btnCancel2;
    QWidget* edCashAmount;
    QWidget* dbluEmployee;

    void SetShifts(ClientDataSet* Shifts);

protected:
    void SaveRecord() override;
    void setButtons() override;
    void showEvent(QShowEvent* event) override;

private:
    QList<QWidget*> m_takings;
};
