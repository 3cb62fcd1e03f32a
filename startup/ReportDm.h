#pragma once

#include <QObject>
#include <QString>
#include <optional>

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
class TdmReport : public QObject {
    Q_OBJECT
public:
    explicit TdmReport(QObject* parent = nullptr);
    ~TdmReport() override;

    void DataModuleCreate();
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
