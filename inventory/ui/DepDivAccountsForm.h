#pragma once

#include "foundation/ui/LanguageDialog.h"

class DataSource;
class DBGrid;
class DBLookupComboBox;
class QPushButton;

// The part categories of each department and division ("Branch Department
// Detail Form", dmMain->cdsPartAccounts): the inventory, sale and
// cost-of-sale categories a part of that department and division takes
// when it is saved outside its record. Choosing a department (and a
// division) shows its rows; "&New" adds one for them, "&Update" saves and
// closes, "&Cancel" drops the changes and closes; closing with changes
// asks to save them.
class TfmDepDivAccounts : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmDepDivAccounts(QWidget* parent = nullptr);
    ~TfmDepDivAccounts() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
    DBLookupComboBox* dbluDepartment;
    DBLookupComboBox* dbluDivision;
    QPushButton* btnNew;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;

    void FilterRows();
    void btnNewClick();
    void btnUpdateClick();
    void btnCancelClick();
    void SetBtns();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closing = false;
};
