#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <memory>

class ClientDataSet;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DataSource;
class QComboBox;
class QPushButton;

// The supplies and tools bought from a vendor (frame command 160; back to
// the supply list with 159): the supply rows of dmMain->cdsSupplies that
// one vendor invoice bills. "&Update" writes that invoice (made for the
// vendor chosen when the rows have none yet) with one line per row, "&Post"
// does the same and marks the rows delivered, which makes them read-only;
// the invoice itself is posted from the vendor invoice frame. The rules
// live in purchasing/SupplyInvoice.h. A new row takes the description,
// category, department and expense account of the row posted before it.
class TfrSupplyDetail : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrSupplyDetail(QWidget* owner);
    ~TfrSupplyDetail() override;

    DataSource* dsSupplies;
    DBGrid* itemsGrid;
    QWidget* pnlMain;
    DBEdit* DBEdit15;
    DBLookupComboBox* dbluExpAcc;
    DBLookupComboBox* DBLookupComboBox1;
    QComboBox* dbluVendor;
    QComboBox* DBLookupComboBox2;
    // The supply classes the category box offers: 1 "Consumable", 2 "Tools".
    ClientDataSet* cdsClasses;
    QPushButton* Button1;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnBack;
    QPushButton* btnPost;
    // Hidden: a new currency in the currency frame of the modal host.
    QPushButton* BitBtn1;

    bool NewInv = false;
    bool SkipDataChngEvent = false;
    bool EditingIsAllowed = false;
    bool DetailFrameWasCreated = false;
    int FrameHi = 0;
    int FrameWi = 0;

    // True when the frame may go: nothing pending, or the rows saved (Yes
    // saves and delivers them) or dropped.
    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    // FromButton: the user's Update, which goes back to the list; false:
    // Post's or OkToClose's save, which delivers the rows and stays. True
    // when the rows were written.
    bool btnUpdateClick(bool FromButton = true);
    void btnPostClick();
    void btnCancelClick(bool FromButton = true);
    // Deletes the current row while it is not delivered.
    void btnDeleteClick();
    void btnBackClick(bool FromButton = true);
    // "Insert new item".
    void Button1Click();
    // The rows' vendor: 0 when none is chosen.
    int VendorId() const;
    void SetVendorId(int vendorId);
    // The type box lists the asset types of the row's category while it
    // has the focus, every type outside; the type chosen stays.
    void DBLookupComboBox2Enter();
    void DBLookupComboBox2Exit();
    void BitBtn1Click();
    // The help context of the frame's entry in the help index (FILE_ID),
    // given to the frame and to the window that shows it.
    void SetHelpContext();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scrolled();
    void FrameEnter();
    void itemsGridDblClick();
    // The type box's list: the types of category (every type when null).
    void fillAssetTypes(const QVariant& category);
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
};
