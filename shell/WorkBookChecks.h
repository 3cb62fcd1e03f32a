#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class ClientDataSet;

// The configuration checks before the accounting workbook opens, and the
// check of the branch's administering unit at start. Postings need preset
// accounts: the company's default accounts, the currency's accounts, the
// branch accounts, a bank and filled lookup tables. Each check lists what
// is missing, fills what the optional file "CO_ACC_SETUP.TXT" of the Txt
// folder can fill (one company field a line, "NAME=value"), takes the user
// to the frame where the rest is entered and warns; only the bank check can
// keep the workbook closed. Warnings and questions go through the
// silenceable confirmations (section "USER_CONFIG") and the dialog seam.
//
// The checks work on the data modules' datasets (dmMis, dmMain, dmReport,
// and the customers and vendors of the sales module when it has them).

// What the checks show, given by the window that runs them.
struct TWorkBookCheckScreens {
    // Shows the frame class in the modal host with every tab page, with
    // `missing` (the lines of missing items) on its extra "Missing" page.
    std::function<void(const QString& frameClass, const QString& missing)> HostFrame;
    // The branch accounts dialog with `missing` on an extra help page.
    std::function<void(const QString& missing)> BranchAccounts;
    // The record-selection dialog over units listed by NAME under the
    // column title; true on OK, with units on the chosen row.
    std::function<bool(ClientDataSet& units, const QString& title)> SelectUnit;
};

class TWorkBookChecks {
public:
    explicit TWorkBookChecks(TWorkBookCheckScreens screens);

    // The lines of "CO_ACC_SETUP.TXT" in the Txt folder, else the single
    // line "dummy=dummy".
    static QStringList FillList();

    // The checks in their order, each while the ones before passed (the
    // branch accounts only for a company with branches, BRANCH_TYPE not 0);
    // then the lookup tables, and the company row left in edit state is
    // posted and applied. Each question is asked once a call, also by the
    // windows the checks open. True lets the workbook open.
    bool CheckWorkBookConfiguration();

    // Each returns true but CheckBanks, which may keep the workbook closed.
    bool CheckCompanyDefaultAccounts(const QStringList& FillList);
    bool CheckCurrencyAccounts();
    bool CheckBranchAccounts();
    bool CheckBanks();
    void CheckLookupTables();

    // At start: true when the company attaches no accounts to departments or
    // divisions, or the user's branch has its administering unit; else the
    // user is asked to pick it (false when he does not, or the branch is
    // missing: "Branch was not found").
    bool CheckBranchAdministration();
    // Sets ADMINISTERED_BY of the current branch row to the key of the unit
    // chosen from Units (departments or divisions), posted and applied.
    bool SelectBranchAdminUnit(ClientDataSet& Units, bool departments);

    // The lines the last check listed as missing (empty when it found none).
    QString LastMissing;

private:
    void listAndShow(const QString& frameClass, const QStringList& lines, const QString& warningKey);
    TWorkBookCheckScreens m_screens;
};

namespace WorkBookOpening {
// The message that keeps the workbook closed while the company attaches
// accounts to departments (or divisions) and the user's branch has no
// administering unit; empty when it may open.
QString AdministrationMessage();
// Whether the lookups are due for a reload: CurrentTime set and more than
// 55 minutes before now. CurrentTime becomes now when it is not set or the
// reload is due.
bool LookupReloadDue(QDateTime& CurrentTime, const QDateTime& now);
// Reloads every lookup list and the filtered lookups under the user's own
// login (the lookup tables are granted to every employee).
void RefreshLookups();
}
