/*
 * Repairs master and detail records of a chosen kind. ComboBox1Click connects the kind's two data
 * sets to the grids, and from then on header() and lines() give the sets the other methods work
 * on; before that they are null. Changes wait in the data sets until Apply sends both together,
 * though leaving the detail grid applies the lines at once. Methods that change data end in
 * pendingChanged, whose button state also tells FormCloseQuery whether a save succeeded.
 */
#include "startup/ui/FixUnpostedEntriesForm.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// Accepts null, because neither data source has a data set until a kind is chosen.
bool pending(const ClientDataSet* dataSet)
{
    return dataSet && dataSet->hasPendingChanges();
}
}

TfmFixUnpostedEntries::TfmFixUnpostedEntries(DbConnection& connection, QObject* mainModule, QObject* salesModule,
                                             QWidget* parent)
    : QDialog(parent), dsMaster(new DataSource(this)), dsDetail(new DataSource(this)), DBNavigator1(new DBNavigator),
      DBGrid1(NamedGrid("DBGrid1", dsMaster)), DBGrid2(NamedGrid("DBGrid2", dsDetail)), ComboBox1(new QComboBox),
      btnUpdate(NamedButton("btnUpdate", "&Apply", false)), btnCancel(NamedButton("btnCancel", "&Cancel", false)),
      btnDelete(NamedButton("btnDelete", "Delete Master/ Detail", false)), btnUnpost(NamedButton("btnUnpost", "Set record as unposted", false)),
      m_connection(connection), m_kinds(RepairKinds(mainModule, salesModule))
{
    setObjectName(QStringLiteral("fmFixUnpostedEntries"));
    setWindowTitle(QStringLiteral("Inventory Cost Form"));
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The position in the box is used as the index into m_kinds, so captions must be added in the
    // same order, with none left out or sorted.
    for (const RepairKind& kind : std::as_const(m_kinds))
        ComboBox1->addItem(QString::fromLatin1(kind.caption));
    ComboBox1->setCurrentIndex(-1);

    auto* top = new QHBoxLayout;
    top->addWidget(DBNavigator1);
    top->addStretch();
    top->addWidget(btnUpdate);
    top->addWidget(btnCancel);
    auto* grids = new QVBoxLayout;
    grids->addWidget(DBGrid1, 1);
    grids->addWidget(DBGrid2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Tables to fix")));
    right->addWidget(ComboBox1);
    right->addWidget(btnDelete);
    right->addWidget(btnUnpost);
    right->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addLayout(grids, 1);
    middle->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    resize(609, 415);

    connect(ComboBox1, &QComboBox::activated, this, &TfmFixUnpostedEntries::ComboBox1Click);
    connect(btnUpdate, &QPushButton::clicked, this, &TfmFixUnpostedEntries::btnUpdateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmFixUnpostedEntries::btnCancelClick);
    connect(btnDelete, &QPushButton::clicked, this, &TfmFixUnpostedEntries::btnDeleteClick);
    connect(btnUnpost, &QPushButton::clicked, this, &TfmFixUnpostedEntries::btnUnpostClick);
    // The navigator follows the focus: it acts on the master or on the detail rows, depending on
    // which grid was entered last.
    DBGrid1->onEnter = [this](DBGrid&) { DBNavigator1->setDataSource(dsMaster); };
    DBGrid2->onEnter = [this](DBGrid&) { DBNavigator1->setDataSource(dsDetail); };
    // Lines changed in the detail grid are applied when the focus leaves it, on their own and
    // without the master. A failure is shown, and the lines stay pending.
    DBGrid2->onExit = [this](DBGrid&) {
        if (ClientDataSet* items = lines(); items && items->changeCount() > 0)
            RunShowingFailure([&] { FixUnpostedEntries::ApplyTogether(m_connection, *items, nullptr); });
        pendingChanged();
    };
    // Both sources report changes of value and of state, so the Apply and Cancel buttons react to
    // an edit in either grid.
    for (DataSource* source : {dsMaster, dsDetail}) {
        source->onDataChange = [this](DataSource&, const Field*) { pendingChanged(); };
        source->onStateChange = [this](DataSource&) { pendingChanged(); };
    }
}

ClientDataSet* TfmFixUnpostedEntries::header() const
{
    return dsMaster->dataSet();
}

ClientDataSet* TfmFixUnpostedEntries::lines() const
{
    return dsDetail->dataSet();
}

void TfmFixUnpostedEntries::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        onShow(this, event);
}

// Takes off the filters that ComboBox1Click may have set, so they do not go on hiding rows once
// this window is gone. It goes through the whole list of kinds because several may have been
// chosen while it was open.
void TfmFixUnpostedEntries::hideEvent(QHideEvent* event)
{
    for (const RepairKind& kind : std::as_const(m_kinds)) {
        if (kind.header && !kind.headerFilter.isEmpty()) {
            kind.header->setFiltered(false);
            kind.header->setFilter(QString());
        }
    }
    QDialog::hideEvent(event);
}

void TfmFixUnpostedEntries::customEvent(QEvent* event)
{
    if (!handleEvent(this, event)) {
        QDialog::customEvent(event);
        return;
    }
    SelectFirstColumns(*this);
}

void TfmFixUnpostedEntries::pendingChanged()
{
    const bool changed = pending(header()) || pending(lines());
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(changed);
}

void TfmFixUnpostedEntries::ComboBox1Click()
{
    const int index = ComboBox1->currentIndex();
    // Leaves the window as it is for the receivable invoices entry and for an index outside
    // m_kinds.
    if (index < 0 || index == ReceivableInvoices || index >= m_kinds.size())
        return;
    const RepairKind& kind = m_kinds[index];
    // Either pointer may be null, and the kind needs both. The check comes before anything is
    // switched, so the kind shown earlier stays in place.
    if (!kind.header || !kind.lines) {
        Dialogs::instance().showMessage(DialogKind::Message, {},
                                        TranslateMessageText(QStringLiteral("These records are not kept in this book yet")));
        return;
    }
    RunShowingFailure([&] {
        // Both data sets are opened before the grids are switched. If opening fails, the sources
        // and m_kind still belong together, as the steps below are skipped.
        if (!kind.header->active())
            kind.header->open();
        if (!kind.lines->active())
            kind.lines->open();
        kind.header->setFilter(kind.headerFilter);
        kind.header->setFiltered(true);
        dsMaster->setDataSet(kind.header);
        dsDetail->setDataSet(kind.lines);
        // Must change along with the data sets: btnUnpostClick reads m_kind to decide how to treat
        // the current header row.
        m_kind = index;
        btnDelete->setEnabled(kind.canDelete);
        btnUnpost->setEnabled(kind.canUnpost);
    });
    pendingChanged();
}

void TfmFixUnpostedEntries::btnUpdateClick()
{
    if (!header())
        return;
    // Master and lines go in one call, so that changes to both belong to the same repair.
    RunShowingFailure([this] { FixUnpostedEntries::ApplyTogether(m_connection, *header(), lines()); });
    pendingChanged();
}

void TfmFixUnpostedEntries::btnCancelClick()
{
    // Either set may be null or closed and is then passed over. In an open one the row edit is
    // dropped first, then the posted changes that still wait.
    for (ClientDataSet* dataSet : {header(), lines()}) {
        if (dataSet && dataSet->active()) {
            dataSet->cancel();
            dataSet->cancelUpdates();
        }
    }
    pendingChanged();
}

void TfmFixUnpostedEntries::btnDeleteClick()
{
    // Both sets are needed, since a master row is removed together with its details. A failure is
    // shown instead of leaving the slot as an exception.
    if (header() && lines())
        RunShowingFailure([this] { FixUnpostedEntries::DeleteMasterDetail(m_connection, *header(), *lines()); });
    pendingChanged();
}

void TfmFixUnpostedEntries::btnUnpostClick()
{
    if (!header())
        return;
    RunShowingFailure([this] {
        // The work depends on the kind chosen last; a kind other than these two does nothing here.
        if (m_kind == JournalVouchers)
            FixUnpostedEntries::CheckVoucherUnpostable(*header());
        else if (m_kind == VendorInvoices)
            FixUnpostedEntries::UnpostVendorInvoice(m_connection, *header());
    });
    pendingChanged();
}

bool TfmFixUnpostedEntries::FormCloseQuery()
{
    // With nothing pending the window may close without a question.
    return (!pending(header()) && !pending(lines())) || SaveOrDropChanges(
                                                            [this] {
                                                                // btnUpdateClick shows a failure but does not return
                                                                // it. The button state serves as the result:
                                                                // pendingChanged disables it only when no changes
                                                                // are left, so a refused save keeps it enabled and
                                                                // gives false.
                                                                btnUpdateClick();
                                                                return !btnUpdate->isEnabled();
                                                            },
                                                            [this] { btnCancelClick(); });
}

void TfmFixUnpostedEntries::reject()
{
    // Escape and the window's close button come through here, so unsaved changes are asked about
    // before the window hides.
    if (FormCloseQuery())
        QDialog::reject();
}
