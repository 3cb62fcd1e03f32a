/*
 * Changes the settings on the current branch row and sends them to the database as two separate
 * steps. TakeCompanyCurrency only posts the row; ApplyBranches writes what is pending, and its
 * correcting flag lets that currency change through without the check of the user. The help lines
 * and tax methods are lists for display and touch no branch row.
 */
#include "configuration/BranchAccSettings.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

namespace BranchAccSettings {

QStringList HelpLines(const QString& missing)
{
    QStringList lines;
    QString item;
    bool quoted = false;
    const auto close = [&] {
        if (const QString text = item.trimmed(); !text.isEmpty())
            lines.append(text);
        item.clear();
    };
    // The text A, "B, C";D gives the three lines A, then B, C, then D, since separators within
    // quotes are ordinary characters. A quote left open takes the rest of the text into one item.
    for (const QChar c : missing) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u',' || c == u';' || c == u'\n' || c == u'\r'))
            close();
        else
            item.append(c);
    }
    // The last item has no separator after it and would be lost without this call.
    close();
    return lines;
}

bool TakeCompanyCurrency(ClientDataSet& branches, ClientDataSet& company)
{
    if (!branches.active() || branches.isEmpty() || !company.active() || company.isEmpty()
        || branches.state() == DataSetState::Insert
        || branches.fieldByName(QStringLiteral("BRANCH_ID")).asInteger() != 0)
        return false;
    const QVariant companyCurrency = company.fieldByName(QStringLiteral("CURRENCY_ID")).value();
    Field& currency = branches.fieldByName(QStringLiteral("CURRENCY_ID"));
    // A branch without a currency counts as different and is filled; a company without one changes
    // nothing.
    if (companyCurrency.isNull() || (!currency.isNull() && currency.asInteger() == companyCurrency.toInt()))
        return false;
    // A row already being edited stays in that edit, so the post below also posts the user's other
    // entries in it.
    if (branches.state() == DataSetState::Browse)
        branches.edit();
    currency.setValue(companyCurrency);
    branches.post();
    return true;
}

bool EditingIsAllowed()
{
    if (CurUserIsDbAdmin)
        return true;
    ClientDataSet* current = dmMis ? dmMis->cdsCurEmp : nullptr;
    return current && current->active() && !current->isEmpty()
           && current->fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() >= 2;
}

void ApplyBranches(ClientDataSet& branches, bool correcting)
{
    // An open edit is not yet in the change count and would be missed by the test below.
    if (branches.editing())
        branches.post();
    if (branches.changeCount() == 0)
        return;
    if (!correcting && !EditingIsAllowed())
        throw AppError(TranslateMessageText(QStringLiteral("A manager is needed to modify this info")));
    QString refusal;
    // The handler is in place for this apply only. It keeps the first refusal's message and skips
    // the row, which leaves its change pending.
    ScopedHandler handler(branches.onReconcileError,
                          [&refusal](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction& action) {
                              if (refusal.isEmpty())
                                  refusal = e.message;
                              action = ReconcileAction::Skip;
                          });
    if (branches.applyUpdates(0) > 0 || !refusal.isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("The branch settings could not be saved: ")) + refusal);
}

void FillTaxMethods(ClientDataSet& list)
{
    if (!list.active()) {
        list.fieldDefs().clear();
        list.fieldDefs().add(QStringLiteral("CODE"), FieldType::Integer);
        list.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
        list.createDataSet();
    }
    // The list is refilled at each call and must not gather pending changes from that.
    list.setLogChanges(false);
    list.emptyDataSet();
    list.appendRecord({1, TranslateMessageText(QStringLiteral("Percentage of income"))});
    list.appendRecord({2, TranslateMessageText(QStringLiteral("Percentage of assets"))});
    list.first();
}

}
