/*
 * Edits branch holidays on one tab and two code tables, evaluations and job designations, on the
 * other. The holiday grid, editors and navigator share one data source; the table grid and its
 * navigator share another, whose dataset is swapped when the list choice changes. Edits gather in
 * the client datasets until an Update button applies them or a Cancel button drops them. An
 * enabled holiday Update button doubles as the mark of unsaved edits, which a tab change reads
 * before asking to save. OkToClose asks the datasets instead, then uses the same save and cancel
 * methods, and a refused save keeps the frame open.
 */
#include "payroll/ui/PayPrefrenceFrame.h"

#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/ui/PayrollFrameUtil.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbTransactionScope.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace PayrollFrameUtil;

namespace {
// A row being inserted counts as much as one being edited; in every other state there is no open
// row to cancel.
bool editingHoliday(const ClientDataSet& dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

// Dereferenced unchecked, so dmExtra and its holiday dataset must exist before the frame is built.
ClientDataSet& holidays()
{
    return *dmExtra->cdsBranchHolidays;
}

// The two code tables of the list, in its order.
ClientDataSet* codeTable(int item)
{
    // Whatever is not row 1 gives the evaluations, including the -1 that currentRow() returns
    // while nothing is chosen.
    return item == 1 ? dmExtra->cdsEmpDesignations : dmExtra->cdsEvaluations;
}

}

// The order matters: the data sources come before the pages that bind to them, and the handlers
// come after the buttons they switch.
TfrPayPrefrence::TfrPayPrefrence(QWidget* AOwner, WId AParentWnd) : TBaseFrame(AOwner, AParentWnd)
{
    setObjectName(QStringLiteral("frPayPrefrence"));
    m_holidays = new DataSource(dmExtra->cdsBranchHolidays, this);
    m_yearDays = new DataSource(dmExtra->cdsYearDays, this);
    // Without dmReport the year source has no dataset, so the year box has nothing to look its
    // values up in.
    m_years = new DataSource(dmReport ? dmReport->cdsFiscalYearLu : nullptr, this);
    m_table = new DataSource(dmExtra->cdsEvaluations, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tsHolidays = makeHolidaysPage();
    tsConfigData = makeTablesPage();
    PageControl1->addTab(tsHolidays, QStringLiteral("Holidays"));
    PageControl1->addTab(tsConfigData, QStringLiteral("Table Config Data"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    setProperty("FrameWi", 860);
    setProperty("FrameHi", 520);
    // Connected after both addTab calls, because adding the first tab already emits
    // currentChanged, which would run PageChange during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChange(index); });
    // Only a change to a non-lookup field in a row being edited or inserted turns the buttons on.
    // Notifications without a field, or those arriving before FrameWasCreated is set, are passed
    // over, so merely showing data does not look like an edit.
    m_holidays->onDataChange = [this](DataSource&, const Field* field) {
        if (FrameWasCreated && field && field->fieldKind() != FieldKind::Lookup && editingHoliday(holidays())) {
            btnUpdate->setEnabled(true);
            btnCancel->setEnabled(true);
        }
    };
    // The handler sits on the data source, not on a dataset, so it goes on working when
    // ListBox1Click puts the other table behind it.
    m_table->onStateChange = [this](DataSource&) { setTableButtons(); };
    // Needs the finished tables page, as it fills the grid and sets the buttons there.
    FrameShown();
    FrameWasCreated = true;
}

TfrPayPrefrence::~TfrPayPrefrence()
{
    // Both handlers capture this frame, while the sources are its children and are destroyed only
    // after this body has run. Clearing the handlers stops a late notification from calling into a
    // frame already partly gone.
    m_holidays->onDataChange = nullptr;
    m_table->onStateChange = nullptr;
}

QWidget* TfrPayPrefrence::makeHolidaysPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsHolidays"));
    DBGrid1 = new DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(m_holidays);
    // A new holiday is filled in the editors beside the grid: leaving the
    // grid keeps it.
    DBGrid1->setOptions(DBGrid::Options(DBGrid::Option::Editing) | DBGrid::Option::Titles | DBGrid::Option::ConfirmDelete);
    AddGridColumns(DBGrid1, {{"THE_DATE", "Date"}, {"BRANCH_ID", "Branch"}, {"DESCRIPTION", "Description"}});
    DBNavigator1 = new DBNavigator;
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_holidays);
    btnUpdate = new QPushButton(QStringLiteral("&Update"));
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnUpdate->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton* button : {btnUpdate, btnCancel})
        button->setEnabled(false);
    // btnUpdateClick catches AppError and reports it itself; the cancel has no handler of its own
    // and so runs through runFormAction. The button ignores the bool result, which PageChange and
    // OkToClose rely on.
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });

    // The editors are made without a parent; the page takes them over once the form is part of its
    // layout.
    const auto edit = [this](const char* name, const char* field) {
        auto* editor = new DBEdit;
        editor->setObjectName(QString::fromLatin1(name));
        editor->setDataSource(m_holidays);
        editor->setDataField(QString::fromLatin1(field));
        return editor;
    };
    auto* date = new TDBDateTimePicker;
    date->setObjectName(QStringLiteral("dtpTHE_DATE"));
    date->setKind(TDBDateTimePicker::Kind::Date);
    date->setDataSource(m_holidays);
    date->setDataField(QStringLiteral("THE_DATE"));
    auto* year = new DBLookupComboBox;
    year->setObjectName(QStringLiteral("dbluFISCAL_YEAR"));
    // The row stores FISCAL_YEAR; the box finds it among the FISCAL_YEAR_START keys and shows the
    // YearNo beside it. It is disabled, so the year can be read here but not picked.
    year->setListSource(m_years);
    year->setKeyField(QStringLiteral("FISCAL_YEAR_START"));
    year->setListField(QStringLiteral("YearNo"));
    year->setDataSource(m_holidays);
    year->setDataField(QStringLiteral("FISCAL_YEAR"));
    year->setEnabled(false);
    auto* type = edit("edHOLYDAY_TYPE", "HOLYDAY_TYPE");
    type->setVisible(false);
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Holiday Description")), edit("edDESCRIPTION", "DESCRIPTION"));
    form->addRow(new QLabel(QStringLiteral("Date")), date);
    form->addRow(new QLabel(QStringLiteral("Year")), year);
    form->addRow(new QLabel(QStringLiteral("Additional days")), edit("edADDITIONAL", "ADDITIONAL"));
    form->addRow(new QLabel(QStringLiteral("Overtime rate %")), edit("edPAY_RATE", "PAY_RATE"));
    for (const char* line :
         {"If actual holidays dates ", "is in a weekend, record", "the holiday replacement", "day not the actual ", "holiday date"})
        form->addRow(new QLabel(QString::fromLatin1(line)));
    form->addRow(type);

    DBGrid2 = new DBGrid;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    // The summary has a dataset of its own, separate from the holidays, and is only for reading;
    // btnCancelClick has it filled again.
    DBGrid2->setDataSource(m_yearDays);
    DBGrid2->setReadOnly(true);
    AddGridColumns(DBGrid2, {{"TheDate", "Date"}, {"DayName", "Day"}, {"WeEndDay", "W"}, {"HolDay", "H"}});
    auto* summary = new QVBoxLayout;
    summary->addWidget(new QLabel(QStringLiteral("Summary table")));
    summary->addWidget(DBGrid2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator1);
    buttons->addStretch();
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto* body = new QGridLayout;
    body->addWidget(DBGrid1, 0, 0);
    body->addLayout(form, 0, 1);
    body->addLayout(summary, 0, 2);
    // The two grids share the width 3 to 2, while the form between them has no stretch and stays
    // near its natural width.
    body->setColumnStretch(0, 3);
    body->setColumnStretch(2, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addLayout(body);
    return page;
}

QWidget* TfrPayPrefrence::makeTablesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsConfigData"));
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->addItems({QStringLiteral("Evaluation codes"), QStringLiteral("Job designations")});
    ListBox1->setMaximumWidth(200);
    // Fires for keyboard and program choices as well as clicks. ListBox1Click uses the grid and
    // buttons made further down, so no row may be selected before they exist.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { runFormAction([this] { ListBox1Click(); }); });
    ListBox1->installEventFilter(this);
    dbgDbTbls = new DBGrid;
    dbgDbTbls->setObjectName(QStringLiteral("dbgDbTbls"));
    dbgDbTbls->setDataSource(m_table);
    DBNavigator2 = new DBNavigator;
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setDataSource(m_table);
    btnTblUpdate = new QPushButton(QStringLiteral("&Update"));
    btnTblUpdate->setObjectName(QStringLiteral("btnTblUpdate"));
    btnTblCancel = new QPushButton(QStringLiteral("&Cancel"));
    btnTblCancel->setObjectName(QStringLiteral("btnTblCancel"));
    connect(btnTblUpdate, &QPushButton::clicked, this, [this] { btnTblUpdateClick(); });
    connect(btnTblCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnTblCancelClick(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DBNavigator2);
    buttons->addStretch();
    buttons->addWidget(btnTblUpdate);
    buttons->addWidget(btnTblCancel);
    auto* table = new QVBoxLayout;
    table->addLayout(buttons);
    table->addWidget(dbgDbTbls);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(ListBox1);
    layout->addLayout(table, 1);
    return page;
}

// Does its work once. The constructor already calls it, so a later call returns at once while
// FrameWasShown stays set.
void TfrPayPrefrence::FrameShown()
{
    if (FrameWasShown)
        return;
    FrameWasShown = true;
    ListBox1Click();
}

void TfrPayPrefrence::FrameHidden() {}

// A host that fixes the table (the list locked) shows its page.
bool TfrPayPrefrence::eventFilter(QObject* watched, QEvent* event)
{
    // EnabledChange also arrives when the list is enabled again, hence the second test. The switch
    // emits currentChanged, so unsaved holiday edits still bring up the question in PageChange.
    if (watched == ListBox1 && event->type() == QEvent::EnabledChange && !ListBox1->isEnabled())
        PageControl1->setCurrentWidget(tsConfigData);
    return TBaseFrame::eventFilter(watched, event);
}

// The grid shows DESCRIPTION of the chosen table (the evaluation codes when
// none is chosen).
void TfrPayPrefrence::ListBox1Click()
{
    ClientDataSet* table = codeTable(ListBox1->currentRow());
    table->opened();
    m_table->setDataSet(table);
    // This runs again for each choice, so the columns of the previous table are removed before the
    // new one is added.
    dbgDbTbls->columns().clear();
    AddGridColumns(dbgDbTbls, {{"DESCRIPTION", "DESCRIPTION"}});
    setTableButtons();
}

void TfrPayPrefrence::setTableButtons()
{
    // Both tables are checked, not just the one shown, because Update and Cancel act on both. With
    // an evaluation changed and the job designations then chosen, the buttons stay on.
    const bool on = HasPendingChanges(*dmExtra->cdsEvaluations) || HasPendingChanges(*dmExtra->cdsEmpDesignations);
    btnTblUpdate->setEnabled(on);
    btnTblCancel->setEnabled(on);
}

// Returns true only when the holidays were applied. A refusal jumps over the lines that disable
// the buttons, so the edits still count as unsaved and can be corrected and tried again.
bool TfrPayPrefrence::btnUpdateClick()
{
    try {
        ClientDataSet& list = holidays();
        list.checkBrowseMode();
        ApplyUpdatesOrRaise(list, ReconcileAction::Abort);
    } catch (const AppError& error) {
        ShowSaveFailure(error.message());
        return false;
    }
    btnUpdate->setEnabled(false);
    btnCancel->setEnabled(false);
    return true;
}

// Pending rows go and the summary is built again from what the book holds.
void TfrPayPrefrence::btnCancelClick()
{
    ClientDataSet& list = holidays();
    // The open row is given up first, then the rows already posted but not applied. With one
    // holiday posted and a second half typed, cancel() drops the second and cancelUpdates() the
    // first. The calendar is filled last, so that it no longer sees either.
    if (editingHoliday(list))
        list.cancel();
    list.cancelUpdates();
    dmExtra->fillCalendar();
    btnUpdate->setEnabled(false);
    btnCancel->setEnabled(false);
}

bool TfrPayPrefrence::btnTblUpdateClick()
{
    try {
        // Open rows of both tables are settled before the transaction starts, so a row refused
        // here never opens one. A table not yet active is skipped; the job designations, for
        // instance, are opened by ListBox1Click only when chosen.
        for (ClientDataSet* table : {dmExtra->cdsEvaluations, dmExtra->cdsEmpDesignations})
            if (table->active())
                table->checkBrowseMode();
        // One transaction covers both tables: if the second is refused, the exception leaves the
        // scope before commit() is reached.
        DbTransactionScope scope(dmMis->sqlConn);
        for (ClientDataSet* table : {dmExtra->cdsEvaluations, dmExtra->cdsEmpDesignations})
            if (table->active())
                ApplyUpdatesOrRaise(*table, ReconcileAction::Abort);
        scope.commit();
    } catch (const AppError& error) {
        ShowSaveFailure(error.message());
        return false;
    }
    setTableButtons();
    return true;
}

void TfrPayPrefrence::btnTblCancelClick()
{
    // Drops the changes of both tables, whichever is shown, to match what Update would have saved.
    DropPendingChanges(*dmExtra->cdsEvaluations);
    DropPendingChanges(*dmExtra->cdsEmpDesignations);
    setTableButtons();
}

void TfrPayPrefrence::PageChange(int index)
{
    // The signal comes after the tab has already changed, so the page left is known only from
    // m_page. Only leaving page 0 with Update enabled asks; table edits may wait, since OkToClose
    // checks them.
    const int left = m_page;
    m_page = index;
    if (left != 0 || !btnUpdate->isEnabled())
        return;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Changes were made. Do you want to save?")));
    // Going from page 0 to 1, Cancel returns to 0, and so does Yes when the save is refused; No
    // drops the edits and lets page 1 stand.
    bool stay = answer == DialogAnswer::Cancel;
    if (answer == DialogAnswer::Yes)
        stay = !btnUpdateClick();
    else if (answer == DialogAnswer::No)
        btnCancelClick();
    if (stay) {
        // With signals blocked, going back does not run PageChange a second time, which is why
        // m_page has to be set by hand.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentIndex(left);
        m_page = left;
    }
}

// Returns true when the frame may close. The open holiday row is settled first, so that it is
// counted among the changes below.
bool TfrPayPrefrence::OkToClose()
{
    ClientDataSet& list = holidays();
    try {
        list.checkBrowseMode();
    } catch (const AppError& error) {
        auto& dialogs = Dialogs::instance();
        dialogs.showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        dialogs.showMessage(DialogKind::Message, {},
                            TranslateMessageText(QStringLiteral("Modification error, modification will be canceled")));
        if (dialogs.askYesNoCancel({}, TranslateMessageText(QStringLiteral(
                                           "You can reedit the record. Do you want to cancel modifications and exit?")))
            != DialogAnswer::Yes)
            return false;
        // Drops only the refused row. Holidays posted earlier remain pending and still lead to the
        // save question; if there are none and the tables are unchanged, the frame closes without
        // it.
        list.cancel();
    }
    const bool tables = HasPendingChanges(*dmExtra->cdsEvaluations) || HasPendingChanges(*dmExtra->cdsEmpDesignations);
    if (list.changeCount() == 0 && !tables)
        return true;
    const DialogAnswer answer =
        Dialogs::instance().askYesNoCancel({}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel)
        return false;
    if (answer == DialogAnswer::No) {
        btnCancelClick();
        btnTblCancelClick();
        return true;
    }
    // Holidays are saved first, and a refusal there leaves the tables untried. If the tables are
    // refused afterwards, the frame stays open but the holidays are already saved, as the two
    // saves do not share a transaction here.
    return btnUpdateClick() && (!tables || btnTblUpdateClick());
}
