/*
 * Converts between four XML tables and a tree of applications, locations, folders and files.
 * Reading builds the tree from the leaves up: files are grouped by level and parent, folders by
 * location, locations by application, so a node is complete before it is copied into its parent.
 * Writing walks the tree from the top and flattens it into rows under freshly counted keys. Both
 * directions rely on level 2 marking a location's files and level 3 a folder's.
 */
#include "setup_tools/InstallManifest.h"

#include "platform/core/AppError.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/PacketTable.h"

#include <QDir>
#include <algorithm>
#include <map>

namespace {

struct Table {
    DataPacket packet;
    // Turns a field name into an index once per table; a missing field raises here, so the row
    // loops never subscript with -1.
    int column(const char* name) const
    {
        const int index = packet.indexOf(QLatin1StringView(name));
        if (index < 0)
            throw AppError(QStringLiteral("The install manifest lacks the field %1").arg(QLatin1StringView(name)));
        return index;
    }
};

// The readers index packet.rows directly, so the packet is put in row form before it is handed
// out.
Table load(const QString& dataFolder, const char* name)
{
    Table table{DataPacketIO::loadFromFile(QDir(dataFolder).filePath(QLatin1StringView(name)))};
    toRowForm(table.packet);
    return table;
}

// The rows of a table as (key, row) sorted by key.
template <typename Row>
std::multimap<int, Row> byKey(const Table& t, const char* key, auto make)
{
    // A multimap keeps rows with equal keys, in table order, instead of dropping duplicates. A key
    // that does not convert to a number counts as 0.
    std::multimap<int, Row> rows;
    const int k = t.column(key);
    for (const auto& row : t.packet.rows)
        rows.emplace(row.values[k].toInt(), make(row.values));
    return rows;
}

FieldDef field(const char* name, FieldType type, int size = 0)
{
    FieldDef def;
    def.name = QLatin1StringView(name);
    def.type = type;
    def.size = size;
    // NOTES and FUNCTION_ID are the two fields that may stay null; addFiles below writes a null
    // NOTES in each row.
    def.required = QLatin1StringView(name) != u"NOTES" && QLatin1StringView(name) != u"FUNCTION_ID";
    return def;
}

// Values are matched to fields by position alone, so each row must list its values in the order of
// the field definitions.
void save(const QString& dataFolder, const char* name, QList<FieldDef> fields, std::vector<QList<QVariant>> rows)
{
    DataPacket packet;
    packet.fields = std::move(fields);
    for (const auto& values : rows) {
        DataPacket::Row row;
        row.values.assign(values.begin(), values.end());
        packet.rows.push_back(std::move(row));
    }
    DataPacketIO::saveToFile(packet, QDir(dataFolder).filePath(QLatin1StringView(name)), DataFormat::Xml);
}

} // namespace

QList<TManifestApplic> ReadInstallManifests(const QString& dataFolder)
{
    const Table applics = load(dataFolder, "tblApplics.xml");
    const Table locations = load(dataFolder, "tblLocations.xml");
    const Table folders = load(dataFolder, "tblFolders.xml");
    const Table files = load(dataFolder, "tblFiles.xml");

    // Files by (level, parent), in the manifest's order.
    std::map<std::pair<int, int>, QStringList> filesOf;
    // The columns are looked up before the loop, so a missing field is reported even when the
    // table has no rows.
    const int level = files.column("NODE_LEVEL"), fileParent = files.column("PARENT_ID"),
              description = files.column("DESCRIPTION");
    for (const auto& row : files.packet.rows)
        filesOf[{row.values[level].toInt(), row.values[fileParent].toInt()}].append(row.values[description].toString());

    const int fTitle = folders.column("TITLE"), fFunction = folders.column("FUNCTION_ID"),
              fParent = folders.column("PARENT_ID"), fId = folders.column("DETAIL_ID");
    // Equal parents keep insertion order, and insertion runs by DETAIL_ID: folders 7 and 4 of
    // location 2 come out as 4, then 7.
    std::multimap<int, TManifestFolder> folderRows; // by parent, in key order
    // The map holds pointers into the rows of the loaded table, so that table must stay alive and
    // unchanged during the loop. For a folder without files, filesOf yields an empty list.
    for (const auto& [id, row] : byKey<const std::vector<QVariant>*>(folders, "DETAIL_ID", [](const auto& v) { return &v; }))
        folderRows.emplace((*row)[fParent].toInt(),
                           TManifestFolder{(*row)[fId].toInt(), (*row)[fTitle].toString(), (*row)[fFunction].toInt(),
                                           filesOf[{3, id}]});

    const int lTitle = locations.column("TITLE"), lFunction = locations.column("FUNCTION_ID"),
              lParent = locations.column("PARENT_ID"), lId = locations.column("MINOR_ID");
    std::multimap<int, TManifestLocation> locationRows;
    // Runs after the folder loop because each location copies its finished folders here. A folder
    // whose PARENT_ID matches no location is never picked up and so drops out of the tree.
    for (const auto& [id, row] : byKey<const std::vector<QVariant>*>(locations, "MINOR_ID", [](const auto& v) { return &v; })) {
        TManifestLocation location{(*row)[lId].toInt(), (*row)[lTitle].toString(), (*row)[lFunction].toInt(), {},
                                   filesOf[{2, id}]};
        const auto [from, to] = folderRows.equal_range(id);
        for (auto it = from; it != to; ++it)
            location.Folders.append(it->second);
        locationRows.emplace((*row)[lParent].toInt(), std::move(location));
    }

    const int aTitle = applics.column("TITLE"), aKind = applics.column("ACCOUNT_T"), aId = applics.column("MAJOR_ID");
    QList<TManifestApplic> result;
    // The last level: locations are attached by MAJOR_ID, in MINOR_ID order, and one whose parent
    // is not an application is left out.
    for (const auto& [id, row] : byKey<const std::vector<QVariant>*>(applics, "MAJOR_ID", [](const auto& v) { return &v; })) {
        TManifestApplic applic{(*row)[aId].toInt(), (*row)[aTitle].toString(), (*row)[aKind].toInt(), {}};
        const auto [from, to] = locationRows.equal_range(id);
        for (auto it = from; it != to; ++it)
            applic.Locations.append(it->second);
        result.append(std::move(applic));
    }
    return result;
}

// MajorId is written as given, while the MinorId and DetailId held in the tree are ignored and
// numbered anew.
void WriteInstallManifests(const QString& dataFolder, const QList<TManifestApplic>& applics)
{
    QDir().mkpath(dataFolder);
    std::vector<QList<QVariant>> applicRows, locationRows, folderRows, fileRows;
    // The counters run on across parents, because the reader finds children by key alone. Two
    // applications with two locations each get MINOR_ID 1 to 4, not 1, 2 and again 1, 2.
    int minor = 0, detail = 0, fileId = 0;
    // The values follow the field order of tblFiles.xml below. The parent key is passed as it
    // stands, so the caller must have raised its counter for the current location or folder first.
    const auto addFiles = [&](const QStringList& names, int nodeLevel, int parent) {
        for (const QString& name : names)
            fileRows.push_back({++fileId, parent, 1, nodeLevel, name, 0, 1, QVariant()});
    };
    for (const TManifestApplic& a : applics) {
        applicRows.push_back({a.MajorId, a.Title, a.Kind});
        for (const TManifestLocation& l : a.Locations) {
            locationRows.push_back({++minor, a.MajorId, l.Title, l.FunctionId});
            addFiles(l.Files, 2, minor);
            for (const TManifestFolder& f : l.Folders) {
                folderRows.push_back({++detail, minor, f.Title, f.FunctionId});
                addFiles(f.Files, 3, detail);
            }
        }
    }
    // The field lists from here on mirror the order in which the row lists were filled above; a
    // change to one needs the same change in the other.
    save(dataFolder, "tblApplics.xml",
         {field("MAJOR_ID", FieldType::Integer), field("TITLE", FieldType::String, 400),
          field("ACCOUNT_T", FieldType::SmallInt)},
         applicRows);
    save(dataFolder, "tblLocations.xml",
         {field("MINOR_ID", FieldType::Integer), field("PARENT_ID", FieldType::Integer),
          field("TITLE", FieldType::String, 400), field("FUNCTION_ID", FieldType::Integer)},
         locationRows);
    save(dataFolder, "tblFolders.xml",
         {field("DETAIL_ID", FieldType::Integer), field("PARENT_ID", FieldType::Integer),
          field("TITLE", FieldType::String, 400), field("FUNCTION_ID", FieldType::Integer)},
         folderRows);
    save(dataFolder, "tblFiles.xml",
         {field("FILE_ID", FieldType::Integer), field("PARENT_ID", FieldType::Integer),
          field("SELECTED", FieldType::SmallInt), field("NODE_LEVEL", FieldType::Integer),
          field("DESCRIPTION", FieldType::String, 400), field("CLASS", FieldType::SmallInt),
          field("NORMAL", FieldType::SmallInt), field("NOTES", FieldType::String, 1200)},
         fileRows);
}
