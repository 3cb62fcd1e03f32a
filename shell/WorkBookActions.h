#pragma once

#include "shell/ShellRights.h"

#include <QList>
#include <QString>

// The module actions of the accounting workbook (TfmMainAcc): what each
// opens, who may run it, and the texts it shows. The window builds its
// actions and toolbars from this table; frame commands that open lists run
// the same entries. Texts are English: the window translates them, except
// those marked as shown as they are.
struct TWorkBookAction {
    enum class Kind {
        List,      // a list frame in the main panel
        Chooser,   // a report chooser in the main panel, its reports beside it
        Settings,  // a settings frame in the main panel, no status texts
        Detail,    // a detail frame of its own in the detail panel
        Nothing,   // an action without a handler (disabled) or one that does nothing
    };
    const char* name;        // "accGlAccounts"
    const char* caption;     // the action's own caption
    Kind kind;
    TRightsRule rule;
    char message;            // refusal message key ('A' to 'J'), 0 without a check
    const char* frameClass;  // "TfrGlAccount"
    const char* title;
    bool titleAsIs;
    const char* module;      // status panel 0
    bool moduleAsIs;
    const char* mode;        // "Browsing Mode" or "Editing Mode"
};

namespace WorkBookActions {

// Every module action, module by module.
const QList<TWorkBookAction>& All();
// The entry of an action, or null.
const TWorkBookAction* Find(const QString& name);

// Whether the user may run the action; the refusal message (English)
// otherwise. An action without a check always passes.
struct TRightsAnswer {
    bool allowed = true;
    QString message;
};
TRightsAnswer Check(const TWorkBookAction& action, const TUserRights& user);

// The status text of a mode: "Status: " + the mode, as the window shows it
// ("STATUS: " for the report choosers of receivables, payables and
// inventory); both parts translated when translate is true.
QString StatusText(const TWorkBookAction& action, bool translate);

}
