#pragma once

#include <QString>

class ClientDataSet;

// The views of the document lists: a view is a filter expression that a
// menu entry puts in front of the list dataset's filter or takes out of it
// again, so that several views and a filter of the user combine.
namespace ListViews {

// The view of the documents not posted yet: "(POSTED = 0)".
QString NotPostedView();
// The expression in front of the filter, joined with " AND " (alone when
// the filter is empty).
QString AddView(const QString& filter, const QString& expression);
// The filter without the expression, and without the "and" (any case) that
// joined it: at the start of the rest or within its last five characters;
// blanks around the rest dropped.
QString RemoveView(const QString& filter, const QString& expression);
// Checks or unchecks a view on the dataset: the filter text changed as
// above, the dataset filtered while its filter holds anything.
void SetView(ClientDataSet& dataSet, const QString& expression, bool checked);
// Whether a row of the dataset meets the filter expression; the dataset's
// own filter and switch are given back afterwards, also on failure.
bool AnyRowMeets(ClientDataSet& dataSet, const QString& expression);

}
