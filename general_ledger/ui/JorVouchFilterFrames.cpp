/*
 * Narrows the journal list in dmMain->cdsJournals by persons, by dates or by miscellaneous
 * properties. Each of the three panels builds its controls and ties their changes to reapply();
 * its Condition() hands the settings to the functions of JournalFilters.h, which make the filter
 * text. The common ApplyFilter() puts that text on the list, alone or combined with the filter the
 * list had before. That earlier filter is held in two globals which all three panels share.
 */
#include "general_ledger/ui/JorVouchFilterFrames.h"

#include "foundation/ui/FormControls.h"
#include "general_ledger/JournalFilters.h"
#include "ledger/MainDm.h"
#include "platform/core/Money.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// The earlier filter's text and whether it was switched on. They belong together: ApplyFilter()
// combines with the text only when the flag is set, and restores both at once.
QString SavedJournalFilter;
bool SavedJournalFiltered = false;

// Without the data module the panel is built with no list. ApplyFilter() does need dmMain.
TJorVouchFilterFrame::TJorVouchFilterFrame(QWidget* owner, const char* name)
    : TListFilterPanel(owner, name, dmMain ? dmMain->cdsJournals : nullptr, SavedJournalFilter, SavedJournalFiltered)
{
}

void TJorVouchFilterFrame::ApplyFilter(bool Restore)
{
    ClientDataSet& list = *dmMain->cdsJournals;
    // Both are required: a saved text that was not switched on had no effect on the list, so it
    // must not start to restrict it now.
    const bool keep = cbKeepExisting->isChecked() && SavedJournalFiltered;
    // Cleared, the list shows what it showed before the frame filtered it.
    if (Restore) {
        list.setFilter(SavedJournalFilter);
        list.setFiltered(SavedJournalFiltered);
        return;
    }
    const QString condition = Condition();
    if (!condition.isEmpty()) {
        // LocalFilter remembers that this panel has a condition on the list. If the condition
        // later becomes empty, only a panel with a remembered one takes it off, leaving the saved
        // filter or none; a panel that never filtered leaves the list alone.
        LocalFilter = condition;
        list.setFilter(JorVouchListFilter(condition, keep, SavedJournalFilter));
        list.setFiltered(true);
    } else if (!LocalFilter.isEmpty()) {
        LocalFilter.clear();
        list.setFilter(keep ? SavedJournalFilter : QString());
        list.setFiltered(true);
    }
}

// ---- Persons ----

TfrJorVouchPersonFilter::TfrJorVouchPersonFilter(QWidget* owner) : TJorVouchFilterFrame(owner, "frJorVouchPersonFilter")
{
    auto* controls = new QWidget(this);
    auto* grid = new QHBoxLayout(controls);
    grid->setContentsMargins(0, 0, 0, 0);
    cbDescrip = named(new QCheckBox(QStringLiteral("Description"), controls), "cbDescrip");
    edDescrip = named(new QLineEdit(controls), "edDescrip");
    ClientDataSet* people = dmMis ? dmMis->cdsEmpLu : nullptr;
    dbluOrigin = keyBox(controls, "dbluOrigin", people, "EMPLOYEE_ID", "LastFirst");
    dbluEditor = keyBox(controls, "dbluEditor", people, "EMPLOYEE_ID", "LastFirst");
    grid->addWidget(cbDescrip);
    grid->addWidget(edDescrip, 1);
    grid->addWidget(new QLabel(QStringLiteral("Originator"), controls));
    grid->addWidget(dbluOrigin, 1);
    grid->addWidget(new QLabel(QStringLiteral("Last editor"), controls));
    grid->addWidget(dbluEditor, 1);
    connect(cbDescrip, &QCheckBox::toggled, this, [this] { reapply(); });
    // editingFinished comes on Enter or when the field loses focus, so the list isn't filtered
    // again at each keystroke. For the boxes, activated reports only the user's own choice, not
    // changes made by code.
    connect(edDescrip, &QLineEdit::editingFinished, this, [this] { reapply(); });
    connect(dbluOrigin, &QComboBox::activated, this, [this] { reapply(); });
    connect(dbluEditor, &QComboBox::activated, this, [this] { reapply(); });
    finish(controls);
}

QString TfrJorVouchPersonFilter::Condition() const
{
    // No value means that the description doesn't matter. A ticked box with an empty field still
    // passes a text, the empty one, and the two cases stay distinct.
    std::optional<QString> text;
    if (cbDescrip->isChecked())
        text = edDescrip->text();
    return JorVouchPersonCondition(text, chosenKey(dbluOrigin), chosenKey(dbluEditor));
}

// ---- Dates ----

TfrJorVouchDateFilter::TfrJorVouchDateFilter(QWidget* owner) : TJorVouchFilterFrame(owner, "frJorVouchDateFilter")
{
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    auto* using_ = named(new QGroupBox(QStringLiteral("Filter using"), controls), "rgFilterUsing");
    auto* choice = new QHBoxLayout(using_);
    rbPeriod = named(new QRadioButton(QStringLiteral("Period"), using_), "rbPeriod");
    rbEntryDate = named(new QRadioButton(QStringLiteral("Entry date"), using_), "rbEntryDate");
    // Set before the signals are connected, so building the panel doesn't apply a filter.
    rbPeriod->setChecked(true);
    choice->addWidget(rbPeriod);
    choice->addWidget(rbEntryDate);
    const QDate today = QDate::currentDate();
    // The range starts as the current year so far: opened on 20 March, it runs from 1 January to
    // 20 March.
    tdpFromDate = named(new QDateEdit(QDate(today.year(), 1, 1), controls), "tdpFromDate");
    tdpToDate = named(new QDateEdit(today, controls), "tdpToDate");
    for (QDateEdit* picker : {tdpFromDate, tdpToDate}) {
        picker->setCalendarPopup(true);
        connect(picker, &QDateEdit::dateChanged, this, [this] { reapply(); });
    }
    // One connection is enough. The two buttons exclude each other within the group box, so
    // choosing either toggles rbPeriod; connecting both would apply the filter twice.
    connect(rbPeriod, &QRadioButton::toggled, this, [this] { reapply(); });
    row->addWidget(using_);
    row->addWidget(new QLabel(QStringLiteral("From"), controls));
    row->addWidget(tdpFromDate);
    row->addWidget(new QLabel(QStringLiteral("To"), controls));
    row->addWidget(tdpToDate);
    row->addStretch();
    finish(controls);
}

QString TfrJorVouchDateFilter::Condition() const
{
    // Both dates are passed as they stand; a From later than To is not swapped here.
    return JorVouchDateCondition(rbPeriod->isChecked(), tdpFromDate->date(), tdpToDate->date());
}

// ---- Miscellaneous ----

TfrJorVouchMisFilter::TfrJorVouchMisFilter(QWidget* owner) : TJorVouchFilterFrame(owner, "frJorVouchMisFilter")
{
    auto* controls = new QWidget(this);
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    cbAmount = named(new QCheckBox(QStringLiteral("Amount between"), controls), "cbAmount");
    edFrom = named(new QLineEdit(QStringLiteral("0"), controls), "edFrom");
    edTo = named(new QLineEdit(QStringLiteral("9999999"), controls), "edTo");
    for (QLineEdit* amount : {edFrom, edTo}) {
        // Only whole amounts from 0 to 999999999 are accepted. With a validator set, Enter in an
        // empty or unfinished field emits no editingFinished, so the filter stays as it was.
        amount->setValidator(new QIntValidator(0, 999999999, amount));
        connect(amount, &QLineEdit::editingFinished, this, [this] { reapply(); });
    }
    cbReversable = named(new QCheckBox(QStringLiteral("Reversible"), controls), "cbReversable");
    cbReversed = named(new QCheckBox(QStringLiteral("Reversed"), controls), "cbReversed");
    cbLocal = named(new QCheckBox(QStringLiteral("Local"), controls), "cbLocal");
    dbluLEDGER = named(new QComboBox(controls), "dbluLEDGER");
    dbluLEDGER->addItem(QString());
    if (dmMain && dmMain->cdsTransLedgers->active()) {
        ClientDataSet& ledgers = *dmMain->cdsTransLedgers;
        const Field& shown = ledgers.fieldByName(QStringLiteral("DESCRIPTION"));
        for (int recNo = 1; recNo <= ledgers.recordCount(); ++recNo)
            dbluLEDGER->addItem(ledgers.valueAt(recNo, shown).toString());
    }
    for (QCheckBox* box : {cbAmount, cbReversable, cbReversed, cbLocal}) {
        row->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { reapply(); });
        // Puts the two amount fields directly behind the box that switches them on.
        if (box == cbAmount) {
            row->addWidget(edFrom);
            row->addWidget(edTo);
        }
    }
    row->addWidget(dbluLEDGER);
    row->addStretch();
    finish(controls);
}

QString TfrJorVouchMisFilter::Condition() const
{
    // The amounts count only while the box is ticked. With the starting texts the range is 0 to
    // 9999999; an empty field converts to 0, and the two ends are not put in order here.
    std::optional<std::pair<Money, Money>> range;
    if (cbAmount->isChecked())
        range = std::pair(Money::fromInt(edFrom->text().toLongLong()), Money::fromInt(edTo->text().toLongLong()));
    return JorVouchMisCondition(range, cbReversable->isChecked(), cbReversed->isChecked(), cbLocal->isChecked());
}
