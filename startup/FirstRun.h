#pragma once

#include <QString>
#include <functional>
#include <optional>

class TdmMis;

// The first-run set-up of a workstation ("INITIALIZE"/"FirstTimeToRun", or
// the NEW_SET_UP argument): the interface language, the welcome screen, and
// a company book to work on, made here from the program's images (the
// sample company or an empty one) on this computer or on a database server,
// or an existing book on a server. A new book gets the database
// administrator's login the user chooses and one employee who logs in as
// its manager. Every question goes through the dialog seam and every form
// through StartupScreens; giving up anywhere ends start-up with nothing
// marked, so the next start runs the set-up again.

// The whole set-up; sets dm.terminating when it did not finish.
void FirstRunSetup(TdmMis& dm);

// The supported languages in a pick list ("Language"): the chosen code (below
// 100 a language written in Arabic script), none when it is cancelled.
// Given offered, only the languages it accepts are listed.
std::optional<int> ShowSelectLanguageForm(TdmMis& dm, const std::function<bool(int code)>& offered = {});

// Where the book comes from. 1: a book on a database server (made there or
// existing), 0: a book made on this computer; none when the set-up stopped.
std::optional<int> SetDemoCompany(TdmMis& dm);

// The book's place: the server's address (Remote) and the folder, the
// sample or empty company, the branch number. False when the user gave up.
bool SetupRemoteServerConnection(TdmMis& dm, bool Remote);

// The company of the new book: the sample company (1 ARABIC_DB or
// 2 ENGLISH_DB by the interface language) or an empty one (0), from a pick
// list; none when it is cancelled. Kept in "INITIALIZE"/"SetupCompDemo".
std::optional<int> ShowSelectDemoCompForm(TdmMis& dm);

// Makes the book (when not made yet) and connects to it with the database
// administrator's login typed in the connection data dialog; then the book's
// users: the sample employees' database users (on a server: inactive, with a
// random password nobody knows, until a password is set for them) and the
// manager, an existing employee given a password or a new one entered in the
// short employee form, with every right. False when the user gave up.
bool IntilizeDemoCompany(TdmMis& dm);
