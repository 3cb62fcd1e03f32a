#include "sales/SalesDm.h"

#include "ledger/MainDm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/MisDm.h"

TdmSales* dmSales = nullptr;

namespace {
const QString YearStart = QStringLiteral("FISCAL_YEAR_START");

void setUpTotals(ClientDataSet* totals)
{
    totals->addField(QStringLiteral("Closingbalance"), FieldType::Money, 0, FieldKind::Calculated);
    totals->addField(QStringLiteral("YearStart"), FieldType::Date, 0, FieldKind::InternalCalc);
    totals->addField(QStringLiteral("EndDate"), FieldType::Date, 0, FieldKind::InternalCalc);
    totals->beforeOpen = [](ClientDataSet& ds) {
        ClientDataSet& years = *dmMain->cdsFiscalYears;
        ds.setParam(YearStart, years.active() && !years.isEmpty() ? years.fieldByName(YearStart).value() : QVariant());
    };
    totals->beforeRefresh = totals->beforeOpen;
    totals->onNewRecord = [](ClientDataSet& ds) {
        ds.fieldByName(YearStart).setValue(dmMain->cdsCurFiscalYear->fieldByName(YearStart).value());
    };
    totals->onFilterRecord = [](ClientDataSet&) { return true; };
    totals->onCalcFields = [](ClientDataSet& ds) {
        if (ds.state() == DataSetState::InternalCalc) {
            const QDate start = fromDayNumber(ds.fieldByName(YearStart).asInteger());
            ds.fieldByName(QStringLiteral("YearStart")).setAsDate(start);
            ds.fieldByName(QStringLiteral("EndDate")).setAsDate(start.addMonths(12).addDays(-1));
            return;
        }
        Money closing = ds.fieldByName(QStringLiteral("OPEN_BALANCE")).asMoney();
        for (int n = 1; n <= 13; ++n)
            closing += ds.fieldByName(QStringLiteral("PERIOD%1_BALANCE").arg(n)).asMoney();
        ds.fieldByName(QStringLiteral("Closingbalance")).setAsMoney(closing);
    };
    RegisterFiscalYearTotals(totals);
}
}

TdmSales::TdmSales(QObject* parent) : DataModule(QStringLiteral("dmSales"), parent)
{
    cdsCustAccTotals = makeTable(dmMis->sqlConn, QStringLiteral("CustAccTotals"),
                                 QStringLiteral("SELECT * FROM CUST_ACC_TOTALS WHERE FISCAL_YEAR_START = :FISCAL_YEAR_START"));
    cdsVendAccTotals = makeTable(dmMis->sqlConn, QStringLiteral("VendAccTotals"),
                                 QStringLiteral("SELECT * FROM VEND_ACC_TOTALS WHERE FISCAL_YEAR_START = :FISCAL_YEAR_START"));
    setUpTotals(cdsCustAccTotals);
    setUpTotals(cdsVendAccTotals);
}
