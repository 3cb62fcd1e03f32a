#pragma once

#include <QDate>
#include <QString>

// The next document reference of the month of `today` for the branch
// prefix column fld of dmMis->cdsBranches (TdmMain::GetCommonRefKey on a
// given day): the prefix (asked for when the branch has none, aPrefix
// offered), yy, mm and a counter of at least three digits kept in KEYS
// under the prefix, year and month.
QString GetCommonRefKeyOn(const QString& aPrefix, const QString& fld, const QDate& today);
