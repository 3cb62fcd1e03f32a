/*
 * Prints one inventory part, or a list of parts, by filling a client dataset from SQL and running
 * a report definition over it. Both prints keep the same order: rows first, then the report file,
 * the header and footer, the parameters, and the run last. The datasets are children of dmMain and
 * are reused by later prints, while the report project and its parameters are shared with the
 * other report families. Opening the file clears the parameters, so a value set before that step
 * would be lost.
 */
#include "reports/PartPrint.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/SqlDataSet.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "startup/MisDm.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"

#include <QFileInfo>

namespace {
ReportProject& partProject()
{
    return *dmReport->RvProject;
}

// The family's file named and opened, the last print's parameters cleared;
// the next print of another family opens its own file again.
void openPartsFamily()
{
    ReportProject& project = partProject();
    // The project is closed and the family mark reset before the file check, so when the file is
    // missing the exception leaves no family recorded as open.
    project.close();
    OpenReportFamily = -1;
    NameReportFamilyFile(QString::fromLatin1(InventoryPartsFamily));
    if (!QFileInfo(project.fileName()).isFile())
        throw AppError(TranslateMessageText(QStringLiteral("Report file was not found")) + QStringLiteral(": ")
                       + project.fileName());
    project.open();
    ClearReportParams();
}

// A dataset of the prints, made once beside the ledger's datasets, with the
// fields given, connected to the reports under the name given.
ClientDataSet& printRows(const char* connection, const QList<std::pair<const char*, FieldType>>& fields)
{
    const QString name = QStringLiteral("cds") + QString::fromLatin1(connection);
    // The object name is the key for reuse: "rdcPartStores" gives "cdsrdcPartStores". Searching
    // direct children alone keeps a dataset of that name deeper in the object tree from being
    // taken.
    auto* rows = dmMain->findChild<ClientDataSet*>(name, Qt::FindDirectChildrenOnly);
    // The field list counts on the first call for a name; later calls get the existing dataset
    // with its first definitions, whatever fields they pass.
    if (!rows) {
        rows = new ClientDataSet(dmMain);
        rows->setObjectName(name);
        for (const auto& [field, type] : fields)
            rows->fieldDefs().add(QString::fromLatin1(field), type, type == FieldType::String ? 400 : 0);
        new ReportDataConnection(QString::fromLatin1(connection), rows, false, dmMain);
    }
    return *rows;
}

// Reads the current row of cdsInvParts, so LocateInvPart must have succeeded first.
QString partText(const char* field)
{
    return dmMain->cdsInvParts->fieldByName(QString::fromLatin1(field)).asString();
}

// The name a code of the part stands for in its list (empty for none).
QString partCodeName(const char* sql, const char* field)
{
    const Field& code = dmMain->cdsInvParts->fieldByName(QString::fromLatin1(field));
    // A null code is answered without a query, so a part with no unit or vendor costs no round
    // trip.
    return code.isNull() ? QString()
                         : SelectSingleValue(dmMis->sqlConn, QString::fromLatin1(sql), {{QStringLiteral("CODE"), code.value()}})
                               .toString();
}
}

void PrintInventoryPartDetails(qint64 Part, const QString& FileName)
{
    if (!dmMain->LocateInvPart(Part))
        throw AppError(TranslateMessageText(QStringLiteral("Part was not found")));
    ClientDataSet& stores = printRows("rdcPartStores", {{"STORE", FieldType::String},
                                                        {"ON_HAND", FieldType::Money},
                                                        {"ALLOCATED", FieldType::Money},
                                                        {"BACK_ORDERED", FieldType::Money},
                                                        {"AVAILABLE", FieldType::Money}});
    // AVAILABLE is on hand less allocated, nulls counted as zero; back orders do not lower it.
    // With 10 on hand, 4 allocated and 3 back ordered it is 6. A store without a STORE_PARTS row
    // for the part does not appear.
    fillFromQuery(stores, dmMis->sqlConn,
                  QStringLiteral("SELECT S.NAME AS STORE, COALESCE(P.ON_HAND, 0) AS ON_HAND, COALESCE(P.ALLOCATED, 0) AS ALLOCATED,"
                                 " COALESCE(P.BACK_ORDERED, 0) AS BACK_ORDERED,"
                                 " COALESCE(P.ON_HAND, 0) - COALESCE(P.ALLOCATED, 0) AS AVAILABLE"
                                 " FROM STORE_PARTS P JOIN STORES S ON S.STORE_ID = P.STORE_ID WHERE P.PART_ID = :PART_ID"
                                 " ORDER BY S.NAME"),
                  {{QStringLiteral("PART_ID"), Part}});
    openPartsFamily();
    FillReportHeaderFooter();
    ReportProject& project = partProject();
    // Pairs of report parameter and cdsInvParts field, copied as text by the loop below. The unit
    // and the vendor are set apart because the part holds codes for them, which need a query to
    // become names.
    const struct {
        const char* param;
        const char* field;
    } params[] = {{"PartNo", "PART_ID"},        {"Description", "DESCRIPTION"}, {"MakerNo", "PART_MAKER_ID"},
                  {"BarCode", "PART_BAR_CODE"}, {"ListPrice", "LIST_PRICE"},  {"Discount", "DISCOUNT"},       {"AverageCost", "AVRG_COST"},
                  {"LastCost", "LAST_COST"},    {"LowLimit", "LOW_LIMIT"},      {"Specification", "SPECEFICATION"},
                  {"Measurements", "MEASUREMENTS"}};
    for (const auto& param : params)
        project.setParam(QString::fromLatin1(param.param), partText(param.field));
    project.setParam(QStringLiteral("Unit"), partCodeName("SELECT DESCRIPTION FROM PART_UNITS WHERE CODE = :CODE", "PART_UNIT"));
    project.setParam(QStringLiteral("Vendor"), partCodeName("SELECT NAME FROM VENDORS WHERE VENDOR_ID = :CODE", "BEST_VENDOR"));
    RunReportWithEnglishResources(QStringLiteral("Inventory Part Details"), FileName);
}

void PrintInventoryPartList(int Store, const QString& FileName)
{
    ClientDataSet& parts = printRows("rdcPartList", {{"PART_ID", FieldType::LargeInt},
                                                     {"DESCRIPTION", FieldType::String},
                                                     {"PART_BAR_CODE", FieldType::String},
                                                     {"VENDOR", FieldType::String},
                                                     {"LIST_PRICE", FieldType::Money},
                                                     {"DISCOUNT", FieldType::Float},
                                                     {"LOW_LIMIT", FieldType::Money},
                                                     {"ON_HAND", FieldType::Money}});
    // The column names and aliases repeat the field names defined above. %1 is the quantity
    // expression, %2 an extra join and %3 the condition; the outer join to VENDORS keeps parts
    // that have no best vendor.
    const QString select = QStringLiteral(
        "SELECT P.PART_ID, P.DESCRIPTION, P.PART_BAR_CODE, V.NAME AS VENDOR, P.LIST_PRICE, P.DISCOUNT, P.LOW_LIMIT, %1 AS ON_HAND"
        " FROM PARTS P %2 LEFT JOIN VENDORS V ON V.VENDOR_ID = P.BEST_VENDOR %3 ORDER BY P.PART_ID");
    // Store 0 sums over the stores in a subquery, so 5 in one and 7 in another print as 12, and a
    // part no store keeps is still listed with a null quantity. For a single store the inner join
    // drops the parts it does not keep.
    if (Store == 0)
        fillFromQuery(parts, dmMis->sqlConn,
                      select.arg(QStringLiteral("(SELECT SUM(S.ON_HAND) FROM STORE_PARTS S WHERE S.PART_ID = P.PART_ID)"),
                                 QString(), QString()));
    else
        fillFromQuery(parts, dmMis->sqlConn,
                      select.arg(QStringLiteral("S.ON_HAND"), QStringLiteral("JOIN STORE_PARTS S ON S.PART_ID = P.PART_ID"),
                                 QStringLiteral("WHERE S.STORE_ID = :STORE_ID")),
                      {{QStringLiteral("STORE_ID"), Store}});
    openPartsFamily();
    FillReportHeaderFooter();
    RunReportWithEnglishResources(QStringLiteral("Inventory Part List"), FileName);
}
