#pragma once

#include "platform/db/DbConnection.h"
#include "platform/ui/ScriptedDialogs.h"
#include "startup/StartupScreens.h"
#include "tests/foundation/FoundationTestHome.h"

#include <QList>
#include <memory>
#include <QPair>
#include <QString>
#include <optional>

// What a user types into the short employee form.
struct ShortEmployeeEntry {
    QString name;
    QString lastName;
    QString userId;
    QString password;
};

// Answers the start-up forms from queues, as a user would; a form asked
// for with its queue empty fails the test.
class ScriptedScreens : public StartupScreens {
public:
    QList<std::optional<UserLoginEntry>> logins;
    // Each entry is handed to the dialog's connect function as typed; a
    // refused one gives up (the user leaves the dialog).
    QList<std::optional<ConnectionData>> connections;
    QList<int> employeePicks;
    QStringList loginCaptions;

    std::optional<UserLoginEntry> userLogin(const QString& caption) override;
    std::optional<ConnectionData> connectionData(const QString& serverAddress, const QString& port,
                                                 const QString& databaseName, const QString& adminLoginId,
                                                 bool adminEditable, const ConnectFunction& connect) override;
    int selectEmployee(ClientDataSet& employees) override;

    int welcomes = 0;
    // The pick lists' rows chosen, by the shown field's text; nullopt cancels.
    QList<std::optional<QString>> picks;
    QStringList pickTitles;
    // The row each pick list (the employees' too) opened on, by the shown
    // field's text.
    QStringList openedOn;
    // The short employee form: what is typed, or nullopt to leave it.
    QList<std::optional<ShortEmployeeEntry>> shortEmployees;
    QList<bool> shortEmployeeAsAdministrator;

    void welcome() override;
    bool selectRecord(ClientDataSet& rows, const QString& field, const QString& title) override;
    bool shortEmployee(TdmMis& dm, bool administrator) override;
};

// The questions of a clean workstation's first-run set-up that connects to
// an existing book through the connection data dialog (screens.connections
// holds its entry), answered, in English; the language is chosen on screens.
QList<DialogStep> FirstRunToExistingBook(ScriptedScreens& screens);

// A connection of the test's own to a book, as SYSDBA with the embedded
// engine.
std::unique_ptr<DbConnection> connectToBook(const QString& database);

// A test's own machine: HOME and XDG folders, an installed program path
// and its installation file, and a demo company book made from the empty
// database image with the employee ADMIN.
class StartupTestHome {
public:
    StartupTestHome();
    ~StartupTestHome();

    FoundationTestHome home;
    QString exe;
    ScriptedScreens* screens;   // installed for the lifetime of this object

    static inline const QString EmployeePassword = QStringLiteral("Emp-pass-7301");

    QString binFolder() const;
    // Makes a company book folder with PRUX.FDB; returns the database path.
    QString makeBook(const QString& name = QStringLiteral("ACME")) const;
    // Writes settings before the program starts.
    void presetSettings(const QList<QPair<QString, QString>>& sectionKeyValues,
                        const QString& section = QStringLiteral("APPLICATION")) const;
    // Settings of a configured workstation for the book: no first run,
    // administrator SYSDBA, branch 0.
    void configureWorkstation(const QString& database) const;
    // A message dictionary in the Bin folder: English to Arabic rows.
    void writeMessageDictionary(const QList<QPair<QString, QString>>& rows) const;

private:
    std::unique_ptr<StartupScreens> m_previous;
};
