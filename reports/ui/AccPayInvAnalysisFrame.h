#pragma once

#include "reports/ui/PartyReportFrames.h"

// The payables charges and payment analysis: the vendor invoices of a range
// of periods of one fiscal year, for one vendor or all, each with its cheque
// payments and debit memos, printed as "Charges and Payment Analysis" of the
// open payables project.
class TfrRepAccPayInvAnalysis : public TfrRepPartyReport {
    Q_OBJECT
public:
    explicit TfrRepAccPayInvAnalysis(QWidget* AOwner);

    // The vendor box (the party box of the family).
    DBLookupComboBox* cbVendor;
};
