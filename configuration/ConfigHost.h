#pragma once

#include "foundation/Globals.h"

#include <QChar>
#include <QString>
#include <array>
#include <optional>

class ClientDataSet;

// The rules of the configuration pages, without their windows: who may
// configure, the key sequences of a fixed list of tables, the database path
// of a listed book, the operating date pattern and option rows, and the
// save of everything the pages changed as one piece of work. Questions and
// messages go through the dialog seam; refusals are raised as AppError in
// the user's language.
namespace ConfigHost {

// Level 2 or more, or the database administrator.
bool MayConfigure();
// Raises "A manager is needed to modify this info" for anyone else.
void CheckMayConfigure();

// ---- Key sequences ----

struct KeyTable {
    const char* caption; // the list item
    const char* table;
};
inline constexpr int KeyTableCount = 29;
const std::array<KeyTable, KeyTableCount>& KeyTables();
// The next key of the listed table as the key service would hand it out;
// "Select a table" for an index outside the list.
qint64 PeekKey(int index);
// Makes value the listed table's next key through the key service, or the
// table's highest key plus 2 when it holds value - 1 or more. A value of 0
// or less is refused ("Key has to be positive"), an index outside the list
// too ("Select a table first"). Asks first when the current next key is
// above value, then always; false when an answer was not Yes (nothing
// changed).
bool SetKey(int index, qint64 value);

// ---- Database connection ----

struct ListedBook {
    QString name;
    QString book; // BOOK_LOCATION as the list spells it
};
// The listed book whose database the path is, inside the base folder of
// the current book (ConfigRec's); none for any other path (another folder, a file that is
// no company database, a book the list does not hold).
std::optional<ListedBook> BookOfPath(ClientDataSet& list, const QString& path);
// A database path as the field may take it: unchanged from shownPath, or a
// listed book's; otherwise "What you entered is not correct, ..." is shown
// and false returned.
bool AcceptBookPath(ClientDataSet& list, const QString& shownPath, const QString& path);
// The connection part of App made ready to store (compared with shown):
// a changed database name
// must be a listed book's (else "What you entered is not correct, ..." and
// false); a changed server is asked about before the stored login goes
// there (false when not Yes). company takes the book's name and location.
bool AcceptConnection(ClientDataSet& list, const Globals::TAppConfigRec& shown, const Globals::TAppConfigRec& app,
                      Globals::TCompConfigRec& company);

// ---- Operating options ----

// The pattern of the three lists, by letter ('D', 'M' or 'Y'): the first
// and second decide, the third follows.
QString BuildDatePattern(QChar first, QChar second, QChar separator);
// The letters the three lists show for a stored pattern.
std::array<QChar, 3> DateComponents(const QString& pattern);
// Option rows of the book (dmMis->cdsGlobalConfigData): the customer-return
// discount handling and the VAT interval in days; 0 without their rows.
int DiscountHandling();
int VatInterval();

struct OperatingChange {
    Globals::TOperateCofnigRec values;
    int discountHandling = 0;
    int vatInterval = 0;
};

// What the pages changed, saved as one: the operating option rows and the
// company row (dmMis->cdsCompany's pending changes) in one transaction;
// only once it commits the settings sections and ConfigRec, SavedConfigRec
// and the date display. Any failure leaves the book, the settings and the
// records as they were, and is raised.
struct Changes {
    std::optional<Globals::TAppConfigRec> app;
    std::optional<Globals::TCompConfigRec> comp;
    bool companyRow = false;
    std::optional<OperatingChange> operating;
};
void Save(const Changes& changes);

}
