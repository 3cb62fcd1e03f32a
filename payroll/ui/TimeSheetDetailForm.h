#pragma once

#include "foundation/ui/LanguageDialog.h"

class DBEdit;
class DBLookupComboBox;
class DataSource;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBDateTimePicker;

// "Detail employee time entry": one day of one employee, the current row of
// dmExtra->cdsTimeSheetsByPeriod: the day types of its two halves, their
// times and the exact hours. The caller fills edRecDate and enables Panel1
// when the day may be changed. "&Update" saves the day at once with the
// period rule (SaveTimeSheetChanges): refused once the period is posted;
// after its leave or salary run only for a user the rule allows, who is
// told that the period goes back to open. "Allow editing" opens the
// editors to such a user.
class TfmTimeSheetDetail : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmTimeSheetDetail(QWidget* parent = nullptr);
    ~TfmTimeSheetDetail() override;

    QLineEdit* edRecDate;
    QLabel* lblEmployee;
    DBEdit* dbedLastEditor;
    DBEdit* dbedTotalHours;
    DBLookupComboBox* dbluPeriod1;
    DBLookupComboBox* dbluPeriod2;
    TDBDateTimePicker* dtpReport1;
    TDBDateTimePicker* dtpLeave1;
    TDBDateTimePicker* dtpReport2;
    TDBDateTimePicker* dtpLeave2;
    QWidget* Panel1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnEdit;

    void btnUpdateClick();
    void btnCancelClick();
    void btnEditClick();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void setButtons();
    void save();
    qint64 periodId() const;
    int periodBranch() const;

    DataSource* m_source;
};
