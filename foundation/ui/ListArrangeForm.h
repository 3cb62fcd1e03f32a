#pragma once

#include "foundation/ui/LanguageDialog.h"

#include <QList>

class QCheckBox;
class QListWidget;

// "Arrangement of Earning and Deduction Form": the caller fills lbItems
// (each item a text with an integer tag, Qt::UserRole, such as a record
// key) and ItemList, shows the window and, on "&Accept", reads lbItems in
// its new order. "Move item up" and "Move item down" move the selected
// item, which stays selected; "Remove item" deletes it and selects the item
// now at its place (the new last one when it was last); "no translation"
// puts the list back as ItemList holds it. The hidden check box cbConfirm
// ("Confirm") is for callers that show it.
class TfmListArrange : public LanguageDialog {
    Q_OBJECT

public:
    struct Item {
        QString text;
        qint64 tag = 0;
    };

    explicit TfmListArrange(QWidget* parent = nullptr);
    ~TfmListArrange() override;

    QListWidget* lbItems;
    QCheckBox* cbConfirm;
    QList<Item> ItemList;

    // Puts items into lbItems and keeps them in ItemList.
    void setItems(const QList<Item>& items);
    // lbItems as it stands.
    QList<Item> items() const;

    void MoveUp();
    void MoveDown();
    void RemoveItem();
    void NoTranslation();

private:
    void swapWith(int offset);
};
