#pragma once

#include "foundation/ui/TranslateUi.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class PasswordEdit;

// What the user entered in the connection data dialog, composed for use.
struct TConnectionEntry {
    QString DbAdminLoginId;
    QString AdminPasWrd;        // in memory only; never stored in clear
    QString DatabaseServer;     // "address/port:", or empty
    QString ServerNetName;      // the computer name, when no address was given
    QString DatabaseName;       // the database file path, normalised
    bool operator==(const TConnectionEntry&) const = default;
};

// The connection data dialog (title "Database connection"): the database
// administrator gives the administrator's login, the database file path and
// either the server's address and port or its computer name.
//
// On creation it shows "SYSDBA" as the administrator, an empty password box,
// and the server from ConfigRec.App: with a ServerNetName set, that name in
// the computer-name box, the address and port boxes empty and
// ConfigRec.App.DatabaseServer cleared (in memory); otherwise the server part
// of DatabaseServer in the address box and "3050" in the port box.
//
// "Connect" (BitBtn1) needs a path, normalises it, puts DatabaseServer,
// ServerNetName and DatabaseName into ConfigRec.App (in memory only; storing
// them is the caller's task) and calls the connect function with the entry.
// Success closes the dialog with Accepted. A failure (the function raises
// AppError) shows the error and asks whether to try again: Yes stays in the
// dialog, No or Cancel closes it with ResultNo (the caller stops start-up).
// While ConfigRec.Initialize.FirstTimeToRun is true, showing the dialog first
// shows the note of FirstRunConnectionNote. It switches its language when
// shown and takes the language message RESET_FORM_LANGUAGE (FormLanguage).
class TfmConnectionData : public QDialog, public FormLanguage {
    Q_OBJECT

public:
    // Raises AppError when the entry does not connect.
    using ConnectFunction = std::function<void(const TConnectionEntry&)>;
    static constexpr int ResultNo = 2;

    explicit TfmConnectionData(ConnectFunction connectFunction, QWidget* parent = nullptr);
    ~TfmConnectionData() override;

    // The caller's preparation, before the dialog is shown.
    void setDatabasePath(const QString& path, bool editable = true);
    void setServerAddress(const QString& address, const QString& port);
    // Not editable: the name box is disabled and masked, and the password box
    // is disabled and stays empty (the caller keeps the password it holds).
    void setAdministrator(const QString& loginId, bool editable);

    // The entry of the last Connect (after Accepted: the one that connected).
    TConnectionEntry entry() const { return m_entry; }

protected:
    void customEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void connectClicked();
    TConnectionEntry enteredData() const;

    ConnectFunction m_connect;
    TConnectionEntry m_entry;
    QLineEdit* m_admin;
    PasswordEdit* m_password;
    QLineEdit* m_path;
    QLineEdit* m_address;
    QLineEdit* m_port;
    QLineEdit* m_hostName;
    QLabel* m_busy;
};

// address + "/" + port + ":", or empty when address is empty.
QString ComposeDatabaseServer(const QString& address, const QString& port);
// The text of a DatabaseServer value before its first "/" (all of it without one).
QString ServerPartOf(const QString& databaseServer);
// A path whose last name has no "." is a folder: "PRUX.FDB" is appended (with
// the path's separator, "\" or "/", unless it ends with one). Otherwise a
// trailing separator is removed.
QString NormaliseDatabasePath(const QString& path);
// The hint shown on the first run (administrator name and local address;
// never a password); empty when firstTimeToRun is false.
QString FirstRunConnectionNote(bool firstTimeToRun);
