// Builds the template tables of a new company at build time: for each
// language folder ("ENGLISH", "ARABIC") and each company structure ("S" one
// branch, "D" departments, "N" departments and divisions, "B" many
// branches) the data packets the new-company wizard loads: "FINANCIAL.XML"
// from the plain-text list of categories (in the folder's language), and
// the statement-line and application tables, which start empty; and
// "ENG_FINANCIAL.XML" (English categories) in the SetUp folder itself. A
// source with a faulty line writes nothing: every fault is reported as
// "<source>:<line>: <what is wrong>" and the tool ends with status 1.
//
//   make_setup_templates <FinancialCategories.txt> <SetUp folder>

#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "resources/tools/TextTableSource.h"

#include <QCoreApplication>
#include <QSet>
#include <cstdio>

namespace {
constexpr int DescriptionSize = 150;

struct Category {
    int id;
    int cls;
    int normal;
    int group;
    QString english;
    QString arabic;
};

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
        const QStringList parts = row.text.split(u'\t');
        if (parts.size() != 5)
            return QStringLiteral("a line holds the category, class, normal side, group and the two descriptions, split by tabs");
        int numbers[3] = {};
        for (int i = 0; i < 3; ++i) {
            numbers[i] = parts[i].toInt(&isNumber);
            if (!isNumber)
                return QStringLiteral("class, normal side and group are whole numbers");
        }
        if (numbers[0] < 1 || numbers[0] > 5 || numbers[1] < 1 || numbers[1] > 2)
            return QStringLiteral("the class is 1 to 5 and the normal side 1 or 2");
        for (int i = 3; i < 5; ++i)
            if (parts[i].trimmed().isEmpty() || parts[i].size() > DescriptionSize)
                return QStringLiteral("a description is empty or longer than %1 characters").arg(DescriptionSize);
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
    for (const Category& c : categories)
        table.appendRecord({c.id, arabic ? c.arabic : c.english, c.cls, c.normal, c.group});
    saveDataPacket(table, file);
}

// A table that starts empty, with its columns.
void writeEmpty(const QList<std::pair<const char*, FieldType>>& columns, const QString& file)
{
    ClientDataSet table;
    for (const auto& [name, type] : columns)
        table.fieldDefs().add(QString::fromLatin1(name), type, type == FieldType::String ? 400 : 0);
    table.createDataSet();
    saveDataPacket(table, file);
}

void writeFolder(const QList<Category>& categories, bool arabic, const QString& folder)
{
    const auto I = FieldType::Integer;
    const auto S = FieldType::String;
    writeCategories(categories, arabic, folder + QStringLiteral("FINANCIAL.XML"));
    writeEmpty({{"MAJOR_ID", I}, {"TITLE", S}, {"ACCOUNT_T", FieldType::SmallInt}}, folder + QStringLiteral("MAJOR_BAL_SHEET_ITEMS.XML"));
    writeEmpty({{"MINOR_ID", I}, {"PARENT_ID", I}, {"FINANCIAL_ID", I}, {"TITLE", S}}, folder + QStringLiteral("MINOR_BAL_SHEET_ITEMS.XML"));
    writeEmpty({{"DETAIL_ID", I}, {"PARENT_ID", I}, {"FINANCIAL_ID", I}, {"TITLE", S}},
               folder + QStringLiteral("DETAIL_BAL_SHEET_ITEMS.XML"));
    writeEmpty({{"FINANCIAL_ID", I}, {"PARENT_ID", I}, {"NODE_LEVEL", I}, {"SELECTED", FieldType::SmallInt}},
               folder + QStringLiteral("FINANCIAL_BAL_SHEET_ITEMS.XML"));
    writeEmpty({{"APPLICATION_ID", I}, {"TABLE_NAME", S}, {"ACCESS_LEVEL", FieldType::SmallInt}},
               folder + QStringLiteral("APPLICATION_TBLS.XML"));
    writeEmpty({{"APPLICATION_ID", I}, {"STORED_PROC_NAME", S}, {"ACCESS_LEVEL", FieldType::SmallInt}},
               folder + QStringLiteral("APPLIC_STORED_PROC.XML"));
}
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fprintf(stderr, "Usage: make_setup_templates <FinancialCategories.txt> <SetUp folder>\n");
        return 2;
    }
    try {
        QStringList faults;
        const QList<Category> categories = readCategories(arguments[0], faults);
        if (printFaults(faults))
            return 1;
        const QString setUp = arguments[1] + u'/';
        for (const auto& [language, arabic] : {std::pair("ENGLISH", false), std::pair("ARABIC", true)})
            for (const char* structure : {"S", "D", "N", "B"})
                writeFolder(categories, arabic,
                            setUp + QString::fromLatin1(language) + u'/' + QString::fromLatin1(structure) + u'/');
        writeCategories(categories, false, setUp + QStringLiteral("ENG_FINANCIAL.XML"));
    } catch (const AppError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
