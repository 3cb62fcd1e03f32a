#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QtGlobal>

class ClientDataSet;

// Productions (header and items of the job-costing module: cdsProducts,
// cdsProductItems), kept without a window. A production moves a project's
// work in process to stock: its products are put on hand in its receiving
// store (STORE_ID) when it is saved, and posting adds them to the cost
// layers and moves the project's work in process to the product inventory.

// One work-in-process account of a project and its balance for the year.
struct TProjectWip {
    qint64 Account = 0;
    Money Balance;
};

// The work-in-process accounts of every job and cost centre of the project
// (the company's WORK_IN_PROCESS_ACC category, jobs in key order and each
// job's cost centres in key order; a cost centre without an account
// contributes nothing) with their closing balances of the fiscal year
// (opening balance and periods 1 to 12). Read in the transaction when
// given.
QList<TProjectWip> ProjectWorkInProcess(qint64 Project, int FiscalYear, int Transaction = 0);

// The project chosen for the production on Header's current row (in
// insert or edit): "Project was not found", "This project was handled
// before" for a project whose actual cost is recorded (the header left as
// it was); else TOTAL_COST becomes the project's work in process of the
// production's year.
void ChooseProductionProject(ClientDataSet& Header, qint64 Project);

// The information memo of the production on Header's current row, one line
// each: the project's customer (the project's description when it has
// none), the receiving store, the creator, the last editor, the branch, the
// department and the division, each after its translated label. Names not
// found in the book are left empty.
QString ProductionInformation(const ClientDataSet& Header);

// The check before an item is posted (hooked by the data module): the
// items' total with this item (its old total replaced when it is edited)
// may not exceed the production's TOTAL_COST, else "The items total amount
// exceeds the project total cost. operation will be aborted" is shown and
// the post stops silently.
void CheckProductItemsTotal(const ClientDataSet& Header, ClientDataSet& Items);

// Saves header and items, putting the items' quantities on hand in the
// receiving store inside the save's transaction (an edit moves the
// difference). Without a project: "Can not save since no project was
// entered" and the changes dropped; without a store "The store was not
// find" (changes kept); a posted production: "This record can not be
// modifed, Changes will be revert" and the changes dropped. Items whose
// UNIT_COST is not the production's cost per unit get it ("Some of the
// items have different unit cost. It was reseted to the Master record unit
// cost"). True when committed.
bool SaveProduction(ClientDataSet& Header, ClientDataSet& Items);

// Deletes the unposted production with its items in one save, taking their
// quantities off hand in its store; "Already posted" for a posted one.
void DeleteProduction(ClientDataSet& Header, ClientDataSet& Items);

// Posts the saved production on Header's current row in one transaction on
// dmMis->sqlConn: every item's QUANTITY is added to the cost layers of its
// part's inventory account at UNIT_COST x ITEM_UNITS; one job-costing
// voucher (9 / 904 / 32, its source the production) debits the product
// inventory account with the project's work in process and credits every
// work-in-process account with exactly its balance; the production is
// marked posted and the project's ACTUALL_COST set to TOTAL_COST by the
// granted procedure. A failure anywhere rolls everything back and is
// raised. Refusals through the dialog seam: "Already posted", "Press update
// button first", "Project was not found".
enum class TProductionPostOutcome { Posted, Refused };
TProductionPostOutcome PostProduction(ClientDataSet& Header, ClientDataSet& Items);
