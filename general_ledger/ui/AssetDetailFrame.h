#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QWidget>
#include <functional>

class ClientDataSet;
class DataSource;
class DBCheckBox;
class DBEdit;
class DBLookupComboBox;
class QGroupBox;
class QPushButton;
class TDBDateTimePicker;

// The record of an asset of the register (the current row of
// dmMain->cdsAssets): what it is, its class and type, the owning and using
// units, its cost, the depreciation figures entered (a consumable has
// none), its disposal, and "Create invoice", which makes the vendor
// invoice of its purchase once. Read-only for a user without the editing
// right and for an asset delivered in full; its quantity is kept by the
// movements once it has any.
class TfrAssetDetail : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrAssetDetail(QWidget* owner);
    ~TfrAssetDetail() override;

    DataSource* DataSource1;
    DBLookupComboBox* DBLookupComboBox1; // class
    DBLookupComboBox* DBLookupComboBox2; // type
    DBLookupComboBox* dbluOwnerDep;
    DBLookupComboBox* dbluUserDep;
    DBEdit* edQuantity;
    DBEdit* edExpenseAcc;
    QPushButton* BitBtn3; // picks the expense category
    DBEdit* edInvoice;
    QGroupBox* pnlDep;
    QGroupBox* pnlDisposed;
    DBCheckBox* cbDisposed;
    DBCheckBox* cbDelivered;
    QWidget* Panel1;
    QPushButton* btnCreate;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnBack;

    bool EditingIsAllowed = false;
    bool SkipDataChngEvent = false;
    bool DetailFrameWasCreated = false;
    int FrameHi = 460;
    int FrameWi = 760;

    // The vendor choice and the invoice of the purchase (the purchasing
    // screens set it at start); without it "Create invoice" says the module
    // is not available.
    static std::function<void(QWidget* parent)> CreateInvoice;

    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    void AssetScrolled();
    // FromButton: the way back to the list follows a save or a cancel.
    void btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnDeleteClick();
    void btnBackClick(bool FromButton = true);
    void btnCreateClick();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    void showPanels();
    ClientDataSet* m_classes;
};
