/*
 * Moves a posting year, a posting period and a default journal source between three lookup lists
 * and PrefRec.Acc. LoadStep fills the controls from the record, StoreStep writes them back, and
 * ControlsChanged compares the year and period with it. Year and period travel as whole day
 * numbers with 0 for none, and dayOf turns the list keys into them. The period list works on
 * dmMain's cdsPeriodLu itself, so the filter for the chosen year goes on when the list gets the
 * focus and comes off when the focus leaves or the page is destroyed.
 */
#include "configuration/ui/AccPrefFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/ListLookupCombo.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "startup/ReportDm.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QKeyEvent>
#include <QFormLayout>
#include <QLabel>

using namespace Globals;

namespace {
const QString YearKey = QStringLiteral("FISCAL_YEAR_START");
const QString PeriodKey = QStringLiteral("END_DATE");

// A list key as a whole day number: dates by their day, numbers as they
// stand, nothing 0.
int dayOf(const QVariant& key)
{
    if (key.isNull() || !key.isValid())
        return 0;
    // The date types are tested before the plain conversion because a QVariant holding a date does
    // not convert to int: toInt would give 0, which here means that nothing is chosen.
    if (key.metaType().id() == QMetaType::QDate)
        return toDayNumber(key.toDate());
    if (key.metaType().id() == QMetaType::QDateTime)
        return toDayNumber(key.toDateTime().date());
    return key.toInt();
}

ListLookupCombo* lookup(const char* name, DataSource* list, const QString& key, const QString& shown, QWidget* parent)
{
    auto* box = new ListLookupCombo(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setListSource(list);
    box->setKeyField(key);
    box->setListField(shown);
    // The parent has to be the page itself: its eventFilter sees the focus changes and the Delete
    // key of these boxes only through this call.
    box->installEventFilter(parent);
    return box;
}

void showFault(const AppError& error)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
}
}

TfrAccPref::TfrAccPref(QWidget* AOwner, WId AParentWnd)
    : TPrefPage(AOwner, AParentWnd, PrefPartOf(&TPrefRec::Acc, WriteAccountsPrefs)),
      m_years(new DataSource(this)), m_periods(new DataSource(this)), m_ledgers(new DataSource(this))
{
    setObjectName(QStringLiteral("frAccPref"));
    // Without its data module a list simply gets no data set; EnterPeriodList and LeavePeriodList
    // test for that before they touch the periods.
    if (dmReport)
        m_years->setDataSet(dmReport->cdsFiscalYearLu);
    if (dmMain) {
        m_periods->setDataSet(dmMain->cdsPeriodLu);
        m_ledgers->setDataSet(dmMain->cdsTransLedgers);
    }
    cbPeriodActivate = new QCheckBox(QStringLiteral("Use the below period for transaction posting"), this);
    cbPeriodActivate->setObjectName(QStringLiteral("cbPeriodActivate"));
    dbluFiscalYear = lookup("dbluFiscalYear", m_years, YearKey, QStringLiteral("YearNo"), this);
    dbluPeriodSelect = lookup("dbluPeriodSelect", m_periods, PeriodKey, QStringLiteral("DESCRIPTION"), this);
    dbluJorVochLedger = lookup("dbluJorVochLedger", m_ledgers, QStringLiteral("LEDGER_ID"), QStringLiteral("DESCRIPTION"), this);

    auto* form = new QFormLayout;
    form->addRow(cbPeriodActivate);
    form->addRow(new QLabel(QStringLiteral("Fiscal Year"), this), dbluFiscalYear);
    form->addRow(new QLabel(QStringLiteral("Period"), this), dbluPeriodSelect);
    form->addRow(new QLabel(QStringLiteral("Default journal voucher source"), this), dbluJorVochLedger);
    Body->addLayout(form);
    Body->addStretch();

    // Both signals come from the user alone. Setting the tick or a key in code does not raise
    // them, so LoadStep can fill the page without PeriodActivateClick emptying the lists.
    connect(cbPeriodActivate, &QCheckBox::clicked, this, &TfrAccPref::PeriodActivateClick);
    connect(dbluFiscalYear, &QComboBox::activated, this, &TfrAccPref::FiscalYearChosen);
}

TfrAccPref::~TfrAccPref()
{
    // The filter belongs to a data set that is not the page's own and would stay on after a page
    // closed with the focus in the period list. The list can still be used here, as child widgets
    // are deleted only after this body.
    LeavePeriodList();
}

int TfrAccPref::ChosenYear() const
{
    return dayOf(dbluFiscalYear->keyValue());
}

int TfrAccPref::ChosenPeriod() const
{
    return dayOf(dbluPeriodSelect->keyValue());
}

void TfrAccPref::LoadStep()
{
    try {
        const TAccPref& acc = PrefRec.Acc;
        dbluJorVochLedger->setKeyValue(acc.JorVochLedger);
        const bool active = acc.ActivePostingPeriod != 0;
        cbPeriodActivate->setChecked(active);
        // setChecked raises no click, so the lists are enabled or disabled here as well as in
        // PeriodActivateClick.
        dbluFiscalYear->setEnabled(active);
        dbluPeriodSelect->setEnabled(active);
        if (active) {
            dbluPeriodSelect->setKeyValue(fromDayNumber(acc.ActivePostingPeriod));
            dbluFiscalYear->setKeyValue(acc.ActivePostingyear);
        } else {
            dbluPeriodSelect->setKeyValue({});
            dbluFiscalYear->setKeyValue({});
        }
    } catch (const AppError& error) {
        showFault(error);
    }
}

bool TfrAccPref::StoreStep()
{
    try {
        TAccPref& acc = PrefRec.Acc;
        // A list without a key leaves the ledger in the record as it is, instead of writing 0 over
        // it.
        if (!dbluJorVochLedger->keyValue().isNull())
            acc.JorVochLedger = dbluJorVochLedger->keyValue().toInt();
        const bool active = cbPeriodActivate->isChecked();
        // A clear tick stores 0 for both. A ticked box with no period chosen also stores period 0,
        // which LoadStep later shows as a clear tick.
        acc.ActivePostingyear = active ? ChosenYear() : 0;
        acc.ActivePostingPeriod = active ? ChosenPeriod() : 0;
        return true;
    } catch (const AppError& error) {
        showFault(error);
        return false;
    }
}

bool TfrAccPref::ControlsChanged() const
{
    // The tick needs no test of its own: clearing it empties both lists, which then count as 0 and
    // differ from any stored year or period.
    return ChosenPeriod() != PrefRec.Acc.ActivePostingPeriod || ChosenYear() != PrefRec.Acc.ActivePostingyear;
}

void TfrAccPref::PeriodActivateClick(bool ticked)
{
    dbluFiscalYear->setEnabled(ticked);
    dbluPeriodSelect->setEnabled(ticked);
    if (!ticked) {
        dbluFiscalYear->setKeyValue({});
        dbluPeriodSelect->setKeyValue({});
    }
}

void TfrAccPref::FiscalYearChosen()
{
    const int year = ChosenYear();
    if (year != 0 && dmMain && dmMain->cdsFiscalYears->active())
        dmMain->cdsFiscalYears->locate(YearKey, year);
}

bool TfrAccPref::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbluPeriodSelect && FocusEntersOrLeaves(watched, event)) {
        if (event->type() == QEvent::FocusIn)
            EnterPeriodList();
        else
            LeavePeriodList();
    } else if ((watched == dbluPeriodSelect || watched == dbluJorVochLedger) && event->type() == QEvent::KeyPress) {
        auto* box = static_cast<ListLookupCombo*>(watched);
        // Delete is the way to empty a list. Returning true ends the event here, so the box never
        // handles the key itself; focus events, by contrast, go on to the base class.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            box->setKeyValue({});
            return true;
        }
    }
    return TPrefPage::eventFilter(watched, event);
}

void TfrAccPref::EnterPeriodList()
{
    ClientDataSet* periods = m_periods->dataSet();
    if (!periods)
        return;
    const int year = ChosenYear();
    if (year == 0) {
        Dialogs::instance().showMessage(DialogKind::Information, {}, TranslateMessageText(QStringLiteral("Select a year first")));
        dbluFiscalYear->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The key is read before the filter changes the rows and put back afterwards, so the choice
    // does not depend on how the list reacts to the change.
    const QVariant chosen = dbluPeriodSelect->keyValue();
    const QDate start = fromDayNumber(year);
    using C = FilterBuilder::Compare;
    // Both bounds are exclusive. For a year starting on 1 January 2024, period ends from 2 January
    // to 31 December 2024 pass, while 31 December 2023 and 1 January 2025 do not.
    periods->setFilter((FilterBuilder::compare(PeriodKey, C::Greater, start)
                              && FilterBuilder::compare(PeriodKey, C::Less, start.addMonths(12)))
                             .text());
    periods->setFiltered(true);
    dbluPeriodSelect->setKeyValue(chosen);
}

void TfrAccPref::LeavePeriodList()
{
    ClientDataSet* periods = m_periods->dataSet();
    // With no filter on there is nothing to undo, so the destructor may call this after the focus
    // has already left.
    if (!periods || !periods->filtered())
        return;
    const QVariant chosen = dbluPeriodSelect->keyValue();
    periods->setFiltered(false);
    periods->setFilter({});
    dbluPeriodSelect->setKeyValue(chosen);
}
