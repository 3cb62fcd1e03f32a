#pragma once

#include <QString>
#include <QVariant>
#include <array>

// Account numbers (ACCOUNTS.ACCOUNT_NAME): the one builder and the one
// parser that every writer and reader of a number uses, both driven by the
// account's own structure, its ACCOUNT_SIGNATURE (five digits, one per
// position: the component at that position, 1 department, 2 division, 3
// fund, 4 job, 5 cost, 0 none).
//
// Grammar: the financial category in four digits ("%.4d"), "-", the branch
// in two digits, then for each position with a component, in position
// order, that position's separator character and the component's value in
// at least two digits (a value of 100 or more keeps all its digits).
// Examples: 1230-00; 4210-01-03-12 (structure 12000, department 3,
// division 12). A component without a value (null) writes its separator
// and no digits, and separators left at the end are dropped: structure
// 10000 without a department gives 4210-01. Anything after the last
// position (a currency sub-account's "-973") is kept as a suffix.
namespace AccountNumber {

enum Component { Department = 1, Division = 2, Fund = 3, Job = 4, Cost = 5 };

// The separator of each position from the company's COMPONENT_SEPERATOR:
// its character, or "-" where it has none, a blank or a digit (a digit or
// a blank would make the number unreadable).
QString Separators(const QString& companySeparators);

// Component values by component code (index 1 to 5; index 0 unused); a
// null value counts as not given.
using ComponentValues = std::array<QVariant, 6>;

QString Build(int category, int branch, const QString& signature, const QString& separators,
              const ComponentValues& components);
// The category as a number begins: four digits.
QString Category(int category);

// A number read back by its signature. A part the number does not hold is
// empty (an absent component reads as no value).
struct Parts {
    QString category;
    QString branch;
    // By position 1 to 5 (index 0 unused): the separator and the digits.
    std::array<QString, 6> separator;
    std::array<QString, 6> digits;
    // The component code at each position (0: none).
    std::array<int, 6> code{};
    QString suffix;
    bool valid = false; // a category, "-" and a branch were found
};
Parts Parse(const QString& number, const QString& signature);
// The parts written back: the category, "-", the branch, each position's
// separator and digits (as read), the suffix; without the positions of the
// component codes listed in skip; separators left at the end dropped.
QString Join(const Parts& parts, std::initializer_list<int> skipCodes = {});
// The number of an account's copy for one currency: the account's number
// read by its signature, its own suffix replaced by "-" and the currency's
// text (e.g. 1110-01-03-01-840); an empty text leaves the bare "-" of a
// copy whose currency is still to come.
QString WithCurrencySuffix(const QString& number, const QString& signature, const QString& currency);

}
