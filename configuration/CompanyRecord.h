#pragma once

#include <QImage>
#include <QString>

// The company row (dmMis->cdsCompany) as its record screen edits it, without
// the window: who may change it, its save, its second-language copy, its
// pictures and the company's mail password. Every change here checks the
// current user's right first and raises "A manager is needed to modify this
// info" (AppError) when he has none; the screen only asks and shows.
//
// The company table holds the company's row and, once made, its copy in the
// second language: the same row with "2" after BOOK_LOCATION. The rest of
// the program reads the main row; the screen may move to the copy while it
// is shown and puts the main row back when it goes.
namespace CompanyRecord {

// Who may change the company: a user above level 2, or of level 2 in the
// main branch (0). Levels below, and level 2 of another branch, read only.
bool CompanyEditRule(int securityLevel, int branchId);
// The rule for the logged-in employee (dmMis->cdsCurEmp); the database
// administrator always may.
bool EditingIsAllowed();

// The row being edited or inserted with a change, or changes not yet
// applied.
bool Pending();
// Takes what the boxes hold, posts a changed row and applies it in one
// transaction; false when the data module kept changes it could not apply
// (its reconcile handling said why).
bool Save();
// Drops the pending edit and every change not applied.
void Cancel();
// Puts the current row into edit when the user may change it (inserting
// when the table is empty); otherwise it stays as it is, read only.
void OpenForEditing();

// The table holds the second-language row.
bool HasSecondLanguageRow();
// The second row: every column of the current one, "2" after
// BOOK_LOCATION; posted and applied. Refused with a second row already
// there, a book name that leaves no room for the "2", or changes of the
// row not saved ("Save or cancel the changes first").
void CreateSecondLanguageCompanyRow();
// Moves to the other of the two rows, from the last back to the first;
// refused, as above, with changes not saved.
void MoveToOtherLanguageRow();
// Back on the main row (the one whose BOOK_LOCATION the other extends).
void LocateMainCompanyRow();

// The company's pictures and the columns that hold them.
enum class Picture { Logo, Header, Footer };
// Reads the file as a picture by its content (not its name) and stores its
// bytes into the picture's blob and its extension, with the dot, into the
// picture's extension column; the row is put into edit. A file that is not
// a picture raises "The file is not a picture" with the reader's reason and
// changes nothing.
void LoadPicture(Picture picture, const QString& path);
// The stored picture (null when there is none or it does not read).
QImage PictureOf(Picture picture);

// Whether changing the company currency needs the user's word first:
// journal vouchers exist and the company has a currency.
bool CurrencyChangeNeedsConfirmation();

// Sets the company's mail password (empty removes it), enciphered, through
// the book's mail password procedure. The password is never read back.
void ChangeMailPassword(const QString& password);

}
