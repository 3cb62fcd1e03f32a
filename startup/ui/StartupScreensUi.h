#pragma once

#include "startup/StartupScreens.h"

// The real start-up forms: TfmUserLogin, TfmConnectionData, the pick list,
// the welcome screen and the short employee form. The program installs them
// with StartupScreens::install.
class StartupScreensUi : public StartupScreens {
public:
    std::optional<UserLoginEntry> userLogin(const QString& caption) override;
    std::optional<ConnectionData> connectionData(const QString& serverAddress, const QString& port,
                                                 const QString& databaseName, const QString& adminLoginId,
                                                 bool adminEditable, const ConnectFunction& connect) override;
    int selectEmployee(ClientDataSet& employees) override;
    void welcome() override;
    bool selectRecord(ClientDataSet& rows, const QString& field, const QString& title) override;
    bool shortEmployee(TdmMis& dm, bool administrator) override;
};
