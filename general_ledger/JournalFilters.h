#pragma once

#include "platform/core/Money.h"

#include <QDate>
#include <QString>
#include <optional>

// The conditions of the voucher list's three filter frames, as filter texts
// of dmMain->cdsJournals. Every typed value goes in as a literal of the
// filter grammar, so a quote in a description cannot change what the
// filter does. Each returns an empty text when nothing is chosen.

// Persons: the description holds the text (any letter case); the creator;
// the last editor.
QString JorVouchPersonCondition(const std::optional<QString>& description, std::optional<int> originator,
                                std::optional<int> editor);
// Dates: the period end dates from and to, or the days the vouchers were
// entered on from the first to the last (whole days).
QString JorVouchDateCondition(bool byPeriod, const QDate& from, const QDate& to);
// Miscellaneous: a debit total between the amounts; auto-reverse vouchers;
// reversing vouchers; vouchers of the entry screen (no source document).
QString JorVouchMisCondition(std::optional<std::pair<Money, Money>> amount, bool reversable, bool reversed, bool local);
// The filter of the list: the condition alone, or kept with the filter the
// list had when it was opened.
QString JorVouchListFilter(const QString& condition, bool keepExisting, const QString& saved);

// The View menu's filters ("(POSTED = 0)", "(AUTO_REVERSE = 1)") over the
// list's filter: a term added in front of what the list holds, joined by
// " AND "; and taken out again, with the " AND " that joined it. An empty
// result means no filter.
QString AddViewFilterTerm(const QString& filter, const QString& term);
QString RemoveViewFilterTerm(const QString& filter, const QString& term);
