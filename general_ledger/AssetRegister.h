#pragma once

#include <QtGlobal>

class ClientDataSet;

// The register of the company's assets, tools and consumables bought for
// use (ASSETS through dmMain->cdsAssets): what the record frame may do
// without a window. The register keeps the depreciation figures entered;
// it runs no depreciation and writes no voucher.
namespace AssetRegister {

// The asset classes: CLASS of ASSETS and CATAGORY_ID of ASSET_TYPES.
enum TAssetClass { Consumable = 1, Tools = 2 };

// Fills a one-column list (ID, Description) with the two classes, their
// names translated; the list is made when it has no fields yet.
void FillAssetClasses(ClientDataSet& list);

// Whether the current user may change assets: a security level above 1;
// at levels 0 and 1 only in branch 0, and there only the head of his
// department or the manager of the branch.
bool EditingIsAllowed();

// Whether the asset has movements (its quantity is then kept by them).
bool HasMovements(qint64 asset);

enum class TSaveOutcome {
    Saved,
    NothingToSave,
    Refused,  // no class, or no editing right: told, and changes dropped for the right
    NotSaved, // a row was refused by the database: told, the changes stay pending
};

// "&Update" of the record: posts an open edit and applies the pending
// changes of dmMain->cdsAssets. An asset without a class is not saved
// ("Choose the asset class (Consumable or Tools) before saving"); without
// the editing right "This record can not be modified" is shown and the
// changes dropped.
TSaveOutcome SaveAsset(bool editingAllowed);

// Deletes the current asset and applies at once (no question); true when
// nothing stayed pending.
bool DeleteAsset();

}
