#pragma once

#include "sales/ui/PartyDetailFrame.h"

class DBGrid;
class QPushButton;
class QWidget;

// The vendor detail frame (frame command 16 of the workbook) over the
// current row of dmSales->cdsVendors: the pages "Main Page", "Accounting",
// "Contacts" and "Notes Page". It follows the party frames' scheme
// (TPartyDetailFrame): Update saves and goes back to the vendor list (frame
// command 17), a failed save is told and keeps the frame, a vendor saved as
// new joins the vendor lookup list at once, and the vendor is changed only
// under the party rule (above level 1, or a branch-0 vendor for a branch-0
// head of department or branch manager). "btnImport" imports vendors from a
// file the user picks (VendorImport).
class TfrVendorDetail : public TPartyDetailFrame {
    Q_OBJECT
public:
    explicit TfrVendorDetail(QWidget* owner);

    QWidget* tsMain;
    QWidget* tsAccounting;
    DBGrid*& DBGrid1 = grdContacts;
    QPushButton*& btnNew = btnNewCont;
    QPushButton*& btnEdit = btnEditCont;
    QPushButton*& btnClose = btnDelCont;
    QPushButton*& btnCancelCntact = btnCancelContact;
    QPushButton* btnImport;

    void btnNewClick() { btnNewContClick(); }
    void btnEditClick() { btnEditContClick(); }
    void btnCloseClick() { btnDelContClick(); }
    void btnCancelCntactClick() { btnCancelContactClick(); }
    // Asks to save pending changes first, then imports the file the user
    // picks (fileName, when given, stands for the pick) and tells what was
    // taken and where the rejected rows were kept.
    void btnImportClick(const QString& fileName = {});
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

protected:
    bool openSetUpOf(QObject* box) override;

private:
    void buildMainPage();
    void buildAccountingPage();
};
