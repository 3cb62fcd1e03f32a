#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The values a user chose before in the named controls of a screen, kept
// per screen in the settings store: section "PREV_USED_VALUES", one value
// named after the screen, made of control blocks
//   "@" control name ":" then entries key "=" text "[|]"
// in the order the entries were first added, each pair once, e.g.
//   @dbluApprovedBy:12=Branch manager[|]7=Accountant[|]@dbluExpenseAccCat:3=Travel[|]
// The format has no escaping: a name, key or text holding "@", ":", "=" or
// "[|]" is not kept faithfully. The screen loads its value when it is made
// (Initilize), makes a control current when it is entered (ContEnter),
// adds the pair chosen when it is left (AddControlValue) and writes the
// value back when it is destroyed (Finalize).
class PrevUsedValues {
public:
    // The screen whose value is loaded; its value without the current
    // control's block; the current control and its block; the entry picked
    // last.
    QString FormName;
    QString FormContValues;
    QString ContName;
    QString ContValues;
    QString SelectedKey;
    QString SelectedVal;

    void Initilize(const QString& aForm);
    void ContEnter(const QString& aCont);
    void AddControlValue(const QString& Key, const QString& Val);
    void Finalize();

    // The current control's entries (key, text) in stored order.
    QList<QPair<QString, QString>> ControlEntries() const;
    // Picks the entry of that key: SelectedKey the key, SelectedVal the text
    // of the first entry with it.
    void PickEntry(const QString& Key);
};
