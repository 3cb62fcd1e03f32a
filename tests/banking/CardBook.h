#pragma once

#include "tests/general_ledger/JournalBook.h"

#include <QList>

// A journal book with a company card: category 2150 "Credit cards" with
// the card's foreign account X (cost component 978, the euro) and its
// local account L (no cost component), the company currency (1) with the
// gain/loss category 4900 and its account G; card 1 of the kind given on
// account X; postings go to March 2019.
class CardBook {
public:
    explicit CardBook(int cardType = 1);
    ~CardBook();

    // A statement of card 1 (unposted); its key.
    qint64 addStatement();
    // A card-book row of card 1 on account (X when 0), on the statement
    // when one is given; localTotal null leaves TOTAL_AMOUNT empty.
    qint64 addItem(const char* amount, const char* localTotal, qint64 statement = 0, qint64 account = 0);
    // The signed amount of each account among the voucher's items.
    QMap<qint64, Money> lines(qint64 voucher);
    int count(const QString& sql) { return j.count(sql); }

    JournalBook j;
    qint64 foreign = 0, local = 0, gainLoss = 0;
};
