#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>

class ClientDataSet;
class DataSource;
class DBLookupComboBox;
class QPushButton;
class QWidget;

// A lookup box "dblu" + field on source's field, listing list's shown
// column by its key: the branch forms' boxes.
DBLookupComboBox* BranchLookupBox(QWidget* parent, DataSource* source, const char* field, ClientDataSet* list,
                                  const char* key, const char* shown);

// A department (dmMis->cdsBrDepartments) or division (cdsBrDivisions) of the
// branch being edited, on the current row the caller put into insert or
// edit. The organisation chart decides whether the accounting class and the
// unit it is organised under are shown. Entering "Division" (department
// form) or "Department" (division form) checks whether another unit of the
// branch administers it and, on the user's Yes, makes this save end that.
// "&Update" writes the unit (BranchRecords::SaveBranchUnit); a close with
// unsaved changes asks "Data was modified, Do you want to save".
class TfmBranchUnitDetail : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    TfmBranchUnitDetail(bool Departments, QWidget* parent);
    ~TfmBranchUnitDetail() override;

    DBLookupComboBox* dbluOrganisedUnder;
    DBLookupComboBox* dbluClass;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnClose;

    bool DataSetWasModified() const { return m_modified; }
    bool btnUpdateClick(bool Pressed = true);
    void btnCancelClick();
    // Entering the organised-under box: false when the user declined.
    bool CheckAdminUnit();
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private:
    ClientDataSet& units() const;
    void SetBtns();

    bool m_departments;
    DataSource* m_units;
    bool m_modified = false;
    int m_clearAdminOf = 0;
};

class TfmBrDepDetail : public TfmBranchUnitDetail {
    Q_OBJECT
public:
    explicit TfmBrDepDetail(QWidget* parent = nullptr) : TfmBranchUnitDetail(true, parent) {}
};

class TfmBrDivDetail : public TfmBranchUnitDetail {
    Q_OBJECT
public:
    explicit TfmBrDivDetail(QWidget* parent = nullptr) : TfmBranchUnitDetail(false, parent) {}
};
