#pragma once

class TdmMain;

// Gives the ledger's data module the screens it shows: the period set-up
// page in a modal window (when the working year's period dates are wrong)
// and the financial-category search; and the main window the period
// closing and the VAT return.
void WireLedger(TdmMain& ledger);
