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
// movements and counts, material drawn for a job, jobs closed with their
// hours, the pay period's runs and posting, dollars bought from the bank
// and the day's exchange rates. A kind that finds nothing to work on (no open invoice, no
// stock, no day left in the pay period) is passed over.
class PostingDriver {
public:
    // before and after hear each kind's name around its posting.
    PostingDriver(quint32 seed, std::function<void(const QString&)> before, std::function<void(const QString&)> after);

    // The day the documents are dated (today, in the book's last fiscal
    // year).
    QDate day() const { return m_day; }

    // One document of a kind picked at random posted (or passed over).
    void postOne();

    // The names of the kinds, as before and after hear them.
    static QStringList kinds();

    // One document of the kind (its place in kinds()) posted; false when
    // it was passed over.
    bool post(int kind);

    // What a failed posting left pending in the data modules' datasets
    // dropped, as the user's Cancel in its frame drops it.
    static void cancelPending();

    // The closing of every posted pay period that a stop left pending
    // finished, as the payroll clerk's "Finish closing" does; how many.
    static int finishPayPeriodClosings();

private:
    QRandomGenerator m_random;
    QDate m_day;
    std::function<void(const QString&)> m_before;
    std::function<void(const QString&)> m_after;
};
