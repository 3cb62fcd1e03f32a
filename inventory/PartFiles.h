#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class ClientDataSet;
struct Bookmark;

// The vendors' part files of the set-up folder, outside input read whole
// and checked before anything is taken from them. "PartFiles.xml" lists one
// FileName a maker; the maker's file, that name and ".xml" in the same
// folder, holds one row a part: PART_ID (its bar code), product_name,
// brand, packaged_quantity, weight, color, web, category, manufacturer,
// ingredients, products_application, product_description, Note, title,
// net_weight and the picture pic1. Both are XML data packets:
//
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="PART_ID" fieldtype="string" WIDTH="20"/> ...
//     <FIELD attrname="pic1" fieldtype="bin.hex" SUBTYPE="Binary"/>
//   </FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW PART_ID="6281000000017" product_name="Green tea" .../></ROWDATA>
//   </DATAPACKET>
//
// A file that cannot be taken is refused whole (AppError), naming the file,
// and, for a fault in it, its line and column, in the user's language.
namespace PartFiles {

// The makers PartFiles.xml of the folder lists, each a plain file name of
// that folder (no folder part, no "..").
QStringList Makers(const QString& Folder);

// The rows of the maker's file (its fields those the file declares, pic1
// binary, the others text), once every row passed: a bar code and a
// product name each row, no bar code twice, each text no longer than the
// part's field it goes into, a picture of Base64 data.
std::unique_ptr<ClientDataSet> LoadMakerFile(const QString& Folder, const QString& Maker);

// The parts made of Info's rows (the rows given; none given: every row it
// shows), as PartList::AddPartFromMakerRow makes them, each with its row
// in the branch's store ("Main Branch Store" made first when the branch
// has none), all in one transaction: all saved or none. A row whose bar
// code a part already has is passed over. Refused to a user who may not
// change parts (PartRecord::EditingIsAllowed).
struct TAdded {
    int added = 0;
    int passedOver = 0;
};
TAdded AddParts(ClientDataSet& Info, const QList<Bookmark>& Rows = {});

}
