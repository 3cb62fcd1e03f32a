#pragma once

#include "banking/ui/RecordFrame.h"

// The bank record frame over the ledger's banks (dmMain->cdsBanks): name,
// account number, IBAN, currency, the general-ledger account and the
// cheque numbering, with the bank's address.
class TfrBankDetail : public TRecordFrame {
    Q_OBJECT
public:
    explicit TfrBankDetail(QWidget* owner);
};
