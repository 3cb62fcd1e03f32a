#pragma once

class ReportCanvas;
struct TStatementData;
struct TStatementProgress;

// Draws one balance sheet or income statement on the canvas: the page
// heading, the majors, minors and details of the layout with their amounts
// in tab columns (inches), the total lines, the running totals of computed
// lines and the net income line (an income statement ends with it when its
// layout gives it no place of its own). Amounts show in whole units with
// their thousands grouped: a major's total is its exact amount rounded, and
// the lines above a total add up to it (the units rounding leaves over go
// to the lines it cut most); a notice under the heading names the vouchers
// not counted. In Arabic the page is laid out right to
// left. The page breaks once, before the first major that starts below the
// middle of the printable height; a line that no longer fits the page
// starts a new one.
// The progress is told the majors and minors written.
void PrintFinancialStatement(ReportCanvas& canvas, const TStatementData& data, bool arabic,
                             const TStatementProgress& progress);
