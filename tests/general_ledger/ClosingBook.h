#pragma once

#include "tests/ledger/LedgerBook.h"

#include <QDate>

// A company book for period and year closing: calendar 2019 with twelve
// periods open for branches 0, 1 and 2, logged in as employee 1 (Sara,
// branch 1); categories revenue 3100, expense 4100, income tax 4900,
// accrued tax 2900, deferred tax asset 1900, VAT payable 2200, VAT
// receivable 1200, bank 1100, income summary 5100, retained earnings 5200,
// drawings 5300, set in the company row; branch 0 taxed at 15 percent.
// Accounts are added by the tests; the ledger's data module is made by
// create(), after them.
class ClosingBook {
public:
    ClosingBook();

    void create();
    // Writes a balance cell straight to the database.
    void setCell(qint64 account, int period, const char* amount, int fiscalYear = Year2019);
    Money cell(qint64 account, int period, int fiscalYear = Year2019) { return book.cell(account, fiscalYear, period); }
    QVariant value(const QString& sql) { return book.value(sql); }
    int count(const QString& sql) { return book.value(sql).toInt(); }
    // A journal voucher header of the branch in the period.
    qint64 addVoucher(int branch, const QDate& period, int posted);

    static constexpr int Year2019 = 43466;
    static inline const QDate January{2019, 1, 31};
    static inline const QDate February{2019, 2, 28};
    static inline const QDate March{2019, 3, 31};

    LedgerBook book;

private:
    qint64 m_nextVoucher = 500;
};
