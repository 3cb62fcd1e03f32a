/*
 * Fills the store list from dmMain->cdsStores: it opens the dataset when needed, sets the name
 * order, adds the columns and names the orders behind the titles. New and Edit both end in
 * OpenRecord, where true starts a new store.
 */
#include "inventory/ui/StoresFrame.h"

#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBGrid.h"

#include <QHeaderView>

namespace {
constexpr int StoreDetailCommand = 22;
}

TfrStores::TfrStores(QWidget* owner) : TDocListFrame(*dmMain->cdsStores, StoreDetailCommand, owner)
{
    setObjectName(QStringLiteral("frStores"));
    ClientDataSet& stores = DataSet();
    // The store record frame works on this same dataset, so one that is already open is not opened
    // again.
    if (!stores.active())
        stores.open();
    stores.setIndexName(QStringLiteral("ndxName"));
    const struct {
        const char* field;
        const char* title;
    } columns[] = {{"STORE_ID", "Store No"}, {"NAME", "Store Name"}, {"CONTACT", "Contact"}, {"PHONE", "Phone"},
                   {"FAX", "Fax"},           {"ADDRESS1", "Address 1"}, {"ADDRESS2", "Address 2"}, {"CITY", "City"},
                   {"STATE", "State"},       {"ZIP", "Zip code"},      {"COUNTRY", "Country"}};
    for (const auto& column : columns)
        addColumn(column.field, column.title);
    // Pairs a field with the order its title selects; City and Fax, for instance, have no entry.
    SortBy = {{QStringLiteral("STORE_ID"), QStringLiteral("NdxID")},
              {QStringLiteral("NAME"), QStringLiteral("ndxName")},
              {QStringLiteral("PHONE"), QStringLiteral("@PHONE")},
              {QStringLiteral("EMAIL"), QStringLiteral("@EMAIL")}};
    // The titles sort: the hand over them says so.
    DBGrid1->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    if (ArabicMode)
        FormLanguageIsArabic = SwitchFormLanguage(this, false, FormFontName);
}

void TfrStores::btnNewClick()
{
    OpenRecord(true);
}

void TfrStores::btnEditClick()
{
    OpenRecord(false);
}
