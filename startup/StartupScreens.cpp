/*
 * Holds the one installed set of forms: install swaps in a new set and hands the old one back to
 * the caller, and instance raises while there is none.
 */
#include "startup/StartupScreens.h"

#include "platform/core/AppError.h"

namespace {
std::unique_ptr<StartupScreens>& installed()
{
    static std::unique_ptr<StartupScreens> screens;
    return screens;
}
}

StartupScreens& StartupScreens::instance()
{
    if (!installed())
        throw AppError(QStringLiteral("No start-up screens are installed"));
    return *installed();
}

std::unique_ptr<StartupScreens> StartupScreens::install(std::unique_ptr<StartupScreens> screens)
{
    std::swap(installed(), screens);
    return screens;
}
