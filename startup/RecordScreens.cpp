/*
 * Keeps the process-wide windows in a function-local slot, so install has to put a non-null object
 * there before instance is called, or AppError is raised.
 */
#include "startup/RecordScreens.h"

#include "platform/core/AppError.h"

namespace {
std::unique_ptr<RecordScreens>& installed()
{
    static std::unique_ptr<RecordScreens> screens;
    return screens;
}
}

RecordScreens& RecordScreens::instance()
{
    if (!installed())
        throw AppError(QStringLiteral("No record screens are installed"));
    return *installed();
}

std::unique_ptr<RecordScreens> RecordScreens::install(std::unique_ptr<RecordScreens> screens)
{
    std::swap(installed(), screens);
    return screens;
}
