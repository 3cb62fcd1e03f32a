#include "shell/ui/ModuleWindows.h"

#include "shell/ui/HostForm.h"

#include <QHash>

namespace {
QHash<QString, ModuleWindows::ShowFunction>& windows()
{
    static QHash<QString, ModuleWindows::ShowFunction> map;
    return map;
}
}

namespace ModuleWindows {

void Register(const QString& name, ShowFunction show)
{
    windows().insert(name, std::move(show));
}

void Unregister(const QString& name)
{
    windows().remove(name);
}

bool IsRegistered(const QString& name)
{
    return windows().contains(name);
}

void Show(const QString& name, const QString& caption, QWidget* parent)
{
    if (const auto found = windows().constFind(name); found != windows().constEnd()) {
        (*found)(parent);
        return;
    }
    // A window of the module's own, under its own title, beside the main
    // window rather than kept above it.
    TfmHost window;
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint);
    window.Enter(name, -1, caption);
}

}
