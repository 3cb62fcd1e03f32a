// A program run that dies without any clean-up: starts the foundation's
// data unit for the program file given first, logs each further argument
// as a client error, then kills itself with SIGKILL. The folders come from
// HOME and the XDG variables of the environment it is started with.
//   orblek_killed_run <program file> <error text>...
#include "foundation/ApplicData.h"

#include <QCoreApplication>
#include <csignal>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    ApplicData::InitApplicData(arguments[1]);
    for (const QString& text : arguments.mid(2))
        ApplicData::LogClientError(text);
    std::raise(SIGKILL);
    return 1;
}
