#pragma once

#include "tests/ledger/LedgerBook.h"

#include <QString>
#include <memory>

class TdmReport;

// A company book as the shell finds it after a login: the ledger's book
// (LedgerBook: the company with branches 0 to 2, departments and divisions,
// Sara of level 4 logged in, Omar of level 1) with the second data module,
// its lookup tables open, the applications list loaded, and every data
// module registered for the shell. The ledger's module is made by
// createLedger(), as in LedgerBook.
class ShellBook : public LedgerBook {
public:
    explicit ShellBook(TestDatabase::Where where = TestDatabase::Where::Embedded);
    ~ShellBook();

    TdmReport& report() { return *m_report; }
    // Logs the employee in and sets his rights: application bits and level.
    void logInWith(int employeeId, std::initializer_list<int> bits, int level);
    // Writes one value of the company row straight to the book and reopens
    // the company.
    void setCompany(const QString& column, const QVariant& value);
    void addBank(const QString& name);
    // A text file in the Txt folder.
    void putTxtFile(const QString& name, const QByteArray& content) const;

private:
    std::unique_ptr<TdmReport> m_report;
};
