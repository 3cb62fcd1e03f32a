#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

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
    // After startProgram: the dictionaries the build made (in builtBinFolder)
    // copied to the program's Bin folder and the interface started in Arabic.
    void startTranslationInArabic(const QString& builtBinFolder) const;
    // Ends the translation service and puts the interface back to English,
    // left to right.
    void endTranslation() const;

private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
    QList<QPair<QByteArray, QByteArray>> m_oldEnvironment;
};

QByteArray fileBytes(const QString& path);
// Writes the file, creating its folders.
void putFile(const QString& path, const QByteArray& bytes);
QStringList fileLines(const QString& path);
// The message of the AppError that action raises; empty when it raises none.
QString thrownMessage(const std::function<void()>& action);
// body served by the HTTPS peer that ./test.sh starts (scripts/testpeers.sh)
// at a fresh address under daily/; the address (https://...).
QString servedByTestPeer(const QByteArray& body);
