/*
 * Gives the job-costing documents common handling of a header and items dataset: reading amounts,
 * finishing edits, detecting or dropping changes, and choosing a posting category. The helpers
 * keep no state of their own and work on the datasets passed in.
 */
#include "job_costing/JobDocuments.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/ui/DialogSeam.h"
#include "sales/DocumentVoucher.h"
#include "startup/MisDm.h"

namespace JobDocuments {
Money amountOf(const ClientDataSet& set, const char* name)
{
    const Field& field = F(set, name);
    return field.isNull() ? Money() : field.asMoney();
}

void postPending(ClientDataSet& set)
{
    if (set.active() && (set.state() == DataSetState::Edit || set.state() == DataSetState::Insert))
        set.post();
}

bool hasPendingChanges(const ClientDataSet& set)
{
    // An edit still open counts even when the change log is empty, because its values are not yet
    // posted.
    return set.active() && (set.state() != DataSetState::Browse || set.changeCount() > 0);
}

bool AnyNegative(ClientDataSet& items, std::initializer_list<const char*> columns)
{
    if (!items.active())
        return false;
    for (const char* column : columns) {
        const Field& field = items.fieldByName(QString::fromLatin1(column));
        // Rows are numbered from 1, and the first negative value ends the search.
        for (int row = 1; row <= items.recordCount(); ++row)
            if (moneyOf(items.valueAt(row, field)) < Money())
                return true;
    }
    return false;
}

void dropChanges(ClientDataSet& header, ClientDataSet& items)
{
    for (ClientDataSet* set : {&items, &header}) {
        if (!set->active())
            continue;
        // An open edit is cancelled before the logged changes are undone; items go before their
        // header.
        if (set->state() != DataSetState::Browse)
            set->cancel();
        set->cancelUpdates();
    }
}

int PostingCategory(const char* column, const char* question, const char* refusal)
{
    const int category = dmMis->cdsCompany->fieldByName(QString::fromLatin1(column)).asInteger();
    if (category > 0)
        return category;
    if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QString::fromLatin1(question))))
        fail(refusal);
    const int chosen = dmMain->SelectFinancialCategory(QString());
    // Choosing nothing raises a different type from answering No, so callers can tell the two
    // apart.
    if (chosen < 1)
        throw TPostingRefused{};
    return chosen;
}

}
