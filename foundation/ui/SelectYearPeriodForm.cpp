/*
 * Builds a window of two lookup combos, each reading its rows through a DataSource of its own over
 * a dataset the caller passes in. The data sources are children of the window and go with it,
 * while the datasets stay the caller's.
 */
#include "foundation/ui/SelectYearPeriodForm.h"

#include "foundation/ui/ListLookupCombo.h"
#include "platform/ui/DataSource.h"

#include <QFormLayout>

TfmSelectYearPeriod::TfmSelectYearPeriod(ClientDataSet& fiscalYears, ClientDataSet& periods, QWidget* parent)
    : LanguageDialog(parent, Qt::Tool),
      dbluYear(new ListLookupCombo),
      dbluPeriod(new ListLookupCombo),
      m_years(new DataSource(&fiscalYears, this)),
      m_periods(new DataSource(&periods, this))
{
    setObjectName(QStringLiteral("fmSelectYearPeriod"));
    setWindowTitle(QStringLiteral("Select Year and Period"));
    dbluYear->setObjectName(QStringLiteral("dbluYear"));
    dbluYear->setListSource(m_years);
    dbluYear->setKeyField(QStringLiteral("FISCAL_YEAR_START"));
    dbluYear->setListField(QStringLiteral("YearDate"));
    // Set on the year combo alone: the periods follow the chosen year, and nothing here follows
    // the period.
    dbluYear->setMovesList(true);
    dbluPeriod->setObjectName(QStringLiteral("dbluPeriod"));
    dbluPeriod->setListSource(m_periods);
    dbluPeriod->setKeyField(QStringLiteral("END_DATE"));
    dbluPeriod->setListField(QStringLiteral("DESCRIPTION"));
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Year"), dbluYear);
    layout->addRow(QStringLiteral("Period"), dbluPeriod);
}

TfmSelectYearPeriod::~TfmSelectYearPeriod() = default;
