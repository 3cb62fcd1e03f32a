#pragma once

#include <QString>
#include <functional>

class QWidget;

// The module windows and dialogs of other subsystems that the main window
// opens modally ("TfmMainReport", "TfmEmpList", ...), found by name: each
// subsystem registers its window when it is built (the program's wiring
// does it at start). A name no subsystem has registered yet opens the modal
// host with the placeholder frame of that name ("This module is not
// available yet") in a window of its own.
namespace ModuleWindows {
using ShowFunction = std::function<void(QWidget* parent)>;
void Register(const QString& name, ShowFunction show);
void Unregister(const QString& name);
bool IsRegistered(const QString& name);
// Shows the window modally and returns when it has closed; the placeholder
// takes caption as its title.
void Show(const QString& name, const QString& caption, QWidget* parent);
}
