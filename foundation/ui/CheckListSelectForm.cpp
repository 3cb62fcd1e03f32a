/*
 * Shows a caller's selection list with tick boxes and keeps two counts beside it. The base class
 * runs a showing: showEvent calls FormShow, which opens the list and has the subclass's fillList
 * fill it when it is empty; the grid and buttons change ticks through Toggle and SetAll; done
 * calls FormClose, which posts a pending edit. The subclasses differ in their Scheme, their source
 * data set and a few overrides. List and source belong to the caller and must outlive the window,
 * which detaches from the list when destroyed.
 */
#include "foundation/ui/CheckListSelectForm.h"

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SelectionList;

namespace {
QToolButton* pictureButton(const char* name, QStyle::StandardPixmap picture, const char* hint)
{
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QApplication::style()->standardIcon(picture));
    button->setToolTip(QString::fromLatin1(hint));
    return button;
}

QLineEdit* counter(const char* name)
{
    auto* edit = new QLineEdit(QStringLiteral("0"));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setMaximumWidth(80);
    // A read-only edit keeps the white base of an editable one, so the window's own background
    // colour is put in its place to show that nothing can be typed here.
    QPalette grey = edit->palette();
    grey.setColor(QPalette::Base, grey.color(QPalette::Window));
    edit->setPalette(grey);
    return edit;
}

// The edit's text is the only store of the count, so it is parsed back at each reading; text that
// is no integer throws instead of passing for 0.
int counterValue(const QLineEdit* edit)
{
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("'%1' is not a valid integer value").arg(edit->text()));
    return value;
}

// A standard check box in the cell, 2 pixels in from its edges.
void drawCheckBox(DBGrid& grid, DBGrid::DrawCell& cell)
{
    // A column without a field, or with one that is not Boolean, is left to the grid's normal
    // drawing, so this handler can serve the whole grid.
    const Field* field = cell.column.field();
    if (!field || field->dataType() != FieldType::Boolean) {
        grid.defaultDrawColumnCell(cell);
        return;
    }
    // With recNo 0 the field's current value is drawn; otherwise the value comes from the cell's
    // own record, so that a row shows its own tick and not the current row's.
    const QVariant value = cell.recNo == 0 ? field->value() : field->dataSet().valueAt(cell.recNo, *field);
    cell.painter.fillRect(cell.option.rect, grid.palette().base());
    QStyleOptionButton box;
    box.rect = cell.option.rect.adjusted(2, 2, -2, -2);
    box.state = QStyle::State_Enabled | (value.toBool() ? QStyle::State_On : QStyle::State_Off);
    grid.style()->drawControl(QStyle::CE_CheckBox, &box, &cell.painter, &grid);
}
}

TfmCheckListSelect::TfmCheckListSelect(ClientDataSet& list, const Scheme& scheme, QWidget* parent)
    : LanguageDialog(parent),
      dsList(new DataSource(this)),
      navigator(new DBNavigator),
      btnSelAll(pictureButton("btnSelAll", QStyle::SP_DialogApplyButton, "Select all")),
      btnUnSelAll(pictureButton("btnUnSelAll", QStyle::SP_DialogResetButton, "Unselect all")),
      edTotalSelected(counter("edTotalSelected")),
      edTotalSet(counter("edTotalSet")),
      DBGrid1(new DBGrid),
      m_list(list),
      m_scheme(scheme),
      m_top(new QGridLayout)
{
    setObjectName(QString::fromLatin1(scheme.objectName));
    setWindowTitle(QString::fromLatin1(scheme.caption));
    resetGrids = true;
    dsList->setObjectName(QStringLiteral("dsList"));
    dsList->setDataSet(&m_list);
    navigator->setObjectName(QStringLiteral("DBNavigator1"));
    navigator->setDataSource(dsList);
    connect(btnSelAll, &QToolButton::clicked, this, [this] { runFormAction([this] { btnSelAllClick(); }); });
    connect(btnUnSelAll, &QToolButton::clicked, this, [this] { runFormAction([this] { btnUnSelAllClick(); }); });

    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsList);
    DBGrid1->setReadOnly(true); // a click ticks; no cell is edited in place
    DBGrid1->onDrawColumnCell = drawCheckBox;
    DBGrid1->onCellClick = [this](DBGrid&, GridColumn& column) {
        runFormAction([&] { DBGrid1CellClick(column); });
    };
    GridColumns& columns = DBGrid1->columns();
    // The tick column is added first to keep it leftmost; a null key title in the scheme leaves
    // the key column out, though fillList still fills the key field.
    columns.add(SelectedField).setWidth(40);
    if (scheme.keyTitle)
        columns.add(scheme.keyField).setTitle(QString::fromLatin1(scheme.keyTitle));
    GridColumn& description = columns.add(DescriptionField);
    if (scheme.descriptionTitle)
        description.setTitle(QString::fromLatin1(scheme.descriptionTitle));

    auto* bar = new QHBoxLayout;
    bar->addWidget(navigator);
    bar->addWidget(btnSelAll);
    bar->addWidget(btnUnSelAll);
    if (scheme.counters) {
        bar->addWidget(new QLabel(QString::fromLatin1(scheme.lowerCaseCounters ? "Total selected" : "Total Selected")));
        bar->addWidget(edTotalSelected);
        bar->addWidget(new QLabel(QString::fromLatin1(scheme.lowerCaseCounters ? "Total set" : "Total Set")));
        bar->addWidget(edTotalSet);
    } else {
        edTotalSelected->hide();
        edTotalSet->hide();
    }
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(m_top);
    layout->addWidget(DBGrid1, 1);
}

TfmCheckListSelect::~TfmCheckListSelect()
{
    // dsList is a child of the window and is deleted only later, by the base class, so the list is
    // detached here first and nothing being torn down still refers to it.
    dsList->setDataSet(nullptr);
}

int TfmCheckListSelect::TotalSelected() const
{
    return counterValue(edTotalSelected);
}

int TfmCheckListSelect::TotalSet() const
{
    return counterValue(edTotalSet);
}

// Works in windows that show no counters too: the edit exists there and simply stays hidden, so
// the counting code needs no special case.
void TfmCheckListSelect::setTotalSelected(int count)
{
    edTotalSelected->setText(QString::number(count));
}

void TfmCheckListSelect::setTotalSet(int count)
{
    edTotalSet->setText(QString::number(count));
}

void TfmCheckListSelect::btnSelAllClick()
{
    // SetAll runs first, as the argument; its result is there for overrides of countAll, and the
    // base version ignores it.
    countAll(true, SetAll(m_list, true));
}

void TfmCheckListSelect::btnUnSelAllClick()
{
    countAll(false, SetAll(m_list, false));
}

void TfmCheckListSelect::DBGrid1CellClick(GridColumn& column)
{
    // A column may have no field, and an empty list has no row to toggle; both cases are ignored,
    // as are clicks on the key and the description.
    if (column.field() && column.field()->dataType() == FieldType::Boolean && !m_list.isEmpty())
        countClick(Toggle(m_list));
}

// The count is set outright and not adjusted: with 12 rows of which 5 are ticked, Select all gives
// 12 and not 5 + 12, and Unselect all gives 0.
void TfmCheckListSelect::countAll(bool selected, int)
{
    setTotalSelected(selected ? m_list.recordCount() : 0);
}

// Takes the new state of the row from Toggle: with 5 counted, a tick makes 6 and clearing one
// makes 4. This holds only while the counter agreed with the ticks before the click.
void TfmCheckListSelect::countClick(bool selected)
{
    setTotalSelected(TotalSelected() + (selected ? 1 : -1));
}

void TfmCheckListSelect::FormShow()
{
    // The emptiness test needs an open list, so open comes before it. A list that already has rows
    // is not filled again, and its ticks and the Total Selected text then stay as they were.
    if (m_scheme.closeListOnShow)
        m_list.close();
    m_list.open();
    if (m_list.isEmpty())
        refill();
    // Counted after a possible refill, so that newly filled rows are included.
    setTotalSet(m_list.recordCount());
}

// A list made anew from its source has nothing ticked.
void TfmCheckListSelect::refill()
{
    fillList();
    setTotalSelected(0);
}

void TfmCheckListSelect::FormClose()
{
    PostPending(m_list);
}

void TfmCheckListSelect::showEvent(QShowEvent* event)
{
    LanguageDialog::showEvent(event);
    runFormAction([this] { FormShow(); });
}

// Accepting, rejecting and closing a dialog all end in done, so this one override posts the
// pending edit for each of them. It runs before the base call, while the window is still up, so
// the caller finds the ticks posted.
void TfmCheckListSelect::done(int result)
{
    runFormAction([this] { FormClose(); });
    LanguageDialog::done(result);
}

// ---------------------------------------------------------------------------

TfmDepSelect::TfmDepSelect(ClientDataSet& list, ClientDataSet& cdsDepartments, QWidget* parent)
    : TfmCheckListSelect(list, {"fmDepSelect", "Department Selection Form", QStringLiteral("DepartmentId"), "Department Id"},
                         parent),
      m_source(cdsDepartments)
{
}

// Pairs the list's own key field from the scheme with the source's field names: here DEPARTMENT_ID
// goes into DepartmentId. The other subclasses do the same with their own key names.
void TfmDepSelect::fillList()
{
    Fill(m_list, m_scheme.keyField, {&m_source, QStringLiteral("DEPARTMENT_ID"), QStringLiteral("DESCRIPTION"), {}, {}});
}

TfmDivSelect::TfmDivSelect(ClientDataSet& list, ClientDataSet& cdsDivisions, QWidget* parent)
    : TfmCheckListSelect(list, {"fmDivSelect", "Division Selection Form", QStringLiteral("DivisionId"), "Division Id"},
                         parent),
      m_source(cdsDivisions)
{
}

void TfmDivSelect::fillList()
{
    Fill(m_list, m_scheme.keyField, {&m_source, QStringLiteral("DIVISION_ID"), QStringLiteral("DESCRIPTION"), {}, {}});
}

TfmFundSelect::TfmFundSelect(ClientDataSet& list, ClientDataSet& cdsFunds, QWidget* parent)
    : TfmCheckListSelect(list,
                         {"fmFundSelect", "Department Selection Form", QStringLiteral("FundId"), "Fund Id", nullptr, true},
                         parent),
      m_source(cdsFunds)
{
}

void TfmFundSelect::fillList()
{
    Fill(m_list, m_scheme.keyField, {&m_source, QStringLiteral("FUND_ID"), QStringLiteral("DESCRIPTION"), {}, {}});
}

// The base version must run first: it posts a pending edit, which needs the list still open.
void TfmFundSelect::FormClose()
{
    TfmCheckListSelect::FormClose();
    m_list.close();
}

TfmJobSelect::TfmJobSelect(ClientDataSet& list, ClientDataSet& cdsJobsByProject, QWidget* parent)
    : TfmCheckListSelect(list, {"fmJobSelect", "Job Selection Form", QStringLiteral("JobId"), "Job Id", nullptr, true},
                         parent),
      m_source(cdsJobsByProject)
{
}

void TfmJobSelect::fillList()
{
    Fill(m_list, m_scheme.keyField, {&m_source, QStringLiteral("JOB_ID"), QStringLiteral("DESCRIPTION"), {}, {}});
}

// Replaces the base version instead of calling it, because that one refills only an empty list and
// would keep the jobs of an earlier project. Ticks therefore do not last from one showing to the
// next.
void TfmJobSelect::FormShow()
{
    m_list.close();
    m_list.open();
    refill();
    setTotalSet(m_list.recordCount());
}

// The last three scheme values are lower-case counter labels, counters shown, and no closing at
// showing; with the last one false, FormShow skips close and the rows stay in place.
TfmCostSelect::TfmCostSelect(ClientDataSet& list, ClientDataSet& cdsCosts, QWidget* parent)
    : TfmCheckListSelect(list,
                         {"fmCostSelect", "Cost Selection Form", QStringLiteral("CostId"), "Cost Id", nullptr, true, true,
                          false},
                         parent),
      m_source(cdsCosts)
{
}

void TfmCostSelect::fillList()
{
    Fill(m_list, m_scheme.keyField, {&m_source, QStringLiteral("COST_ID"), QStringLiteral("DESCRIPTION"), {}, {}});
}

TfmAccSelect::TfmAccSelect(ClientDataSet& list, QWidget* parent)
    : TfmCheckListSelect(list, {"fmAccSelect", "Group Selection", QStringLiteral("Id"), "Id", nullptr, false, true, false},
                         parent)
{
}

void TfmAccSelect::fillList()
{
    // The caller sets cdsAnyTbl after construction. It is needed only when the list is empty, so a
    // window over a list that already has rows never gets here.
    if (!cdsAnyTbl)
        throw AppError(QStringLiteral("The rows to select from were not given"));
    // Opened before its fields are used: the names are taken by position, field 0 as the key and
    // field 1 as the description, so the source needs at least two fields in that order.
    cdsAnyTbl->open();
    Fill(m_list, m_scheme.keyField,
         {cdsAnyTbl, cdsAnyTbl->field(0).fieldName(), cdsAnyTbl->field(1).fieldName(), {}, {}});
}

TfmCustVendSelect::TfmCustVendSelect(ClientDataSet& list, ClientDataSet& cdsFunds, QWidget* parent)
    : TfmCheckListSelect(list, {"fmCustVendSelect", "Selection Form", QStringLiteral("FundId"), nullptr, "Name"}, parent),
      m_source(cdsFunds)
{
    // The base constructor has already tied the navigator to the list; this undoes it, while the
    // grid keeps its own link through dsList.
    navigator->setDataSource(nullptr);
}

void TfmCustVendSelect::fillList()
{
    Fill(m_list, m_scheme.keyField, {&m_source, QStringLiteral("FUND_ID"), QStringLiteral("DESCRIPTION"), {}, {}});
}
