#pragma once

#include "tests/ledger/LedgerBook.h"

#include <QDate>
#include <memory>
#include <utility>

class FoundationTestHome;
class TdmReport;
class TdmSales;

// A company book with the first four data modules over it, as after an
// employee's login (LedgerBook: branches 0 to 2, employees 1 Sara, level 4,
// and 2 Omar, level 1, both of branch 1; Sara logged in), this calendar
// year's fiscal year, the company currency 1 ("Riyal") and currency 2
// ("Dollar"), the stores 1 and 2 of branch 1, the document prefixes "INV",
// "OFR" and "PO" of branch 1, and the second data module's
// set-up tables and lookup lists in English. dmReport and dmSales point at
// the modules while they live; createSales() makes the sales module after
// the rows a test needs.
class SalesBook : public LedgerBook {
public:
    explicit SalesBook(TestDatabase::Where where = TestDatabase::Where::Embedded);
    // Another workstation on a book that a SalesBook of another test process
    // made on the test server: nothing is written, employee 1 is logged in.
    explicit SalesBook(const QString& serverFile);
    ~SalesBook();

    TdmReport& report() { return *m_report; }
    TdmSales& sales() { return *m_sales; }
    // Makes the ledger's module (when not made yet), loads the second
    // module's lists, and makes and creates the sales module.
    void createSales();
    // The modules in the program's order: the second module with its
    // lists, the ledger's (its lookup fields into those lists), the sales
    // module.
    void createModules();

    void addCustomer(int id, const QString& name, int branch = 1, int currency = 1);
    void addVendor(int id, const QString& name, int currency = 1);
    void addPart(qint64 id, const QString& description, const QString& taxCode = {}, int group = 1);
    // A customer invoice of branch 1 in this year's period of entryDate.
    void addCustomerInvoice(qint64 id, int customer, const QDate& entryDate, const QVariantMap& amounts = {});

    // Receivable (1100) and sales (4000) categories with an account of
    // branch 1 each, the riyal's receivable account and rate, the company's
    // sales account, customer 1 "Local customer", part 1 "P1", and sale
    // order 70 with its unposted invoice 540 of branch 1 in January,
    // entered by employee 2, of one line: 2 of part 1 at 50. The
    // receivable and sales accounts' keys.
    std::pair<qint64, qint64> addOrderInvoice();

    int yearStart() const;

private:
    void open();
    void makeReport();
    void makeSales();

    std::unique_ptr<TdmReport> m_report;
    std::unique_ptr<TdmSales> m_sales;
};

// The interface in Arabic while it lives, when arabic is set (English
// otherwise): the dictionaries of the build are loaded into the book's home.
class ArabicInterface {
public:
    ArabicInterface(SalesBook& book, bool arabic);
    ~ArabicInterface();
    ArabicInterface(const ArabicInterface&) = delete;
    ArabicInterface& operator=(const ArabicInterface&) = delete;

private:
    FoundationTestHome& m_home;
    bool m_arabic;
};
