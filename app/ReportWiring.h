#pragma once

// Registers the report frames and the report book with the hosts that make
// them by name (the workbook's detail panel, the main window).
void WireReports();
