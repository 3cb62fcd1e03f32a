/*
 * Lets a user view and edit the time sheets of one pay period as a grid with one row per employee
 * and two letter cells per day. The period box gives the period, btnRefreshClick loads it into
 * m_grid, and ShowGrid copies that into the shared dataset dmExtra->cdsWorkDays, which the table
 * model displays. Edits change m_grid first, through TakeCell or a row operation, and are then
 * shown in the dataset; btnUpdateClick saves m_grid, not the dataset. Until a save or a cancel,
 * UpdateButtons keeps the period box and the load button disabled. Most handlers run inside a
 * wrapper that shows an AppError and then sets the buttons again.
 */
#include "payroll/ui/ShortTimeEntryFrame.h"

#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/SelectRecordForm.h"
#include "hr/ExtraDm.h"
#include "hr/PayPeriodStateName.h"
#include "payroll/TimeSheetEdits.h"
#include "payroll/WorkCalendar.h"
#include "payroll/ui/PayPeriodForm.h"
#include "payroll/ui/TimeSheetDetailForm.h"
#include "platform/core/AppError.h"
#include "platform/core/DateText.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "shell/ui/HostForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

// A hook for the month view of one employee, empty until some other code assigns it. Button1Click
// tests it before calling and passes the employee, the period's first day as a day number, and
// this frame as the parent widget.
std::function<void(int, int, QWidget*)> TfrShortTimeEntry::ShowMonthHours;

namespace {

// Columns 0 and 1 hold the employee's id and name. From here on, two columns belong to each day,
// and the column arithmetic below depends on that.
constexpr int FirstDayColumn = 2;
const QColor SkyBlue(0xa6, 0xca, 0xf0);
const QColor Lime(0x00, 0xff, 0x00);

// Outside Arabic mode the English text is used as it is, so the literal passed in is both the
// caption and the translation key.
QString gridCaption(const char* english)
{
    const QString text = QString::fromUtf8(english);
    return ArabicMode ? TranslateCaption(text) : text;
}

QPushButton* gridButton(const char* english, QWidget* parent)
{
    return new QPushButton(gridCaption(english), parent);
}

void showGridError(const QString& text)
{
    Dialogs::instance().showMessage(DialogKind::Error, {}, text);
}

// The font colour of a day-type letter; invalid for the others.
QColor letterColour(const QString& letter)
{
    // The comparison is case-sensitive, so the table matches capital letters, the form in which
    // setModelData writes them.
    static const std::pair<const char*, QColor> colours[] = {
        {"V", Qt::red}, {"D", Qt::cyan}, {"O", Qt::yellow}, {"M", QColor(0xd7, 0xe4, 0xf2)}, {"U", QColor(0x80, 0, 0)},
        {"S", Qt::magenta}};
    for (const auto& [each, colour] : colours)
        if (letter == QLatin1String(each))
            return colour;
    return {};
}

// Turns a grid column into the day's position in the period, counted from 1. Columns 2 and 3 give
// 1, columns 4 and 5 give 2, and column 63 gives (63 - 2) / 2 + 1 = 31. The id and name columns
// give 0, and so does the -1 of an invalid index, so callers test for 0.
int positionOf(int column)
{
    return column < FirstDayColumn ? 0 : (column - FirstDayColumn) / 2 + 1;
}

// Names the dataset field of a half day: position 3 gives D3A for the first half and D3B for the
// second.
QString cellField(int position, bool second)
{
    return QStringLiteral("D%1%2").arg(position).arg(second ? QLatin1Char('B') : QLatin1Char('A'));
}

// The pick list of a day cell: a letter typed goes to its text, also the
// key that opened it.
class LetterBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Printable characters go straight to the text. Enter, Escape, Tab and the arrows carry no
        // printable text and stay with the combo box.
        if (lineEdit() && !event->text().isEmpty() && event->text().front().isPrint())
            QCoreApplication::sendEvent(lineEdit(), event);
        else
            QComboBox::keyPressEvent(event);
    }
};

// The day cells: one letter picked from the 14 or typed; the letter is
// taken through the frame, which refuses any other text. Colours: the
// letters', a defaulted row in red, the current row lime, weekend days sky
// blue, holidays green.
class DayLetterDelegate : public QStyledItemDelegate {
public:
    // The frame becomes the parent and so deletes the delegate; m_frame is a plain pointer that is
    // not owned.
    explicit DayLetterDelegate(TfrShortTimeEntry* frame) : QStyledItemDelegate(frame), m_frame(frame) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Returning null keeps the view from opening an editor. That covers the id and name
        // columns, positions past the end of the row's days, a read-only day and a grid that is
        // read-only as a whole.
        const TimeGridDay* day = m_frame->DayAt(index.row(), index.column());
        if (!day || day->ReadOnly || m_frame->Grid().readOnly())
            return nullptr;
        auto* editor = new LetterBox(parent);
        editor->setEditable(true);
        // Without the completer the typed text is not matched against the list, and NoInsert keeps
        // an unlisted letter from being added to it. The text thus reaches TakeCell as entered.
        editor->setCompleter(nullptr);
        editor->setInsertPolicy(QComboBox::NoInsert);
        for (const char* letter : Globals::DayTypeLetters)
            editor->addItem(QString::fromLatin1(letter));
        // A field already holding one character takes no further typing, which is why
        // setEditorData selects the old letter for replacement.
        editor->lineEdit()->setMaxLength(1);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* letters = static_cast<QComboBox*>(editor);
        letters->setCurrentText(index.data(Qt::EditRole).toString());
        // A letter typed replaces the day's.
        letters->lineEdit()->selectAll();
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // An unchanged letter returns before TakeCell, so opening and closing a cell does not mark
        // the grid as changed. Otherwise the frame decides first, and the model is written only if
        // it accepts; after a refusal the cell keeps its old letter.
        const QString letter = static_cast<QComboBox*>(editor)->currentText().trimmed();
        if (letter == index.data(Qt::EditRole).toString())
            return;
        if (m_frame->TakeCell(index.row(), index.column(), letter))
            model->setData(index, letter.toUpper());
    }

protected:
    // Later assignments win here. For the text, a letter's own colour replaces the red of a
    // defaulted row; for the background, holiday green replaces weekend blue, and the lime of the
    // current row replaces both.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignCenter;
        const TimeGridDay* day = m_frame->DayAt(index.row(), index.column());
        QColor text;
        if (const TimeGridRow* row = rowOf(index); row && row->InsertedDays)
            text = Qt::red;
        if (day) {
            option->font.setBold(true);
            if (const QColor colour = letterColour(option->text); colour.isValid())
                text = colour;
            // An invalid QDate has weekday 0, so the first test leaves such a day uncoloured.
            if (fromDayNumber(day->Date).dayOfWeek() >= 1 && isWeekend(day->Date))
                option->backgroundBrush = SkyBlue;
            // Just the first half is tested, but both cells of the day turn green, because DayAt
            // returns the same day for either column.
            if (day->First == QLatin1String("H"))
                option->backgroundBrush = QColor(Qt::green);
        }
        if (m_frame->DBGrid1->currentIndex().row() == index.row() && !m_frame->hasFocus())
            option->backgroundBrush = Lime;
        if (text.isValid())
            option->palette.setColor(QPalette::Text, text);
    }

private:
    // Finds the row behind a cell by address. DayAt points into the grid's own rows, so its answer
    // for the first day column is the front element of exactly one row's Days. Rows without days
    // are skipped, since they have no front element.
    const TimeGridRow* rowOf(const QModelIndex& index) const
    {
        const TimeGridDay* any = m_frame->DayAt(index.row(), FirstDayColumn);
        if (!any)
            return nullptr;
        for (const TimeGridRow& row : m_frame->Grid().Rows)
            if (!row.Days.empty() && &row.Days.front() == any)
                return &row;
        return nullptr;
    }
    // The branch's weekend days are compared with Qt's weekday numbers, where Monday is 1 and
    // Sunday is 7.
    bool isWeekend(int date) const
    {
        const std::vector<int> weekend = BranchWeekendDays(m_frame->Grid().Branch);
        return std::find(weekend.begin(), weekend.end(), fromDayNumber(date).dayOfWeek()) != weekend.end();
    }
    TfrShortTimeEntry* m_frame;
};

} // namespace

// Builds the controls, prepares the shared dataset and its model, connects the signals and at the
// end fills the period list. No time sheets are loaded here; that waits for btnRefreshClick.
TfrShortTimeEntry::TfrShortTimeEntry(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frShortTimeEntry"));
    if (ArabicMode)
        setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(this);

    auto* periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(gridCaption("Working on: "), this));
    dbluPeriod = new QComboBox(this);
    dbluPeriod->setObjectName(QStringLiteral("dbluPeriod"));
    dbluPeriod->setMinimumWidth(220);
    periodRow->addWidget(dbluPeriod);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setReadOnly(true);
    DBEdit1->setMaximumWidth(180);
    periodRow->addWidget(DBEdit1);
    cbShowAll = new QCheckBox(gridCaption("Show posted periods"), this);
    periodRow->addWidget(cbShowAll);
    btnNewPeriod = gridButton("Create new time period", this);
    periodRow->addWidget(btnNewPeriod);
    periodRow->addStretch();
    layout->addLayout(periodRow);

    auto* fillRow = new QHBoxLayout;
    fillRow->addWidget(new QLabel(gridCaption("The selected time will be used to fill new timesheets"), this));
    comHourType = new QComboBox(this);
    comHourType->setObjectName(QStringLiteral("comHourType"));
    for (const char* letter : Globals::DayTypeLetters)
        comHourType->addItem(QString::fromLatin1(letter));
    // Starts on the second letter of the list. The box serves two purposes: its letter is the
    // default for a load in btnRefreshClick and the one Button2Click puts on the current row.
    comHourType->setCurrentIndex(1);
    fillRow->addWidget(comHourType);
    btnRefresh = gridButton("Get / fill all employee timesheets", this);
    fillRow->addWidget(btnRefresh);
    btnEditDetail = gridButton("Edit selected employee day details", this);
    fillRow->addWidget(btnEditDetail);
    fillRow->addStretch();
    layout->addLayout(fillRow);

    auto* rowActions = new QHBoxLayout;
    Button2 = gridButton("Set current employee time type", this);
    Button4 = gridButton("Set current employee total hours", this);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The validator limits typing to whole numbers from 0 to 24, but it still lets the field be
    // empty, so Button4Click parses the text again.
    Edit1->setValidator(new QIntValidator(0, 24, Edit1));
    Edit1->setMaximumWidth(50);
    Button1 = gridButton("Inspect", this);
    btnDelete = gridButton("Delete", this);
    btnCancel = gridButton("&Cancel", this);
    btnUpdate = gridButton("&Update", this);
    rowActions->addWidget(Button2);
    rowActions->addWidget(Button4);
    rowActions->addWidget(Edit1);
    rowActions->addWidget(new QLabel(gridCaption("hours"), this));
    for (QPushButton* each : {Button1, btnDelete, btnCancel, btnUpdate})
        rowActions->addWidget(each);
    rowActions->addStretch();
    layout->addLayout(rowActions);

    // The dataset belongs to dmExtra and may still hold rows from earlier use. It is created if
    // needed and then emptied with change logging off, so that the removal is not recorded as
    // pending deletions.
    ClientDataSet& workDays = *dmExtra->cdsWorkDays;
    if (!workDays.active())
        workDays.createDataSet();
    workDays.setLogChanges(false);
    workDays.emptyDataSet();
    workDays.setLogChanges(true);
    m_source = new DataSource(&workDays, this);
    m_model = new DataSetTableModel(m_source, this);
    GridColumns& columns = m_model->columns();
    columns.clear();
    GridColumn& id = columns.add(QStringLiteral("EMPLOYEE_ID"));
    id.setTitle(gridCaption("Emp Id"));
    id.setReadOnly(true);
    GridColumn& name = columns.add(QStringLiteral("Name"));
    name.setTitle(gridCaption("Employee Name"));
    name.setReadOnly(true);
    // Adds 62 columns in the order positionOf and cellField rely on: column 2 is D1A, column 3 is
    // D1B, and column 63 is D31B. All 31 days exist from the start; SetDayHeaders gives them
    // titles and hides those outside the period.
    for (int position = 1; position <= 31; ++position)
        for (bool second : {false, true})
            columns.add(cellField(position, second)).setTitle(QString());
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    // Must follow setModel, which gives the view a new selection model of its own. The
    // currentRowChanged connection below listens to the model's one, so the view has to share it.
    DBGrid1->setSelectionModel(m_model->selectionModel());
    DBGrid1->setItemDelegate(new DayLetterDelegate(this));
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A letter typed opens the cell; a click only makes it current.
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setMinimumSectionSize(24);
    // Fixed sections keep the widths set in code; SetDayHeaders sets them again whenever the grid
    // is shown.
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->setColumnWidth(1, 200);
    for (int column = FirstDayColumn; column < m_model->columnCount(); ++column)
        DBGrid1->setColumnWidth(column, 36);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(DBGrid1, 1);
    // Under the grid: the status line, and the legend of the letters.
    auto* bottom = new QHBoxLayout;
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    bottom->addWidget(StatusBar1, 1, Qt::AlignTop);
    // The 4 by 6 size has to match the table of texts in FillDayTypeLegend.
    StringGrid1 = new QTableWidget(4, 6, this);
    bottom->addWidget(StringGrid1);
    layout->addLayout(bottom);
    FillDayTypeLegend();

    PopupMenu1 = new QMenu(this);
    smTotalHours = PopupMenu1->addAction(gridCaption("Set period total hours to:"));
    smDaysType = PopupMenu1->addAction(gridCaption("Set period days day type to:"));
    sbLongVac = PopupMenu1->addAction(gridCaption("Set days to extra vacation"));

    // Wraps a handler so that an AppError ends in an error dialog instead of escaping into Qt's
    // event loop. UpdateButtons runs after success, an early return and a reported error alike, so
    // handlers need not call it on their way out.
    const auto guarded = [this](void (TfrShortTimeEntry::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const AppError& error) {
                showGridError(error.message());
            }
            UpdateButtons();
        };
    };
    connect(btnRefresh, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::btnRefreshClick));
    connect(btnUpdate, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::btnUpdateClick));
    connect(btnCancel, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::btnCancelClick));
    connect(btnNewPeriod, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::btnNewPeriodClick));
    connect(btnDelete, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::btnDeleteClick));
    connect(btnEditDetail, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::btnEditDetailClick));
    connect(Button1, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::Button2Click));
    connect(Button4, &QPushButton::clicked, this, guarded(&TfrShortTimeEntry::Button4Click));
    connect(smTotalHours, &QAction::triggered, this, guarded(&TfrShortTimeEntry::smTotalHoursClick));
    connect(smDaysType, &QAction::triggered, this, guarded(&TfrShortTimeEntry::smDaysTypeClick));
    connect(sbLongVac, &QAction::triggered, this, guarded(&TfrShortTimeEntry::sbLongVacClick));
    connect(cbShowAll, &QCheckBox::toggled, this, [this] { FillPeriods(); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(point)); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { SortBy(column); });
    connect(dbluPeriod, &QComboBox::currentIndexChanged, this, [this] { PeriodChosen(); });
    connect(m_model->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { UpdateButtons(); });

    // The access limits come first, because FillPeriods reaches UpdateButtons through
    // PeriodChosen, and that reads LimitedAccessToUserData.
    ApplyUserAccessLimits();
    FillPeriods();
    UpdateButtons();
}

// The dataset outlives the frame, so its rows are removed here, again without logging the removal
// as changes.
TfrShortTimeEntry::~TfrShortTimeEntry()
{
    ClientDataSet& workDays = *dmExtra->cdsWorkDays;
    if (workDays.active()) {
        workDays.setLogChanges(false);
        workDays.emptyDataSet();
        workDays.setLogChanges(true);
    }
}

// Gives 0 when no user record is loaded. btnRefreshClick treats that as an error for a user
// limited to his own row.
int TfrShortTimeEntry::UserEmployee() const
{
    const ClientDataSet& user = *dmMis->cdsCurEmp;
    return user.active() && !user.isEmpty() ? user.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger() : 0;
}

// A missing user record, or a type of 0 or less, falls back to type 1, so the period query has a
// positive type to search for.
int TfrShortTimeEntry::PeriodType() const
{
    const ClientDataSet& user = *dmMis->cdsCurEmp;
    const int type = user.active() && !user.isEmpty() ? user.fieldByName(QStringLiteral("PAY_PERIOD")).asInteger() : 0;
    return type > 0 ? type : 1;
}

// Gives 0 when nothing is chosen, which keeps the load button disabled and makes btnRefreshClick
// refuse.
qint64 TfrShortTimeEntry::PeriodId() const
{
    return dbluPeriod->currentIndex() < 0 ? 0 : dbluPeriod->currentData().toLongLong();
}

// Settles whether the user sees just his own row. Without a user record both levels count as 0,
// and whether an active host form exists is part of the decision too. UpdateButtons repeats the
// condition on cbShowAll, because it would otherwise enable the box again.
void TfrShortTimeEntry::ApplyUserAccessLimits()
{
    const ClientDataSet& user = *dmMis->cdsCurEmp;
    const bool known = user.active() && !user.isEmpty();
    LimitedAccessToUserData =
        TimeGridLimitedToOwnRow(CurUserIsDbAdmin, known ? user.fieldByName(QStringLiteral("SECURITY_LEVEL")).asInteger() : 0,
                                known ? user.fieldByName(QStringLiteral("APPLIC_ACCESS")).asInteger() : 0,
                                fmHost && fmHost->fmHostIsActive);
    cbShowAll->setEnabled(!LimitedAccessToUserData);
    btnNewPeriod->setVisible(!LimitedAccessToUserData);
    btnDelete->setVisible(!LimitedAccessToUserData);
}

void TfrShortTimeEntry::FillPeriods()
{
    // Clearing and filling the box changes its index, which would run PeriodChosen on a
    // half-filled list. The signals are therefore blocked and PeriodChosen is called once at the
    // end.
    const QSignalBlocker quiet(dbluPeriod);
    dbluPeriod->clear();
    // A period without a POSTED value counts as 0. The descending order puts the latest start date
    // first, and the default choice below relies on that.
    DbQuery periods(dmMis->sqlConn, QStringLiteral("SELECT PERIOD_ID, START_DATE, LAST_DATE, COALESCE(POSTED, 0)"
                                                   " FROM PA_PAY_PERIODS WHERE BRANCH_ID = :BRANCH AND PERIOD_TYPE = :TYPE"
                                                   " ORDER BY START_DATE DESC"));
    periods.setParam(QStringLiteral("BRANCH"), dmMis->LoggedEmployeeBranch());
    periods.setParam(QStringLiteral("TYPE"), PeriodType());
    for (periods.open(); !periods.eof(); periods.next()) {
        const PayPeriodState state = PayPeriodStateOf(periods.value(3));
        // States from Posted upwards are left out unless the box for posted periods is checked.
        if (state >= PayPeriodState::Posted && !cbShowAll->isChecked())
            continue;
        // The two ends are stored differently: the start is read as a date, the last day as a day
        // number that has to be converted.
        dbluPeriod->addItem(QStringLiteral("%1 - %2").arg(DateText::formatDate(periods.value(1).toDate()),
                                                          DateText::formatDate(fromDayNumber(periods.value(2).toInt()))),
                            periods.value(0));
        // The state's name is kept as the item's tooltip, and PeriodChosen reads it from there to
        // fill DBEdit1.
        dbluPeriod->setItemData(dbluPeriod->count() - 1, PayPeriodStateName(periods.value(3).toInt()), Qt::ToolTipRole);
    }
    // The newest period open for time entry first.
    dbluPeriod->setCurrentIndex(dbluPeriod->count() > 0 ? 0 : -1);
    PeriodChosen();
}

// Choosing a period empties the grid without loading the new one. Unsaved edits would be lost
// here, which is why UpdateButtons disables the box while there are any.
void TfrShortTimeEntry::PeriodChosen()
{
    ClearGrid();
    DBEdit1->setText(dbluPeriod->currentData(Qt::ToolTipRole).toString());
    // Has to come after ClearGrid, because ShowGrid clears the status line.
    if (dbluPeriod->count() == 0)
        StatusBar1->showMessage(::tr("New pay period needs to be created. If you are not authorized, ask manager to create it."));
    UpdateButtons();
}

void TfrShortTimeEntry::FillDayTypeLegend()
{
    const char* const cells[4][6] = {
        {"TYPE", "Code", "TYPE Name", "Code", "TYPE Name", "Code"},
        {"Present", "P", "On duty", "O", "Weekend", "W"},
        {"Unpaid", "U", "Absent", "A", "Sickness", "S"},
        {"Earned off", "E", "Extra hours", "X", "Paid leave", "Z"},
    };
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setFocusPolicy(Qt::NoFocus);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column) {
            const QString text = QString::fromLatin1(cells[row][column]);
            // One-character texts are the codes typed into the grid and stay untranslated; longer
            // ones are captions.
            StringGrid1->setItem(row, column, new QTableWidgetItem(text.size() == 1 ? text : gridCaption(cells[row][column])));
        }
    StringGrid1->resizeColumnsToContents();
    StringGrid1->resizeRowsToContents();
    // Adds up the frame and the real row and column sizes so that the legend fits without scroll
    // bars. The cells must be filled and resized before this.
    int height = 2 * StringGrid1->frameWidth(), width = height;
    for (int row = 0; row < 4; ++row)
        height += StringGrid1->rowHeight(row);
    for (int column = 0; column < 6; ++column)
        width += StringGrid1->columnWidth(column);
    StringGrid1->setFixedSize(width, height);
}

void TfrShortTimeEntry::SetDayHeaders()
{
    // The weekday over a day's first half (its narrow form in Arabic, whose
    // short names are whole words), the day of the month over its second.
    const QLocale locale = ArabicMode ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
    const QLocale::FormatType weekday = ArabicMode ? QLocale::NarrowFormat : QLocale::ShortFormat;
    DBGrid1->setColumnWidth(0, 80);
    DBGrid1->setColumnWidth(1, 200);
    // The number of day columns is the larger of the days in the first row and the positions of
    // the period, so a loaded period without employees still shows its days. With nothing loaded
    // both are 0 and the day columns are hidden. For 28 positions, columns 2 to 57 show and 58 to
    // 63 are hidden.
    const int positions = m_grid.Rows.empty() ? 0 : int(m_grid.Rows.front().Days.size());
    const int shown = m_loaded ? TimeGridPositions(m_grid.Period.rulesPeriod()) : 0;
    for (int position = 1; position <= 31; ++position) {
        const int column = FirstDayColumn + 2 * (position - 1);
        const bool inPeriod = position <= std::max(positions, shown);
        DBGrid1->setColumnHidden(column, !inPeriod);
        DBGrid1->setColumnHidden(column + 1, !inPeriod);
        if (!inPeriod)
            continue;
        DBGrid1->setColumnWidth(column, 36);
        DBGrid1->setColumnWidth(column + 1, 36);
        // Position 1 is the start date itself. In a period starting on 26 January, position 7 is 1
        // February, so the headers run 26 to 31 and then begin again at 1.
        const QDate date = fromDayNumber(m_grid.Period.StartDate + position - 1);
        m_model->setHeaderData(column, Qt::Horizontal, locale.dayName(date.dayOfWeek(), weekday));
        m_model->setHeaderData(column + 1, Qt::Horizontal, locale.toString(date.day()));
    }
}

// Goes from the view's row to a record number, from there to the employee's id and then to the row
// in m_grid. Null means there is no day behind the cell. The pointer leads into m_grid, so it must
// not be kept across a load, a sort or a clear.
const TimeGridDay* TfrShortTimeEntry::DayAt(int row, int column) const
{
    const int position = positionOf(column);
    const int recNo = m_model->recNoOfRow(row);
    if (position == 0 || recNo <= 0)
        return nullptr;
    ClientDataSet& workDays = *dmExtra->cdsWorkDays;
    const int employee = workDays.valueAt(recNo, workDays.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt();
    const auto found = std::find_if(m_grid.Rows.begin(), m_grid.Rows.end(),
                                    [&](const TimeGridRow& each) { return each.EmployeeId == employee; });
    if (found == m_grid.Rows.end() || position > int(found->Days.size()))
        return nullptr;
    return &found->Days[size_t(position - 1)];
}

// Takes an edited letter into m_grid and tells the delegate whether to write it to the dataset
// too. The position is not compared with the row's days here; the delegate opens an editor just
// for cells where DayAt found a day.
bool TfrShortTimeEntry::TakeCell(int row, int column, const QString& letter)
{
    const int recNo = m_model->recNoOfRow(row);
    if (positionOf(column) == 0 || recNo <= 0)
        return false;
    ClientDataSet& workDays = *dmExtra->cdsWorkDays;
    TimeGridRow* gridRow = m_grid.row(workDays.valueAt(recNo, workDays.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toInt());
    if (!gridRow)
        return false;
    const int position = positionOf(column);
    // Even offsets are first halves, odd ones second halves: column 7 has offset 5, so it is the
    // second half of position 3.
    const bool second = (column - FirstDayColumn) % 2 == 1;
    const TimeGridDay& day = gridRow->Days[size_t(position - 1)];
    try {
        // Both halves are passed together, the untouched one with its present letter. A refused
        // letter raises AppError, and false then leaves the cell as it was.
        SetDayLetters(*gridRow, position, second ? day.First : letter, second ? letter : day.Second);
    } catch (const AppError& error) {
        StatusBar1->showMessage(error.message() + QStringLiteral(": ") + letter);
        return false;
    }
    StatusBar1->clearMessage();
    // Hours that do not settle bring up a message but do not undo the letter, and the cell still
    // counts as accepted.
    if (!SettleDayHours(*gridRow, position, m_grid.Branch))
        ShowTranslatedMessage(QStringLiteral("You have to edit this record because total hours are not correctly set"));
    UpdateButtons();
    return true;
}

void TfrShortTimeEntry::btnRefreshClick()
{
    if (PeriodId() == 0)
        fail("Add new pay period first");
    // Loading replaces m_grid, so unsaved changes block it. The save, delete and detail handlers
    // end with this method as well, so the grid must be unchanged by the time they call it.
    if (m_grid.changed() && m_loaded)
        fail("Changes were made, press on \"Update\" or \"Cancel\" first");
    TimeGridLoad load;
    load.PeriodId = PeriodId();
    load.DefaultLetter = comHourType->currentText();
    load.OnlyEmployee = LimitedAccessToUserData ? UserEmployee() : 0;
    // An employee of 0 is what an unrestricted load passes, so a limited user without an employee
    // record has to be stopped here rather than load with 0.
    if (LimitedAccessToUserData && load.OnlyEmployee == 0)
        fail("Employee was not found");
    // m_grid is replaced after the load has returned, so a load that throws leaves the previous
    // grid in place.
    m_grid = LoadTimeGrid(dmMis->sqlConn, load);
    m_loaded = true;
    ShowGrid();
    for (const QString& warning : m_grid.Warnings)
        showGridError(warning);
}

// Copies m_grid into the dataset and fits the columns to it. Needed after any change that affects
// more than one row; ShowRow does the same for a single row.
void TfrShortTimeEntry::ShowGrid()
{
    ShowTimeGrid(*dmExtra->cdsWorkDays, m_grid);
    SetDayHeaders();
    StatusBar1->clearMessage();
}

void TfrShortTimeEntry::ClearGrid()
{
    m_grid = TimeGrid();
    // Reset before ShowGrid, because SetDayHeaders reads the flag to decide whether to show day
    // columns.
    m_loaded = false;
    ShowGrid();
}

// Finds the grid row for the dataset's current record by employee id. The result is null when
// nothing is loaded or there is no record, and it points into m_grid, so a reload makes it
// invalid.
TimeGridRow* TfrShortTimeEntry::CurrentRow()
{
    ClientDataSet& workDays = *dmExtra->cdsWorkDays;
    if (!m_loaded || workDays.isEmpty() || workDays.recNo() <= 0)
        return nullptr;
    return m_grid.row(workDays.fieldByName(QStringLiteral("EMPLOYEE_ID")).asInteger());
}

void TfrShortTimeEntry::ShowRow(const TimeGridRow& row)
{
    ShowTimeGridRow(*dmExtra->cdsWorkDays, row);
    UpdateButtons();
}

// The common check before a change to a whole row. A true result means CurrentRow() is not null
// and the period is open, so callers dereference it without a further test.
bool TfrShortTimeEntry::RowOperationAllowed()
{
    if (!CurrentRow()) {
        ShowTranslatedMessage(QStringLiteral("There are no records"));
        return false;
    }
    if (m_grid.readOnly())
        fail("The period is closed, its time sheets can not be changed");
    return true;
}

void TfrShortTimeEntry::UpdateButtons()
{
    // Changes in a read-only grid do not count as pending, so they do not lock the period box.
    const bool pending = m_loaded && m_grid.changed() && !m_grid.readOnly();
    btnUpdate->setEnabled(pending);
    btnCancel->setEnabled(pending);
    dbluPeriod->setEnabled(!pending);
    cbShowAll->setEnabled(!pending && !LimitedAccessToUserData);
    btnNewPeriod->setEnabled(!pending);
    btnRefresh->setEnabled(!pending && PeriodId() != 0);
    const bool row = m_loaded && CurrentRow() != nullptr;
    const bool open = row && !m_grid.readOnly();
    // These stay enabled while changes are pending; btnEditDetailClick then refuses with a message
    // of its own. Inspect needs just a row and so works in a closed period too.
    for (QWidget* each : {static_cast<QWidget*>(Button2), static_cast<QWidget*>(Button4), static_cast<QWidget*>(btnEditDetail)})
        each->setEnabled(open);
    Button1->setEnabled(row);
    btnDelete->setEnabled(open && !pending);
    // The delegate's colours depend on the current row and on the state of m_grid, so the visible
    // cells are repainted together.
    DBGrid1->viewport()->update();
}

// Tells whether the frame may be closed. Answering No discards the changes; any answer other than
// Yes or No keeps the frame open.
bool TfrShortTimeEntry::OkToClose()
{
    if (!m_loaded || !m_grid.changed() || m_grid.readOnly())
        return true;
    switch (Dialogs::instance().askYesNoCancel({}, ::tr("Data was modified, Do you want to save"))) {
    case DialogAnswer::Yes:
        // Errors are caught here because this call does not pass through the wrapper used for the
        // buttons.
        try {
            btnUpdateClick();
        } catch (const AppError& error) {
            showGridError(error.message());
            return false;
        }
        // A save abandoned halfway by the user leaves the changes in the grid, so the frame stays
        // open.
        return !m_grid.changed();
    case DialogAnswer::No:
        btnCancelClick();
        return true;
    default:
        return false;
    }
}

void TfrShortTimeEntry::CloseHost()
{
    // Acts only if this frame is the one the active host shows. The close request is posted, so
    // the handler that asked for it can finish first.
    if (fmHost && fmHost->fmHostIsActive && fmHost->Frame() == this)
        postFrameMessage(fmHost, CLOSE_FORM_BY_FRAME, 1, 0);
}

void TfrShortTimeEntry::btnUpdateClick()
{
    if (!m_loaded || !m_grid.changed())
        return;
    const TimeGridSaveOutcome outcome = SaveTimeGrid(
        dmMis->sqlConn, m_grid, UserEmployee(), CurUserMayChangePeriod(m_grid.Period.BranchId),
        [](const TimeGridRow& row, const TimeGridDay&) {
            // Asked about a day whose total hours are missing. Yes alone lets the save go on; No
            // and Cancel both count as a refusal.
            return Dialogs::instance().askYesNoCancel(
                       {}, ::tr("Employee: ") + row.displayName() + QLatin1Char(' ')
                               + ::tr("(Total hours) has to be entered. You can save and edit later or cancel. Continue with saving?"))
                   == DialogAnswer::Yes;
        });
    // The edits remain in m_grid and stay pending.
    if (outcome == TimeGridSaveOutcome::Abandoned)
        return;
    // A limited user in a host form is finished after saving. The grid is cleared before the close
    // request, so that OkToClose finds nothing to ask about. Otherwise the period is loaded again
    // to show what was stored.
    if (LimitedAccessToUserData && fmHost && fmHost->fmHostIsActive) {
        ClearGrid();
        CloseHost();
        return;
    }
    btnRefreshClick();
}

// Drops the unsaved edits by emptying the grid; the period is not loaded again until the user asks
// for it.
void TfrShortTimeEntry::btnCancelClick()
{
    ClearGrid();
    if (LimitedAccessToUserData)
        CloseHost();
}

void TfrShortTimeEntry::btnNewPeriodClick()
{
    const qint64 added = NewPayPeriod(this);
    if (added == 0)
        return;
    FillPeriods();
    // findData gives -1 when the new period is not among those listed, and the maximum with 0 then
    // selects the first entry.
    dbluPeriod->setCurrentIndex(std::max(0, dbluPeriod->findData(added)));
}

void TfrShortTimeEntry::btnDeleteClick()
{
    const TimeGridRow* row = CurrentRow();
    if (!row)
        return;
    // Checked before the question, since the reload after the deletion would refuse to run over
    // unsaved changes.
    if (m_grid.changed())
        fail("Changes has to be saved or canceled before this operation");
    if (!Dialogs::instance().askYesNo({}, ::tr("Continue with deleting records for employee: ") + row->displayName()))
        return;
    DeleteEmployeeTimeSheet(dmMis->sqlConn, m_grid.Period.PeriodId, row->EmployeeId);
    btnRefreshClick();
}

void TfrShortTimeEntry::btnEditDetailClick()
{
    const TimeGridRow* row = CurrentRow();
    // With no current cell the column is -1 and the position 0, so that case gets the same message
    // as a click on the id or name.
    const int position = positionOf(DBGrid1->currentIndex().column());
    if (!row || position == 0 || position > int(row->Days.size()))
        fail("Click on time data only");
    if (m_grid.changed())
        fail("Update or cancel changes first");
    const TimeGridDay day = row->Days[size_t(position - 1)];
    // Moves the shared pay periods dataset to the grid's period, which need not be its current
    // record.
    ClientDataSet& periods = *dmExtra->cdsPayPeriods;
    if (!periods.locate(QStringLiteral("PERIOD_ID"), m_grid.Period.PeriodId))
        fail("Pay period was not found");
    ClientDataSet& sheets = *dmExtra->cdsTimeSheetsByPeriod;
    if (!sheets.active())
        sheets.open();
    sheets.refresh();
    // A day without a stored record gets one here, so the dialog has something to show. It starts
    // with the letters from the grid; a letter without a code is stored as 0.
    if (!sheets.locate(QStringLiteral("EMPLOYEE_ID;WORKED_DATE"), QVariantList{row->EmployeeId, day.Date})) {
        sheets.append();
        sheets.fieldByName(QStringLiteral("EMPLOYEE_ID")).setAsInteger(row->EmployeeId);
        sheets.fieldByName(QStringLiteral("WORKED_DATE")).setAsInteger(day.Date);
        sheets.fieldByName(QStringLiteral("PERIOD1_TYPE")).setAsInteger(DayTypeCode(day.First).value_or(0));
        sheets.fieldByName(QStringLiteral("PERIOD2_TYPE")).setAsInteger(DayTypeCode(day.Second).value_or(0));
        sheets.post();
    }
    // A day is locked if it is read-only or if both halves are W or H. W with H is locked, while W
    // with P can be edited. A locked day still opens, with Panel1 disabled.
    const bool locked = day.ReadOnly || ((day.First == u'W' || day.First == u'H') && (day.Second == u'W' || day.Second == u'H'));
    {
        TfmTimeSheetDetail dialog;
        dialog.edRecDate->setText(DateText::formatDate(fromDayNumber(day.Date)));
        dialog.Panel1->setEnabled(!locked);
        dialog.exec();
    }
    // Whatever the dialog left unsaved is dropped, including a record appended above, so that the
    // shared dataset carries no leftover changes.
    if (sheets.changeCount() > 0)
        sheets.cancelUpdates();
    btnRefreshClick();
}

void TfrShortTimeEntry::Button1Click()
{
    const TimeGridRow* row = CurrentRow();
    if (!row)
        return;
    if (!ShowMonthHours) {
        ShowTranslatedMessage(QStringLiteral("This module is not available yet"));
        return;
    }
    ShowMonthHours(row->EmployeeId, m_grid.Period.StartDate, this);
}

// Sets the current row to the letter chosen in comHourType, after a question. Like the other row
// operations it changes m_grid and the display; the database is written by btnUpdateClick.
void TfrShortTimeEntry::Button2Click()
{
    if (!RowOperationAllowed())
        return;
    const QString letter = comHourType->currentText();
    if (!Dialogs::instance().askYesNo({}, ::tr("Sure to set the selected employee time to ") + QLatin1Char('"') + letter
                                              + QLatin1Char('"') + QStringLiteral(" ?")))
        return;
    TimeGridRow& row = *CurrentRow();
    SetRowDayType(row, letter);
    ShowRow(row);
}

void TfrShortTimeEntry::Button4Click()
{
    if (!RowOperationAllowed())
        return;
    const QString text = Edit1->text().trimmed();
    Money hours;
    // Money() is zero, so negative amounts are refused together with text that is not a number.
    if (!Money::tryParse(text, hours) || hours < Money())
        fail("Invalid input, only numbers are allowed. To abort, enter a blank line");
    if (!Dialogs::instance().askYesNo({}, ::tr("Sure to set the selected employee hour count to ") + QLatin1Char('"') + text
                                              + QLatin1Char('"') + QStringLiteral(" ?")))
        return;
    TimeGridRow& row = *CurrentRow();
    SetRowHours(row, hours);
    ShowRow(row);
}

// Does the same as Button4Click, but asks for the hours in a dialog that proposes 5, and needs no
// second confirmation.
void TfrShortTimeEntry::smTotalHoursClick()
{
    if (!RowOperationAllowed())
        return;
    DialogRequest request;
    request.kind = DialogKind::Input;
    request.caption = ::tr("Enter Hours");
    request.text = ::tr("Enter the default hour count: ");
    request.value = QStringLiteral("5");
    const DialogReply reply = Dialogs::instance().ask(request);
    // Cancel changes nothing, and neither does an empty answer.
    if (reply.answer != DialogAnswer::Ok || reply.value.trimmed().isEmpty())
        return;
    Money hours;
    if (!Money::tryParse(reply.value.trimmed(), hours) || hours < Money())
        fail("Invalid input, only numbers are allowed. To abort, enter a blank line");
    TimeGridRow& row = *CurrentRow();
    SetRowHours(row, hours);
    ShowRow(row);
}

void TfrShortTimeEntry::smDaysTypeClick()
{
    if (!RowOperationAllowed())
        return;
    ClientDataSet& types = *dmExtra->cdsTimeTypes;
    if (!types.active())
        types.open();
    TfmSelectRecord pick(this);
    pick.setWindowTitle(gridCaption("Select day type"));
    if (!pick.Selected(types, types.fieldByName(QStringLiteral("DESCRIPTION")).index(), gridCaption("Day Type"))) {
        ShowTranslatedMessage(QStringLiteral("Operation aborted"));
        return;
    }
    // The code is read from the current record of the types dataset, so the chooser has to leave
    // it on the chosen type.
    const int code = types.fieldByName(QStringLiteral("CODE")).asInteger();
    // A question mark stands for a code without a letter. The day cells hold letters, so such a
    // type is refused before the row is touched.
    if (DayTypeLetter(code) == u'?')
        fail("Only the day type letters can be entered");
    TimeGridRow& row = *CurrentRow();
    SetRowDaysCode(row, code, m_grid.Branch.DailyWorkHourCount);
    ShowRow(row);
}

// Marks the whole period as extra vacation for the current employee. The question comes first
// because, as its text says, saving also puts the employee on long unpaid leave.
void TfrShortTimeEntry::sbLongVacClick()
{
    if (!RowOperationAllowed())
        return;
    TimeGridRow& row = *CurrentRow();
    if (!Dialogs::instance().askYesNo({}, ::tr("Set every day of the period to extra vacation for employee: ") + row.displayName()
                                              + QLatin1Char('\n')
                                              + ::tr("Saving puts the employee on long unpaid leave")))
        return;
    SetRowExtraVacation(row, m_grid.Branch.DailyWorkHourCount);
    ShowRow(row);
}

void TfrShortTimeEntry::SortBy(int column)
{
    // Sorting works by id or name; clicks on day headers and on an empty grid do nothing.
    if (column > 1 || !m_loaded)
        return;
    // ShowGrid fills the dataset anew, so the current employee is remembered by id and looked up
    // again afterwards.
    const int current = CurrentRow() ? CurrentRow()->EmployeeId : 0;
    // The sort is stable: employees with equal names keep their earlier order, so sorting by id
    // and then by name leaves them ordered by id. Rows move with their unsaved edits, so sorting
    // loses none.
    std::stable_sort(m_grid.Rows.begin(), m_grid.Rows.end(), [column](const TimeGridRow& a, const TimeGridRow& b) {
        return column == 0 ? a.EmployeeId < b.EmployeeId : QString::localeAwareCompare(a.Name, b.Name) < 0;
    });
    ShowGrid();
    if (current)
        dmExtra->cdsWorkDays->locate(QStringLiteral("EMPLOYEE_ID"), current);
}

