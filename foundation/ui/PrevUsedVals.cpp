/*
 * Lists the stored pairs of one control and lets a double click choose among them. ShowValues
 * switches the inherited store to the control, fills the table and runs the dialog modally. The
 * double-click handler passes the key to PickEntry before it accepts, so the choice is in place
 * when exec returns.
 */
#include "foundation/ui/PrevUsedVals.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

TfmPrevUsedVals::TfmPrevUsedVals(QWidget* parent)
    : LanguageDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), lvValues(new QTableWidget(0, 2))
{
    setObjectName(QStringLiteral("fmPrevUsedVals"));
    resize(325, 257);
    lvValues->setObjectName(QStringLiteral("lvValues"));
    lvValues->setHorizontalHeaderLabels(
        {QStringLiteral("Used before"), QStringLiteral("--------->  Double click to select and close  <--------")});
    lvValues->setColumnWidth(0, 70);
    lvValues->setColumnWidth(1, 249);
    lvValues->verticalHeader()->hide();
    lvValues->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(lvValues, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // The key is read from column 0 whichever column was clicked. ShowValues fills that cell
        // in each row, so the item exists.
        PickEntry(lvValues->item(row, 0)->text());
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lvValues);
}

TfmPrevUsedVals::~TfmPrevUsedVals() = default;

void TfmPrevUsedVals::ShowValues(const QString& aControl)
{
    if (aControl != ContName)
        ContEnter(aControl);
    if (ContValues.isEmpty())
        return;
    const auto entries = ControlEntries();
    // The row count follows the new entries, which drops surplus rows of an earlier showing. The
    // table owns its items and deletes those that setItem replaces.
    lvValues->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        lvValues->setItem(row, 0, new QTableWidgetItem(entries[row].first));
        lvValues->setItem(row, 1, new QTableWidgetItem(entries[row].second));
    }
    exec();
}

void TfmPrevUsedVals::showEvent(QShowEvent* event)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    LanguageDialog::showEvent(event);
}
