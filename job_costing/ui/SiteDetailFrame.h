#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>

class DataSource;
class DBGrid;
class DBLookupComboBox;
class QPushButton;
class QTabWidget;

// The customers' work sites ("Customer\Project sites", job-cost command 9
// and the main window's "Work sites"): the customers beside the sites of
// the current one; a site added ("&New", named after its customer) or
// edited on "Site Details" and saved by "&Update" (WorkSites). Read-only
// without the job-costing edit right.
class TfrSiteDetail : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrSiteDetail(QWidget* owner);
    ~TfrSiteDetail() override;

    QTabWidget* PageControl1;
    DBGrid* grdCustomers;
    DBGrid* grdSites;
    DBLookupComboBox* dbluContact;
    DBLookupComboBox* dbluCountry;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    bool EditingIsAllowed = false;

    Q_INVOKABLE bool OkToClose();
    void btnNewClick();
    void btnEditClick();
    void btnUpdateClick();
    void btnCancelClick();
    void SetBtns();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void customerScrolled();

    DataSource* dsCustomers;
    DataSource* dsSites;
};
