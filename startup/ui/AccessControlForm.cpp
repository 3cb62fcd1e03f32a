/*
 * Shows and edits the employees' rights in a dialog of four pages: application access, report
 * access, application tables and application procedures. Edits go into three client datasets of
 * the data module, and their notifications run updateModified, which decides whether there is
 * anything to save. Report access is kept in check boxes instead, and the enabled state of
 * btnReportAccess marks it as unsaved. Changing the page, moving to another employee or closing
 * first asks about unsaved work. showEvent opens the datasets before it installs the handlers, and
 * hideEvent takes the handlers off again; granting itself is left to AccessControl.
 */
#include "startup/ui/AccessControlForm.h"

#include "foundation/GenUtil.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/ScopedHandler.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "startup/AccessControl.h"
#include "startup/MisDm.h"
#include "startup/StartupMessages.h"
#include "startup/ui/AdminFormUtil.h"
#include "startup/ui/SelectAccTypeForm.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using StartupMessages::translated;

namespace {
DialogSeam& dialogs()
{
    return Dialogs::instance();
}

void addColumn(DBGrid* dbGrid, const char* field, const char* title, bool readOnly = false)
{
    GridColumn& column = dbGrid->columns().add(QString::fromLatin1(field));
    // A null title leaves the column the heading it has by itself.
    if (title)
        column.setTitle(QString::fromUtf8(title));
    column.setReadOnly(readOnly);
}

// An employee list: one column "Employee Name", read only, whole rows.
DBGrid* employeeGrid(const char* name, DataSource* source, bool multiSelect)
{
    DBGrid* dbGrid = NamedGrid(name, source);
    addColumn(dbGrid, "FullName", "Employee Name", true);
    DBGrid::Options options = DBGrid::Option::Titles | DBGrid::Option::RowSelect;
    if (multiSelect)
        options |= DBGrid::Option::MultiSelect;
    // This replaces the grid's whole option set, so an option not named here is off.
    dbGrid->setOptions(options);
    dbGrid->setReadOnly(true);
    return dbGrid;
}

DBLookupComboBox* lookupBox(const char* name, DataSource* source, const char* field, DataSource* list)
{
    auto* box = new DBLookupComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    box->setListSource(list);
    // The bound field receives the CODE of the chosen row while the user sees its DESCRIPTION, so
    // each list given here must have both fields.
    box->setKeyField(QStringLiteral("CODE"));
    box->setListField(QStringLiteral("DESCRIPTION"));
    return box;
}

QWidget* labelled(const char* text, QWidget* widget)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString::fromUtf8(text)));
    layout->addWidget(widget, 1);
    return row;
}

// Lays the page out: the list at the left, the grid over its editor at the
// right.
void besideList(QWidget* page, QWidget* list, int listStretch, QWidget* grid, QWidget* editor, int gridStretch)
{
    auto* right = new QVBoxLayout;
    right->addWidget(grid, 1);
    right->addWidget(editor);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(list, listStretch);
    layout->addLayout(right, gridStretch);
}

// The privilege columns of the rights grid, shown as check boxes.
bool isPrivilegeColumn(const GridColumn& column)
{
    // Matched by field name and not by heading, so the headings can change without affecting
    // drawing, clicks or the space key.
    static const QStringList names = {QStringLiteral("VIEW_PRIV"), QStringLiteral("UPDATE_PRIV"),
                                      QStringLiteral("INSERT_PRIV"), QStringLiteral("DELETE_PRIV")};
    return names.contains(column.fieldName(), Qt::CaseInsensitive);
}

// A box is tied to its entry by position: reportBoxes[i] belongs to ReportBoxes[i]. The page, the
// loading and the saving all go through this table, so a new kind of report needs only a new
// entry.
const struct {
    int bit;
    const char* name;
    const char* caption;
} ReportBoxes[] = {
    {ReportAccess::Creditor, "cbCreditorReports", "Creditor Reports"},
    {ReportAccess::Debtor, "cbDebtorReports", "Debtor Reports"},
    {ReportAccess::GL, "cbGLReports", "GL Reports"},
    {ReportAccess::Stock, "cbStockReports", "Stock Reports"},
    {ReportAccess::Sales, "cbSalesReports", "Sales Reports"},
    {ReportAccess::Purchasing, "cbPurchasingReports", "Purchasing Reports"},
    {ReportAccess::POS, "cbPOSReports", "POS Reports"},
    {ReportAccess::User, "cbUserReports", "User Reports"},
    {ReportAccess::Utility, "cbUtilityReports", "Utility Reports"},
};
}

struct TfmAccessControl::Private {
    TfmAccessControl* q;
    TdmMis& dm;
    // Must stay declared before dsApplic, whose initializer already uses the dataset in rules;
    // members are initialized in the order of their declaration.
    std::unique_ptr<AccessControl> rules;
    TfmSelectAccType* accType;

    DataSource* dsEmployees;
    DataSource* dsEmpAccess;
    DataSource* dsApplic;
    DataSource* dsApplicTbls;
    DataSource* dsApplicStProc;

    DBNavigator* DBNavigator1 = new DBNavigator;
    QPushButton* btnAuthoizeOneTbl = NamedButton("btnAuthoizeOneTbl", "Authorize users on newly added Table", false);
    QPushButton* btnSaveApp = NamedButton("btnSaveApp", "Save application tables");
    QPushButton* btnAuthorize = NamedButton("btnAuthorize", "&Authorize");
    QPushButton* btnUnAuthoize = NamedButton("btnUnAuthoize", "&UnAuthorize", false);
    QPushButton* btnSetAdmin = NamedButton("btnSetAdmin", "Set as manager", false);
    QPushButton* btnSetDbAdmin = NamedButton("btnSetDbAdmin", "Set as admin", false);
    QPushButton* btnSetReferenceAccess = NamedButton("btnSetReferenceAccess", "Set reference");
    QPushButton* btnCancel = NamedButton("btnCancel", "&Cancel", false);
    QPushButton* btnUpdate = NamedButton("btnUpdate", "Update", false);
    QPushButton* btnClose = NamedButton("btnClose", "Close");
    QPushButton* btnReportAccess = NamedButton("btnReportAccess", "Set Employee Report Access", false);
    QTabWidget* PageControl = new QTabWidget;
    DBGrid* dbgEmployee = nullptr;
    DBGrid* dbgAccess = nullptr;
    DBGrid* DBGrid1 = nullptr;
    DBGrid* dbgApplic = nullptr;
    DBGrid* dbgSecProfiles = nullptr;
    DBGrid* DBGrid2 = nullptr;
    DBGrid* dbgStProc = nullptr;
    // The widgets that change rights through a dataset; showEvent enables or disables them as a
    // group according to mayChange.
    QList<QWidget*> rightsEditors;
    QList<QCheckBox*> reportBoxes;

    // Worked out afresh by updateModified from the datasets. Callers read it after a save to learn
    // whether the save succeeded.
    bool DataSetWasModified = false;
    // True while loadReportBoxes sets the boxes, so that ticks made by the program do not count as
    // changes by the user.
    bool DbChange = false;
    // Read again at each showing of the dialog; false until the first one.
    bool mayChange = false;
    // The last page the user was allowed to go to. The tab widget runs ahead of it while
    // pageChanged is still asking, and it is the page to return to on a refusal.
    int currentPage = ApplicAccess;
    // Set while pageChanged switches back, to silence the signal which that switch sends.
    bool revertingPage = false;
    // Both handlers exist only while the dialog is hooked to the employee dataset, from
    // hookEmployees to unhookEmployees.
    std::unique_ptr<ScopedHandler<ClientDataSet::Notify>> beforeScroll;
    std::unique_ptr<ScopedHandler<ClientDataSet::Notify>> afterScroll;

    Private(TfmAccessControl* q, TdmMis& dm)
        : q(q), dm(dm), rules(std::make_unique<AccessControl>(dm)), accType(new TfmSelectAccType(q)),
          dsEmployees(new DataSource(dm.cdsEmployees, q)), dsEmpAccess(new DataSource(dm.cdsEmpAccess, q)),
          dsApplic(new DataSource(&rules->cdsApplic(), q)), dsApplicTbls(new DataSource(dm.cdsApplicTbls, q)),
          dsApplicStProc(new DataSource(dm.cdsApplicStProc, q))
    {
    }

    QWidget* accessPage();
    QWidget* reportPage();
    QWidget* applicationPage(const char* listName, DBGrid*& list, const char* gridName, DBGrid*& items,
                             DataSource* itemSource, const char* itemField, const char* itemTitle,
                             const QStringList& pickList, const char* accessBoxName);
    void drawPrivilege(DBGrid& dbGrid, DBGrid::DrawCell& cell) const;
    void togglePrivilege();
    void updateModified();
    void pageChanged(int page);
    void applyPageState(int page);
    void loadReportBoxes();
    int tickedReportBits() const;
    void employeeLeaving();
    void employeeEntered();
    void hookEmployees();
    void unhookEmployees();
    QList<ClientDataSet*> rightsDataSets() const
    {
        // The order matters to btnUpdateClick, which saves in this order and stops at the first
        // dataset with an error.
        return {dm.cdsEmpAccess, dm.cdsApplicTbls, dm.cdsApplicStProc};
    }
};

TfmAccessControl::TfmAccessControl(TdmMis& dm, QWidget* parent) : QDialog(parent), d(new Private(this, dm))
{
    setObjectName(QStringLiteral("fmAccessControl"));
    setWindowTitle(QStringLiteral("Access Control"));
    d->DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    d->PageControl->setObjectName(QStringLiteral("PageControl"));
    // The order of the addTab calls gives the page indexes that applyPageState compares with
    // ApplicAccess, tsReportAccess and tsApplicTbls, so pages and constants have to be reordered
    // together.
    d->PageControl->addTab(d->accessPage(), QStringLiteral("Application Access"));
    d->PageControl->addTab(d->reportPage(), QStringLiteral("Report Access"));
    d->PageControl->addTab(d->applicationPage("dbgApplic", d->dbgApplic, "dbgSecProfiles", d->dbgSecProfiles,
                                              d->dsApplicTbls, "TABLE_NAME", "TABLE NAME", dm.TblNameList,
                                              "dbluTableAccess"),
                           QStringLiteral("Application Tables"));
    d->PageControl->addTab(d->applicationPage("DBGrid2", d->DBGrid2, "dbgStProc", d->dbgStProc, d->dsApplicStProc,
                                              "STORED_PROC_NAME", "PROCEDURE NAME", dm.ProcNameList, "dbluProcAccess"),
                           QStringLiteral("Application Procedures"));

    auto* top = new QHBoxLayout;
    top->addWidget(d->DBNavigator1);
    top->addStretch();
    top->addWidget(d->btnAuthoizeOneTbl);
    top->addWidget(d->btnSaveApp);
    auto* bottom = new QHBoxLayout;
    for (QPushButton* left : {d->btnAuthorize, d->btnUnAuthoize, d->btnSetAdmin, d->btnSetDbAdmin, d->btnSetReferenceAccess})
        bottom->addWidget(left);
    bottom->addStretch();
    for (QPushButton* right : {d->btnCancel, d->btnUpdate, d->btnClose})
        bottom->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(d->PageControl, 1);
    layout->addLayout(bottom);
    resize(727, 436);

    connect(d->btnAuthorize, &QPushButton::clicked, this, &TfmAccessControl::btnAuthorizeClick);
    connect(d->btnUnAuthoize, &QPushButton::clicked, this, &TfmAccessControl::btnUnAuthoizeClick);
    connect(d->btnSetAdmin, &QPushButton::clicked, this, &TfmAccessControl::btnSetAdminClick);
    connect(d->btnSetDbAdmin, &QPushButton::clicked, this, &TfmAccessControl::btnSetDbAdminClick);
    connect(d->btnSetReferenceAccess, &QPushButton::clicked, this, &TfmAccessControl::btnSetReferenceAccessClick);
    connect(d->btnAuthoizeOneTbl, &QPushButton::clicked, this, &TfmAccessControl::btnAuthoizeOneTblClick);
    connect(d->btnSaveApp, &QPushButton::clicked, this, &TfmAccessControl::btnSaveAppClick);
    connect(d->btnReportAccess, &QPushButton::clicked, this, &TfmAccessControl::btnReportAccessClick);
    connect(d->btnUpdate, &QPushButton::clicked, this, &TfmAccessControl::btnUpdateClick);
    connect(d->btnCancel, &QPushButton::clicked, this, &TfmAccessControl::btnCancelClick);
    connect(d->btnClose, &QPushButton::clicked, this, &QDialog::close);
    // Connected after the pages are added, because adding the first tab already changes the
    // current page and would run pageChanged on a half-built dialog.
    connect(d->PageControl, &QTabWidget::currentChanged, this, [this](int page) { d->pageChanged(page); });
}

TfmAccessControl::~TfmAccessControl()
{
    // The handlers sit on the module's employee dataset and point into this object, so they must
    // not outlive it.
    d->unhookEmployees();
}

AccessControl& TfmAccessControl::Rules() const
{
    return *d->rules;
}

TfmSelectAccType& TfmAccessControl::fmSelectAccType() const
{
    return *d->accType;
}

QWidget* TfmAccessControl::Private::accessPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ApplicAccess"));
    dbgEmployee = employeeGrid("dbgEmployee", dsEmployees, true);
    dbgAccess = NamedGrid("dbgAccess", dsEmpAccess);
    // All columns are read only because nothing is typed here: a click or the space key goes
    // through togglePrivilege, and the application is chosen in the box below the grid.
    addColumn(dbgAccess, "Application", nullptr, true);
    addColumn(dbgAccess, "VIEW_PRIV", "View", true);
    addColumn(dbgAccess, "UPDATE_PRIV", "Update", true);
    addColumn(dbgAccess, "INSERT_PRIV", "Insert", true);
    addColumn(dbgAccess, "DELETE_PRIV", "Delete", true);
    dbgAccess->setOptions(DBGrid::Option::Titles);
    dbgAccess->onDrawColumnCell = [this](DBGrid& dbGrid, DBGrid::DrawCell& cell) { drawPrivilege(dbGrid, cell); };
    dbgAccess->onCellClick = [this](DBGrid&, GridColumn& column) {
        if (isPrivilegeColumn(column))
            togglePrivilege();
    };
    // Lets eventFilter see the space key before the grid does.
    dbgAccess->installEventFilter(q);
    auto* application = lookupBox("dbluApplication", dsEmpAccess, "APPLICATION_ID", dsApplic);
    rightsEditors.append(application);
    besideList(page, dbgEmployee, 2, dbgAccess, labelled("Application", application), 3);
    return page;
}

QWidget* TfmAccessControl::Private::reportPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsReportAccess"));
    DBGrid1 = employeeGrid("DBGrid1", dsEmployees, false);
    auto* boxes = new QGridLayout;
    int place = 0;
    for (const auto& report : ReportBoxes) {
        auto* box = new QCheckBox(QString::fromLatin1(report.caption));
        box->setObjectName(QString::fromLatin1(report.name));
        reportBoxes.append(box);
        // Fills columns of five from the top: box 0 goes to row 0 of column 0, and box 6 to row 1
        // of column 1. The nine boxes make one column of five and one of four.
        boxes->addWidget(box, place % 5, place / 5);
        ++place;
        // Enabling the button is what marks report access as unsaved; FormCloseQuery and
        // employeeLeaving look at nothing else.
        QObject::connect(box, &QCheckBox::toggled, q, [this] {
            if (!DbChange)
                btnReportAccess->setEnabled(true);
        });
    }
    auto* right = new QVBoxLayout;
    right->addLayout(boxes);
    right->addStretch();
    right->addWidget(btnReportAccess);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(right, 1);
    return page;
}

QWidget* TfmAccessControl::Private::applicationPage(const char* listName, DBGrid*& list, const char* gridName,
                                                    DBGrid*& items, DataSource* itemSource, const char* itemField,
                                                    const char* itemTitle, const QStringList& pickList,
                                                    const char* accessBoxName)
{
    auto* page = new QWidget;
    page->setObjectName(QString::fromLatin1(itemSource == dsApplicTbls ? "tsApplicTbls" : "tsApplicStProc"));
    // list and items are references to the grid members of Private, so the same builder can fill
    // in a different pair for each of its two pages.
    list = NamedGrid(listName, dsApplic);
    addColumn(list, "DESCRIPTION", "Application", true);
    addColumn(list, "CODE", nullptr, true);
    list->setOptions(DBGrid::Option::Titles | DBGrid::Option::RowSelect);
    list->setReadOnly(true);
    items = NamedGrid(gridName, itemSource);
    addColumn(items, itemField, itemTitle);
    // Column 0 is the itemField column added just above, so another column must not be put before
    // it.
    items->columns().at(0).setPickList(pickList);
    // Read only, since the level is changed through the lookup box below, which writes
    // ACCESS_LEVEL.
    addColumn(items, "Access", nullptr, true);
    rightsEditors.append(items);
    auto* access = lookupBox(accessBoxName, itemSource, "ACCESS_LEVEL", new DataSource(&rules->cdsAccessLevels(), q));
    rightsEditors.append(access);
    besideList(page, list, 1, items, labelled("Access", access), 2);
    return page;
}

void TfmAccessControl::Private::drawPrivilege(DBGrid& dbGrid, DBGrid::DrawCell& cell) const
{
    if (!isPrivilegeColumn(cell.column)) {
        dbGrid.defaultDrawColumnCell(cell);
        return;
    }
    const QStyleOptionViewItem& option = cell.option;
    // The default drawing is skipped for these cells, so the background has to be painted here, or
    // the highlight of a selected cell would be missing.
    cell.painter.fillRect(option.rect, option.state.testFlag(QStyle::State_Selected) ? option.palette.highlight()
                                                                                       : option.palette.base());
    QStyleOptionButton box;
    const int side = dbGrid.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &dbGrid);
    box.rect = QStyle::alignedRect(dbGrid.layoutDirection(), Qt::AlignCenter, QSize(side, side), option.rect);
    // Only the text "1" shows as ticked; an empty value or another number shows as unticked, which
    // agrees with togglePrivilege.
    box.state = QStyle::State_Enabled | (option.text == QLatin1String("1") ? QStyle::State_On : QStyle::State_Off);
    dbGrid.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &cell.painter, &dbGrid);
}

// The privilege of the current cell of the rights grid turns: 1 to 0, else 1.
void TfmAccessControl::Private::togglePrivilege()
{
    Field* privilege = dbgAccess->selectedField();
    ClientDataSet* access = dm.cdsEmpAccess;
    // Both the click and the space key end here, so this is the one place that keeps a user
    // without the right to change from toggling. The other tests cover a column without a field
    // and an employee without rows.
    if (!mayChange || !privilege || !access->active() || access->isEmpty())
        return;
    RunShowingFailure([&] {
        // A row already being inserted or edited keeps its state and its other unsaved values.
        if (access->state() == DataSetState::Browse)
            access->edit();
        privilege->setAsInteger(privilege->asInteger() == 1 ? 0 : 1);
    });
    updateModified();
}

void TfmAccessControl::Private::updateModified()
{
    DataSetWasModified = false;
    for (ClientDataSet* dataSet : rightsDataSets()) {
        // Two kinds of unsaved work count: a row still open for editing, and posted rows that have
        // not been applied to the database. Testing the change count alone would miss the first.
        if (dataSet->active() && (dataSet->state() != DataSetState::Browse || dataSet->changeCount() > 0))
            DataSetWasModified = true;
    }
    btnUpdate->setEnabled(DataSetWasModified);
    btnCancel->setEnabled(DataSetWasModified);
    btnClose->setEnabled(!DataSetWasModified);
}

void TfmAccessControl::Private::pageChanged(int page)
{
    if (revertingPage)
        return;
    // The signal comes when the tab has already switched, so a refusal has to switch it back. Here
    // currentPage still holds the page being left, which makes it the target.
    if (!q->FormCloseQuery()) {
        revertingPage = true;
        PageControl->setCurrentIndex(currentPage);
        revertingPage = false;
        return;
    }
    currentPage = page;
    applyPageState(page);
}

void TfmAccessControl::Private::applyPageState(int page)
{
    using B = DBNavigator::Button;
    const DBNavigator::Buttons moving = DBNavigator::Buttons(B::First) | B::Prior | B::Next | B::Last;
    const DBNavigator::Buttons editing = moving | B::Insert | B::Delete | B::Edit | B::Post | B::Cancel | B::Refresh;
    switch (page) {
    case ApplicAccess:
        btnAuthorize->setEnabled(mayChange);
        btnSaveApp->setEnabled(false);
        DBNavigator1->setDataSource(dsEmpAccess);
        break;
    case tsReportAccess:
        btnAuthorize->setEnabled(false);
        btnSaveApp->setEnabled(false);
        DBNavigator1->setDataSource(dsEmployees);
        loadReportBoxes();
        break;
    case tsApplicTbls:
        btnAuthorize->setEnabled(false);
        btnSaveApp->setEnabled(true);
        DBNavigator1->setDataSource(dsApplicTbls);
        break;
    default:
        DBNavigator1->setDataSource(dsApplicStProc);
        break;
    }
    // On the report page the navigator only moves between employees, and a user who may not change
    // rights gets no more than that on the other pages either.
    DBNavigator1->setVisibleButtons(page != tsReportAccess && mayChange ? editing : moving);
    // Done after the switch, since these buttons copy the state it gave btnAuthorize.
    for (QPushButton* follower : {btnAuthoizeOneTbl, btnUnAuthoize, btnSetAdmin, btnSetDbAdmin})
        follower->setEnabled(btnAuthorize->isEnabled());
    btnSetReferenceAccess->setEnabled(mayChange);
}

void TfmAccessControl::Private::loadReportBoxes()
{
    DbChange = true;
    const int bits = rules->GetEmpReportAccess();
    // A box is ticked when its bit is set: with only the GL and Stock bits set, boxes 2 and 3 are
    // ticked and the other seven cleared.
    for (int i = 0; i < reportBoxes.size(); ++i)
        reportBoxes[i]->setChecked(bits & ReportBoxes[i].bit);
    DbChange = false;
    // The boxes now agree with what is stored, so there is nothing to save.
    btnReportAccess->setEnabled(false);
}

int TfmAccessControl::Private::tickedReportBits() const
{
    // The reverse of loadReportBoxes: the bits of the ticked boxes are joined into one number.
    int bits = 0;
    for (int i = 0; i < reportBoxes.size(); ++i) {
        if (reportBoxes[i]->isChecked())
            bits |= ReportBoxes[i].bit;
    }
    return bits;
}

// Before another employee becomes current: his unsaved report access
// keeps him current; unsaved rights are saved or dropped as the user says
// (Cancel, or a save that fails, keeps him current).
void TfmAccessControl::Private::employeeLeaving()
{
    if (btnReportAccess->isEnabled()) {
        if (dialogs().askYesNoCancel({}, translated("Access was changed, do you want to save changes:"))
            == DialogAnswer::Yes) {
            // Yes does not save here. The user is sent to the button, and the AbortError stops the
            // move so that his ticks are still there when he presses it.
            dialogs().showMessage(DialogKind::Message, {},
                                  translated("Press on button \"Set Employee Report Access\" to save changes"));
            throw AbortError();
        }
        // The ticks are given up; employeeEntered loads the boxes again for the employee who
        // becomes current.
        btnReportAccess->setEnabled(false);
    }
    if (!DataSetWasModified)
        return;
    switch (dialogs().askYesNoCancel({}, translated("Changes were done. Do you want to save them?"))) {
    case DialogAnswer::Yes:
        q->btnUpdateClick();
        // btnUpdateClick shows its failure instead of throwing it, so the flag is the way to see
        // that something is still unsaved.
        if (DataSetWasModified)
            throw AbortError();
        break;
    case DialogAnswer::No:
        q->btnCancelClick();
        break;
    default:
        throw AbortError();
    }
}

void TfmAccessControl::Private::employeeEntered()
{
    // Both reads depend on the employee who is current, so they belong after the move and not in
    // employeeLeaving.
    loadReportBoxes();
    dm.OpenEmpAccess();
}

void TfmAccessControl::Private::hookEmployees()
{
    ClientDataSet& employees = *dm.cdsEmployees;
    // The handler before the move can still prevent it by throwing; the one after it may rely on
    // the new employee being current.
    beforeScroll = std::make_unique<ScopedHandler<ClientDataSet::Notify>>(
        employees.beforeScroll, [this](ClientDataSet&) { employeeLeaving(); });
    afterScroll = std::make_unique<ScopedHandler<ClientDataSet::Notify>>(
        employees.afterScroll, [this](ClientDataSet&) { employeeEntered(); });
}

void TfmAccessControl::Private::unhookEmployees()
{
    // Harmless when repeated: the destructor calls this again after hideEvent and then finds both
    // pointers empty.
    afterScroll.reset();
    beforeScroll.reset();
}

void TfmAccessControl::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    RunShowingFailure([this] {
        if (!d->dm.cdsEmployees->active())
            d->dm.cdsEmployees->open();
        d->dm.OpenEmpAccess();
        for (ClientDataSet* applicationMap : {d->dm.cdsApplicTbls, d->dm.cdsApplicStProc}) {
            if (!applicationMap->active())
                applicationMap->open();
        }
        d->rules->RemoveStaleApplicationTables();
    });
    // Installed after the datasets are open, so that opening them does not run updateModified each
    // time; the call further down does the first count.
    for (DataSource* source : {d->dsEmpAccess, d->dsApplicTbls, d->dsApplicStProc}) {
        source->onStateChange = [this](DataSource&) { d->updateModified(); };
        source->onDataChange = [this](DataSource&, const Field*) { d->updateModified(); };
    }
    onShow(this, event);
    // Has to be known before applyPageState runs, which takes the state of its buttons from it.
    d->mayChange = AccessControl::MayChangeRights();
    for (QWidget* editor : std::as_const(d->rightsEditors))
        editor->setEnabled(d->mayChange);
    d->hookEmployees();
    d->updateModified();
    // The tab widget signals only a real change of page. If it already stands on the right one, no
    // signal would come and the page state has to be applied directly.
    if (d->PageControl->currentIndex() == d->currentPage)
        d->applyPageState(d->currentPage);
    else
        d->PageControl->setCurrentIndex(d->currentPage);
}

void TfmAccessControl::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    d->unhookEmployees();
    for (DataSource* source : {d->dsEmpAccess, d->dsApplicTbls, d->dsApplicStProc}) {
        // The data sources live as long as the dialog, but the datasets are the module's and may
        // change while it is hidden.
        source->onStateChange = nullptr;
        source->onDataChange = nullptr;
    }
}

void TfmAccessControl::reject()
{
    // QDialog sends Escape and the closing of the window through here, as does the Close button by
    // calling close(), so unsaved work is asked about on each of these ways out.
    if (FormCloseQuery())
        QDialog::reject();
}

void TfmAccessControl::customEvent(QEvent* event)
{
    if (!handleEvent(this, event)) {
        QDialog::customEvent(event);
        return;
    }
    SelectFirstColumns(*this);
}

bool TfmAccessControl::eventFilter(QObject* watched, QEvent* event)
{
    // The index is tested before it is used, as it is negative when no column is selected.
    if (watched == d->dbgAccess && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && d->dbgAccess->selectedIndex() >= 0
        && isPrivilegeColumn(d->dbgAccess->columns().at(d->dbgAccess->selectedIndex()))) {
        d->togglePrivilege();
        // The key is used up here and does not reach the grid as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfmAccessControl::FormCloseQuery()
{
    // Also called when the page changes, not just on closing. The saving function reports success
    // through the flag, because btnUpdateClick shows errors itself.
    if (d->DataSetWasModified && !SaveOrDropChanges(
                                     [this] {
                                         btnUpdateClick();
                                         return !d->DataSetWasModified;
                                     },
                                     [this] { btnCancelClick(); }))
        return false;
    if (d->btnReportAccess->isEnabled()) {
        switch (dialogs().askYesNoCancel({}, translated("Access was changed, do you want to save changes:"))) {
        case DialogAnswer::Yes:
            btnReportAccessClick();
            // The button is disabled only after a successful save, so if it is still enabled the
            // save failed and the dialog stays.
            return !d->btnReportAccess->isEnabled();
        case DialogAnswer::No:
            // Puts back the stored ticks and thereby clears the mark of unsaved report access.
            d->loadReportBoxes();
            break;
        default:
            return false;
        }
    }
    return true;
}

void TfmAccessControl::btnAuthorizeClick()
{
    GenUtil::ShowMessageOnce(QStringLiteral("Warning"), translated("Given privileges should be removed before reinvoking them"),
                    QStringLiteral("EMP_ACCESS"));
    RunShowingFailure([this] {
        const auto authorize = [this] {
            // The failure comes back as text and is shown at once, so with several employees
            // selected the run goes on to the next one.
            if (const QString failure = d->rules->AuthorizeEmployeeTables(); !failure.isEmpty())
                dialogs().showMessage(DialogKind::Error, {}, failure);
        };
        QList<Bookmark> selected = d->dbgEmployee->selectedRows();
        // With no row or a single row selected, the current employee is the one meant and the list
        // need not move.
        if (selected.size() < 2) {
            authorize();
            return;
        }
        // In the order of the employee list.
        ClientDataSet order;
        // The clone has a position of its own over the same rows. Comparing through the visible
        // dataset would scroll the list and run the employee handlers at every step of the sort.
        // Rows picked as 7, 2, 5 come out as 2, 5, 7.
        order.cloneCursor(*d->dm.cdsEmployees);
        std::sort(selected.begin(), selected.end(), [&order](const Bookmark& a, const Bookmark& b) {
            order.gotoBookmark(a);
            const int first = order.recNo();
            order.gotoBookmark(b);
            return first < order.recNo();
        });
        for (const Bookmark& employee : std::as_const(selected)) {
            // authorize works on the current employee, so each one has to be made current first.
            d->dm.cdsEmployees->gotoBookmark(employee);
            authorize();
        }
    });
}

void TfmAccessControl::btnUnAuthoizeClick()
{
    GenUtil::ShowMessageOnce(QStringLiteral("Warning"), translated("Privileges can be revoked by the person invoked them"),
                    QStringLiteral("EMP_ACCESS"));
    RunBusy([this] { d->rules->UnAuthorizeEmployeeTables(); });
}

void TfmAccessControl::btnSetAdminClick()
{
    // Disabled during the run so that a second click cannot start another; afterwards it follows
    // btnAuthorize again, as in applyPageState.
    d->btnSetAdmin->setEnabled(false);
    RunShowingFailure([this] { d->rules->SetAsManager(false); });
    d->btnSetAdmin->setEnabled(d->btnAuthorize->isEnabled());
}

void TfmAccessControl::btnSetDbAdminClick()
{
    RunShowingFailure([this] { d->rules->SetAsAdmin(); });
}

void TfmAccessControl::btnSetReferenceAccessClick()
{
    RunBusy([this] { d->rules->GrantReferenceAccessToAllTbls(); });
}

void TfmAccessControl::btnAuthoizeOneTblClick()
{
    const QString table = dialogs().inputText(translated("NEW TABLE"), translated("Enter new table name: "), {}).trimmed();
    // Cancelling the input and entering only blanks both end here, with nothing changed.
    if (table.isEmpty())
        return;
    TfmSelectAccType& accType = *d->accType;
    accType.Clear(true);
    accType.exec();
    const NewTableAccess first = accType.Access();
    // Applying one choice to all is offered only at the first question; it is switched off before
    // the dialog can be shown again from the callback below.
    accType.cbApplyToAll->setEnabled(false);
    RunShowingFailure([&] {
        // The first answer is passed in, and the callback asks again with the same dialog whenever
        // AuthorizeUsersOnNewTable wants another one.
        d->rules->AuthorizeUsersOnNewTable(table, first, [&accType] {
            accType.exec();
            return accType.Access();
        });
    });
}

void TfmAccessControl::btnSaveAppClick()
{
    RunShowingFailure([this] { d->rules->SaveApplicationTables(); });
}

void TfmAccessControl::btnReportAccessClick()
{
    RunShowingFailure([this] {
        d->rules->SetEmpReportAccess(d->tickedReportBits());
        // Stays behind the save inside the same guarded call: if saving throws, this line is
        // skipped and the access still counts as unsaved.
        d->btnReportAccess->setEnabled(false);
    });
}

void TfmAccessControl::btnUpdateClick()
{
    // Both are off while the changes are being written; updateModified enables them again if
    // something is left unsaved.
    d->btnUpdate->setEnabled(false);
    d->btnCancel->setEnabled(false);
    RunShowingFailure([this] {
        for (ClientDataSet* dataSet : d->rightsDataSets()) {
            if (!dataSet->active())
                continue;
            // Closes an open edit first, so that the row being typed is part of the change count
            // tested next.
            dataSet->checkBrowseMode();
            // No error is tolerated, and a result above 0 is the number of rows that failed. If
            // the second dataset fails, the first stays saved, the third is not tried, and the
            // flag remains set.
            if (dataSet->changeCount() > 0 && dataSet->applyUpdates(0) > 0)
                break;
        }
    });
    d->updateModified();
}

void TfmAccessControl::btnCancelClick()
{
    for (ClientDataSet* dataSet : d->rightsDataSets()) {
        if (!dataSet->active())
            continue;
        // cancelUpdates drops the posted changes that were not yet applied; with none of those,
        // just the row being edited has to be given up.
        if (dataSet->changeCount() > 0)
            dataSet->cancelUpdates();
        else
            dataSet->cancel();
    }
    d->updateModified();
}
