#pragma once

#include "payroll/SalaryHeads.h"

#include <QList>
#include <vector>

class ClientDataSet;
class DbConnection;

// The salary heads as the heads frame saves and arranges them, without a
// window: a head is saved with its equations and their operands in one
// transaction, after the checks of its codes, its operation texts and the
// operand loop it would close; the heads are renumbered in one transaction.
namespace SalaryHeadServices {

// The current head of `heads` with the rows of `equations` (the head's
// equations) and, for each, its operand rows of `operands` (linked to the
// equations): the rows as they stand, pending changes included. The
// equations' position is kept.
SalaryHead CurrentHead(ClientDataSet& heads, ClientDataSet& equations, ClientDataSet& operands);

// Refuses, naming the head, a head that may not be saved: one the head
// rules refuse (CheckSalaryHeadRules: its operation texts, an hour limit of
// 0 among them, its computed value's basis, a percent of the gross that is
// itself gross); one value from several options on "compute using" 2; an
// operand that closes a loop with the heads in the book (naming the
// heads).
void CheckHeadForSave(DbConnection& connection, const SalaryHead& head);

// Checks the current head (CheckHeadForSave, when there is one) and then
// applies the heads and the equations with their operands in one
// transaction: all rows are saved or none ("Failed to update database
// server"), the change logs kept for a second try.
void SaveHeadsAndEquations(DbConnection& connection, ClientDataSet& heads, ClientDataSet& equations);

// Renumbers the heads 1, 2, 3 ... in `order` (HEAD_IDs); the heads the
// order leaves out follow in their present order. Every table that holds a
// head's number follows by the database's cascade. One transaction: every
// head renumbered, or none ("Head was not found" for a number that is not
// in the book).
void ArrangeHeads(DbConnection& connection, const QList<int>& order);

// The "compute using" choices of a head's source and method: the code and
// its English text. Empty for the other pairs.
struct ComputeOnChoice {
    int Code;
    const char* Text;
};
std::vector<ComputeOnChoice> ComputeOnChoices(int source, int method);

// The question asked when a head's expense category (`expenseChosen`) or
// its payable category was just chosen while the other one is the
// company's employee advances category (`advancesCategory`, 0 when the
// company has none): an assignment lodging expense or a job incidental
// advance. Null when there is nothing to ask. The answer sets RECURRING:
// 0 for Yes, -1 otherwise.
const char* AdvanceQuestion(bool expenseChosen, int expenseCategory, int payableCategory, int advancesCategory);

}
