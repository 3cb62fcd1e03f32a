#pragma once

#include <QDate>
#include <QString>
#include <functional>

class Field;
class ReportDocument;

// The report runner: report families and the printing language, the run
// protocol every print follows, the general-ledger and accounts projects,
// and the texts shared by the report screens. User-interface thread only.
//
// A report family is a pair of definition files in the reports folder,
// "ENG_" + family and "ARB_" + family (ReportDefinition.h), such as
// "ENG_GENERAL_LEDGER" and "ARB_GENERAL_LEDGER".

// Families.
inline constexpr char GeneralLedgerFamily[] = "GENERAL_LEDGER";
inline constexpr char AccountsFamily[] = "ACCOUNTS";

// The family SelectReportProject opened last: 0 general ledger, 1 accounts.
// 0 at start; the general-ledger chooser and the account-totals frame set
// it when they open their family themselves.
extern int OpenReportFamily;

// Set by the abort-printing window when it closes; long runs of reports
// stop when they see it.
extern bool PrintingAborted;

// The printing language (rule L): the file of the family that the
// "PRINT_JOB" preference PrintingLanguage picks, in the reports folder (see
// ReportDefinitionPath) and without extension: 0 the interface language
// ("ARB_" in Arabic mode, else "ENG_"), 1 "ARB_", 2 "ENG_"; empty for any
// other value.
QString ReportFamilyFile(const QString& Family);
// The same for a printing language given (the codes of PrintingLanguage).
QString ReportFamilyFileIn(const QString& Family, int PrintingLanguage);
// Where the report definition name (a file name, ".orpt" understood when it
// has none) is read from: Folder + name when Folder holds it (a user's own or
// edited definition), else the package's reports folder beside the program
// when that holds it, else Folder + name, so that opening it fails naming
// the report and the user's folder.
QString ReportDefinitionPath(const QString& Folder, const QString& Name);
// Names that file in dmReport->RvProject (closing it first); any other
// PrintingLanguage leaves the project's file as it was. Returns whether a
// file was named.
bool NameReportFamilyFile(const QString& Family);

// Before a print sets its parameters: when a print job ran since the last
// clearing (ClearReportParamsPending), every parameter of dmReport->RvProject
// is cleared and the flag reset, so that a value one print does not set
// never reaches it from an earlier print. The openers below call it.
void ClearReportParamsIfPending();
// A document's print: every parameter cleared before it sets its own, also
// after a print that failed before its run, so that a parameter the
// document does not print is empty, never an earlier print's.
void ClearReportParams();

// A parameter of the open report project (dmReport->RvProject).
void SetReportParam(const char* Name, const QString& Value);
// The day of a date field as the prints show it (dd/MM/yyyy); empty for
// an empty field.
QString ReportDateText(const Field& Date);
// The open project is a family of the Arabic reports (its file "ARB_...").
bool ArabicReportFamily();
// A text of the program in the language of the open report family.
QString ReportFamilyText(const QString& Text);
// The report parameter "Period" in the open family's language: "From
// Period: n To Period: m", or "For Period: n" when both end dates are one
// period; n and m are numbered within the fiscal year FiscalYear (its start
// as a day number).
QString ReportPeriodText(const QDate& FromPeriod, const QDate& ToPeriod, int FiscalYear);
// The same in date mode: "From date: d1;     To Date: d2".
QString ReportDateRangeText(const QDate& First, const QDate& Last);

// Opens the general-ledger (0) or accounts (1) project in dmReport->RvProject
// unless that family is OpenReportFamily and open already (a run closes
// it); a missing file shows "Report file was not found" and leaves the
// project closed. The last print's parameters are cleared first
// (ClearReportParamsIfPending), and the company header set
// (FillReportHeaderFooter) once the family is open.
void SelectReportProject(int Family);

// The run protocol around one report run: when the reporting language is
// Arabic (the preference ReportingLangIsArabic) the program's English
// resources and a left-to-right application for the run
// (TdmReport::SetToEnglish), dmReport->Reporting set while run runs, and
// afterwards, also when run fails, Reporting cleared, the project closed and
// an Arabic session back in Arabic (TdmReport::SetToArabic; an English
// session stays English). The engine's own windows speak the interface
// language. A failure of run then reaches the caller.
void RunReportProtocol(const std::function<void()>& run);

// Runs the report of the open project under the run protocol: with an
// empty FileName through the engine's current settings (at first the setup
// window, then preview, printer or file as the user picks); otherwise
// without the setup window to the PDF file FileName (the engine keeps the
// file destination, the PDF renderer and the file name afterwards, and its
// setup switch as it was). A name the project does not hold raises AppError
// and runs nothing.
void RunReportWithEnglishResources(const QString& ReportName, const QString& FileName);

// Runs Print (a frame's print, which runs its reports through the engine's
// settings) with every report it runs sent, without the setup window, into
// the workbook FileName as its table of figures (the engine's spreadsheet
// renderer); the engine's settings are put back afterwards, also on a
// failure. An engine without a spreadsheet renderer raises AppError and
// runs nothing.
void PrintIntoSpreadsheet(const QString& FileName, const std::function<void()>& Print);

// The customer invoice's run: as RunReportWithEnglishResources, except that
// a FileName whose extension is "HTML" (upper case) is rendered as an HTML
// page, any other as PDF, and that an empty ReportName selects nothing (the
// report current in the project runs).
void RunInvoiceReport(const QString& ReportName, const QString& FileName);

// A report drawn in code (Generate fills the document) under the run
// protocol, to FileName as above or through the engine's settings. False
// when the user cancelled the setup window.
bool RunCanvasReport(const QString& Title, const QString& FileName,
                     const std::function<void(ReportDocument&, const std::function<void(int)>&)>& Generate);

// The text functions of report definitions: "ArabicAmountInWords"
// (argument: the currency's country number, TCountry; default 1) and
// "EnglishAmountInWords" (argument: the unit and fraction names, "Riyals;Halala";
// empty: no currency). The sign of an amount is not written.
void RegisterReportTextFunctions();
