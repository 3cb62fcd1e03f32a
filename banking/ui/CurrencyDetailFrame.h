#pragma once

#include "banking/ui/RecordFrame.h"

// The currency record frame over the ledger's currencies
// (dmMain->cdsCurrency): the currency, its rate, and on a page of their own
// the financial categories of its receivable, payable, cash and exchange
// gain or loss accounts.
class TfrCurrencyDetail : public TRecordFrame {
    Q_OBJECT
public:
    explicit TfrCurrencyDetail(QWidget* owner);
};
