/*
 * Builds the contact dialog by adding captioned boxes bound to field names, and notes whether the
 * dataset holds unsaved changes whenever the buttons are set.
 */
#include "sales/ui/ContactDetailForm.h"

#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "sales/ui/SalesUi.h"
#include "startup/ReportDm.h"

// Without the data module the dialog is given a null dataset; the lookups below handle their
// missing module the same way.
TfmContactDetail::TfmContactDetail(QWidget* parent)
    : TRecordDialog(dmMain ? dmMain->cdsContacts : nullptr, QStringLiteral("Do you want to cancel modification?"), parent)
{
    setObjectName(QStringLiteral("fmContactDetail"));
    setWindowTitle(QStringLiteral("Contact Details"));
    addEdit("Contact No", "CONTACT_ID", true);
    addEdit("Last Name", "LAST_NAME");
    addEdit("Name", "NAME");
    addEdit("Job Title", "JOB_TITLE");
    addEdit("Department", "DEPARTMENT");
    addEdit("Phone", "PHONE");
    addEdit("Mobile", "MOBILE");
    addEdit("Address 1", "ADDRESS1");
    addEdit("Address 2", "ADDRESS2");
    addEdit("City", "CITY");
    addEdit("Zip code", "ZIP");
    addEdit("State", "STATE");
    addEdit("FAX", "FAX");
    addEdit("EMAIL", "E_MAIL");
    addCheck("Female", "FEMALE");
    addLookup("Title", "TITLE", dmReport ? dmReport->cdsTitles : nullptr, "CODE", "DESCRIPTION");
    addLookup("Branch (for all branches, clear selection)", "BRANCH_ID", dmReport ? dmReport->cdsBranchLu : nullptr,
              "BRANCH_ID", "NAME");
}

void TfmContactDetail::setButtons()
{
    TRecordDialog::setButtons();
    // Recomputed on each call, so it goes back to false once no changes are pending; a null
    // dataset counts as unmodified.
    DataSetWasModified = DataSet() && DataSet()->hasPendingChanges();
}
