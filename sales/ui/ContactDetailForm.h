#pragma once

#include "sales/ui/RecordDialog.h"

// The contact person dialog ("Contact Details") of any party: one row of a
// contacts dataset, dmMain->cdsContacts unless the caller points
// DataSource1 at another (a customer's or vendor's contacts). "&Update"
// saves the contact and closes; "&Cancel" drops its changes and closes;
// closing otherwise asks (TRecordDialog). The branch box's Delete key
// clears the branch: a contact without one serves every branch.
class TfmContactDetail : public TRecordDialog {
    Q_OBJECT
public:
    explicit TfmContactDetail(QWidget* parent = nullptr);

    bool DataSetWasModified = false;

protected:
    void setButtons() override;
};
