#pragma once

class ClientDataSet;

// Rows pasted from the clipboard into inventory adjustments (the workbook's
// "Import data from clipboard" while an adjustment is shown), through
// ImportPastedRows (startup/PastedRows.h). With no adjustment in the list,
// or when the current one already has items, the rows are new adjustments:
// they take only their remarks (DESCRIPTION); otherwise they are items of
// the current adjustment, refused when it is posted ("The record is already
// posted"): part and quantity, and the unit cost only for an initial set-up
// entry (INITIAL_SETUP 1). Keys, flags, links, employee and branch come
// from the datasets' new-record rules whatever the rows map.
void ImportInvAdjustmentFromClip(ClientDataSet& Header, ClientDataSet& Items);
