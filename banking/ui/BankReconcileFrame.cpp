/*
 * Lets the user mark a bank's entries as reconciled and shows the totals that result. Marks are
 * posted to the shared cdsBankReconcile but stay pending there until btnEditClick hands the ticked
 * rows to BankReconcile. Changing the bank, reloading or closing the screen drops pending marks.
 * The total boxes are not bound to the data, so a handler that changes marks has to end in
 * ShowTotals, directly or through refresh.
 */
#include "banking/ui/BankReconcileFrame.h"

#include "banking/BankReconcile.h"
#include "banking/ui/BankBookFrame.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
ClientDataSet& rows()
{
    return *dmMain->cdsBankReconcile;
}

Field& field(const char* name)
{
    return rows().fieldByName(QString::fromLatin1(name));
}

QLineEdit* totalBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignTrailing);
    return box;
}

void tick(bool on)
{
    // The grid may already have the row in edit, and edit is called just for a browsed one.
    if (rows().state() == DataSetState::Browse)
        rows().edit();
    // The mark and its date move together: ticking stamps today's date, even over an earlier one,
    // and unticking clears it. The post keeps the change in the dataset, where it waits for
    // btnEditClick.
    field("SELECTED").setAsInteger(on ? 1 : 0);
    if (on)
        field("R_DATE").setAsDate(QDate::currentDate());
    else
        field("R_DATE").clear();
    rows().post();
}
}

TfrBankReconcile::TfrBankReconcile(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frBankReconcile"));
    dbluBank = BankFrames::BankChooser(this);
    btnSelAll = BankFrames::Button(this, "btnSelAll", "Select all");
    btnUnSelAll = BankFrames::Button(this, "btnUnSelAll", "Unselect all");
    edBalance = totalBox(this, "edBalance");
    edAdjusted = totalBox(this, "edAdjusted");
    edOutstanding = totalBox(this, "edOutstanding");
    m_source = new DataSource(&rows(), this);
    ItemsGrid = new DBGrid(this);
    ItemsGrid->setObjectName(QStringLiteral("ItemsGrid"));
    ItemsGrid->setDataSource(m_source);
    ItemsGrid->setOptions(DBGrid::Option::Editing | DBGrid::Option::Titles);
    for (const auto& [name, title] : {std::pair("Select", "Select"), std::pair("Credit", "Credit"), std::pair("Debit", "Debit"),
                                      std::pair("VOUCHER_ID", "Voucher"), std::pair("R_DATE", "Reconcile date"),
                                      std::pair("Reference", "Check no"), std::pair("DESCRIPTION", "Description"),
                                      std::pair("PERIOD", "Period"), std::pair("FiscalYear", "Fiscal year"),
                                      std::pair("Reconciled_Status", "Reconciled")}) {
        GridColumn& column = ItemsGrid->columns().add(QString::fromLatin1(name));
        column.setTitle(QString::fromLatin1(title));
        // R_DATE is the one column that can be typed in; qstrcmp gives 0 for it, so its read-only
        // flag is false. The Select column is changed by double-click instead.
        column.setReadOnly(qstrcmp(name, "R_DATE") != 0);
    }
    btnEdit = BankFrames::Button(this, "btnEdit", "Reconcile Selected");
    Button2 = BankFrames::Button(this, "Button2", "UnReconcile all records");
    btnBack = BankFrames::Button(this, "btnBack", "&Back");
    // Offered to those the reconciliation service lets reconcile.
    for (QPushButton* marking : {btnEdit, Button2})
        marking->setEnabled(BankReconcile::MayReconcile());

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Bank"), this));
    top->addWidget(dbluBank);
    top->addWidget(btnSelAll);
    top->addWidget(btnUnSelAll);
    top->addStretch();
    auto* totals = new QFormLayout;
    totals->addRow(QStringLiteral("Balance"), edBalance);
    totals->addRow(QStringLiteral("Adjusted"), edAdjusted);
    totals->addRow(QStringLiteral("Outstanding"), edOutstanding);
    top->addLayout(totals);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnBack);
    bottom->addStretch();
    bottom->addWidget(Button2);
    bottom->addWidget(btnEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ItemsGrid, 1);
    layout->addLayout(bottom);

    connect(dbluBank, &QComboBox::activated, this, [this] { runFormAction([this] { dbluBankClick(); }); });
    connect(btnSelAll, &QPushButton::clicked, this, [this] { runFormAction([this] { btnSelAllClick(); }); });
    connect(btnUnSelAll, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUnSelAllClick(); }); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { runFormAction([this] { btnEditClick(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { runFormAction([this] { Button2Click(); }); });
    connect(btnBack, &QPushButton::clicked, this, [this] { runFormAction([this] { btnBackClick(); }); });
    ItemsGrid->onDblClick = [this](DBGrid&) { runFormAction([this] { ItemsGridDblClick(); }); };
    ItemsGrid->onColExit = [this](DBGrid&) { runFormAction([this] { ItemsGridColExit(); }); };
    // Without banks nothing is loaded and the totals keep the 0 they were built with.
    if (BankFrames::ShowCurrentBank(dbluBank))
        refresh();
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

TfrBankReconcile::~TfrBankReconcile()
{
    // The dataset belongs to dmMain and outlives the frame. Without this, pending marks would
    // still be there when the screen is opened again.
    ClientDataSet& reconcile = rows();
    if (reconcile.active()) {
        reconcile.cancel();
        reconcile.cancelUpdates();
    }
}

void TfrBankReconcile::refresh()
{
    ClientDataSet& reconcile = rows();
    if (reconcile.active()) {
        // cancel drops the row still being edited and cancelUpdates the changes already posted
        // locally, so the reload starts from stored rows. Marks made for the previous bank are
        // lost here on purpose of that order.
        reconcile.cancel();
        reconcile.cancelUpdates();
        reconcile.refresh();
    } else {
        reconcile.open();
    }
    ShowTotals();
}

void TfrBankReconcile::ShowTotals()
{
    const BankReconcile::TTotals totals = BankReconcile::Totals(rows());
    edBalance->setText(FieldValue::figureText(totals.Balance));
    edAdjusted->setText(FieldValue::figureText(totals.Adjusted));
    edOutstanding->setText(FieldValue::figureText(totals.Outstanding));
}

void TfrBankReconcile::dbluBankClick()
{
    if (BankFrames::LocateChosenBank(dbluBank))
        refresh();
}

void TfrBankReconcile::ItemsGridDblClick()
{
    ClientDataSet& reconcile = rows();
    if (!reconcile.hasRows())
        return;
    const Field* column = ItemsGrid->selectedField();
    if (!column)
        return;
    const QString name = column->fieldName();
    // The column shown is Select, but the state is read from SELECTED: 1 becomes unticked, another
    // value ticked. On R_DATE an empty date ticks the row and a filled one unticks it. Other
    // columns leave without recalculating.
    if (name == QLatin1String("Select"))
        tick(field("SELECTED").asInteger() != 1);
    else if (name == QLatin1String("R_DATE"))
        tick(field("R_DATE").isNull());
    else
        return;
    ShowTotals();
}

void TfrBankReconcile::ItemsGridColExit()
{
    const Field* column = ItemsGrid->selectedField();
    if (!column || column->fieldName() != QLatin1String("R_DATE") || !rows().hasRows())
        return;
    // The typed date decides the mark: a date entered on an unticked row sets SELECTED to 1, a
    // date deleted from a ticked row sets it to 0. When the two already agree, SELECTED is not
    // written.
    const int selected = field("R_DATE").isNull() ? 0 : 1;
    if (field("SELECTED").asInteger() != selected) {
        if (rows().state() == DataSetState::Browse)
            rows().edit();
        field("SELECTED").setAsInteger(selected);
    }
    // Settles the row still in edit before the totals are taken from the dataset.
    rows().checkBrowseMode();
    ShowTotals();
}

void TfrBankReconcile::setAll(int selected)
{
    ClientDataSet& reconcile = rows();
    if (!reconcile.hasRows())
        return;
    // A row left in edit is settled before its bookmark is taken and the loop moves away from it.
    reconcile.checkBrowseMode();
    const Bookmark here = reconcile.bookmark();
    reconcile.disableControls();
    for (reconcile.first(); !reconcile.eof(); reconcile.next()) {
        // Rows that already have the wanted mark are not touched: with 5 rows and 2 ticked,
        // selecting all edits 3. Unlike tick, this loop leaves R_DATE as it is.
        if (field("SELECTED").asInteger() == selected)
            continue;
        reconcile.edit();
        field("SELECTED").setAsInteger(selected);
        reconcile.post();
    }
    // The user's row is restored before the controls are switched on again, so the grid does not
    // show the walk through the rows.
    reconcile.gotoBookmark(here);
    reconcile.enableControls();
    ShowTotals();
}

void TfrBankReconcile::btnSelAllClick()
{
    setAll(1);
}

void TfrBankReconcile::btnUnSelAllClick()
{
    setAll(0);
}

void TfrBankReconcile::btnEditClick()
{
    // Moves the bank list back to the bank in the chooser, since other screens share that list and
    // may have moved it.
    if (!BankFrames::LocateChosenBank(dbluBank))
        return;
    // A mark still in edit must be settled first, or TickedRows could miss it. The refresh has to
    // come last, because it drops the pending marks that ReconcileSelected works from.
    rows().checkBrowseMode();
    BankReconcile::ReconcileSelected(dbluBank->currentData().toInt(), BankReconcile::TickedRows(rows()));
    refresh();
}

void TfrBankReconcile::Button2Click()
{
    if (!BankFrames::LocateChosenBank(dbluBank))
        return;
    // Works on the chosen bank as a whole, whatever is ticked. The refresh below follows either
    // answer, so pending marks are dropped even after a no.
    if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("are you sure you do not want to reconcile all records"))))
        BankReconcile::UnReconcileAll(dbluBank->currentData().toInt());
    refresh();
}

void TfrBankReconcile::btnBackClick()
{
    BankFrames::Leave(this);
}
