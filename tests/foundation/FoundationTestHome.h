#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh HOME, XDG folders and TMPDIR for one test. Puts the environment
// and the current folder back and closes the foundation units at the end.
class FoundationTestHome {
public:
    FoundationTestHome();
    ~FoundationTestHome();

    QString root() const { return m_dir.path(); }
    // root() + "/" + relative.
    QString path(const QString& relative) const;
    // An empty program file root/opt/orblek/bin/ORBLEK (an installed program).
    QString installedExe() const;
    // Starts the foundation units as the program does.
    void startProgram(const QString& exePath, const QStringList& arguments = {}) const;
    // Ends them as the program does.
    void endProgram() const;

private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    QList<QPair<QByteArray, QByteArray>> m_oldEnvironment;
};

QByteArray fileBytes(const QString& path);
// Writes the file, creating its folders.
void putFile(const QString& path, const QByteArray& bytes);
QStringList fileLines(const QString& path);
