#pragma once

#include <QString>

// The hand-over to the external updater when the online update check at
// start fetched an update (PendingUpdateFolder, the update check's work
// folder W, foundation/OnlineUpdate.h). The program starts no file it has
// not checked:
// 1. W must belong to the user and be writable by nobody else, and so must
//    every file it starts or hands over;
// 2. the file list W + "RemoteFileList.txt" must verify against its
//    signature W + "RemoteFileList.sig" with the update key the program
//    carries (UpdatePublicKey), and the updater files W + "Updater.exe",
//    "Updater.ARA", "Updater.ENU" and every file of W + "files/" must match
//    their hashes in that list (a file the list does not name is refused);
// 3. the five values go into the hand-over file: section "Updater",
//    "APPLIC_UPDATED" the main window's caption, "MAIN_FORM_NAME"
//    "TfmJcMain", "BASE_DATA_PATH" W, "DELAY_TIME" "0.00005", "LANGUAGE"
//    "ARABIC" or "ENGLISH";
// 4. W + "Updater.exe" is made executable by its owner and started detached
//    in W, without arguments; the program does not wait for it.
// Any fault raises AppError naming it (in English), and nothing is started.
namespace UpdaterHandOver {

// "<XDG configuration folder>/QUILLMERE/Updater/HandOver.ini": beside the
// program's own settings folder, owner-only.
QString HandOverFile();
// Steps 1 and 2.
void VerifyUpdate(const QString& folder);
// Step 3.
void WriteHandOver(const QString& folder, const QString& caption, bool arabic);
// Steps 1 to 4.
void StartUpdater(const QString& folder, const QString& caption, bool arabic);

}
