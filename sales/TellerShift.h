#pragma once

class ClientDataSet;

// The save of a teller shift being closed (the teller dialog's Update, and
// Yes to its save question): the shift row's changes and, when the teller
// returned a float (RETURNED_FLOAT above 0), the float's voucher ("POS
// FLOAT RETURNED", the returned amount taken back from the till) commit
// together in one transaction, or neither. A row the database refuses
// raises its reason; the changes stay for the user to correct or cancel.
// Shift: the dataset of TELLER_SHIFTS the opener set, on the shift's row.
void SaveTellerShift(ClientDataSet& Shift);
