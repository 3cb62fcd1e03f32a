#pragma once

#include "platform/core/Money.h"

#include <QList>
#include <QString>

class TdmMis;

// The layout of the balance sheet and the income statement: headings in
// three levels (majors, their minors, the minors' details) and the
// financial categories attached to them. The id of a heading is also its
// place among its siblings (ascending). A major holds either minors or
// categories, a minor either details or categories, a detail categories;
// a category is attached to at most one heading. Every change is one
// transaction on the company connection: all of it is written or none.
// Refusals raise AppError with the user's text.
namespace FinanLayout {

// The levels of the designer's tree nodes.
enum NodeLevelSet { ESTABLISHMENT = 0, MAJOR = 1, MINOR = 2, DETAIL = 3, FINANCIAL = 4 };

// A major's account type: 1 assets, 2 liability, 3 revenue, 4 expense,
// 5 equity (the account classes of the categories).
inline constexpr int AccountTypeCount = 5;
inline constexpr int TitleLength = 400;

struct LayoutCategory {
    int financialId = 0;
    QString description;
    int financialClass = 0;
    // 1 credit, 2 debit.
    int normal = 0;
    // The heading it is attached to (level 0 and parent 0: none).
    NodeLevelSet level = ESTABLISHMENT;
    int parentId = 0;
};

struct LayoutHeading {
    NodeLevelSet level = MAJOR;
    int id = 0;
    // The major of a minor, the minor of a detail; 0 for a major.
    int parentId = 0;
    QString title;
    // Majors only.
    int accountType = 0;
    // Minors of a major, details of a minor, in id order.
    QList<LayoutHeading> children;
    // The categories attached to this heading itself, by id.
    QList<LayoutCategory> categories;
};

struct StatementLayout {
    QList<LayoutHeading> majors;
    // Every category with a layout row, attached or not, by description.
    QList<LayoutCategory> categories;
};

// An account of a category and its year-to-date balance.
struct AccountBalance {
    qint64 accountId = 0;
    QString name;
    Money amount;
};
// The accounts of the category, by name, each with its year-to-date
// balance at the end of the last period of the current fiscal year (the
// ledger's data module's), for the grid's "Current Fiscal year balance".
QList<AccountBalance> CategoryYearBalances(int financialId);

// Whether the current user may use the statements and their layout: the
// administrator, a manager (security level above 1), or a user with the
// general-ledger application (bit 1 of his access).
bool CurUserMayUseStatements();

class Layout {
public:
    explicit Layout(TdmMis& mis);

    // One unattached layout row for each category that has none.
    void SyncLayoutCategories();
    StatementLayout ReadLayout();

    // A new major with that account type (1 to 5) after every other major;
    // its id.
    int AddMajor(int accountType, const QString& title);
    // A new minor of a major (level MINOR) or detail of a minor (level
    // DETAIL), after its siblings; its id. Refused when the parent holds
    // categories.
    int AddHeading(NodeLevelSet level, int parentId, const QString& title);
    void RenameHeading(NodeLevelSet level, int id, const QString& title);
    // Deletes the heading and the headings below it; their categories
    // become unattached.
    void RemoveHeading(NodeLevelSet level, int id);

    // Attaches unattached categories to a heading, in the order given.
    // Refused on a major with minors and a minor with details.
    void AssignDroppedCategories(NodeLevelSet level, int headingId, const QList<int>& financialIds);
    // Makes the category unattached.
    void DetachCategory(int financialId);
    // Deletes the category's layout row (the next sync makes it again).
    void DeleteLayoutRow(int financialId);

    // Moves a heading to the place of a sibling: the source takes the
    // destination's id and the siblings between shift one place toward the
    // source's old place, their children and categories following.
    // Refused with "You must move nodes to the same level" for headings of
    // other parents or levels.
    void MoveHeading(NodeLevelSet level, int sourceId, NodeLevelSet destinationLevel, int destinationId);

private:
    TdmMis& m_mis;
};

// The classes the grid of unattached categories shows for a heading of a
// major of that account type; counter classes only with "Show counter
// accounts" ticked, except the liability's (assets and equity), always.
QList<int> ClassesForAccountType(int accountType, bool showCounterAccounts);
// The same for a category of class `financialClass` under a major of
// account type `majorType`.
QList<int> ClassesForCategory(int financialClass, int majorType, bool showCounterAccounts);

}
