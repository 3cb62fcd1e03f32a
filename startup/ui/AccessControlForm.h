#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <memory>

class AccessControl;
class TdmMis;
class TfmSelectAccType;

// "Access Control": per employee, the application rights that become his
// database user's grants, his report access, and the tables and
// procedures of each application. The rules are AccessControl's; the
// window binds them to its grids and buttons and shows every failure.
//
// Pages: "Application Access" (the employees, several selectable, and the
// rights grid of the current one, whose four privileges show as check
// boxes a click or Space turns), "Report Access" (the nine report groups),
// "Application Tables" and "Application Procedures" (the applications and
// their tables or procedures). Only the database administrator and a user
// of level 4 may change rights: for anyone else the rights grids are read
// only and the buttons that grant are disabled. Unsaved changes are asked
// about before another employee, another page or the window's end.
class TfmAccessControl : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    enum Page { ApplicAccess, tsReportAccess, tsApplicTbls, tsApplicStProc };

    explicit TfmAccessControl(TdmMis& dm, QWidget* parent = nullptr);
    ~TfmAccessControl() override;

    AccessControl& Rules() const;
    // The access type dialog of "Authorize users on newly added Table".
    TfmSelectAccType& fmSelectAccType() const;

    // The buttons' handlers.
    void btnAuthorizeClick();
    void btnUnAuthoizeClick();
    void btnSetAdminClick();
    void btnSetDbAdminClick();
    void btnSetReferenceAccessClick();
    void btnAuthoizeOneTblClick();
    void btnSaveAppClick();
    void btnReportAccessClick();
    void btnUpdateClick();
    void btnCancelClick();
    // Whether the window may close (or leave its page): unsaved rights are
    // saved or dropped as the user answers, unsaved report access too.
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void reject() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
