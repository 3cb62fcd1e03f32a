/*
 * Holds the fixed list of code tables and leads from a list index to an open dataset. At turns the
 * index into an entry or null, and Opened takes that entry's dataset from the data module it is
 * given, so a caller checks for null in between.
 */
#include "configuration/LookupTables.h"

#include "platform/dataset/ClientDataSet.h"
#include "startup/ReportDm.h"

namespace LookupTables {
namespace {
// The order is part of the interface: the index constants in the header count on it, such as 5 for
// Part Units and 12 for Work Shifts. An entry inserted before those would shift them.
const Entry List[] = {
    {"Customer Fields", "CUSTOMER_FIELDS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsCustFields},
    {"Customer Types", "CUSTOMER_TYPES", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsCustTypes},
    {"Vendor Fields", "VENDOR_FIELDS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsVendFields},
    {"Vendor Types", "VENDOR_TYPES", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsVendTypes},
    {"Part Types", "PART_TYPES", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsPartTypes},
    {"Part Units", "PART_UNITS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsPartUnits},
    {"Contact Titles", "TITLES", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsTitles},
    {"Terms", "TERMS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsTerms},
    {"Payment Terms", "PAYMENT_TERMS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsPaymentTerms},
    {"Price Multipliers", "PRICING_PERCENTAGES", "PERCENTAGE", "Multiplying Factor", &TdmReport::cdsPricingPct},
    {"Shipping & Handling", "SHIPING_CARE", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsShipCare},
    {"Shipping Methods", "SHIPING_METHODS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsShipMethods},
    {"Work Shifts", "SHIFTS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsShifts},
    {"Part Fields", "PART_FIELDS", "DESCRIPTION", "DESCRIPTION", &TdmReport::cdsPartFields, true},
};
}

std::span<const Entry> Entries()
{
    return List;
}

const Entry* At(int index)
{
    return index >= 0 && index < int(std::size(List)) ? &List[index] : nullptr;
}

ClientDataSet& Opened(const Entry& entry, TdmReport& module)
{
    // The entry stores which member to use, not a dataset, so the module has to outlive the
    // returned reference.
    return (module.*entry.dataSet)->opened();
}
}
