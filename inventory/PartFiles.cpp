/*
 * Reads vendors' part files, checks them and turns chosen rows into new parts. readPacket parses a
 * file into a TPacket that keeps the whole text and the position of each value, so that checks
 * made after parsing can still name line and column. LoadMakerFile passes the rows through
 * checkRow and only then lets rowsOf build a dataset, which relies on those checks. AddParts works
 * on such a dataset later: it queues parts in dmMain's shared part dataset, applies them and links
 * them to the branch's store, and on an AppError drops what it queued.
 */
#include "inventory/PartFiles.h"

#include "foundation/ImportFile.h"
#include "foundation/Translate.h"
#include "inventory/PartList.h"
#include "inventory/PartRecord.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/DbQuery.h"
#include "platform/db/DbTransactionScope.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>

namespace PartFiles {

namespace {

const QString ListFile = QStringLiteral("PartFiles.xml");

// A declared field of a data packet.
struct TField {
    QString name;
    bool binary = false;
    int width = 0;
};

// A row's value and where its attribute begins in the file's text.
struct TValue {
    QString text;
    qsizetype at = 0;
};

// Holds only the attributes the row really has; a missing one is looked up with the row's own
// position as fallback, so a refusal still points somewhere useful.
struct TRow {
    qsizetype at = 0; // where the row's tag begins
    QHash<QString, TValue> values;
};

struct TPacket {
    QString fileName;
    QString text;
    QList<TField> fields;
    QList<TRow> rows;

    const TField* field(const QString& name) const
    {
        for (const TField& f : fields)
            if (f.name == name)
                return &f;
        return nullptr;
    }

    // Refuses the file at that place of its text: line and column from 1.
    [[noreturn]] void refuseAt(qsizetype at, const QString& reason) const
    {
        const qsizetype lineStart = text.lastIndexOf(u'\n', at - 1) + 1;
        const qsizetype line = text.left(lineStart).count(u'\n') + 1;
        throw AppError(tr("The part file %1 was not taken: line %2, column %3: %4")
                           .arg(QFileInfo(fileName).fileName())
                           .arg(line)
                           .arg(at - lineStart + 1)
                           .arg(reason));
    }

    [[noreturn]] void refuse(const QString& reason) const
    {
        throw AppError(tr("The part file %1 was not taken: %2").arg(QFileInfo(fileName).fileName(), reason));
    }
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Where each attribute of the start tag that begins at `at` begins; the
// reader has found the tag well formed (an attribute's value holds no "<",
// its quotes close it).
QHash<QString, qsizetype> attributePlaces(const QString& text, qsizetype at)
{
    // The reader gives attribute values but not their positions, so the tag is walked again by
    // hand. In a tag ROW A="1" B="2" whose opening bracket is at 0, A is found at 5 and B at 11.
    QHash<QString, qsizetype> places;
    qsizetype i = at + 1;
    while (i < text.size() && !isBlank(text[i]) && text[i] != u'/' && text[i] != u'>')
        ++i;
    for (;;) {
        while (i < text.size() && isBlank(text[i]))
            ++i;
        if (i >= text.size() || text[i] == u'/' || text[i] == u'>')
            return places;
        const qsizetype nameAt = i;
        while (i < text.size() && text[i] != u'=' && !isBlank(text[i]))
            ++i;
        places.insert(text.mid(nameAt, i - nameAt), nameAt);
        i = text.indexOf(u'=', i);
        if (i < 0)
            return places;
        for (++i; i < text.size() && isBlank(text[i]);)
            ++i;
        if (i >= text.size())
            return places;
        // Jumps from the opening quote to the next quote of the same kind, so a slash, an equals
        // sign or a closing bracket inside a value is not taken for the tag's own.
        i = text.indexOf(text[i], i + 1);
        if (i < 0)
            return places;
        ++i;
    }
}

TField readField(const QXmlStreamAttributes& attributes)
{
    TField field;
    field.name = attributes.value(QLatin1String("attrname")).toString();
    field.binary = attributes.value(QLatin1String("fieldtype")) == u"bin.hex"
                   && attributes.value(QLatin1String("SUBTYPE")) == u"Binary";
    field.width = attributes.value(QLatin1String("WIDTH")).toInt();
    return field;
}

TRow readRow(const TPacket& packet, const QXmlStreamReader& xml)
{
    TRow row;
    // characterOffset() stands after the tag just read, and a raw "<" cannot occur in an attribute
    // value, so the last one before it opens this tag.
    row.at = packet.text.lastIndexOf(u'<', xml.characterOffset() - 1);
    const QHash<QString, qsizetype> places = attributePlaces(packet.text, row.at);
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        const QString name = attribute.name().toString();
        const qsizetype at = places.value(name, row.at);
        // A file saved from a dataset marks the rows it added since it was
        // read; a row deleted or changed there is not a part of the file.
        if (name == QLatin1String("ChangeIndex"))
            continue;
        if (name == QLatin1String("RowState")) {
            if (attribute.value() != u"4")
                packet.refuseAt(at, tr("the row holds a change that was not saved into the file"));
            continue;
        }
        // After this test each key in values has a declared field; checkRow and rowsOf use the
        // result of field() without testing it for null.
        if (!packet.field(name))
            packet.refuseAt(at, tr("%1 is not one of the fields the file declares").arg(name));
        row.values.insert(name, {attribute.value().toString(), at});
    }
    return row;
}

void requireFields(const TPacket& packet, const QStringList& names)
{
    for (const QString& name : names)
        if (!packet.field(name))
            packet.refuse(tr("it has no field %1").arg(name));
}

// The file read whole: its declared fields, those required among them,
// and its rows, each value with its place.
TPacket readPacket(const QString& fileName, const QStringList& required)
{
    TPacket packet;
    packet.fileName = fileName;
    packet.text = ImportFile::ReadText(fileName);
    QXmlStreamReader xml(packet.text);
    if (!xml.readNextStartElement() || xml.name() != u"DATAPACKET") {
        if (xml.hasError())
            packet.refuseAt(xml.characterOffset(), tr("the XML is damaged here"));
        packet.refuse(tr("it is not a data packet"));
    }
    bool sawRows = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"METADATA") {
            while (xml.readNextStartElement()) {
                if (xml.name() != u"FIELDS") {
                    xml.skipCurrentElement();
                    continue;
                }
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"FIELD") {
                        const TField field = readField(xml.attributes());
                        if (field.name.isEmpty() || packet.field(field.name))
                            packet.refuseAt(packet.text.lastIndexOf(u'<', xml.characterOffset() - 1),
                                            tr("the field %1 is declared without a name or twice").arg(field.name));
                        packet.fields.append(field);
                    }
                    // Moves to the end of the FIELD just read. Otherwise the next
                    // readNextStartElement() would stop at that element's end and return false,
                    // ending the loop after one field.
                    xml.skipCurrentElement();
                }
            }
        } else if (xml.name() == u"ROWDATA") {
            // Checked when the rows begin, so the metadata must come before them: a file with the
            // order reversed is refused as lacking the field.
            requireFields(packet, required);
            sawRows = true;
            while (xml.readNextStartElement()) {
                if (xml.name() != u"ROW")
                    packet.refuseAt(packet.text.lastIndexOf(u'<', xml.characterOffset() - 1),
                                    tr("%1 is not a row").arg(xml.name()));
                packet.rows.append(readRow(packet, xml));
                xml.skipCurrentElement();
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement() returns false for an error as well as for an end tag, so the loops
    // above simply end on damaged XML and it is noticed here.
    if (xml.hasError())
        packet.refuseAt(xml.characterOffset(), tr("the XML is damaged here"));
    if (!sawRows || packet.fields.isEmpty())
        packet.refuse(tr("it is not a data packet"));
    return packet;
}

// A maker's name as the list file gives it: a file name of the folder.
bool isPlainName(const QString& name)
{
    // The name becomes part of a path, so separators, the two dot names and control characters are
    // refused: "tea" passes, "../tea" does not.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(u'\\') && std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// The longest text the part's field takes.
int sizeOf(const char* field)
{
    return dmMain->cdsInvParts->opened().fieldByName(QString::fromLatin1(field)).size();
}

QString trimmed(const TRow& row, const char* field)
{
    return row.values.value(QString::fromLatin1(field)).text.trimmed();
}

// The row's checks, each refusal at the value it is about.
void checkRow(const TPacket& packet, const TRow& row, QSet<QString>& barCodes)
{
    const auto at = [&row](const char* field) { return row.values.value(QString::fromLatin1(field), {QString(), row.at}).at; };
    const auto checkLength = [&](const char* field, const QString& text, const char* partField) {
        if (const int size = sizeOf(partField); size > 0 && text.size() > size)
            packet.refuseAt(at(field), tr("%1 is longer than %2 characters").arg(QString::fromLatin1(field)).arg(size));
    };
    const QString barCode = trimmed(row, "PART_ID");
    if (barCode.isEmpty())
        packet.refuseAt(at("PART_ID"), tr("the bar code (PART_ID) is missing"));
    checkLength("PART_ID", barCode, "PART_BAR_CODE");
    // Codes are compared trimmed, as AddParts does later, so "123" and " 123" count as given
    // twice.
    if (barCodes.contains(barCode))
        packet.refuseAt(at("PART_ID"), tr("the bar code %1 is given twice").arg(barCode));
    barCodes.insert(barCode);
    const QString name = trimmed(row, "product_name");
    if (name.isEmpty())
        packet.refuseAt(at("product_name"), tr("the product name (product_name) is missing"));
    checkLength("product_name", name, "DESCRIPTION");
    // The limit applies to the joined text that AddPartFromMakerRow will store: 10 characters of
    // manufacturer, 8 of brand and 5 of color make 10 + 1 + 8 + 9 + 5 = 33 with the slash and "-
    // Color: ".
    checkLength("manufacturer", PartList::SpecificationOf(trimmed(row, "manufacturer"), trimmed(row, "brand"), trimmed(row, "color")),
                "SPECEFICATION");
    checkLength("net_weight", PartList::MeasurementOf(trimmed(row, "net_weight")), "MEASUREMENTS");
    // A picture the row lacks is not in values and passes. Characters outside Latin-1 turn into
    // "?" and so fail the decoding too.
    for (auto it = row.values.cbegin(); it != row.values.cend(); ++it)
        if (packet.field(it.key())->binary
            && !QByteArray::fromBase64Encoding(it->text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
            packet.refuseAt(it->at, tr("%1 is not Base64 data").arg(it.key()));
}

std::unique_ptr<ClientDataSet> rowsOf(const TPacket& packet)
{
    auto rows = std::make_unique<ClientDataSet>();
    for (const TField& field : packet.fields) {
        if (field.binary) {
            rows->fieldDefs().add(field.name, FieldType::Blob);
            continue;
        }
        // A text field is made wide enough for what the rows hold, not just for what the file
        // declares: WIDTH 20 with a longest value of 34 gives 34, and no WIDTH with no values
        // gives 1.
        qsizetype width = std::max(field.width, 1);
        for (const TRow& row : packet.rows)
            width = std::max(width, row.values.value(field.name).text.size());
        rows->fieldDefs().add(field.name, FieldType::String, int(width));
    }
    rows->createDataSet();
    for (const TRow& row : packet.rows) {
        rows->append();
        for (auto it = row.values.cbegin(); it != row.values.cend(); ++it) {
            Field& field = rows->fieldByName(it.key());
            // Decoded here without an error check, since checkRow has already refused any value
            // that is not Base64.
            if (packet.field(it.key())->binary)
                field.setValue(QByteArray::fromBase64(it->text.toLatin1()));
            else
                field.setAsString(it->text);
        }
        rows->post();
    }
    rows->first();
    return rows;
}

QSet<QString> barCodesOfTheParts()
{
    QSet<QString> codes;
    // Trimmed in the query because AddParts looks for trimmed codes; an untrimmed one here would
    // let the same part be added again.
    DbQuery query(dmMis->sqlConn, QStringLiteral("SELECT DISTINCT TRIM(PART_BAR_CODE) FROM PARTS WHERE PART_BAR_CODE IS NOT NULL"));
    for (query.open(); !query.eof(); query.next())
        codes.insert(query.value(0).toString());
    return codes;
}
}

QStringList Makers(const QString& Folder)
{
    const TPacket packet = readPacket(QDir(Folder).filePath(ListFile), {QStringLiteral("FileName")});
    QStringList makers;
    for (const TRow& row : packet.rows) {
        const TValue name = row.values.value(QStringLiteral("FileName"), {QString(), row.at});
        const QString maker = name.text.trimmed();
        if (!isPlainName(maker))
            packet.refuseAt(name.at, tr("%1 is not the name of a file of the folder").arg(maker));
        if (!makers.contains(maker))
            makers << maker;
    }
    return makers;
}

std::unique_ptr<ClientDataSet> LoadMakerFile(const QString& Folder, const QString& Maker)
{
    // Maker comes from the caller and need not have been through Makers, so the name is checked
    // again before it becomes a path.
    if (!isPlainName(Maker))
        throw AppError(tr("%1 is not the name of a file of the folder").arg(Maker));
    const TPacket packet =
        readPacket(QDir(Folder).filePath(Maker + QStringLiteral(".xml")), {QStringLiteral("PART_ID"), QStringLiteral("product_name")});
    QSet<QString> barCodes;
    for (const TRow& row : packet.rows)
        checkRow(packet, row, barCodes);
    return rowsOf(packet);
}

TAdded AddParts(ClientDataSet& Info, const QList<Bookmark>& Rows)
{
    if (!PartRecord::EditingIsAllowed())
        throw AppError(tr("Parts are added only by a user who may change them: a manager, a department head or the branch manager"));
    ClientDataSet& parts = dmMain->cdsInvParts->opened();
    if (parts.state() != DataSetState::Browse)
        parts.cancel();
    // Earlier pending changes would be saved by applyUpdates() below, or thrown away by
    // cancelUpdates() on a failure, so none may be present at the start.
    if (parts.changeCount() > 0)
        throw AppError(tr("The part list holds changes that were not saved: save or cancel them before adding parts"));
    // Runs ahead of the transaction, as the store's key is read next and goes into each
    // STORE_PARTS row.
    PartList::EnsureBranchStore();
    ClientDataSet& stores = dmMain->cdsStores->opened();
    const QVariant store = stores.isEmpty() ? QVariant() : stores.fieldByName(QStringLiteral("STORE_ID")).value();
    QSet<QString> known = barCodesOfTheParts();
    TAdded result;
    QList<qint64> made;
    const auto add = [&] {
        const QString barCode = Info.fieldByName(QStringLiteral("PART_ID")).asString().trimmed();
        if (known.contains(barCode)) {
            ++result.passedOver;
            return;
        }
        // Counts the new code as known at once, so a repeated row is passed over: codes A, B, A
        // with B already in the book give 1 added and 2 passed over.
        known.insert(barCode);
        PartList::AddPartFromMakerRow(Info);
        // The key is taken now, while the new part is the dataset's current row; the store rows
        // need it after the parts are applied.
        made << parts.fieldByName(QStringLiteral("PART_ID")).asLargeInt();
    };
    try {
        if (Rows.isEmpty()) {
            for (Info.first(); !Info.eof(); Info.next())
                add();
        } else {
            for (const Bookmark& row : Rows) {
                Info.gotoBookmark(row);
                add();
            }
        }
        DbTransactionScope scope(dmMis->sqlConn);
        // Parts are applied first because the STORE_PARTS rows name their keys. One refused part
        // raises an error and so ends the whole import before commit().
        if (parts.changeCount() > 0 && parts.applyUpdates(0) > 0)
            throw AppError(tr("The parts were not saved: the book refused one of them"));
        for (const qint64 part : made)
            if (store.isValid())
                dmMis->sqlConn.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID) VALUES (:PART_ID, :STORE_ID)"),
                                       {{QStringLiteral("PART_ID"), part}, {QStringLiteral("STORE_ID"), store}}, scope.id());
        scope.commit();
    } catch (const AppError&) {
        // The scope lives in the try block and is already gone here. What remains is the dataset:
        // the open row is cancelled, then the queued parts, so that a later save does not pick
        // them up.
        if (parts.state() != DataSetState::Browse)
            parts.cancel();
        parts.cancelUpdates();
        throw;
    }
    result.added = int(made.size());
    if (result.added > 0 && dmReport->cdsPartLu && dmReport->cdsPartLu->active())
        dmReport->SetPartLookup();
    return result;
}

}
