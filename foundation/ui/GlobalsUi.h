#pragma once

class QString;
class QWidget;

// The window routines of the settings unit.
namespace Globals {

// A window (a top-level widget) whose object name equals FormName exactly
// exists in the application, shown or hidden.
bool IsFormOpen(const QString& FormName);

// Shows (Hide false) or hides Window, a window or a panel, with a fade of
// PrefRec.App.AnimateTime milliseconds (none when 0 or less). The fade runs
// on the event loop: a shown widget is visible at once and fades in; a
// hidden one fades out and is hidden when the fade ends. A later call on the
// same widget stops a fade still running. The Windows animation styles and
// directions of the preferences (AnimateStyle, AnimateDireection) have no
// counterpart here. Callers animate only while PrefRec.App.Animate is true.
void AnimateFormWindow(bool Hide, QWidget* Window);

}
