/*
 * Lists categories for ticking, with account class and category type shown as description texts
 * instead of codes. Showing the form fills the list when it is empty, and the two combos then
 * narrow it by those same texts, each through its own stored condition. The selected total is kept
 * by adding and subtracting counts of changed rows, not by counting the ticks again.
 */
#include "foundation/ui/FinancSelectForm.h"

#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/GridColumns.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using namespace SelectionList;

namespace {
// The filling and the clean-up on closing share this limit: 8999 is listed, 9000 is not.
constexpr qint64 FirstBranchCategory = 9000;

QComboBox* descriptionCombo(const char* name, ClientDataSet& codes)
{
    auto* combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    // The first entry added becomes the current one, so the combo starts on this empty text.
    combo->addItem(QString());
    codes.open();
    for (codes.first(); !codes.eof(); codes.next())
        combo->addItem(codes.fieldByName(QStringLiteral("DESCRIPTION")).asString());
    return combo;
}

QString descriptionOf(ClientDataSet& codes, const QVariant& code)
{
    return codes.lookup(QStringLiteral("CODE"), code, QStringLiteral("DESCRIPTION")).toString();
}
}

// The combos are declared before the dataset references and so are initialised first. They must
// read the constructor's parameters, because m_classes and m_types are not bound yet.
TfmFinancSelect::TfmFinancSelect(ClientDataSet& list, ClientDataSet& cdsFinancial, ClientDataSet& cdsAccClasses,
                                 ClientDataSet& cdsFinanCatTypes, QWidget* parent)
    : TfmCheckListSelect(list, {"fmFinancSelect", "Financial Selection Form", QStringLiteral("FinancialId"), "Financial Id"},
                         parent),
      comClass(descriptionCombo("comClass", cdsAccClasses)),
      comType(descriptionCombo("comType", cdsFinanCatTypes)),
      m_financial(cdsFinancial),
      m_classes(cdsAccClasses),
      m_types(cdsFinanCatTypes)
{
    DBGrid1->columns().add(QStringLiteral("Class"));
    DBGrid1->columns().add(QStringLiteral("Normal"));
    topArea()->addWidget(new QLabel(QStringLiteral("Class")), 0, 0);
    topArea()->addWidget(comClass, 0, 1);
    topArea()->addWidget(new QLabel(QStringLiteral("Type")), 0, 2);
    topArea()->addWidget(comType, 0, 3);
    // activated fires on a user's choice, even of the entry already shown, but not when code sets
    // the index.
    connect(comClass, &QComboBox::activated, this, [this] { runFormAction([this] { comClassClick(); }); });
    connect(comType, &QComboBox::activated, this, [this] { runFormAction([this] { comTypeClick(); }); });
}

void TfmFinancSelect::fillList()
{
    Source source{&m_financial, QStringLiteral("FINANCIAL_ID"), QStringLiteral("DESCRIPTION"), {}, {}};
    source.keep = [](ClientDataSet& row) {
        return row.fieldByName(QStringLiteral("FINANCIAL_ID")).asLargeInt() < FirstBranchCategory;
    };
    // These texts come from the same DESCRIPTION fields as the combo entries, which lets a chosen
    // entry match a row.
    source.fillExtra = [this](ClientDataSet& row, ClientDataSet& list) {
        list.fieldByName(QStringLiteral("Class"))
            .setAsString(descriptionOf(m_classes, row.fieldByName(QStringLiteral("CLASS")).value()));
        list.fieldByName(QStringLiteral("Normal"))
            .setAsString(descriptionOf(m_types, row.fieldByName(QStringLiteral("NORMAL")).value()));
    };
    Fill(m_list, m_scheme.keyField, source);
}

void TfmFinancSelect::FormShow()
{
    m_list.close();
    m_list.open();
    // "Total Set" is written once, but anew with a list made anew.
    const bool made = m_list.isEmpty();
    if (made)
        refill();
    // Runs after refill, so a list made anew is counted with its rows in it.
    if (made || TotalSet() == 0)
        setTotalSet(m_list.recordCount());
}

void TfmFinancSelect::FormClose()
{
    TfmCheckListSelect::FormClose();
    const int cleared = ClearKeysFrom(m_list, m_scheme.keyField, FirstBranchCategory);
    // With 5 selected and 2 of them cleared here, 3 remain.
    setTotalSelected(TotalSelected() - cleared);
}

void TfmFinancSelect::countAll(bool selected, int changed)
{
    setTotalSelected(TotalSelected() + (selected ? changed : -changed));
}

void TfmFinancSelect::comClassClick()
{
    // Rebuilds this combo's condition alone; the other one is joined in as it was last stored.
    Combo1Filter = EqualsCondition(QStringLiteral("Class"), comClass->currentText());
    applyFilter(Combo1Filter, Combo2Filter);
}

void TfmFinancSelect::comTypeClick()
{
    Combo2Filter = EqualsCondition(QStringLiteral("Normal"), comType->currentText());
    applyFilter(Combo2Filter, Combo1Filter);
}

void TfmFinancSelect::applyFilter(const QString& justUsed, const QString& other)
{
    // The filter is off while its text changes, so the joined condition takes effect in one step.
    m_list.setFiltered(false);
    m_list.setFilter(JoinConditions(justUsed, other));
    m_list.setFiltered(true);
}
