/*
 * Shows one department or division row of a branch for editing and sees that its changes are saved
 * or dropped before the dialog closes. The constructor binds the controls to one of two shared
 * datasets, and the data source's callbacks keep m_modified and the three buttons in step with the
 * row. Entering the organised-under box may record another unit in m_clearAdminOf, which the next
 * save passes on. Update saves and accepts, Cancel drops the changes and leaves at once, and other
 * ways of closing go through reject() and FormCloseQuery().
 */
#include "configuration/ui/BranchUnitForm.h"

#include "configuration/BranchRecords.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
struct UnitField {
    const char* field;
    const char* label;
};

// Order matters: the constructor adds ID as row 0 and then these in turn, so NAME is row 1 and the
// head box, inserted at row 2, lands right below it.
const UnitField TextFields[] = {{"NAME", "Name"},   {"BULDING", "Building"}, {"ROOM", "Room"},     {"PHONE", "Phone"},
                                {"FAX", "FAX"},     {"CHARGE_NO", "Charge no"}, {"BUDGET", "Budget"}, {"INCOME", "Income"}};


}

DBLookupComboBox* BranchLookupBox(QWidget* parent, DataSource* source, const char* field, ClientDataSet* list,
                                  const char* key, const char* shown)
{
    auto* box = new DBLookupComboBox(parent);
    box->setObjectName(QStringLiteral("dblu") + QString::fromLatin1(field));
    // The list's data source is a child of the box, so it is deleted together with it.
    box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(key));
    box->setListField(QString::fromLatin1(shown));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(field));
    return box;
}

// The dataset is chosen once here; the other methods reach it through units(). Both lookup rows
// that depend on the chart are built in either case and merely hidden, so their pointers stay
// valid.
TfmBranchUnitDetail::TfmBranchUnitDetail(bool Departments, QWidget* parent)
    : QDialog(parent), m_departments(Departments),
      m_units(new DataSource(Departments ? dmMis->cdsBrDepartments : dmMis->cdsBrDivisions, this))
{
    setObjectName(Departments ? QStringLiteral("fmBrDepDetail") : QStringLiteral("fmBrDivDetail"));
    setWindowTitle(Departments ? QStringLiteral("Branch Department Detail Form") : QStringLiteral("Branch division edit form"));
    const QString chart = dmMis->DepDivOrgChart;
    const BranchRecords::TUnitFormLayout layout = BranchRecords::UnitFormLayout(chart, Departments);

    auto* navigator = new DBNavigator(this);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSource(m_units);
    navigator->setVisibleButtons(DBNavigator::Button::Post | DBNavigator::Button::Cancel | DBNavigator::Button::Refresh);

    auto* form = new QFormLayout;
    auto* id = new DBEdit(this);
    id->setObjectName(QStringLiteral("edID"));
    id->setDataSource(m_units);
    id->setDataField(Departments ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID"));
    id->setReadOnly(true);
    form->addRow(new QLabel(QStringLiteral("ID"), this), id);
    for (const UnitField& each : TextFields) {
        auto* edit = new DBEdit(this);
        edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(each.field));
        edit->setDataSource(m_units);
        edit->setDataField(QString::fromLatin1(each.field));
        form->addRow(new QLabel(QString::fromLatin1(each.label), this), edit);
    }
    auto* head = BranchLookupBox(this, m_units, "HEAD_ID", dmMis->cdsEmpLu, "EMPLOYEE_ID", "FirstLast");
    form->insertRow(2, new QLabel(Departments ? QStringLiteral("Head") : QStringLiteral("Division head"), this), head);
    auto* branch = BranchLookupBox(this, m_units, "BRANCH_ID", dmReport->cdsBranchLu, "BRANCH_ID", "NAME");
    branch->setEnabled(false);
    form->addRow(new QLabel(Departments ? QStringLiteral("Branch") : QStringLiteral("Branch name"), this), branch);
    dbluClass = BranchLookupBox(this, m_units, "CLASS",
                          Departments ? dmMis->cdsDepartments : dmMis->cdsDivisions,
                          Departments ? "DEPARTMENT_ID" : "DIVISION_ID", "DESCRIPTION");
    auto* classLabel = new QLabel(QStringLiteral("Accounting Class"), this);
    form->addRow(classLabel, dbluClass);
    classLabel->setVisible(layout.accountingClass);
    dbluClass->setVisible(layout.accountingClass);
    dbluOrganisedUnder = BranchLookupBox(this, m_units, "ORGNIZED_UNDER",
                                   Departments ? dmReport->cdsDivLu : dmReport->cdsDepLu,
                                   Departments ? "DIVISION_ID" : "DEPARTMENT_ID", "DESCRIPTION");
    auto* underLabel = new QLabel(Departments ? QStringLiteral("Division") : QStringLiteral("Department"), this);
    form->addRow(underLabel, dbluOrganisedUnder);
    underLabel->setVisible(layout.organisedUnder);
    dbluOrganisedUnder->setVisible(layout.organisedUnder);
    // The filter also has to see the Delete key in the other lookup boxes, hence the loop. Qt
    // keeps one registration per filter object, so this box is not filtered twice.
    dbluOrganisedUnder->installEventFilter(this);
    for (DBLookupComboBox* box : findChildren<DBLookupComboBox*>())
        box->installEventFilter(this);

    btnUpdate = NamedButton("btnUpdate", "&Update", false);
    btnCancel = NamedButton("btnCancel", "&Cancel", false);
    btnClose = NamedButton("btnClose", "&Close", true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* each : {btnUpdate, btnCancel, btnClose}) {
        // Buttons in a QDialog are auto-default otherwise, and Enter in a field would press one of
        // them.
        each->setAutoDefault(false);
        buttons->addWidget(each);
    }
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(navigator);
    layoutBox->addLayout(form, 1);
    layoutBox->addLayout(buttons);

    // The lambda is needed because clicked carries a bool, false for a plain button; connected
    // directly it would arrive as Pressed and the dialog would stay open.
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(true); });
    connect(btnCancel, &QPushButton::clicked, this, &TfmBranchUnitDetail::btnCancelClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // A call that names a field marks the form as modified; a call without one only refreshes the
    // buttons.
    m_units->onDataChange = [this](DataSource&, const Field* field) {
        if (field)
            m_modified = true;
        SetBtns();
    };
    // Back in browse with nothing pending, for example after the navigator's Cancel, the form
    // counts as unmodified again.
    m_units->onStateChange = [this](DataSource&) {
        if (units().state() == DataSetState::Browse && units().changeCount() == 0)
            m_modified = false;
        SetBtns();
    };
    // A row opened in edit starts with the flag off; a row in another state starts modified if it
    // already holds changes.
    m_modified = BranchRecords::HoldsChanges(units()) && units().state() != DataSetState::Edit;
    SetBtns();
}

TfmBranchUnitDetail::~TfmBranchUnitDetail()
{
    // These flags live in the shared data module and outlast the dialog, so they are cleared
    // however it ends.
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}

ClientDataSet& TfmBranchUnitDetail::units() const
{
    return *m_units->dataSet();
}

void TfmBranchUnitDetail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising, and
    // must not run the first-show work again.
    if (!event->spontaneous())
        onShow(this, event);
}

void TfmBranchUnitDetail::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QDialog::customEvent(event);
}

bool TfmBranchUnitDetail::eventFilter(QObject* watched, QEvent* event)
{
    // Delete in a lookup box on a browsed row starts the edit first, so the row is already
    // editable when the box receives the key.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && units().state() == DataSetState::Browse && !units().isEmpty())
        units().edit();
    // Focus that returns from the box's own popup does not ask again.
    if (watched == dbluOrganisedUnder && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !CheckAdminUnit()) {
        // Queued, so the focus moves only after the current focus change has finished; returning
        // false still lets the box receive its FocusIn.
        QMetaObject::invokeMethod(this, [this] { btnCancel->setFocus(); }, Qt::QueuedConnection);
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

// Update and Cancel are enabled together and Close is their opposite. Pending means the flag or
// changes held by the dataset, since either can be set without the other.
void TfmBranchUnitDetail::SetBtns()
{
    const bool pending = m_modified || BranchRecords::HoldsChanges(units());
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    btnClose->setEnabled(!pending);
}

// Asks at most until the user agrees. If unit 7 is found, Yes stores 7 in m_clearAdminOf and later
// calls return true at once; No stores nothing, so the next entry asks again. A result of 0 means
// there is no other unit and no question.
bool TfmBranchUnitDetail::CheckAdminUnit()
{
    if (m_clearAdminOf > 0)
        return true;
    const Field& key = units().fieldByName(m_departments ? QStringLiteral("DEP_ID") : QStringLiteral("DIV_ID"));
    const int other = BranchRecords::OtherAdminUnit(dmMis->sqlConn, m_departments,
                                                    units().fieldByName(QStringLiteral("BRANCH_ID")).asInteger(), key.asInteger());
    if (other == 0)
        return true;
    DialogSeam& dialogs = Dialogs::instance();
    dialogs.showMessage(DialogKind::Information, {},
                        TranslateMessageText(m_departments ? QStringLiteral("Another department is set as the admin department which will be changed")
                                                           : QStringLiteral("Another division is set as the admin division which will be changed")));
    if (!dialogs.askYesNo({}, TranslateMessageText(QStringLiteral(
                                  "Accounting data may have been entered based on the previous settings. Do you want to continue this critical change?"))))
        return false;
    m_clearAdminOf = other;
    // The row itself may be unchanged, so the flag is what makes Update available for this
    // consent.
    m_modified = true;
    SetBtns();
    return true;
}

// Returns true when the unit is saved or there was nothing to save. On failure m_clearAdminOf and
// m_modified are kept, so a second try still carries the user's consent.
bool TfmBranchUnitDetail::btnUpdateClick(bool Pressed)
{
    if (m_modified || BranchRecords::HoldsChanges(units())) {
        BranchRecords::TSaveResult result;
        if (!RunShowingFailure([&] {
                BranchRecords::PlaceUnitInBranch(*dmMis, units());
                result = BranchRecords::SaveBranchUnit(*dmMis, units(), m_clearAdminOf);
            }))
            return false;
        // A refusal can also come back as a result instead of an exception; its cause is shown
        // here.
        if (!result.saved) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, result.cause);
            ShowChangesNotSaved();
            return false;
        }
    }
    m_clearAdminOf = 0;
    m_modified = false;
    SetBtns();
    // The button closes the dialog, and the destructor then resets the flags. Called from
    // FormCloseQuery(), the closing is left to reject(), so only the flags are reset.
    if (Pressed)
        accept();
    else
        dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
    return true;
}

// Calls QDialog::reject() rather than the override, so the user is not asked about changes just
// dropped.
void TfmBranchUnitDetail::btnCancelClick()
{
    DropPendingChanges(units());
    m_clearAdminOf = 0;
    m_modified = false;
    SetBtns();
    QDialog::reject();
}

// Returns true when the dialog may close.
bool TfmBranchUnitDetail::FormCloseQuery()
{
    ClientDataSet& rows = units();
    // The text still in the box the user typed into counts; an edit that
    // changed nothing is no change to ask about.
    if (rows.active() && !RunShowingFailure([&] { rows.updateRecord(); }))
        return false;
    // With an agreed admin change pending, even an untouched edit is kept, as there is still
    // something to save.
    if (rows.state() == DataSetState::Edit && !rows.modified() && m_clearAdminOf == 0)
        rows.cancel();
    // The row is posted before the save question. If that fails, No keeps the dialog open for
    // correction, while Yes discards the row edit and goes on.
    if (rows.state() == DataSetState::Edit || rows.state() == DataSetState::Insert) {
        try {
            BranchRecords::PlaceUnitInBranch(*dmMis, rows);
            rows.post();
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
            if (!Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Do you want to cancel modification?"))))
                return false;
            rows.cancel();
        }
    }
    if (rows.changeCount() == 0 && m_clearAdminOf == 0)
        return true;
    // Saving passes false so that accept() is not called in the middle of a close.
    return SaveOrDropChanges([this] { return btnUpdateClick(false); },
                             [this] {
                                 DropPendingChanges(units());
                                 m_clearAdminOf = 0;
                                 m_modified = false;
                             });
}

// Escape, the Close button and the window's own close all arrive here through QDialog.
void TfmBranchUnitDetail::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}
