#pragma once

#include "platform/dataset/DataModule.h"

#include <QString>
#include <array>
#include <optional>

class ReportProject;
class ReportRenderer;
class ReportSystem;

// The second data module: the login of the person at the keyboard and the
// current user. One instance, dmReport, created right after dmMis.
//
// Passwords: EMPLOYEES.PASWRD holds a salted hash (startup/PasswordHash.h),
// never the password. On a book reached through a database server, the
// reconnect with the employee's login is the proof of his password (the
// server checks it); on a local, embedded database, which checks no
// password, the typed password must match the hash. The administrator
// (the user id of "APPLICATION"/"DbAdminLoginId", any letter case) needs no
// employee row: a server checks his password at the connect, and on an
// embedded database it must be the stored one (TdmMis::AdminPasWrdAccepted).
class TdmReport : public DataModule {
    Q_OBJECT
public:
    explicit TdmReport(QObject* parent = nullptr);

    void DataModuleCreate() override;
    // 0: log in; 1: log in as another user, remembering the present one
    // ("Change user"); other values: back to the remembered user ("Previous
    // user"). True when a user is logged in. Every successful login
    // rebuilds cdsCurEmp and the current-user values.
    bool ConnectToDatabase(int RequestStatus);
    bool ProvidePasWrdAndLogInAsUser();
    bool LogedUserIsCompanyEmployee();
    void SetCurUserDataRecords(int EmpId, int Branch);
    void SetCurUserData(bool DbAdmin);
    bool ReConnectUserToDatabaseAndSetHisInfo(const QString& User, const QString& PasWrd);

    // Report engine objects, alive for the whole run: the engine (preview
    // at start, setup window on), the project every print opens, and the
    // PDF and HTML renderers of file output.
    ReportSystem* RvSystem1;
    ReportProject* RvProject;
    ReportRenderer* RvRenderPDF1;
    ReportRenderer* RvRenderHTML1;
    // True while a report runs; data-change handlers of frames do nothing then.
    bool Reporting = false;
    // The filters that report screens set before they ask for a category's
    // or a class's totals: branch, department and division (-1 = all), and
    // further 64-bit components (-1 = all).
    std::array<qint16, 3> SaveAccOnServerStoreProcParams16{-1, -1, -1};
    std::array<qint64, 3> SaveAccOnServerStoreProcParams64{-1, -1, -1};
    // The engine's handlers: before a print Reporting := true; after it
    // ClearReportParamsPending := true and Reporting := false.
    void RvSystem1BeforePrint();
    void RvSystem1AfterPrint();
    // In Arabic mode, switches the engine's own texts to English for a run
    // and returns true (the run protocol switches them back); in English
    // mode changes nothing and returns false.
    bool LoadEngResForRaveReports();

private:
    bool isAdminId(const QString& userId) const;
    bool employeePasswordAccepted(const QString& password) const;
    void setAdminCurUser(int branch);
    // The administrator's branch: 0 with one branch; else asked ("Active
    // Branch") until an existing branch from 0 to 99 is given; nullopt when
    // the prompt is cancelled.
    std::optional<int> askActiveBranch() const;
    void commonEnd();
};

extern TdmReport* dmReport;

// Set after every print of the engine; the document print routines clear
// the report parameters first when it is set, and clear it.
extern bool ClearReportParamsPending;

// The login in use before a "Change user"; empty when none is under way.
extern QString PrevUserDbUserId;
extern QString PrevUserDbPasWrd;

// A user logged in at start-up (or at the last opening of a company book)
// and the current-user values are his.
extern bool CurUserLoggedIn;
// The current user, set by SetCurUserData.
extern bool CurUserIsDbAdmin;
extern QString CurBranchName;
extern int CurBranchId;
extern int CurBranchCurrencyId;
extern bool CurUserIsBranchManager;
extern bool CurUserIsDepHead;
extern bool CurUserIsDivHead;
extern qint16 CurBranchAdministeredBy;
extern qint16 CurBranchAdminClass;
