/*
 * Asks the client library's provider to shut down and turns a failed status into false.
 */
#include "platform/db/DbEngine.h"

#include "platform/db/FbClient.h"

#include <firebird/Interface.h>
#include <ibase.h>

bool DbEngine::shutdown(unsigned timeoutMs)
{
    FbStatus status;
    FbClient::provider()->shutdown(status.get(), timeoutMs, fb_shutrsn_app_stopped);
    return !status.failed();
}
