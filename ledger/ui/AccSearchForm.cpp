/*
 * Lets the user pick a financial category and one of its accounts in a single window. Moving in
 * the category list refilters the shared account lookup to the numbers that begin with that
 * category. When the window is accepted, the current rows of both lists become the result, and
 * after that the filter is taken off. Select() must prepare the list and the first filter before
 * the window runs, because row changes are ignored outside a selection. One picker is kept for
 * general use, though a caller may also make its own.
 */
#include "ledger/ui/AccSearchForm.h"

#include "foundation/RecordSearch.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterBuilder.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GridColumns.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QSplitter>

namespace {
ClientDataSet& accounts()
{
    return *dmReport->cdsAccNmbrLu;
}

void clearAccountFilter()
{
    // Filtering goes off before the expression is emptied, as the lookup belongs to the report
    // module and is left whole for its other users.
    accounts().setFiltered(false);
    accounts().setFilter({});
}
}

TfmAccSearch::TfmAccSearch(QWidget* parent) : SearchWindow(dmMis->sqlConn, 620, parent)
{
    setObjectName(QStringLiteral("fmAccSearch"));
    // The label comes from the base window and is found by its text, so a changed wording there
    // would leave it as it is.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("Enter Code"))
            label->setText(QStringLiteral("Financial"));
    }
    edKey->setText(QStringLiteral("1"));
    Label3 = new QLabel(QStringLiteral("Double click to  select financial category"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    // Gets its dataset in Select(), once the first filter is set.
    m_accounts = new DataSource(this);
    DBGrid2 = new DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setReadOnly(true);
    DBGrid2->setOptions(DBGrid::Option::Titles | DBGrid::Option::RowSelect);
    DBGrid2->setDataSource(m_accounts);
    GridColumns& columns = DBGrid2->columns();
    columns.add(QStringLiteral("Title")).setTitle(QStringLiteral("Account"));
    columns.add(QStringLiteral("Other")).setTitle(QStringLiteral("Account Name"));
    DBGrid2->onDblClick = [this](DBGrid&) { accept(); };

    // The list and the accounts side by side in the list's place.
    auto* side = new QSplitter(Qt::Horizontal, this);
    auto* listColumn = new QWidget(side);
    auto* listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // The splitter has to take the grid's place in the base layout before the grid moves into the
    // splitter's left column, since replaceWidget() looks the grid up in that layout.
    static_cast<QBoxLayout*>(layout())->replaceWidget(DBGrid1, side);
    listLayout->addWidget(Label3);
    listLayout->addWidget(DBGrid1);
    side->addWidget(listColumn);
    side->addWidget(DBGrid2);
    // Tall enough for several categories and accounts at once.
    resize(width(), 440);
    // A notice that names a field concerns one value. Without a field the row or the whole list
    // may have changed, and then the accounts must follow.
    dsSource->onDataChange = [this](DataSource&, const Field* field) {
        if (!field)
            DataSourceDataChange();
    };
}

TfmAccSearch::~TfmAccSearch()
{
    // The base part is destroyed after this one, so a late notice must not reach a handler that
    // uses this object. The account lookup is detached too, as it is not the window's own.
    dsSource->onDataChange = nullptr;
    m_accounts->setDataSet(nullptr);
}

int TfmAccSearch::Select(ClientDataSet& aCds, const QString& TblInfo, DataSource*)
{
    ClientDataSet& list = accounts();
    // The lookup is filled at need: a closed or empty one is loaded here, a filled one is used as
    // it stands.
    if (!list.active() || list.isEmpty())
        dmReport->UpdateGlAccountLookup(0);
    const RecordSearch::TTblInfo info = RecordSearch::ParseTblInfo(TblInfo);
    TableName = info.TableName;
    TxtSrchFieldName = info.TxtSrchFieldName;
    // Set before the list is attached, because DataSourceDataChange() returns at once while it is
    // false.
    m_choosing = true;
    setList(&aCds);
    edKeyChange();
    setWindowTitle(captionText(QStringLiteral("Select record")));
    prepareSearchFields();
    if (comSearchField->isEnabled())
        comSearchField->setCurrentIndex(comSearchField->findData(QStringLiteral("DESCRIPTION")));
    // Called directly so that the accounts match the current category even if attaching the list
    // raised no notice.
    DataSourceDataChange();
    // Shown once filtered to the category: the columns take the widths of
    // the category's accounts, not of every account's.
    m_accounts->setDataSet(&list);
    DBGrid1->setFocus();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TfmAccSearch::DataSourceDataChange()
{
    const ClientDataSet* rows = shownRows();
    if (!m_choosing || !rows || !rows->active())
        return;
    // Account numbers begin with the category in four digits.
    QString prefix;
    if (!rows->isEmpty()) {
        // A text key is used as it is, a number is padded with zeros to four digits: category 12
        // gives 0012, and the filter pattern becomes 0012*.
        const Field& key = rows->field(0);
        prefix = key.dataType() == FieldType::String ? key.asString() : QStringLiteral("%1").arg(key.asLargeInt(), 4, 10, QLatin1Char('0'));
    }
    ClientDataSet& list = accounts();
    // Off while the expression is replaced and on again afterwards, so the new pattern is applied
    // in one step.
    list.setFiltered(false);
    list.setFilter(QStringLiteral("Title = ") + filterLiteral(prefix + u'*'));
    list.setFiltered(true);
}

void TfmAccSearch::showEvent(QShowEvent* event)
{
    SearchWindow::showEvent(event);
    widenWindowForGrids(*this);
}

void TfmAccSearch::done(int result)
{
    if (result == QDialog::Accepted) {
        // The keys are read before the filter is cleared, while the account list still holds the
        // chosen category alone and its current row is the user's choice.
        const ClientDataSet* rows = shownRows();
        key32 = rows && rows->active() && !rows->isEmpty() ? rows->field(0).asInteger() : 0;
        ClientDataSet& list = accounts();
        key64 = list.isEmpty() ? 0 : list.fieldByName(QStringLiteral("ID")).asLargeInt();
    }
    // Reset before the filter is cleared, so a later row change in the category list cannot filter
    // the shared lookup again.
    m_choosing = false;
    clearAccountFilter();
    SearchWindow::done(result);
}

TfmAccSearch& AccSearch()
{
    // Made again only for another first data module (its connection is the
    // window's for good): the program has one for its whole run.
    static TfmAccSearch* form = nullptr;
    static const TdmMis* madeFor = nullptr;
    if (form && madeFor != dmMis) {
        delete form;
        form = nullptr;
    }
    if (!form) {
        form = new TfmAccSearch;
        madeFor = dmMis;
    }
    return *form;
}

bool PickCategoryAccount(int& category, qint64& account)
{
    TfmAccSearch& picker = AccSearch();
    if (picker.Select(*dmReport->cdsFinanLu, QStringLiteral("FINANCIAL;DESCRIPTION")) != 1)
        return false;
    // Both results are written after an OK, so a cancelled pick leaves the caller's variables as
    // they were. The account may be 0 for a category without accounts.
    category = picker.key32;
    account = picker.key64;
    return true;
}
