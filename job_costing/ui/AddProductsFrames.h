#pragma once

#include "inventory/ui/StockDocumentFrame.h"
#include "sales/ui/DocListFrame.h"

class DBLookupComboBox;
class QLabel;

// The productions of the current branch in the workbook ("Production",
// frame command 122): production, total cost, date, period and whether it
// is posted; New and Edit open the production (121).
class TfrAddProducts : public TDocListFrame {
    Q_OBJECT
public:
    explicit TfrAddProducts(QWidget* owner);
};

// A production (frame command 121; back to the list with 122) over
// dmExtraSale->cdsProducts and its items cdsProductItems: the project
// chosen (while there are no items) gives the total cost, the units made
// the cost per unit, the receiving store takes the products on hand when
// Update saves; Post adds them to the cost layers and moves the project's
// work in process to the product inventory (job_costing/Production.h).
// The "..." button shows the information memo below the header (customer,
// store, creator, last editor, branch, department, division); "Add product"
// makes a new part in the part details; Print prints the "Work Order".
class TfrAddProductsDetail : public TStockDocumentFrame {
    Q_OBJECT
public:
    explicit TfrAddProductsDetail(QWidget* owner);
    ~TfrAddProductsDetail() override;

    DBLookupComboBox* dbluProject;
    DBLookupComboBox* dbluStore;
    QLabel* lblCostPerUnit;
    QLabel* lblItemsTotal;
    QPushButton* btnAddProduct;

    // The project chosen in the box: its work in process the total cost; a
    // project handled before is refused and the box goes back.
    void dbluProjectClick();
    // "Add product": a new part entered in the part details (first page
    // only) in the modal host; the part lists reloaded when it was saved.
    void btnAddProductClick();
    void BtnPrintClick() override;

protected:
    void NewDocumentMode() override;
    void BrowseMode() override;
    bool SaveDocument() override;
    bool HeaderCompleteForItems() override;
    void RecalculateTotals() override;
    void ExtraSetBtns() override;

private:
    void showFigures();
    void showInformation();
};
