#pragma once

#include "reports/ui/ReportChoosers.h"
#include "reports/ui/ReportFrame.h"

class QButtonGroup;
class QPushButton;

// The order list frames: the sale quotations, the customer orders, the
// purchase requests for quotation and the vendor orders, each printed from
// the orders of its dmSales dataset that one status button keeps (an
// in-memory filter, switched off again after the print), optionally only
// those dated in a range.
class TfrRepOrderList : public TfrReportFrame {
    Q_OBJECT
public:
    // What a status button keeps.
    enum class Keep { Ownered, NotOwnered, Missed, Completed, Closed, OnOrder, All, AllOfParty };
    enum class Orders { Sale, Purchase };
    struct TButton {
        const char* name;
        const char* caption;
        Keep keep;
    };
    struct TSpec {
        const char* name;
        const char* title;
        Orders orders;
        const char* family;
        const char* report;
        QList<TButton> buttons;
    };

    QCheckBox* CheckBox1;
    QDateEdit* dtpFrom;
    QDateEdit* dtpTo;
    QList<QPushButton*> StatusButtons;

    // The filter the button keeps, over the current customer of
    // dmSales->cdsCustomers or vendor of dmSales->cdsVendors where it needs
    // one; empty for all rows.
    QString FilterOf(Keep Kept) const;
    void PrintOrderList();

protected:
    TfrRepOrderList(QWidget* AOwner, const TSpec& Spec);

private:
    void statusClicked(Keep Kept);
    ClientDataSet& orders() const;

    TSpec m_spec;
};

class TfrRepSaleQoutes : public TfrRepOrderList {
    Q_OBJECT
public:
    explicit TfrRepSaleQoutes(QWidget* AOwner);
};

class TfrRepPurRfq : public TfrRepOrderList {
    Q_OBJECT
public:
    explicit TfrRepPurRfq(QWidget* AOwner);
};

class TfrRepSaleCustOrders : public TfrRepOrderList {
    Q_OBJECT
public:
    explicit TfrRepSaleCustOrders(QWidget* AOwner);
};

class TfrRepPurVendOrders : public TfrRepOrderList {
    Q_OBJECT
public:
    explicit TfrRepPurVendOrders(QWidget* AOwner);
};

// The vendor list ("Vendor List", always from the English purchasing
// family): every vendor, or with "Last Invoice Date" those invoiced
// between the two dates.
class TfrRepGenList : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepGenList(QWidget* AOwner);

    QCheckBox* CheckBox1;
    QDateEdit* dtpFrom;
    QDateEdit* dtpTo;
    QPushButton* BtnPrint;

    void BtnPrintClick();
};

// The part details: "Inventory Part Details" once a part, to the printer
// without the setup window, for every part or those kept in the stores of
// one branch, by number or by description, until the user closes the
// abort window. The engine's setup switch and destination are as before
// afterwards.
class TfrRepInvPartDetail : public TfrReportFrame {
    Q_OBJECT
public:
    explicit TfrRepInvPartDetail(QWidget* AOwner);

    QCheckBox* cbOneBranch;
    DBLookupComboBox* dbluBranch;
    QButtonGroup* rgArrange;
    QProgressBar* ProgressBar1;
    QPushButton* BtnPrint;

    void BtnPrintClick();
    // The parts to print, in the chosen order.
    QList<qint64> PartsToPrint() const;
};

// The inventory report chooser: the part details, or the store part list.
class TfrRepInvParts : public TfrRepChooser {
    Q_OBJECT
public:
    explicit TfrRepInvParts(QWidget* AOwner);
};

// The purchase report chooser: the requests for quotation or the vendor
// orders.
class TfrRepPurchase : public TfrRepChooser {
    Q_OBJECT
public:
    explicit TfrRepPurchase(QWidget* AOwner);
};
