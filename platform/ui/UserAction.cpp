/*
 * Turns an action's outcome into a bool: AbortError gives false silently, AppError gives false
 * after its message is shown.
 */
#include "platform/ui/UserAction.h"

#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"

bool runUserAction(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const AbortError&) {
        return false;
    } catch (const AppError& e) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, e.message());
        return false;
    }
}
