#pragma once

#include <QtGlobal>
#include <functional>
#include <optional>

// The first-use check that a new company's inventory costs have been set
// up (a service of the ledger's data module, run when a company book is
// chosen and when the accounting window opens). Its questions go through
// the dialog seam; the windows it opens are handed in by the program's
// wiring, and a window not handed in is passed over.
struct TInventorySetupScreens {
    // The text-import window (parts, customers, vendors from the old system).
    std::function<void()> ImportTextData;
    // The list of the vendors' bar-code part files.
    std::function<void()> AddVendorPartFiles;
    // The record selection window over the inventory adjustments: the
    // adjustment picked, 0 for none.
    std::function<qint64()> SelectAdjustment;
    // The inventory adjustment frame with all its pages in the modal host,
    // the adjustment in edit mode.
    std::function<void(qint64 adjustment)> EditAdjustment;
    // The initial part-cost wizard with the vendor part and product
    // inventory accounts (0 where none): the adjustment it made when it
    // closed with OK, else 0.
    std::function<qint64(qint64 vendorInventoryAcc, qint64 productInventoryAcc)> InitialCostWizard;
};

// For the database administrator at security level 1 or below, or a user
// with the inventory application: sets a cost method of 0 to first in
// first out (telling the user); with no cost layers (or the set-up still
// marked unfinished) offers the imports when there are no parts; then, when
// an inventory account of the vendor part or product inventory category
// has a balance in the current period, asks to enter the inventory cost
// now (an adjustment to correct and post, or the wizard), and stores
// whether more is to come ("INITIALIZE"/"InitialInvSetUpData"). A posted
// adjustment not to be replaced fails with "Operation was canceled".
void CheckForInventoryInitialSetup(const TInventorySetupScreens& screens);
// The check as the user chooses it (Setup, Initial setup): a user who may
// not run it is told why instead of seeing nothing happen.
void ChooseInventoryInitialSetup(const TInventorySetupScreens& screens);

// Whether the company's initial inventory set-up is still going on: the
// option row "InitialInvSetUpData" of GLOBAL_CONFIG_DATA (shared by the
// workstations of the book), true while the book has none (the program's
// setting then). Read and written in the transaction given (none: one of
// their own); the setting follows what is written.
bool InitialInvSetUpPending(std::optional<int> transaction = std::nullopt);
void SetInitialInvSetUpPending(bool pending, std::optional<int> transaction = std::nullopt);
