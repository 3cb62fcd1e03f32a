#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <utility>

class ClientDataSet;
class Field;

// The sample company's journal vouchers, entered by the logged-in employee
// as in the journal voucher screen (a new voucher, its items, Update, Post)
// through the program's journal entry and posting rules. A refusal or
// failure ends the build with its reason (AppError).
namespace SampleJournal {

// A field of a dataset by its name.
Field& F(ClientDataSet& ds, const char* name);

// The account of a category in the logged-in employee's branch, as the
// program resolves it.
qint64 branchAccount(int category);

// A voucher of the day's period with its items (account, amount: debit
// above 0, credit below), saved and posted; its key.
qint64 enterVoucher(const QDate& day, const QString& description, const QList<std::pair<qint64, Money>>& items);

// Every unposted voucher of the branch's period posted, as the accountant
// does before closing it (the vouchers the document postings wrote).
void postPeriodVouchers(const QDate& periodEnd);

}
