#pragma once

// Gives the main window's "Payroll Portal" and "Payroll Master Setup" their
// windows (each made at its first show and kept for the run) and registers
// the payroll frames they host.
void WirePayroll();
