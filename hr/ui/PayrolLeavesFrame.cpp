/*
 * Edits one grade's leave types through a local copy, not directly in dmExtra's data set.
 * showGrade finds the grade and refreshes that set, and MoveServerDatasetToCdsData copies it into
 * m_rows, the set behind the grid. An edit in the grid marks its row in DsSList; Update copies the
 * marked rows back and applies them, and Cancel reloads. CdsInitilizing is raised while either
 * copy runs, so the program's own writes do not count as edits, and SetBtns sets the buttons and
 * the grade box by what is unsaved.
 */
#include "hr/ui/PayrolLeavesFrame.h"

#include "hr/ui/PayrollFrameUtil.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "foundation/ui/LanguageDialog.h"
#include "hr/ExtraDm.h"
#include "hr/PayrollLeaves.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetSettingsGuard.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/GridColumns.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "startup/ui/AdminFormUtil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using namespace PayrollFrameUtil;

namespace {
ClientDataSet& grades()
{
    return *dmExtra->cdsPayGrades;
}

ClientDataSet& leaves()
{
    return *dmExtra->cdsPayrollLeaves;
}

// The columns of a leave type, in the grid's order, with their headings;
// a coded one shows the text of its list instead (list(): the payroll
// module's list, or null for the frame's own yes/no).
struct LeaveColumn {
    const char* field;
    const char* heading;
    const char* shownAs; // the lookup field the grid shows instead, or null
    ClientDataSet* (*list)();
    // The key of the list that the field's value is matched with: a DURATION_PERIOD is looked up
    // in LEAVE_PERIOD of cdsLeavePeriods and its DESCRIPTION shown as Period.
    const char* listKey;
};

// Null stands for m_yesNo, which belongs to one frame and so cannot be named in a table shared by
// all frames.
ClientDataSet* yesNo()
{
    return nullptr;
}

// The lists are given as functions so that dmExtra is read when a frame is made, not when this
// table is set up.
const LeaveColumn LeaveColumns[] = {
    {"SHORT_KEY", "Code", nullptr, nullptr, nullptr},
    {"GENDER_LIMIT", "Absence effect", "AbsenceEffect", [] { return dmExtra->cdsAbsenceEffect; }, "CODE"},
    {"FIXED_LEAVE", "Fixed", "Fixed", yesNo, "CODE"},
    {"ALLOTED_DAYS_PER_PERIOD", "Earned days", nullptr, nullptr, nullptr},
    {"DURATION_PERIOD", "Per", "Period", [] { return dmExtra->cdsLeavePeriods; }, "LEAVE_PERIOD"},
    {"WORKED_MONTH_LIMIT", "Months limit", nullptr, nullptr, nullptr},
    {"NEW_DURATION_DAYS", "New earned days", nullptr, nullptr, nullptr},
    {"CARRY_TO_NEXT_MONTH", "Carry to next month", "Carry", yesNo, "CODE"},
    {"LEFT_OVER_TREATMENT", "Year end", "YearEnd", [] { return dmExtra->cdsLeaveTreatment; }, "CODE"},
    {"REPEATEION_NO", "Repeating limit", nullptr, nullptr, nullptr},
};

// Legend: the first six codes with their names.
const char* const Legend[][4] = {
    {"Leave Name", "Code", "Leave Name", "Code"},
    {"Regular Leave", "VL", "Sickness Leave", "SK"},
    {"Maternity Leave", "MT", "Pilgrimage Leave", "HJ"},
    {"Paid Leave", "PL", "Unpaid Leave", "UL"},
};

}

// The order matters: grades and leaves are opened first, then the row set gets its fields, then
// the controls are made, the leave sets completed and a grade loaded. The handlers are attached
// after that first load, so it marks no row as edited. m_kept is made before the body changes the
// leave set's afterScroll and read-only state.
TfrPayrolLeaves::TfrPayrolLeaves(QWidget* owner)
    : QWidget(owner), m_kept(std::make_unique<DataSetSettingsGuard>(QList{&grades(), &leaves()})),
      m_rows(std::make_unique<ClientDataSet>()), m_yesNo(std::make_unique<ClientDataSet>()),
      DsSList(PayrollLeaves::GridLeaveCount, false)
{
    setObjectName(QStringLiteral("frPayrolLeaves"));
    setProperty("FrameWi", 1000);
    setProperty("FrameHi", 460);
    if (!grades().active())
        grades().open();
    if (grades().isEmpty())
        throw AppError(TranslateMessageText(QStringLiteral("Grades have to be defined first")));
    if (!leaves().active())
        leaves().open();

    m_yesNo->fieldDefs().add(QStringLiteral("CODE"), FieldType::SmallInt);
    m_yesNo->fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, 50);
    m_yesNo->createDataSet();
    m_yesNo->appendRecord({0, TranslateMessageText(QStringLiteral("No"))});
    m_yesNo->appendRecord({1, TranslateMessageText(QStringLiteral("yes"))});
    // The grid's rows: the leave type's columns, and the texts of the coded ones.
    for (int i = 0; i < leaves().fieldCount(); ++i) {
        const Field& field = leaves().field(i);
        if (field.isDataField())
            m_rows->addField(field.fieldName(), field.dataType(), field.size());
    }
    for (const LeaveColumn& column : LeaveColumns) {
        // A plain column has no list function to call, so it must be passed over before
        // column.list().
        if (!column.shownAs)
            continue;
        ClientDataSet* list = column.list();
        if (!list)
            list = m_yesNo.get();
        // As a lookup field this text is no data field, so it is not written back with the row.
        m_rows->addField(QString::fromLatin1(column.shownAs), FieldType::String, 200, FieldKind::Lookup)
                .setLookup(QString::fromLatin1(column.field), list, QString::fromLatin1(column.listKey),
                           QStringLiteral("DESCRIPTION"));
    }
    m_rows->createDataSet();
    dsRows = new DataSource(m_rows.get(), this);

    auto* gradeLabel = named(new QLabel(QStringLiteral("Grade")), "lblGrade");
    dbluGrades = named(new QComboBox(this), "dbluGrades");
    dbluGrades->setMinimumWidth(220);
    grdLeaves = NamedGrid("grdLeaves", dsRows);
    for (const LeaveColumn& column : LeaveColumns) {
        GridColumn& shown = grdLeaves->columns().add(QString::fromLatin1(column.shownAs ? column.shownAs : column.field));
        shown.setTitle(QString::fromLatin1(column.heading));
        shown.setPicksLookup(column.shownAs != nullptr);
    }
    // Loading finds each leave type by SHORT_KEY, so a changed code would end in "Leave was not
    // found".
    grdLeaves->columns().at(0).setReadOnly(true);
    StringGrid1 = named(new QTableWidget(4, 4, this), "StringGrid1");
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setMaximumHeight(130);
    fillLegend();
    btnUpdate = NamedButton("btnUpdate", "&Update", false);
    btnCancel = NamedButton("btnCancel", "&Cancel", false);

    gradeLabel->setBuddy(dbluGrades);
    auto* top = new QHBoxLayout;
    top->addWidget(gradeLabel);
    top->addWidget(dbluGrades);
    top->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(StringGrid1, 1);
    bottom->addStretch();
    bottom->addWidget(btnUpdate);
    bottom->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdLeaves, 1);
    layout->addLayout(bottom);

    completeLeaveSets();
    fillGrades();
    // The frame opens on the grade of the current employee; with none known, or one not in the
    // list, on the first grade.
    const QVariant own = dmMis->cdsCurEmp && dmMis->cdsCurEmp->active() && !dmMis->cdsCurEmp->isEmpty()
                             ? dmMis->cdsCurEmp->fieldByName(QStringLiteral("GRADE_ID")).value()
                             : QVariant();
    if (own.isNull() || !grades().locate(QStringLiteral("GRADE_ID"), own))
        grades().first();
    showGrade(grades().fieldByName(QStringLiteral("GRADE_ID")).asLargeInt());

    leaves().afterScroll = [this](ClientDataSet&) { runFormAction([this] { recordChanged(); }); };
    // The load above ran before afterScroll was set, so the editing right is worked out once here.
    recordChanged();
    DetailFrameWasCreated = true;
    dsRows->onDataChange = [this](DataSource&, const Field* field) {
        if (SkipDataChngEvent || CdsInitilizing || !field)
            return;
        // Record numbers start at 1 and the marks at 0: an edit in record 3 marks DsSList[2]. A
        // record number of 0 gives -1 and marks nothing.
        const int row = Rows().recNo() - 1;
        if (row >= 0 && row < int(DsSList.size()))
            DsSList[size_t(row)] = true;
        SetBtns();
    };
    dsRows->onStateChange = [this](DataSource&) { SetBtns(); };
    connect(btnUpdate, &QPushButton::clicked, this, [this] { runFormAction([this] { btnUpdateClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { runFormAction([this] { btnCancelClick(); }); });
    connect(dbluGrades, &QComboBox::activated, this, [this] { runFormAction([this] { dbluGradesClick(); }); });
    SkipDataChngEvent = false;
    SetBtns();
    if (ArabicMode) {
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
        AfterLanguageSwitch(this);
    }
}

TfrPayrolLeaves::~TfrPayrolLeaves()
{
    // dsRows is a child of the frame and is destroyed after the members, so its handlers, which
    // use DsSList, are taken off first.
    dsRows->onDataChange = nullptr;
    dsRows->onStateChange = nullptr;
    // Nothing is saved here. What is still pending belongs to dmExtra's set, which is not the
    // frame's own, so it is dropped and does not stay there after the frame is gone.
    if (dmExtra && leaves().active() && leaves().hasPendingChanges()) {
        // An error from ending the edit is shown here, since an exception must not leave a
        // destructor.
        try {
            leaves().checkBrowseMode();
        } catch (const AppError& error) {
            Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
            ShowTranslatedMessage(QStringLiteral("Error: Some or all of the modifications have been cancelled"));
        }
        ShowTranslatedMessage(QStringLiteral("Not saved changes! All will be aborted"));
        DropPendingChanges(leaves());
    }
    m_kept.reset();
}

ClientDataSet& TfrPayrolLeaves::Rows() const
{
    return *m_rows;
}

void TfrPayrolLeaves::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    onShow(this, event);
}

void TfrPayrolLeaves::customEvent(QEvent* event)
{
    if (!handleEvent(this, event))
        QWidget::customEvent(event);
}

void TfrPayrolLeaves::fillLegend()
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            // Row 0 holds headings and the even columns hold names, and both go through
            // captionText; the codes do not. So in column 1 the heading "Code" goes through it and
            // "VL" below it does not.
            const QString text = QString::fromLatin1(Legend[row][column]);
            StringGrid1->setItem(row, column, new QTableWidgetItem(column % 2 == 0 || row == 0 ? captionText(text) : text));
        }
}

void TfrPayrolLeaves::fillGrades()
{
    QSignalBlocker quiet(dbluGrades);
    dbluGrades->clear();
    // The grade's id is kept as the item's data; shownGrade() and the findData() in showGrade rely
    // on it.
    for (int recNo = 1; recNo <= grades().recordCount(); ++recNo)
        dbluGrades->addItem(grades().valueAt(recNo, grades().fieldByName(QStringLiteral("DESCRIPTION"))).toString(),
                            grades().valueAt(recNo, grades().fieldByName(QStringLiteral("GRADE_ID"))));
}

void TfrPayrolLeaves::completeLeaveSets()
{
    QList<qint64> keys;
    const Field& key = grades().fieldByName(QStringLiteral("GRADE_ID"));
    for (int recNo = 1; recNo <= grades().recordCount(); ++recNo)
        keys << grades().valueAt(recNo, key).toLongLong();
    // The first grade is the oldest one, wherever a grade just added stands.
    std::sort(keys.begin(), keys.end());
    if (PayrollLeaves::CompleteLeaveSets(dmMis->sqlConn, keys,
                                         [] { return dmMis->GetNextTableKey(QStringLiteral("PAYROLL_LEAVES")); })
        == 0)
        return;
    if (leaves().changeCount() == 0)
        leaves().refresh();
    if (dmReport && dmReport->cdsLeaveLu)
        dmReport->UpdateLeaveLu();
}

qint64 TfrPayrolLeaves::shownGrade() const
{
    return dbluGrades->currentData().toLongLong();
}

void TfrPayrolLeaves::showGrade(qint64 grade)
{
    // The grades cursor moves first: the refresh below names no grade and relies on the current
    // one.
    if (!grades().locate(QStringLiteral("GRADE_ID"), grade))
        throw AppError(TranslateMessageText(QStringLiteral("Record was not found")));
    {
        QSignalBlocker quiet(dbluGrades);
        dbluGrades->setCurrentIndex(dbluGrades->findData(grade));
    }
    leaves().refresh();
    // A grade can come here without leave types when it was added after the frame was opened.
    if (leaves().isEmpty()) {
        completeLeaveSets();
        leaves().refresh();
    }
    MoveServerDatasetToCdsData();
}

void TfrPayrolLeaves::MoveServerDatasetToCdsData()
{
    {
        // While this is raised the data change handler marks nothing and recordChanged() returns
        // at once, though the locates move the leave set and the copy writes fields.
        RaisedFlag initialising(CdsInitilizing);
        ClientDataSet& rows = Rows();
        rows.emptyDataSet();
        // Loaded rows are not changes, so they are not logged; logging is on again below for the
        // user's edits.
        rows.setLogChanges(false);
        // The rows follow the order of DefaultSet(), whatever order the leave set has, so a row's
        // number fits its place in DsSList.
        for (const PayrollLeaves::DefaultLeave& leave : PayrollLeaves::DefaultSet().first(PayrollLeaves::GridLeaveCount)) {
            // Case and a longer stored key do not matter: a stored "vl" followed by blanks is
            // found for "VL".
            if (!leaves().locate(QStringLiteral("SHORT_KEY"), QString::fromLatin1(leave.code),
                                 LocateOption::CaseInsensitive | LocateOption::PartialKey))
                throw AppError(TranslateMessageText(QStringLiteral("Leave was not found")));
            rows.append();
            for (int i = 0; i < leaves().fieldCount(); ++i) {
                const Field& from = leaves().field(i);
                if (from.isDataField())
                    rows.fieldByName(from.fieldName()).setValue(from.value());
            }
            rows.post();
        }
        rows.setLogChanges(true);
        rows.first();
        std::fill(DsSList.begin(), DsSList.end(), false);
    }
    // Outside the block, because SetBtns does nothing while CdsInitilizing is raised.
    SetBtns();
}

void TfrPayrolLeaves::MoveCdsDataToServerDataset()
{
    RaisedFlag initialising(CdsInitilizing);
    ClientDataSet& rows = Rows();
    rows.checkBrowseMode();
    for (int row = 0; row < int(DsSList.size()); ++row) {
        if (!DsSList[size_t(row)])
            continue;
        rows.setRecNo(row + 1);
        const QVariant leave = rows.fieldByName(QStringLiteral("LEAVE_ID")).value();
        if (leaves().locate(QStringLiteral("LEAVE_ID;GRADE_ID"), QVariantList{leave, shownGrade()}))
            leaves().edit();
        else
            leaves().insert();
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const Field& from = rows.field(i);
            if (from.isDataField())
                leaves().fieldByName(from.fieldName()).setValue(from.value());
        }
        leaves().post();
        // Cleared row by row after the post: should the third marked row fail, the first two are
        // no longer marked but count in changeCount(), and the third stays marked.
        DsSList[size_t(row)] = false;
    }
}

bool TfrPayrolLeaves::RowsAreDirty() const
{
    return std::find(DsSList.begin(), DsSList.end(), true) != DsSList.end();
}

void TfrPayrolLeaves::SetBtns()
{
    if (CdsInitilizing || !DetailFrameWasCreated)
        return;
    // Unsaved work can be in three places: the marked rows, the row being edited, and changes in
    // the leave set that were not applied.
    const bool changed = RowsAreDirty() || Rows().editing() || leaves().hasPendingChanges();
    btnUpdate->setEnabled(changed);
    btnCancel->setEnabled(changed);
    // Another grade would replace the rows, so the box is locked while anything is unsaved.
    dbluGrades->setEnabled(!changed);
}

bool TfrPayrolLeaves::btnUpdateClick()
{
    // An error is shown, not passed on. Success is then judged by what is left: no change in the
    // leave set and no marked row. Otherwise the rows and marks stay as they are and the result is
    // false.
    try {
        Rows().checkBrowseMode();
        MoveCdsDataToServerDataset();
        if (leaves().changeCount() > 0)
            ApplyUpdatesOrRaise(leaves(), ReconcileAction::Abort);
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
    }
    if (leaves().changeCount() == 0 && !RowsAreDirty()) {
        MoveServerDatasetToCdsData();
        return true;
    }
    ShowChangesNotSaved();
    SetBtns();
    return false;
}

void TfrPayrolLeaves::btnCancelClick()
{
    // Both layers are dropped before the refresh, so the grid rows are then built from the stored
    // leave types.
    DropPendingChanges(Rows());
    DropPendingChanges(leaves());
    leaves().refresh();
    MoveServerDatasetToCdsData();
    dmMis->Inserting = dmMis->updating = dmMis->Deleting = false;
}

void TfrPayrolLeaves::dbluGradesClick()
{
    const qint64 chosen = shownGrade();
    if (btnUpdate->isEnabled()) {
        if (Dialogs::instance().askYesNo({}, TranslateMessageText(QStringLiteral("Changes were made. Do you want to save them?"))))
            btnUpdateClick();
        else
            btnCancelClick();
    }
    showGrade(chosen);
}

void TfrPayrolLeaves::recordChanged()
{
    if (CdsInitilizing || (dmReport && dmReport->Reporting) || leaves().isEmpty())
        return;
    EditingIsAllowed = MayChangeRecords();
    leaves().setReadOnly(!EditingIsAllowed);
}

bool TfrPayrolLeaves::OkToClose()
{
    // Open edits are ended first, so that what they hold counts in the check below. If that fails,
    // the open edits are cancelled and the frame stays; rows marked earlier keep their marks, and
    // the next close asks about them.
    try {
        Rows().checkBrowseMode();
        leaves().checkBrowseMode();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, error.message());
        ShowTranslatedMessage(QStringLiteral("Because of an error, modification will be canceled"));
        if (Rows().editing())
            Rows().cancel();
        if (leaves().editing())
            leaves().cancel();
        SetBtns();
        return false;
    }
    // Dirty grid rows count as changes: they are asked about, not lost.
    if (leaves().changeCount() == 0 && !RowsAreDirty())
        return true;
    if (SaveOrDropChanges([this] { return btnUpdateClick(); }, [this] { btnCancelClick(); }))
        return true;
    SetBtns();
    return false;
}
