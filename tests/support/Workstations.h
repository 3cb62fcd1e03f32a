#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Several workstations on one book of the test server at the same moment:
// each is the running test program started again on the current test, told
// the book and its share of the work through its environment. A
// workstation opens the book, says it is ready and waits; once all are
// ready they begin together, and each says one outcome line per piece of
// work ("<key>\t<outcome>").
namespace Workstations {

// In a workstation's run of the test: the book's file on the server, empty
// in the test's own run.
QString book();
// The keys of the workstation's share of the work.
QStringList share();
// One outcome line of the workstation.
void say(const QString& key, const QString& outcome);
// Says the workstation is ready and waits until all are.
void waitForTheOthers();

// Starts a workstation on the book for each share, lets them begin at once
// when all are ready and collects their outcomes: outcome by the key the
// workstation named. A workstation that did not get ready or did not end
// fails the test (the answer is then incomplete).
QHash<QString, QString> run(const QString& bookFile, const QList<QStringList>& shares);

}
