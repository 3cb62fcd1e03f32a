/*
 * Takes clipboard rows into the adjustment datasets, choosing whether they become headers or items
 * by whether there is a current adjustment still without items. The header route returns before
 * the POSTED test, so only rows meant as items can be refused as posted.
 */
#include "inventory/AdjustmentImport.h"

#include "foundation/Translate.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldLookup.h"
#include "startup/MisDm.h"
#include "startup/PastedRows.h"

#include <QStringList>

void ImportInvAdjustmentFromClip(ClientDataSet& Header, ClientDataSet& Items)
{
    if (Header.isEmpty() || !Items.isEmpty()) {
        ImportPastedRows(dmMis->sqlConn, Header, QStringLiteral("PART_ADJUSMENTS"), true, {QStringLiteral("DESCRIPTION")});
        return;
    }
    if (F(Header, "POSTED").asInteger() == 1)
        fail("The record is already posted");
    QStringList columns{QStringLiteral("PART_ID"), QStringLiteral("QUANTITY")};
    if (F(Header, "INITIAL_SETUP").asInteger() == 1)
        columns.append(QStringLiteral("COST"));
    ImportPastedRows(dmMis->sqlConn, Items, QStringLiteral("PART_ADJUSMENT_ITEMS"), true, columns);
}
