#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QList>
#include <QString>
#include <functional>

class ClientDataSet;

// Selection lists: in-memory client datasets (no provider) of a data module
// in which the user ticks a subset of a master list; the check-list windows
// show them and the callers read the ticked rows afterwards. A list holds
//   Selected        Boolean, ticked by the user
//   <key field>     the master row's key (its name and type per list)
//   Description     the master row's description
//   SelectedAsInt   1 when Selected, 0 otherwise, where the list's
//                   before-post handler copies it (LinkSelectedAsInt)
// and any further fields the list needs.
namespace SelectionList {

inline const QString SelectedField = QStringLiteral("Selected");
inline const QString DescriptionField = QStringLiteral("Description");
inline const QString SelectedAsIntField = QStringLiteral("SelectedAsInt");

// Defines and creates the list empty, with the further fields after those
// above. Called by the data module that owns the list, once.
void CreateSelectionList(ClientDataSet& list, const FieldDef& key, const QList<FieldDef>& extra = {});
// Makes the list's before-post handler copy Selected into SelectedAsInt.
void LinkSelectedAsInt(ClientDataSet& list);

// Where a list is filled from: a master dataset, its key and description
// fields, the rows to keep (all when not given), and the further fields
// of a list row (set on the list's new row while the source stands on its row).
struct Source {
    ClientDataSet* dataSet = nullptr;
    QString keyField;
    QString descriptionField;
    std::function<bool(ClientDataSet& source)> keep;
    std::function<void(ClientDataSet& source, ClientDataSet& list)> fillExtra;
};
// Opens the source when closed, empties the list and appends one row per
// source row kept, in the source's order, each unticked and posted. The
// source's current row stays as it was.
void Fill(ClientDataSet& list, const QString& listKeyField, const Source& source);

// Ticks (or clears) every row that passes the list's filter, posting each;
// returns how many rows changed.
int SetAll(ClientDataSet& list, bool selected);
// Inverts the current row's tick and posts it; returns the new tick.
bool Toggle(ClientDataSet& list);
// Posts a pending edit of the list.
void PostPending(ClientDataSet& list);
// Clears the ticked rows, among those that pass the filter, whose key read as
// an integer is at least From; returns how many.
int ClearKeysFrom(ClientDataSet& list, const QString& keyField, qint64 From);

// A filter condition of a text column equal to a shown text: Column " = "
// and the text quoted (single quotes, inner ones doubled); empty for an
// empty text.
QString EqualsCondition(const QString& Column, const QString& Text);
// The conditions that are not empty joined by " and ".
QString JoinConditions(const QString& First, const QString& Second);

}
