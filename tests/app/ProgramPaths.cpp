#include "tests/app/ProgramPaths.h"

QString ProgramPaths::binFolder()
{
    return QStringLiteral(ORBLEK_BIN_DIR);
}

QString ProgramPaths::driverPluginFolder()
{
    return QStringLiteral(ORBLEK_DRIVER_PLUGIN_DIR);
}

QString ProgramPaths::emptyDbImage()
{
    return QStringLiteral(ORBLEK_EMPTY_DB_IMAGE);
}
