/*
 * Lets the user reorder and delete the entries of a list while ItemList keeps the starting order.
 * setItems stores the entries and builds the list widget through NoTranslation; the buttons for
 * moving and removing then change just the widget, and items() reads the result back from it. Each
 * entry carries its tag in Qt::UserRole, so text and tag move together.
 */
#include "foundation/ui/ListArrangeForm.h"

#include "foundation/ui/FormControls.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfmListArrange::TfmListArrange(QWidget* parent)
    : LanguageDialog(parent), lbItems(new QListWidget), cbConfirm(new QCheckBox(QStringLiteral("Confirm")))
{
    setObjectName(QStringLiteral("fmListArrange"));
    setWindowTitle(QStringLiteral("Arrangement of Earning and Deduction Form"));
    lbItems->setObjectName(QStringLiteral("lbItems"));
    cbConfirm->setObjectName(QStringLiteral("cbConfirm"));
    cbConfirm->hide();

    QPushButton* up = namedButton("btnUp", "Move item up");
    QPushButton* down = namedButton("btnDown", "Move item down");
    QPushButton* remove = namedButton("btnRemove", "Remove item");
    QPushButton* original = namedButton("btnNoTranslation", "no translation");
    connect(up, &QPushButton::clicked, this, &TfmListArrange::MoveUp);
    connect(down, &QPushButton::clicked, this, &TfmListArrange::MoveDown);
    connect(remove, &QPushButton::clicked, this, &TfmListArrange::RemoveItem);
    connect(original, &QPushButton::clicked, this, &TfmListArrange::NoTranslation);

    auto* column = new QVBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(up), static_cast<QWidget*>(down), static_cast<QWidget*>(remove),
                       static_cast<QWidget*>(original), static_cast<QWidget*>(cbConfirm)})
        column->addWidget(w);
    column->addStretch();
    column->addWidget(closingButtons(this, "&Accept", "btnAccept", "&Cancel", Qt::Vertical));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lbItems, 1);
    layout->addLayout(column);
}

TfmListArrange::~TfmListArrange() = default;

void TfmListArrange::setItems(const QList<Item>& items)
{
    // ItemList is assigned first because NoTranslation rebuilds the widget from it.
    ItemList = items;
    NoTranslation();
}

QList<TfmListArrange::Item> TfmListArrange::items() const
{
    QList<Item> shown;
    for (int i = 0; i < lbItems->count(); ++i)
        shown.append({lbItems->item(i)->text(), lbItems->item(i)->data(Qt::UserRole).toLongLong()});
    return shown;
}

void TfmListArrange::swapWith(int offset)
{
    const int row = lbItems->currentRow();
    const int other = row + offset;
    // The bounds are tested before the item is taken out. With three items and row 1, an offset of
    // 1 gives 2, which passes; after the take two items are left, and inserting at 2 puts the item
    // at the end.
    if (row < 0 || other < 0 || other >= lbItems->count())
        return;
    QListWidgetItem* moved = lbItems->takeItem(row);
    lbItems->insertItem(other, moved);
    lbItems->setCurrentRow(other);
}

void TfmListArrange::MoveUp()
{
    swapWith(-1);
}

void TfmListArrange::MoveDown()
{
    swapWith(1);
}

void TfmListArrange::RemoveItem()
{
    const int row = lbItems->currentRow();
    if (row < 0)
        return;
    // takeItem hands ownership to the caller, so the item has to be deleted here.
    delete lbItems->takeItem(row);
    // Removing row 2 of three leaves two items, and min(2, 1) selects row 1; an emptied list gets
    // -1, no selection.
    lbItems->setCurrentRow(lbItems->count() == 0 ? -1 : std::min(row, lbItems->count() - 1));
}

void TfmListArrange::NoTranslation()
{
    lbItems->clear();
    for (const Item& item : ItemList) {
        // Passing lbItems to the constructor appends the entry and gives the widget ownership.
        auto* entry = new QListWidgetItem(item.text, lbItems);
        entry->setData(Qt::UserRole, item.tag);
    }
}
