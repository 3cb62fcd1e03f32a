/*
 * Each function hands its own build macro to TestEnvironment::buildPath, which turns a path
 * relative to the build folder into one the tests can open. Nothing here checks that the file or
 * folder exists.
 */
#include "tests/app/ProgramPaths.h"

#include "tests/support/TestEnvironment.h"

QString ProgramPaths::binFolder()
{
    return TestEnvironment::buildPath(ORBLEK_BIN_DIR);
}

QString ProgramPaths::driverPluginFolder()
{
    return TestEnvironment::buildPath(ORBLEK_DRIVER_PLUGIN_DIR);
}

QString ProgramPaths::emptyDbImage()
{
    return TestEnvironment::buildPath(ORBLEK_EMPTY_DB_IMAGE);
}

QString ProgramPaths::reportsFolder()
{
    return TestEnvironment::buildPath(ORBLEK_REPORTS_DIR);
}

QString ProgramPaths::setUpFolder()
{
    return TestEnvironment::buildPath(ORBLEK_SETUP_DIR);
}

QString ProgramPaths::docFolder()
{
    return TestEnvironment::buildPath(ORBLEK_DOC_DIR);
}
