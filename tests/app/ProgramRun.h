#pragma once

#include "tests/foundation/FoundationTestHome.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

// The real program ORBLEK as a test runs it: installed in a fresh home (the
// program file and the data files of the build's Bin folder), with a demo
// company book that the settings name, started as a process on the
// offscreen platform with the test driver plugin loaded
// (tests/app/ProgramDriverPlugin.cpp), which reports every window shown and
// answers the windows a script names.
class ProgramRun {
public:
    static inline const QString EmployeePassword = QStringLiteral("Emp-pass-5521");

    // Demo: a demo company book set up, the first run done; FirstRun: no
    // book and no settings, so that the program starts with its first run;
    // Nothing: the home left empty, for another program of ours
    // (setProgram).
    enum class Start { Demo, FirstRun, Nothing };
    explicit ProgramRun(Start start = Start::Demo);
    ~ProgramRun();

    FoundationTestHome home;
    QString bookPath;
    QProcess process;

    // The installed Bin folder, for data files a test changes.
    QString binFolder() const;
    // Starts the program with the answers (lines of the driver's script)
    // and the platform ("offscreen", or "xcb" with display).
    void start(const QStringList& answers = {}, const QString& platform = QStringLiteral("offscreen"),
               const QString& display = {});
    // The answer that logs the employee ADMIN in.
    static QString employeeLogin();
    // Waits until a window of that object name (or class) was shown;
    // false after timeoutMs or when the program ended first.
    bool waitShown(const QString& name, int timeoutMs = 30000);
    // Starts the program to walk the road steps (tests/app/DriverSteps.h);
    // its pictures go to the folder shots. The driver's report starts afresh.
    void startSteps(const QStringList& steps, const QString& shots);
    // The screen the steps are walked on: a laptop's, unless set.
    QSize screen{1280, 800};
    // The next start runs that program of ours (the installer, the
    // uninstaller) with those arguments, in place of the installed ORBLEK.
    void setProgram(const QString& path, const QStringList& arguments = {});
    // The driver's report: one line per window shown.
    QStringList shown() const;
    bool wasShown(const QString& name) const;
    // Ends the process (a test that failed half-way).
    void kill();
    // Whether another process (this test) can open the book now, with the
    // embedded engine; the engine's message when it cannot.
    QString openBookError() const;
    // The client error log's lines.
    QStringList clientErrorLog() const;

private:
    void startWith(QProcessEnvironment environment);
    QString m_log;
    QString m_program;
    QStringList m_arguments;
};
