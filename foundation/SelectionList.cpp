/*
 * Creates, fills and edits lists of rows with a tick. CreateSelectionList must come first, since
 * the other functions look the fields up by name; LinkSelectedAsInt belongs before any posting
 * whose rows need SelectedAsInt. Every change of a tick goes through edit and post, so the
 * before-post handler sees it. The last two functions build filter texts.
 */
#include "foundation/SelectionList.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"

#include <QScopeGuard>

namespace SelectionList {

void CreateSelectionList(ClientDataSet& list, const FieldDef& key, const QList<FieldDef>& extra)
{
    list.close();
    list.fieldDefs().clear();
    list.fieldDefs().add(SelectedField, FieldType::Boolean);
    list.fieldDefs().append(key);
    list.fieldDefs().add(DescriptionField, FieldType::String, 100);
    list.fieldDefs().add(SelectedAsIntField, FieldType::Integer);
    for (const FieldDef& def : extra)
        list.fieldDefs().append(def);
    list.createDataSet();
}

void LinkSelectedAsInt(ClientDataSet& list)
{
    // The copy is made at each post, so SelectedAsInt lags behind Selected while a row is still
    // being edited.
    list.beforePost = [](ClientDataSet& ds) {
        ds.fieldByName(SelectedAsIntField).setAsInteger(ds.fieldByName(SelectedField).asBoolean() ? 1 : 0);
    };
}

void Fill(ClientDataSet& list, const QString& listKeyField, const Source& source)
{
    ClientDataSet& rows = *source.dataSet;
    rows.open();
    const Bookmark current = rows.bookmark();
    // The guard puts the source back on its row even when a callback or a post throws; the
    // bookmark is tested first, as it may no longer be valid.
    const auto back = qScopeGuard([&] {
        if (rows.bookmarkValid(current))
            rows.gotoBookmark(current);
    });
    list.emptyDataSet();
    for (rows.first(); !rows.eof(); rows.next()) {
        if (source.keep && !source.keep(rows))
            continue;
        list.append();
        list.fieldByName(SelectedField).setAsBoolean(false);
        list.fieldByName(listKeyField).setValue(rows.fieldByName(source.keyField).value());
        list.fieldByName(DescriptionField).setAsString(rows.fieldByName(source.descriptionField).asString());
        // The further fields are set before the post, so they are stored together with the row's
        // key and description.
        if (source.fillExtra)
            source.fillExtra(rows, list);
        list.post();
    }
    list.first();
}

int SetAll(ClientDataSet& list, bool selected)
{
    // A row still being edited is posted first, so that its tick is stored before the rows are
    // walked and counted.
    PostPending(list);
    int changed = 0;
    const Bookmark current = list.bookmark();
    list.disableControls();
    // The row is restored before the controls are enabled again, so that they do not show the walk
    // through the list.
    const auto back = qScopeGuard([&] {
        if (list.bookmarkValid(current))
            list.gotoBookmark(current);
        list.enableControls();
    });
    for (list.first(); !list.eof(); list.next()) {
        Field& tick = list.fieldByName(SelectedField);
        // Rows that already have the wanted tick are posted too but not counted: with 5 rows, 2 of
        // them ticked, ticking all returns 3.
        if (tick.asBoolean() != selected)
            ++changed;
        list.edit();
        tick.setAsBoolean(selected);
        list.post();
    }
    return changed;
}

bool Toggle(ClientDataSet& list)
{
    Field& tick = list.fieldByName(SelectedField);
    const bool selected = !tick.asBoolean();
    list.edit();
    tick.setAsBoolean(selected);
    list.post();
    return selected;
}

void PostPending(ClientDataSet& list)
{
    if (list.editing())
        list.post();
}

int ClearKeysFrom(ClientDataSet& list, const QString& keyField, qint64 From)
{
    PostPending(list);
    int cleared = 0;
    for (list.first(); !list.eof(); list.next()) {
        // With From 5 and ticked keys 3, 5 and 8, the rows 5 and 8 are cleared and 2 is returned.
        if (!list.fieldByName(SelectedField).asBoolean() || list.fieldByName(keyField).asLargeInt() < From)
            continue;
        list.edit();
        list.fieldByName(SelectedField).setAsBoolean(false);
        list.post();
        ++cleared;
    }
    // Unlike SetAll, this leaves the list on its first row.
    list.first();
    return cleared;
}

QString EqualsCondition(const QString& Column, const QString& Text)
{
    // An empty text means no restriction, not a search for empty values; JoinConditions then
    // leaves the empty condition out.
    if (Text.isEmpty())
        return {};
    return Column + QStringLiteral(" = ") + filterLiteral(Text);
}

QString JoinConditions(const QString& First, const QString& Second)
{
    if (First.isEmpty())
        return Second;
    if (Second.isEmpty())
        return First;
    // No brackets are added, so a condition holding "or" must bring its own.
    return First + QStringLiteral(" and ") + Second;
}

}
