/*
 * Shows the fiscal years, their periods and the branch periods in read-only grids, and turns
 * buttons and double clicks into AccPeriodConfig operations. The grids share the datasets of
 * dmMain, so the current row of a dataset is also the user's selection. Every action goes through
 * run, which reports an AppError and then lets SetBtns enable the buttons again according to the
 * user's right and the selected year. Operations that lay out periods are followed by
 * CheckStartupPeriods, which reveals the startup panel when earlier periods still have to be
 * closed.
 */
#include "configuration/ui/AccPeriodConfigFrame.h"

#include "configuration/AccPeriodConfig.h"
#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "foundation/ui/SelectDateForm.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/StartupMessages.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using StartupMessages::translated;

namespace {
// Each pair is a field name and its column title. The grid is read-only and selects whole rows, so
// it serves to pick a record; changes are made by the handlers.
DBGrid* grid(QWidget* parent, const char* name, DataSource* source,
             std::initializer_list<std::pair<const char*, const char*>> columns)
{
    auto* view = new DBGrid(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setDataSource(source);
    view->setReadOnly(true);
    view->setOptions(DBGrid::Option::Titles | DBGrid::Option::RowSelect);
    for (const auto& [field, title] : columns)
        view->columns().add(QString::fromLatin1(field)).setTitle(QString::fromLatin1(title));
    return view;
}

// Opens the calendar on today's date. Cancelling gives no value, which the callers treat as
// leaving the year alone.
std::optional<QDate> pickDate()
{
    TfmSelectDate picker;
    picker.MonthCalendar1->setSelectedDate(QDate::currentDate());
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.MonthCalendar1->selectedDate();
}
}

TfrAccPeriodConfig::TfrAccPeriodConfig(QWidget* AOwner, WId AParentWnd) : TBaseFrame(AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frAccPeriodConfig"));
    // The year handlers ask through this member instead of calling pickDate, so another function
    // can be put in its place, for instance one that opens no window.
    AskStartDate = pickDate;
    m_years = new DataSource(dmMain->cdsFiscalYears, this);
    m_periods = new DataSource(dmMain->cdsPeriods, this);
    m_branchPeriods = new DataSource(dmMain->cdsBranchPeriodsByYear, this);

    auto* yearsBox = new QGroupBox(QStringLiteral("Double click to Add/Edit fiscal year"), this);
    grdYears = grid(yearsBox, "grdYears", m_years, {{"YearDate", "Starting at"}, {"ACTIVE_PERIOD", "Active period"}, {"Closed", "Closed"}});
    (new QVBoxLayout(yearsBox))->addWidget(grdYears);
    auto* periodsBox = new QGroupBox(QStringLiteral("Double click to set period as active period"), this);
    // CONTAINS_TRANSACTIONS must stay in this list: the column is looked up by that name just
    // below and the result is used at once.
    grdPeriods = grid(periodsBox, "grdPeriods", m_periods, {{"DESCRIPTION", "Description"}, {"END_DATE", "Period end"}, {"CONTAINS_TRANSACTIONS", "Has transactions"}});
    // Whether a period holds transactions shows as a tick, not as 0 or 1.
    grdPeriods->columns().find(QStringLiteral("CONTAINS_TRANSACTIONS"))->setCheckBox(true);
    (new QVBoxLayout(periodsBox))->addWidget(grdPeriods);
    auto* branchesBox = new QGroupBox(QStringLiteral("Branch periods"), this);
    grdBranchPeriods = grid(branchesBox, "grdBranchPeriods", m_branchPeriods,
                            {{"BranchName", "Branch"}, {"END_DATE", "Period end"}, {"ShutDown", "Closed"}});
    (new QVBoxLayout(branchesBox))->addWidget(grdBranchPeriods);

    auto* settings = new QGroupBox(QStringLiteral("PERIOD SETTING"), this);
    btnDefaultPeriods = new QPushButton(QStringLiteral("Set fiscal year to default using selected year"), settings);
    btnDividePeriods = new QPushButton(QStringLiteral("Set fiscal year to an allowed number of periods"), settings);
    edPeriodDescription = new QLineEdit(settings);
    edPeriodDescription->setObjectName(QStringLiteral("edPeriodDescription"));
    btnRenamePeriod = new QPushButton(QStringLiteral("Set"), settings);
    auto* settingsLayout = new QGridLayout(settings);
    settingsLayout->addWidget(btnDefaultPeriods, 0, 0, 1, 2);
    settingsLayout->addWidget(btnDividePeriods, 1, 0, 1, 2);
    settingsLayout->addWidget(new QLabel(QStringLiteral("Period new description"), settings), 2, 0, 1, 2);
    settingsLayout->addWidget(edPeriodDescription, 3, 0);
    settingsLayout->addWidget(btnRenamePeriod, 3, 1);

    // Hidden until CheckStartupPeriods shows it, and hidden again once btnStartupPeriodClick has
    // succeeded.
    pnlStartup = new QWidget(this);
    pnlStartup->setObjectName(QStringLiteral("pnlStartup"));
    btnStartupPeriod = new QPushButton(QStringLiteral("Set the first active startup period"), pnlStartup);
    auto* startupLayout = new QVBoxLayout(pnlStartup);
    // The loop makes two labels. The adjacent literals before the comma join into the first, and
    // its last sentence runs on into the second.
    for (const char* line : {"First fiscal year might be active any month in the year Any period before that month has to be closed."
                             " Select the first ",
                             "transaction period and press on the button to close all previous periods."}) {
        auto* text = new QLabel(QString::fromLatin1(line), pnlStartup);
        text->setWordWrap(true);
        startupLayout->addWidget(text);
    }
    startupLayout->addWidget(btnStartupPeriod);
    pnlStartup->hide();

    btnAddYear = new QPushButton(QStringLiteral("Add New Fiscal Year"), this);
    btnDeleteYear = new QPushButton(QStringLiteral("Delete Fiscal Year"), this);
    auto* footer = new QHBoxLayout;
    footer->addStretch();
    footer->addWidget(btnAddYear);
    footer->addWidget(btnDeleteYear);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Initializing fiscal year will set the fiscal year beginning to a certain date."
                                                " The Periods can be changed from"),
                                 this),
                      0, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("12 to 6, 4, or 3 per year. Also, next year periods can be created."
                                                " If not they will be created automatically"),
                                 this),
                      1, 0, 1, 3);
    layout->addWidget(yearsBox, 2, 0);
    layout->addWidget(periodsBox, 2, 1);
    layout->addWidget(settings, 2, 2);
    layout->addWidget(pnlStartup, 3, 0, 1, 3);
    layout->addWidget(branchesBox, 4, 0, 1, 3);
    layout->addLayout(footer, 5, 0, 1, 3);

    connect(btnAddYear, &QPushButton::clicked, this, &TfrAccPeriodConfig::btnAddYearClick);
    connect(btnDeleteYear, &QPushButton::clicked, this, &TfrAccPeriodConfig::btnDeleteYearClick);
    connect(btnDefaultPeriods, &QPushButton::clicked, this, &TfrAccPeriodConfig::btnDefaultPeriodsClick);
    connect(btnDividePeriods, &QPushButton::clicked, this, &TfrAccPeriodConfig::btnDividePeriodsClick);
    connect(btnRenamePeriod, &QPushButton::clicked, this, &TfrAccPeriodConfig::btnRenamePeriodClick);
    connect(btnStartupPeriod, &QPushButton::clicked, this, &TfrAccPeriodConfig::btnStartupPeriodClick);
    grdPeriods->onDblClick = [this](DBGrid&) { grdPeriodsDblClick(); };
    grdYears->onDblClick = [this](DBGrid&) { grdYearsDblClick(); };
    // The buttons depend on whether the current year contains transactions, so they are set again
    // when the years' source reports a change. The direct call that follows gives them their first
    // state.
    m_years->onDataChange = [this](DataSource&, const Field*) { SetBtns(); };
    SetBtns();
}

TfrAccPeriodConfig::~TfrAccPeriodConfig() = default;

// Moves the year grid to the year held in cdsCurFiscalYear, matched by FISCAL_YEAR_START. If
// either dataset is closed or empty, the selection stays where it is. The error for a missing year
// is thrown outside run, so it reaches the caller.
void TfrAccPeriodConfig::FrameShown()
{
    TBaseFrame::FrameShown();
    ClientDataSet& working = *dmMain->cdsCurFiscalYear;
    if (!dmMain->cdsFiscalYears->active() || dmMain->cdsFiscalYears->isEmpty() || !working.active() || working.isEmpty())
        return;
    if (!dmMain->cdsFiscalYears->locate(QStringLiteral("FISCAL_YEAR_START"), working.fieldByName(QStringLiteral("FISCAL_YEAR_START")).value()))
        throw AppError(translated("Fiscal year was not found"));
}

void TfrAccPeriodConfig::FrameHidden()
{
    OkToClose(false);
}

// The answer is the same whatever the argument, and FrameHidden drops it, so hiding the page asks
// the user nothing.
int TfrAccPeriodConfig::OkToClose(bool)
{
    return -1;
}

// Common frame of the actions. An AbortError ends the operation silently and an AppError is shown
// translated; any other exception passes on to the caller.
void TfrAccPeriodConfig::run(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    // Reached after success and after either caught exception, so the buttons match the data even
    // when an operation was refused.
    SetBtns();
}

// A period is identified by its END_DATE. With no period to select the result is a null date,
// which the handlers pass on to AccPeriodConfig as it is.
QDate TfrAccPeriodConfig::selectedPeriod() const
{
    ClientDataSet& periods = *dmMain->cdsPeriods;
    return periods.active() && !periods.isEmpty() ? periods.fieldByName(QStringLiteral("END_DATE")).asDate() : QDate();
}

// For a user with the right, a selected year with transactions leaves only renaming, the startup
// button and adding enabled; a year without them enables all six buttons. With no year in the
// list, only adding is left.
void TfrAccPeriodConfig::SetBtns()
{
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    // A user who may not change the periods sees them with every change
    // disabled.
    const bool may = AccPeriodConfig::MayChangePeriods();
    const bool any = may && years.active() && !years.isEmpty();
    // The field is read only when any is true, that is, when there is a current row to read from.
    const bool used = any && years.fieldByName(QStringLiteral("ContainsTransaction")).asBoolean();
    for (QPushButton* button : {btnDefaultPeriods, btnDividePeriods, btnDeleteYear})
        button->setEnabled(any && !used);
    for (QPushButton* button : {btnRenamePeriod, btnStartupPeriod})
        button->setEnabled(any);
    btnAddYear->setEnabled(may);
}

void TfrAccPeriodConfig::btnAddYearClick()
{
    run([this] {
        // Checked here as well as in SetBtns, because a double click on an empty year grid also
        // leads here, whatever the state of the button.
        AccPeriodConfig::CheckMayChangePeriods();
        DialogSeam& dialogs = Dialogs::instance();
        dialogs.showMessage(DialogKind::Information, {}, translated("Double click to set the start date"));
        const std::optional<QDate> start = AskStartDate();
        // A cancelled calendar is tested first, so start is dereferenced only when it holds a
        // date. The return leaves just the lambda, and run still refreshes the buttons.
        if (!start || !dialogs.askYesNo({}, translated("Sure you want to create a new year starting on: ")
                                                + start->toString(QStringLiteral("dd/MM/yyyy"))))
            return;
        AccPeriodConfig::AddFiscalYear(*start);
        // An empty branch period set after the creation means the new year has no periods yet, so
        // the user is told how to make them.
        if (dmMain->cdsBranchPeriodsByYear->isEmpty())
            dialogs.showMessage(DialogKind::Information, {},
                                translated("The year was created.") + u'\n'
                                    + translated("Press on period button to create standard or special periods for this year"));
    });
}

void TfrAccPeriodConfig::btnDeleteYearClick()
{
    run([] { AccPeriodConfig::DeleteFiscalYear(); });
}

void TfrAccPeriodConfig::btnDefaultPeriodsClick()
{
    // If the reset throws, the startup check is skipped, because run catches outside the lambda.
    run([this] {
        AccPeriodConfig::ResetYearToMonths();
        CheckStartupPeriods();
    });
}

// Asks until the count is allowed. Text that is no whole number, including an empty one, ends the
// question without a value: "abc" gives up, while a number that IsAllowedPeriodCount rejects
// brings the question back.
std::optional<int> TfrAccPeriodConfig::AskPeriodCount()
{
    DialogSeam& dialogs = Dialogs::instance();
    for (;;) {
        bool number = false;
        const int count = dialogs.inputText(translated("Period count"), translated("Enter one of the following (12,6,4,3,2)"),
                                            QStringLiteral("12"))
                              .trimmed()
                              .toInt(&number);
        if (!number)
            return std::nullopt;
        if (AccPeriodConfig::IsAllowedPeriodCount(count))
            return count;
    }
}

// Handed to DivideYear and RedateYear as the callback that names a period. The number it receives
// is not used, so each question reads the same and starts empty.
QString TfrAccPeriodConfig::AskPeriodName(int)
{
    return Dialogs::instance().inputText(translated("Period Name"), translated("Enter period description"), QString());
}

void TfrAccPeriodConfig::btnDividePeriodsClick()
{
    run([this] {
        // Comes before the question, so a year that cannot be divided is refused before the user
        // enters anything. Without a count nothing is changed and the startup check is left out.
        AccPeriodConfig::CheckYearCanBeDivided();
        if (const std::optional<int> count = AskPeriodCount()) {
            AccPeriodConfig::DivideYear(*count, AskPeriodName);
            CheckStartupPeriods();
        }
    });
}

// With no year to edit, the double click adds one. That call stands outside run because
// btnAddYearClick has its own.
void TfrAccPeriodConfig::grdYearsDblClick()
{
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    if (!years.active() || years.isEmpty()) {
        btnAddYearClick();
        return;
    }
    run([this] {
        AccPeriodConfig::CheckMayChangePeriods();
        // While the program starts, only the first day is mended: the
        // periods stay as they are.
        const bool starting = ApplicData::StartingUp;
        if (!starting)
            AccPeriodConfig::CheckYearCanBeDivided();
        // The date and its confirmation come first, the period count last. Giving up at any of
        // these questions leaves the year as it was, since MoveYearStart and RedateYear are called
        // only after the last answer each of them needs.
        const std::optional<QDate> start = AskStartDate();
        if (start
            && Dialogs::instance().askYesNo({}, translated("Sure you want to change the year to start on: ")
                                                    + start->toString(QStringLiteral("dd/MM/yyyy")))) {
            if (starting)
                AccPeriodConfig::MoveYearStart(*start);
            else if (const std::optional<int> count = AskPeriodCount())
                AccPeriodConfig::RedateYear(*start, *count, AskPeriodName);
        }
        // Runs even when the user cancelled, so periods still to be closed are brought up on each
        // double click that gets this far.
        CheckStartupPeriods();
    });
}

// Does nothing unless startup periods are pending. Otherwise it shows the panel and leaves it open
// after the message, so the user can select a period and close the earlier ones later.
void TfrAccPeriodConfig::CheckStartupPeriods()
{
    if (!AccPeriodConfig::StartupPeriodsPending())
        return;
    // Taken from the current row of the year list, so that row must still be the year just worked
    // on. A start on 1 April 2024 is shown as 01/04/2024.
    const QDate start = dmMain->cdsFiscalYears->fieldByName(QStringLiteral("YearDate")).asDate();
    // The button the message names is on the screen while it is read.
    pnlStartup->show();
    Dialogs::instance().showMessage(DialogKind::Information, {},
                                    translated("Fiscal year starting on: %1 has to close all periods before first transaction period."
                                               " Select a period and press on \"Set the first active startup period\" later")
                                        .arg(start.toString(QStringLiteral("dd/MM/yyyy"))));
}

// The new description goes to the period selected in the period grid, without leading or trailing
// blanks.
void TfrAccPeriodConfig::btnRenamePeriodClick()
{
    run([this] { AccPeriodConfig::RenamePeriod(selectedPeriod(), edPeriodDescription->text().trimmed()); });
}

void TfrAccPeriodConfig::btnStartupPeriodClick()
{
    run([this] {
        AccPeriodConfig::CloseStartupPeriods(selectedPeriod());
        // Skipped when CloseStartupPeriods throws, so the panel stays for another try with a
        // different period.
        pnlStartup->hide();
    });
}

// The double click is not tied to the enabled state of any button, so it can arrive when SetBtns
// has disabled them all. The call runs inside run, so an AppError from SetActivePeriod is shown as
// a message.
void TfrAccPeriodConfig::grdPeriodsDblClick()
{
    run([this] { AccPeriodConfig::SetActivePeriod(selectedPeriod()); });
}
