#pragma once

#include "general_ledger/JournalEntry.h"
#include "tests/ledger/LedgerBook.h"

#include <QDate>
#include <initializer_list>
#include <memory>
#include <utility>

// A company book for journal voucher work, logged in as employee 1 (Sara,
// branch 1, level 4): calendar 2019 with twelve periods for branches 0, 1
// and 2, January and February shut for branch 1 (March is its active
// period); accounts of branch 1 (cash, bank 7's account, revenue,
// expense) and of the head office (cash); the voucher list open and the
// entry rules (entry) over it.
class JournalBook {
public:
    explicit JournalBook(TestDatabase::Where where = TestDatabase::Where::Embedded);
    ~JournalBook();

    using Line = std::pair<qint64, const char*>;
    // A new voucher of the entry screen with these lines, saved; its key.
    qint64 enter(std::initializer_list<Line> lines, const QDate& period = March, const QString& description = QStringLiteral("Test voucher"));
    // Gives employee 1 (logged in) another security level.
    void setLevel(int level);
    // Moves the voucher list to the voucher (its items read).
    void show(qint64 voucher);

    // Period balance of an account in 2019.
    Money cell(qint64 account, int period) { return book.cell(account, Year2019, period); }
    // The balance of an account over every period of 2019 and 2020.
    Money total(qint64 account);
    QVariant value(const QString& sql) { return book.value(sql); }
    int count(const QString& sql) { return book.value(sql).toInt(); }

    static constexpr int Year2019 = 43466;
    static inline const QDate March{2019, 3, 31};

    LedgerBook book;
    std::unique_ptr<TJournalEntry> entry;
    qint64 cash = 0, bank = 0, revenue = 0, expense = 0, headOfficeCash = 0;
};
