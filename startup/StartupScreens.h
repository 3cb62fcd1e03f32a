#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ClientDataSet;
class TdmMis;

// The start-up's forms, reached from the data modules without widgets: the
// program installs the real forms (startup_ui: StartupScreensUi.h), tests a
// script. Messages and questions go through the dialog seam instead.

// What the connection data dialog was given and what the user entered.
struct ConnectionData {
    QString DbAdminLoginId;
    QString AdminPasWrd;        // in memory only
    QString DatabaseServer;     // "address/port:", or empty
    QString ServerNetName;
    QString DatabaseName;
};

struct UserLoginEntry {
    QString userId;
    QString password;
};

class StartupScreens {
public:
    virtual ~StartupScreens() = default;

    // The login dialog TfmUserLogin with the caption; nullopt when it does
    // not end with OK.
    virtual std::optional<UserLoginEntry> userLogin(const QString& caption) = 0;

    // The connection data dialog TfmConnectionData, prepared with server
    // address and port (both empty: none), path and administrator id; the
    // administrator's id and password can be edited only when
    // adminEditable. Its Connect button calls connect with the entry (with
    // the shown administrator id and no password when they cannot be
    // edited), which raises AppError when it does not connect; the dialog
    // lets the user try again. Returns the entry that connected, or nullopt
    // when the user gave up.
    using ConnectFunction = std::function<void(const ConnectionData&)>;
    virtual std::optional<ConnectionData> connectionData(const QString& serverAddress, const QString& port,
                                                         const QString& databaseName, const QString& adminLoginId,
                                                         bool adminEditable, const ConnectFunction& connect) = 0;

    // A modal pick list over the employees (one column "NAME": FullName);
    // the chosen EMPLOYEE_ID, or 0 when cancelled.
    virtual int selectEmployee(ClientDataSet& employees) = 0;

    // The welcome screen TfmWelcome, modal.
    virtual void welcome() = 0;

    // A modal pick list (TfmSelectRecord) over rows, one column showing
    // field under title: true with rows on the chosen row, false when it is
    // cancelled.
    virtual bool selectRecord(ClientDataSet& rows, const QString& field, const QString& title) = 0;

    // The short employee form (TfmShortEmp) on the current row of
    // dm.cdsEmployees: name, login and password; closing applies the
    // employee, whose server user takes the password typed. administrator:
    // the security level is not chosen there, the form says "Database
    // Administrator". True when it closed with the employee applied.
    virtual bool shortEmployee(TdmMis& dm, bool administrator) = 0;

    // The process-wide forms; AppError when none are installed.
    static StartupScreens& instance();
    // Installs screens and returns the ones they replace (may be null).
    static std::unique_ptr<StartupScreens> install(std::unique_ptr<StartupScreens> screens);
};
