#pragma once

// Gives the inventory's first-use check and the adjustment posting their
// windows: the initial set-up dialog, the vendors' part files window, the
// initial part-cost wizard and the adjustment record in the modal host; the
// check itself is offered to the workbook as the module window
// "InventoryInitialSetup", and to the main window's Setup menu as
// "InventoryInitialSetupChosen" (which tells a user who may not run it why).
void WireInventory();
