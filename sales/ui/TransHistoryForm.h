#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QString>
#include <QVariant>
#include <functional>

class ClientDataSet;
class DataSource;
class DBGrid;
class DBLookupComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The transaction history window ("Transaction history"): the
// history lines of the current customer (or vendor) with the party's
// balance, for one fiscal year or all, and the journal voucher or source
// document behind a line shown read-only in the modal host. A tool window
// that stays on top; made once and reused, keeping the year and "All"
// between openings.
class TfmTransHistory : public LanguageDialog {
    Q_OBJECT
public:
    explicit TfmTransHistory(QWidget* parent = nullptr);
    ~TfmTransHistory() override;

    DataSource* DataSource1;
    DBGrid* DBGrid1;
    QLabel* Label1;
    QLineEdit* Edit1;
    DBLookupComboBox* dbluFiscalYear;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;

    // Prepares the window for the current customer of dmSales->cdsCustomers
    // (vendor: cdsVendors) without showing it; Close ends the opening (the
    // history closed, its filter cleared).
    void OpenForCustomer();
    void OpenForVendor();
    void Close();
    // Shows the window modally for the current customer or vendor.
    void ShowCustomerHistory();
    void ShowVendorHistory();

    // Puts the year box on the fiscal year starting on that day number.
    void SetYear(const QVariant& FiscalYearStart);
    void dbluFiscalYearClick();
    void CheckBox1Click();
    // A double click on the grid: the voucher for the "Gen Ledger" column,
    // else the source document.
    void DBGridDblClick();
    void Button1Click();
    void Button2Click();

    // Shows a frame class read-only (default: the modal host).
    std::function<void(const QString& FrameClass)> ShowFrame;

    // The history shown while the window is open.
    ClientDataSet* History() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void open(bool customers);
    void showModally(bool customers);
    void applyYear();
};

// The one window of the run, made at its first use.
TfmTransHistory& TransHistoryForm();
