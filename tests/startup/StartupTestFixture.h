#pragma once

#include "startup/StartupScreens.h"
#include "tests/startup/StartupTestSupport.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The questions of a start-up that cannot open the book.
inline const QString AdminInfo = QStringLiteral("Do you want to enter administrator or connection info?");
inline const QString ChangePath = QStringLiteral("Press \"Yes\" to change the database file path");

// The administrator password the tests give when one is asked.
inline const QString AdminPassword = QStringLiteral("Admin-Secret-991");

// The database user of the program's connection.
QString currentDbUser();
// A field of the logged-in employee's row.
QString curEmp(const char* field);

// The real start-up from the program body, in this process, with its forms
// answered from StartupTestHome's script.
class StartupTest : public ::testing::Test {
protected:
    void TearDown() override;
    bool start(const QStringList& arguments = {});
    void end();
    UserLoginEntry employee(const QString& password = StartupTestHome::EmployeePassword) const;

    StartupTestHome t;
    bool started = false;
};
