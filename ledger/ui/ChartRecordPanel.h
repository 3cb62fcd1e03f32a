#pragma once

#include "foundation/ui/LanguageDialog.h"
#include "ledger/AccountChart.h"

#include <QWidget>
#include <functional>

class ClientDataSet;
class DataSource;
class Field;
class QFormLayout;
class QLabel;
class QPushButton;

// The record part of the account and category screens (the dialogs of the
// design window and the detail frames of the workbook): a form over the
// current row of a dataset of dmMain and "&Update", "&Cancel", "&Delete"
// (and "&Back" in a frame). Update runs the record's check, posts and
// applies at once; Cancel drops what is pending; Delete is the guarded
// delete of AccountChart. A user the editing rule leaves out sees the row
// read-only. Failures are shown in the user's language.
class TChartRecordPanel : public QWidget {
    Q_OBJECT
public:
    TChartRecordPanel(ClientDataSet& rows, AccountChart::ChartTable table, bool withBack, QWidget* parent);
    ~TChartRecordPanel() override;

    ClientDataSet& rows() const { return m_rows; }
    DataSource* source() const { return m_source; }
    QFormLayout* form;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnDelete;
    QPushButton* btnBack = nullptr;
    bool EditingIsAllowed = false;

    // Before the post of an update (throws to refuse it).
    std::function<void(ClientDataSet& rows)> BeforeSave;
    // After a saved update (inserted: the row was new).
    std::function<void(ClientDataSet& rows, bool inserted)> AfterSave;
    // After Update saved, Cancel, a delete that went, or Back.
    std::function<void()> Done;
    // After any change of the row's data: the field changed, null for
    // another row or the whole row.
    std::function<void(const Field* field)> DataChanged;

    // Decides the editing rule and the buttons for the current row.
    void Refresh(bool editingAllowed);
    bool btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    // Pending work: "Data was modified, Do you want to save" (Yes saves, No
    // drops, Cancel keeps the screen: false).
    bool OkToClose();
    bool Pending() const;

private:
    void SetButtons();

    ClientDataSet& m_rows;
    AccountChart::ChartTable m_table;
    DataSource* m_source;
};

// The account and category dialogs of the design window: a record panel
// whose update, cancel and delete close the dialog; closing with pending
// work asks first (OkToClose). The editing rule is decided at each showing.
class TChartRecordDialog : public LanguageDialog {
    Q_OBJECT
public:
    TChartRecordDialog(ClientDataSet& rows, AccountChart::ChartTable table, const char* name, const char* caption, QWidget* parent);

    TChartRecordPanel* Panel;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};
