// Builds the template tables of a new company at build time: for each
// language folder ("ENGLISH", "ARABIC") and each company structure ("S" one
// branch, "D" departments, "N" departments and divisions, "B" many
// branches) the data packets the new-company wizard loads: "FINANCIAL.XML"
// from the plain-text list of categories (in the folder's language); the
// statement layout over those categories (a balance sheet of assets,
// liabilities with the year's net income, and equity; an income statement
// of revenue and expenses); the applications' tables from their rights
// list and the applications' stored procedures from the seed scripts' rows,
// every name checked against the tables and procedures the schema scripts
// create; and "ENG_FINANCIAL.XML" (English categories) in the SetUp folder
// itself. A source with a faulty line writes nothing: every fault is
// reported as "<source>:<line>: <what is wrong>" and the tool ends with
// status 1.
//
//   make_setup_templates <FinancialCategories.txt> <ApplicationTables.txt> <schema folder> <SetUp folder>

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "resources/tools/TextTableSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

namespace {
// One constant serves as both the limit readCategories checks and the field width writeCategories
// declares, so a description that passes the check has the length the field was given.
constexpr int DescriptionSize = 150;

// One accepted line of the category list. Both descriptions are kept, so a single reading of the
// source serves the English and the Arabic tables.
struct Category {
    int id;
    int cls;
    int normal;
    int group;
    QString english;
    QString arabic;
};

// The work happens in check, which returns a fault's text or an empty string to accept the line.
// Accepted lines are gathered in parsed form in categories, so the plain rows readTextTable
// returns are not used.
QList<Category> readCategories(const QString& path, QStringList& faults)
{
    QList<Category> categories;
    QSet<int> ids;
    const auto check = [&](const TextTableRow& row, int) -> QString {
        bool isNumber = false;
        const int id = row.key.toInt(&isNumber);
        if (!isNumber || id < 1 || id >= 9000)
            return QStringLiteral("the category is no whole number from 1 to 8999");
        if (ids.contains(id))
            return QStringLiteral("the category %1 is entered twice").arg(id);
        // The key column is already split off, so six columns leave five parts: the line "10, 1,
        // 1, 0, Cash, (Arabic)" gives the key "10" and parts[0] to parts[4] from "1" to the Arabic
        // text.
        const QStringList parts = row.text.split(u'\t');
        if (parts.size() != 5)
            return QStringLiteral("a line holds the category, class, normal side, group and the two descriptions, split by tabs");
        int numbers[3] = {};
        for (int i = 0; i < 3; ++i) {
            // The flag is reused for each number, so it has to be tested before the next
            // conversion overwrites it.
            numbers[i] = parts[i].toInt(&isNumber);
            if (!isNumber)
                return QStringLiteral("class, normal side and group are whole numbers");
        }
        // The class range matters to statementLayout, which has one major for each of the types 1
        // to 5: a category of another class would appear in no statement.
        if (numbers[0] < 1 || numbers[0] > 5 || numbers[1] < 1 || numbers[1] > 2)
            return QStringLiteral("the class is 1 to 5 and the normal side 1 or 2");
        // Trimming only decides whether a description is blank. The stored text keeps its outer
        // blanks, and they count towards the length.
        for (int i = 3; i < 5; ++i)
            if (parts[i].trimmed().isEmpty() || parts[i].size() > DescriptionSize)
                return QStringLiteral("a description is empty or longer than %1 characters").arg(DescriptionSize);
        // The number is taken only after every test has passed, so a rejected line does not make a
        // later line with the same number look like a duplicate.
        ids.insert(id);
        categories.append({id, numbers[0], numbers[1], numbers[2], parts[3], parts[4]});
        return {};
    };
    readTextTable(path, QStringLiteral("the category and its columns"), check, faults);
    return categories;
}

void writeCategories(const QList<Category>& categories, bool arabic, const QString& file)
{
    ClientDataSet table;
    table.fieldDefs().add(QStringLiteral("FINANCIAL_ID"), FieldType::Integer);
    table.fieldDefs().add(QStringLiteral("DESCRIPTION"), FieldType::String, DescriptionSize);
    table.fieldDefs().add(QStringLiteral("CLASS"), FieldType::SmallInt);
    table.fieldDefs().add(QStringLiteral("NORMAL"), FieldType::SmallInt);
    table.fieldDefs().add(QStringLiteral("GROUP"), FieldType::SmallInt);
    table.createDataSet();
    // The values go in by position and must follow the order in which the fields were added above.
    for (const Category& c : categories)
        table.appendRecord({c.id, arabic ? c.arabic : c.english, c.cls, c.normal, c.group});
    saveDataPacket(table, file);
}

// A table with its columns and rows.
void writeTable(const QList<std::pair<const char*, FieldType>>& columns, const QList<QVariantList>& rows, const QString& file)
{
    ClientDataSet table;
    // Only text columns need a size. All of them get the same 400, whether they hold titles, table
    // names or procedure names.
    for (const auto& [name, type] : columns)
        table.fieldDefs().add(QString::fromLatin1(name), type, type == FieldType::String ? 400 : 0);
    table.createDataSet();
    // With no rows the loop does nothing and the file still gets its field definitions; the detail
    // items' table is written that way.
    for (const QVariantList& row : rows)
        table.appendRecord(row);
    saveDataPacket(table, file);
}

// ---- The names the schema creates ----

struct SchemaNames {
    // Both sets hold upper-case names, whatever the case in the scripts, so lookups must use upper
    // case too.
    QSet<QString> tables;
    QSet<QString> procedures;
    // The seed scripts' rows of APPLIC_STORED_PROC: application, name,
    // access level.
    QList<QVariantList> procedureRights;
};

// A file that cannot be opened throws instead of adding a fault: main then prints this one
// message, and the faults gathered so far are not printed.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: cannot be read").arg(path));
    return QString::fromUtf8(file.readAll());
}

// Works in two passes: first the created names and the rights rows of all scripts are collected,
// then the rows are checked. A seed row may therefore name a procedure that a later script
// creates.
SchemaNames readSchema(const QString& folder, QStringList& faults)
{
    SchemaNames names;
    // The multiline option lets "^" match at every line start, and ignoring case lets [A-Z] take
    // small letters: "create or alter procedure Get_Sum" captures "procedure" and "Get_Sum". A
    // name in quotes does not match.
    static const QRegularExpression created(QStringLiteral(R"(^\s*CREATE\s+(?:OR\s+ALTER\s+)?(TABLE|PROCEDURE)\s+([A-Z][A-Z0-9_$]*))"),
                                            QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    // Letter case, single blanks and column order must be exactly as here for a seed row to be
    // picked up; other spellings are passed over.
    static const QRegularExpression right(
        QStringLiteral(R"(^INSERT INTO APPLIC_STORED_PROC \(APPLICATION_ID, STORED_PROC_NAME, ACCESS_LEVEL\) )"
                       R"(VALUES \((\d+), '([A-Z0-9_$]+)', (\d+)\);)"),
        QRegularExpression::MultilineOption);
    QStringList scripts;
    // The folder's own scripts come first, then those in "seed", each group sorted by name so that
    // the rows come out in the same order on every run. cleanPath drops the "./" from the paths
    // shown in faults.
    for (const QString& sub : {QStringLiteral("."), QStringLiteral("seed")})
        for (const QString& name : QDir(folder + u'/' + sub).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            scripts << QDir::cleanPath(folder + u'/' + sub + u'/' + name);
    QList<std::pair<QString, QVariantList>> rights;
    for (const QString& script : std::as_const(scripts)) {
        const QString text = readText(script);
        for (auto it = created.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            (match.captured(1).toUpper() == QLatin1String("TABLE") ? names.tables : names.procedures)
                .insert(match.captured(2).toUpper());
        }
        for (auto it = right.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            const int line = int(text.left(match.capturedStart()).count(u'\n')) + 1;
            rights.append({QStringLiteral("%1:%2").arg(script).arg(line),
                           {match.captured(1).toInt(), match.captured(2), match.captured(3).toInt()}});
        }
    }
    // An exact repeat of application, name and level is dropped silently, so two equal seed rows
    // give one. The same procedure with another access level stays as a row of its own.
    for (const auto& [where, row] : std::as_const(rights)) {
        if (!names.procedures.contains(row.at(1).toString()))
            faults << QStringLiteral("%1: the schema creates no procedure %2").arg(where, row.at(1).toString());
        else if (!names.procedureRights.contains(row))
            names.procedureRights.append(row);
    }
    // A wrong or empty schema folder lists no scripts and raises no error by itself; this test
    // reports it.
    if (names.tables.isEmpty())
        faults << QStringLiteral("%1: no table is created by the schema scripts").arg(folder);
    return names;
}

// The rights list of the applications' tables: application, access level,
// tables; each table one the schema creates, once in its application.
QList<QVariantList> readApplicationTables(const QString& path, const SchemaNames& schema, QStringList& faults)
{
    QList<QVariantList> rows;
    QSet<std::pair<int, QString>> seen;
    // One line can give several rows: application 3, level 2 and the tables "A B" become {3, A, 2}
    // and {3, B, 2}.
    const auto check = [&](const TextTableRow& row, int) -> QString {
        bool isNumber = false;
        const int application = row.key.toInt(&isNumber);
        if (!isNumber || application < 0 || application > 10)
            return QStringLiteral("the application is a whole number from 0 to 10");
        const QString level = row.text.section(u'\t', 0, 0);
        const int access = level.toInt(&isNumber);
        if (!isNumber || access < 0 || access > 4 || row.text.count(u'\t') != 1)
            return QStringLiteral("a line holds the application, the access level (0 to 4) and the tables, split by tabs");
        // Any number of blanks may separate the tables. The names are compared as written with the
        // upper-case schema names, so the list must have them in capitals.
        const QStringList tables = row.text.section(u'\t', 1).split(u' ', Qt::SkipEmptyParts);
        if (tables.isEmpty())
            return QStringLiteral("no table is named");
        for (const QString& table : tables) {
            if (!schema.tables.contains(table))
                return QStringLiteral("the schema creates no table %1").arg(table);
            // The pair is remembered across lines, so a table listed for one application under two
            // access levels is a fault, while the same table under another application is
            // accepted.
            if (seen.contains({application, table}))
                return QStringLiteral("the table %1 is named twice for application %2").arg(table).arg(application);
            seen.insert({application, table});
            // Rows are added table by table, so a line that fails at its second table has already
            // left its first one here. That does no harm, since main stops on any fault before
            // writing.
            rows.append({application, table, access});
        }
        return {};
    };
    readTextTable(path, QStringLiteral("the application and its tables"), check, faults);
    return rows;
}

// ---- The statement layout ----

struct LayoutRows {
    QList<QVariantList> majors;     // MAJOR_ID, TITLE, ACCOUNT_T
    QList<QVariantList> minors;     // MINOR_ID, PARENT_ID, FINANCIAL_ID, TITLE
    QList<QVariantList> categories; // FINANCIAL_ID, PARENT_ID, NODE_LEVEL, SELECTED
};

// One major of each account type, each with one minor that holds the
// categories of its class; the liabilities' major has a second minor,
// holding nothing, where the year's net income prints.
LayoutRows statementLayout(const QList<Category>& categories, bool arabic)
{
    struct Major {
        int accountType;
        const char* english;
        const char* arabic;
        const char* minorEnglish;
        const char* minorArabic;
    };
    // The order here sets the identifiers, which differ from the account types: equity is third
    // and gets MAJOR_ID 3 with account type 5.
    static const Major majors[] = {
        {1, "Assets", "الأصول", "Company assets", "أصول الشركة"},
        {2, "Liabilities", "الخصوم", "Company liabilities", "التزامات الشركة"},
        {5, "Equity", "حقوق الملكية", "Owners' equity", "حقوق الملاك"},
        {3, "Revenue", "الإيرادات", "Operating revenue", "إيرادات النشاط"},
        {4, "Expenses", "المصروفات", "Operating expenses", "مصروفات النشاط"},
    };
    const auto text = [arabic](const char* english, const char* arabicText) {
        return arabic ? QString::fromUtf8(arabicText) : QString::fromUtf8(english);
    };
    constexpr int MinorLevel = 2;
    LayoutRows rows;
    // Runs on through all the majors without restarting: assets get minor 1, liabilities 2 and 3,
    // equity 4, revenue 5 and expenses 6.
    int minor = 0;
    for (const Major& major : majors) {
        const int majorId = int(rows.majors.size()) + 1;
        rows.majors.append({majorId, text(major.english, major.arabic), major.accountType});
        // The counter is raised here, before the categories below use it as their PARENT_ID.
        // FINANCIAL_ID stays without a value because the categories are linked through their own
        // table.
        rows.minors.append({++minor, majorId, QVariant(), text(major.minorEnglish, major.minorArabic)});
        for (const Category& c : categories)
            if (c.cls == major.accountType)
                rows.categories.append({c.id, minor, MinorLevel, 0});
        // Must follow the category loop: raising the counter earlier would put the liabilities'
        // categories under the net income minor.
        if (major.accountType == 2)
            rows.minors.append({++minor, majorId, QVariant(), text("Net income of the year", "صافي دخل السنة")});
    }
    return rows;
}

// The file names are appended directly to folder, so it must end with a slash. The company
// structure is not passed in: the folders of one language all get the same contents.
void writeFolder(const QList<Category>& categories, const QList<QVariantList>& applicationTables,
                 const QList<QVariantList>& procedureRights, bool arabic, const QString& folder)
{
    const auto I = FieldType::Integer;
    const auto S = FieldType::String;
    const auto H = FieldType::SmallInt;
    writeCategories(categories, arabic, folder + QStringLiteral("FINANCIAL.XML"));
    const LayoutRows layout = statementLayout(categories, arabic);
    writeTable({{"MAJOR_ID", I}, {"TITLE", S}, {"ACCOUNT_T", H}}, layout.majors, folder + QStringLiteral("MAJOR_BAL_SHEET_ITEMS.XML"));
    writeTable({{"MINOR_ID", I}, {"PARENT_ID", I}, {"FINANCIAL_ID", I}, {"TITLE", S}}, layout.minors,
               folder + QStringLiteral("MINOR_BAL_SHEET_ITEMS.XML"));
    writeTable({{"DETAIL_ID", I}, {"PARENT_ID", I}, {"FINANCIAL_ID", I}, {"TITLE", S}}, {},
               folder + QStringLiteral("DETAIL_BAL_SHEET_ITEMS.XML"));
    writeTable({{"FINANCIAL_ID", I}, {"PARENT_ID", I}, {"NODE_LEVEL", I}, {"SELECTED", H}}, layout.categories,
               folder + QStringLiteral("FINANCIAL_BAL_SHEET_ITEMS.XML"));
    writeTable({{"APPLICATION_ID", I}, {"TABLE_NAME", S}, {"ACCESS_LEVEL", H}}, applicationTables,
               folder + QStringLiteral("APPLICATION_TBLS.XML"));
    writeTable({{"APPLICATION_ID", I}, {"STORED_PROC_NAME", S}, {"ACCESS_LEVEL", H}}, procedureRights,
               folder + QStringLiteral("APPLIC_STORED_PROC.XML"));
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 4) {
        std::fprintf(stderr,
                     "Usage: make_setup_templates <FinancialCategories.txt> <ApplicationTables.txt> <schema folder> <SetUp folder>\n");
        return 2;
    }
    try {
        QStringList faults;
        // The three readers share one fault list, so a single run reports the faults of all
        // sources. The schema must be read before the application tables, which are checked
        // against its names.
        const QList<Category> categories = readCategories(arguments[0], faults);
        const SchemaNames schema = readSchema(arguments[2], faults);
        const QList<QVariantList> applicationTables = readApplicationTables(arguments[1], schema, faults);
        if (printFaults(faults))
            return 1;
        const QString setUp = arguments[3] + u'/';
        // Two languages by four structures make eight folders of seven files each.
        for (const auto& [language, arabic] : {std::pair("ENGLISH", false), std::pair("ARABIC", true)})
            for (const char* structure : {"S", "D", "N", "B"})
                writeFolder(categories, applicationTables, schema.procedureRights, arabic,
                            setUp + QString::fromLatin1(language) + u'/' + QString::fromLatin1(structure) + u'/');
        writeCategories(categories, false, setUp + QStringLiteral("ENG_FINANCIAL.XML"));
    } catch (const AppError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
