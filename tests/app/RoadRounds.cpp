/*
 * Holds named walks through the program, each a function that writes user steps into a Road. The
 * functions only write steps; the caller's Road::walk() carries them out afterwards, so the road
 * must already be logged in and at the main window by then. Each walk ends by waiting for
 * fmJcMain, which lets walks be chained in any order or repeated on one road. The table Roads ties
 * names to functions, and names(), walk() and round() all read it, so a new entry there reaches
 * all three.
 */
#include "tests/app/RoadRounds.h"

#include "tests/app/Road.h"

#include <functional>
#include <utility>
#include <vector>

namespace {
// Expects the workbook in front with no edit still open. The wait for fmJcMain is what gives the
// next walk its starting point.
void closeWorkBook(Road& road)
{
    road.click(QStringLiteral("File"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("fmJcMain"));
}

// Debits 10 to 4300-00 and credits 10 to 1010-00, so the voucher balances. The lines are written
// before Update, and the voucher is printed while in Edit, which Cancel then leaves. Unlike
// documents(), it enters a new voucher each time it is walked.
void voucher(Road& road)
{
    road.openWorkBook();
    road.click(QStringLiteral("Journal vouchers"));
    road.click(QStringLiteral("New"));
    road.fill(QStringLiteral("Description"), QStringLiteral("Office rent"));
    road.newItemLine(true);
    road.typeAccount(QStringLiteral("4300-00"));
    road.typeAmount(QStringLiteral("Debit"), QStringLiteral("10"));
    road.newItemLine(false);
    road.typeAccount(QStringLiteral("1010-00"));
    road.typeAmount(QStringLiteral("Credit"), QStringLiteral("10"));
    road.click(QStringLiteral("Update"));
    road.click(QStringLiteral("Edit"));
    road.click(QStringLiteral("Print"));
    road.printIntoFile(QStringLiteral("voucher.pdf"));
    road.click(QStringLiteral("Cancel"));
    closeWorkBook(road);
}

// Opens each form twice, by New and by Edit, and leaves it by Cancel with nothing filled in. No
// item is clicked before Edit, so each list needs an entry for Edit to work on.
void documents(Road& road)
{
    road.openWorkBook();
    for (const auto& [module, entry] : {std::pair("Account Receivable", "Invoices"), std::pair("Account Receivable", "Payments"),
                                        std::pair("Purchasing", "Purchase orders"), std::pair("Account Payable", "Cheques"),
                                        std::pair("Inventory", "Inventory items")}) {
        road.click(QString::fromLatin1(module));
        road.click(QString::fromLatin1(entry));
        road.click(QStringLiteral("New"));
        road.click(QStringLiteral("Cancel"));
        road.click(QStringLiteral("Edit"));
        road.click(QStringLiteral("Cancel"));
    }
    closeWorkBook(road);
}

void lists(Road& road)
{
    road.openWorkBook();
    // (The General panel's last entries, Assets, Stores and Shippers, are
    // not always shown in Arabic: the panel's tool bar puts what it has no
    // room for behind its extension button.)
    const std::pair<const char*, const char*> entries[] = {
        {"General Ledger", "Journal vouchers"}, {"Account Receivable", "Customers"}, {"Account Receivable", "Invoices"},
        {"Account Receivable", "Credit note"}, {"Account Receivable", "Payments"}, {"Sales", "Sale Orders"},
        {"Sales", "Order shipments"}, {"Account Payable", "Vendors"}, {"Account Payable", "Invoices"},
        {"Purchasing", "Purchase orders"}, {"Purchasing", "Receipts"}, {"Purchasing", "Vend Purchase Return"},
        {"Purchasing", "Supply purchasing"}, {"Inventory", "Inventory items"}, {"Inventory", "Stock Movements"},
        {"Inventory", "Stock Adjustments"}, {"Inventory", "Warehouse items"}, {"Inventory", "Stock Receipts"},
        {"Inventory", "Stock Shipments"}, {"Purchasing", "Vendor parts"}, {"Purchasing", "Pick up request"},
        {"General", "Banks"}, {"Account Payable", "Cheques"}, {"Account Payable", "Electronic Payment"},
        {"General", "Credit cards"}};
    // The module is clicked before every entry because an entry's text alone can be ambiguous:
    // "Invoices" stands under both Account Receivable and Account Payable.
    for (const auto& [module, entry] : entries) {
        road.click(QString::fromLatin1(module));
        road.click(QString::fromLatin1(entry));
    }
    closeWorkBook(road);
}

// Prints the same report twice, first to the preview and then into a PDF file. The first pass
// handles ReportSetupDialog step by step; the second leaves that dialog to printIntoFile().
void report(Road& road)
{
    road.click(QStringLiteral("Report book"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.clickItem(QStringLiteral("Account details"));
    road.click(QStringLiteral("Print"));
    road.waitWindow(QStringLiteral("ReportSetupDialog"));
    road.click(QStringLiteral("Preview"));
    road.click(QStringLiteral("OK"));
    road.waitWindow(QStringLiteral("ReportPreviewWindow"));
    road.click(QStringLiteral("Close"));
    road.waitWindow(QStringLiteral("TfmMainReport"));
    road.click(QStringLiteral("Print"));
    // The window to return to is named because the default, fmMainAcc, is the workbook, which this
    // walk does not open.
    road.printIntoFile(QStringLiteral("account-details.pdf"), QStringLiteral("TfmMainReport"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
}

void portals(Road& road)
{
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Payroll"));
    road.click(QStringLiteral("Payroll Portal"));
    road.waitWindow(QStringLiteral("fmMainPayroll"));
    // The doubled ampersand is Qt's way of writing a literal "&" in an action's text, since a
    // single one marks a shortcut letter.
    for (const char* action : {"Banks && Beneficiaries", "Employee Timesheet", "All employee timesheet", "Imported Time sheet",
                               "Pay Processing", "Salary Details", "Check Processing", "Payroll Checks", "Temporary assignments",
                               "Leave Requests", "Merits/Evaluations", "Loans/ Advances", "Reimbursement requests",
                               "Personal Action Document", "Company Related"})
        road.click(QString::fromLatin1(action));
    road.click(QStringLiteral("Exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
    road.click(QStringLiteral("Applications"));
    road.click(QStringLiteral("Job costing"));
    road.click(QStringLiteral("Job Cost Portal"));
    road.waitWindow(QStringLiteral("fmMainJobCost"));
    for (const char* action : {"Cost centers", "Projects", "Project jobs", "Job Material Request", "None Stock Request",
                               "Purchase Order", "Site/Store Details", "Time recording", "Job accounts", "Project Invoices"})
        road.click(QString::fromLatin1(action));
    // The frame closed, then the portal.
    road.click(QStringLiteral("exit"));
    road.click(QStringLiteral("exit"));
    road.waitWindow(QStringLiteral("fmJcMain"));
}

// To the other language and back: English to Arabic asks whether the
// program is to start in Arabic, Arabic to English tells how to start it
// in English.
void toArabic(Road& road)
{
    road.click(QStringLiteral("Options"));
    road.click(QStringLiteral("Arabic"));
    road.click(QStringLiteral("Yes"));
    // Comes after the answer and before the next wait: later steps then match Arabic texts too,
    // which a road begun in English would otherwise not do.
    road.switchTo(Road::Language::Arabic);
    road.waitWindow(QStringLiteral("fmJcMain"));
}

void toEnglish(Road& road)
{
    road.click(QStringLiteral("Options"));
    road.click(QStringLiteral("English"));
    road.click(QStringLiteral("OK"));
    road.switchTo(Road::Language::English);
    road.waitWindow(QStringLiteral("fmJcMain"));
}

// Ends in the language it began with, so walks that follow find the interface as before. A road
// begun in Arabic goes to English and back.
void language(Road& road)
{
    if (road.arabic()) {
        toEnglish(road);
        toArabic(road);
    } else {
        toArabic(road);
        toEnglish(road);
    }
}

// The order here is the order of names() and of the steps round() writes.
const std::vector<std::pair<QString, std::function<void(Road&)>>> Roads = {
    {QStringLiteral("voucher"), voucher}, {QStringLiteral("documents"), documents}, {QStringLiteral("lists"), lists},
    {QStringLiteral("report"), report},   {QStringLiteral("portals"), portals},     {QStringLiteral("language"), language}};

// Gives an empty function for an unknown name. Calling that would throw std::bad_function_call, so
// the caller tests it first.
std::function<void(Road&)> named(const QString& name)
{
    for (const auto& [each, walk] : Roads) {
        if (each == name)
            return walk;
    }
    return {};
}

}

namespace RoadRounds {

QStringList names()
{
    QStringList all;
    for (const auto& [name, walk] : Roads)
        all << name;
    return all;
}

// False means only that the name is unknown, and then no step is added. True says the steps were
// written, not that they succeeded; Road::walk() tells that.
bool walk(Road& road, const QString& name)
{
    const auto road_ = named(name);
    if (!road_)
        return false;
    road_(road);
    return true;
}

// Writes all the walks one after another into the same road, relying on each to end at the main
// window.
void round(Road& road)
{
    for (const auto& [name, walk] : Roads)
        walk(road);
}

// Opens the Options menu and dismisses it with Escape, choosing nothing. It is not in Roads, so
// names() and round() leave it out.
void menu(Road& road)
{
    road.click(QStringLiteral("Options"));
    road.press(QStringLiteral("Escape"));
    road.waitWindow(QStringLiteral("fmJcMain"));
}
}
