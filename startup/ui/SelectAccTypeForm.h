#pragma once

#include "foundation/ui/TranslateUi.h"
#include "startup/AccessControl.h"

#include <QDialog>

class QCheckBox;

// "User Access Type": which privileges a user of security level 1 gets on
// a newly added table ("View", "Insert", "Update", "Delete"), and whether
// the same goes for every such user. Centred on the screen and switched to
// the interface language when shown, back to English by the language
// message; OK or the title bar closes it.
class TfmSelectAccType : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    explicit TfmSelectAccType(QWidget* parent = nullptr);

    QCheckBox* cbView;
    QCheckBox* cbInsert;
    QCheckBox* cbUpdate;
    QCheckBox* cbDelete;
    QCheckBox* cbApplyToAll;

    NewTableAccess Access() const;
    // Clears the five boxes; "Apply same level of access for all employees"
    // can be ticked only when offered.
    void Clear(bool offerApplyToAll);

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
};
