#pragma once

#include <QString>
#include <QtGlobal>

// The rights tests of the shell's actions: the module actions of the
// accounting workbook and the actions of the main window. An action's rule
// is read at the moment it runs, from the current user (dmMis->cdsCurEmp
// and CurUserIsDbAdmin), so a change of rights counts at the next click.
//
// The rule of an action that tests rights: it passes for the database
// administrator, for a user whose SECURITY_LEVEL reaches the rule's level
// (2, a manager, unless the rule says otherwise), or when one of the rule's
// application bits is set in the user's APPLIC_ACCESS (bit n of weight 2^n
// stands for application code n). A rule with no bits is for managers and
// the administrator only. Every action of the shell that opens business
// data has a rule: none is left open by default.

// The current user as the rules read him.
struct TUserRights {
    qint32 ApplicAccess = 0;
    int SecurityLevel = 0;
    bool IsDbAdmin = false;
};

// The logged-in employee (cdsCurEmp; nothing when it is empty) and
// CurUserIsDbAdmin.
TUserRights CurrentUserRights();

// The bit of application code n in a rule's mask.
constexpr quint32 App(int code)
{
    return quint32(1) << code;
}

struct TRightsRule {
    // False: the action tests nothing.
    bool checked = false;
    // The application bits that let a user through.
    quint32 bits = 0;
    // The security level that lets a user through.
    int level = 2;

    bool passes(const TUserRights& user) const;
};

inline constexpr TRightsRule NoCheck{};
constexpr TRightsRule Bits(quint32 bits)
{
    return {true, bits, 2};
}
inline constexpr TRightsRule Manager{true, 0, 2};
// The nine administrator actions of the main window: level 3.
inline constexpr TRightsRule Administrator{true, 0, 3};

// The refusal messages of the module actions, by their key 'A' to 'J'
// (English; screens translate them). Empty for another key.
QString RefusalMessage(char key);

// Whether application code is in the applications list (dmMis->cdsApplic
// by CODE). A list that is not open counts as holding no application.
bool ApplicationInList(int code);
