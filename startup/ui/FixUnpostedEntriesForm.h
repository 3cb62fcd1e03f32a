#pragma once

#include "foundation/ui/TranslateUi.h"
#include "startup/FixUnpostedEntries.h"

#include <QDialog>

class DBGrid;
class DBNavigator;
class DataSource;
class DbConnection;
class QComboBox;
class QPushButton;

// The data repair window ("Inventory Cost Form"): choose a kind of record
// in "Tables to fix", then delete an unposted journal voucher with its
// lines, or set a vendor invoice back to unposted when no payables voucher
// refers to it, and "&Apply" (header and lines in one transaction) or
// "&Cancel" what is pending. Leaving with pending changes asks whether to
// save them. A kind whose data module keeps no such records yet says so.
class TfmFixUnpostedEntries : public QDialog, public FormLanguage {
    Q_OBJECT
public:
    // The datasets of each kind are found in the ledger's and the sales data
    // modules (either may be null); statements run on connection.
    TfmFixUnpostedEntries(DbConnection& connection, QObject* mainModule, QObject* salesModule,
                          QWidget* parent = nullptr);

    DataSource* dsMaster;
    DataSource* dsDetail;
    DBNavigator* DBNavigator1;
    DBGrid* DBGrid1;
    DBGrid* DBGrid2;
    QComboBox* ComboBox1;
    QPushButton* btnUpdate;
    QPushButton* btnCancel;
    QPushButton* btnDelete;
    QPushButton* btnUnpost;

    void ComboBox1Click();
    void btnUpdateClick();
    void btnCancelClick();
    void btnDeleteClick();
    void btnUnpostClick();
    bool FormCloseQuery();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void customEvent(QEvent* event) override;

public slots:
    void reject() override;

private:
    void pendingChanged();
    ClientDataSet* header() const;
    ClientDataSet* lines() const;

    DbConnection& m_connection;
    QList<RepairKind> m_kinds;
    int m_kind = -1;
};
