#pragma once

#include <QDate>
#include <QRandomGenerator>
#include <QString>
#include <functional>

// Posts the head office's documents of every kind on the open sample book
// through the program's saving and posting services, one at a time, each
// kind picked at random: journal vouchers, customer invoices (cash, bank,
// credit), purchases received and invoiced, debit memos, credit notes,
// customer payments (cash, card), vendor cheques and transfers, stock
// movements and counts, and material drawn for a job. A kind that finds
// nothing to work on (no open invoice, no stock) is passed over.
class PostingDriver {
public:
    // before and after hear each kind's name around its posting.
    PostingDriver(quint32 seed, std::function<void(const QString&)> before, std::function<void(const QString&)> after);

    // One document of a kind picked at random posted (or passed over).
    void postOne();

    // The names of the kinds, as before and after hear them.
    static QStringList kinds();

private:
    bool post(int kind);

    QRandomGenerator m_random;
    QDate m_day;
    std::function<void(const QString&)> m_before;
    std::function<void(const QString&)> m_after;
};
