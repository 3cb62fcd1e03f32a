#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QList>
#include <QWidget>
#include <memory>

class DataSource;
class DBCheckBox;
class DBGrid;
class DBImage;
class DBLookupComboBox;
class QCheckBox;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The part record (frame command 4 in the workbook, back to the list with
// 5; also in the modal host) over the current row of dmMain->cdsInvParts:
// the pages "General", "Financial", "Specification" and "Transactions and
// Notes", and Cancel, Update, Delete and Back. While the frame lives the
// part list's after-scroll event is the frame's (the row read again, the
// pages and boxes set by its group, the tax boxes ticked by its TAX_CODE)
// and its before-post rule writes the notes before the data module's own
// rule, which is put back alone when the frame goes. Update saves through
// PartRecord::SavePart (a new part with its store row and vendor part, in
// one transaction). A user who may not change parts sees them read-only.
class TfrInvPartDetail : public QWidget, public FormLanguage {
    Q_OBJECT
public:
    explicit TfrInvPartDetail(QWidget* owner);
    ~TfrInvPartDetail() override;

    QTabWidget* PageControl1;
    QWidget* tsGeneral;
    QWidget* tsFinancial;
    QWidget* tsSpecification;
    QWidget* tsTransactions;
    DataSource* DataSource1;
    DataSource* dsCostLayers;
    DBCheckBox* cbSold;
    DBCheckBox* cbPurchased;
    DBLookupComboBox* dbluGroup;
    DBLookupComboBox* dbluPricing;
    DBLookupComboBox* dbluVendor;
    DBLookupComboBox* dbluExpenseCategory;
    DBLookupComboBox* dbluExtraCategory;
    DBImage* imgPhoto;
    QWidget* pnlExpense;
    QGroupBox* gbExtraExpenses;
    QList<QCheckBox*> TaxBoxes;
    QPlainTextEdit* memoNotes;
    DBGrid* grdCostLayers;
    QPushButton* btnPartUnit;
    QPushButton* btnPartType;
    QPushButton* btnPartField;
    QPushButton* btnNewVendor;
    QPushButton* btnLoadPicture;
    QPushButton* btnCostLayers;
    QPushButton* btnPhotos;
    QPushButton* btnExpenseSearch;
    QPushButton* btnExtraSearch;
    QPushButton* btnNew;
    QPushButton* btnCancel;
    QPushButton* btnUpdate;
    QPushButton* btnDelete;
    QPushButton* btnBack;

    bool EditingIsAllowed = false;
    bool DetailFrameWasCreated = false;
    bool SkipDataChngEvent = false;
    bool BlobEdit = false;
    int FrameHi = 0;
    int FrameWi = 0;

    Q_INVOKABLE bool OkToClose();
    void SetBtns();
    // Shows the current part (the after-scroll event).
    void ShowRecord();
    // FromButton false: the frame's own call (OkToClose), which stays.
    void btnUpdateClick(bool FromButton = true);
    void btnCancelClick(bool FromButton = true);
    void btnDeleteClick(bool FromButton = true);
    void btnBackClick(bool FromButton = true);
    // The job-costing window's part frame: New instead of Back.
    void ShowNewInsteadOfBack();
    void btnNewClick();
    void TaxBoxClick();
    void cbSoldClick();
    void dbluGroupClick();
    void btnLoadPictureClick();
    void btnNewVendorClick();
    void btnCostLayersClick();
    void btnPhotosClick();
    // The category search of an expense category box.
    void SearchExpenseCategory(DBLookupComboBox* Box);

protected:
    void showEvent(QShowEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage();
    void buildFinancialPage();
    void buildSpecificationPage();
    void buildTransactionsPage();
    void buildButtons();
    void buildTaxBoxes();
    void showGroupControls(bool Pages);
    void loadNotes();
    void notesBeforePost();
    void showSetUpList(int ConfigTblIndex, const char* caption, QPushButton* button);

    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
    bool m_notesChanged = false;
    bool m_newPart = false;
};
