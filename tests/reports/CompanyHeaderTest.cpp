// Every report layout prints one company header, from the header set of the
// print's language that the header setter fills.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "reports/ReportParams.h"
#include "reports/RptShared.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {
// The second half of each layout file's name; the tests pair every entry with both languages, so
// each family needs an ENG and an ARB file.
const char* const Families[] = {"ACCOUNTS",   "ACC_PAYABLE", "ACC_RECEIVABLE", "GENERAL_LEDGER", "INV_PARTS", "JOBCOSTING",
                                "PAD",        "PAYROLL",     "PURCHASING",     "PUR_ORDERS",     "SALES",     "SALES_ORDERS"};
// Parameters that no layout may print any more; the first test collects each item that still uses
// one of them.
const char* const OldBlock[] = {"CompanyName", "CompanyAddress", "CompanyPhone", "CompanyFax"};

QString familyFile(const char* language, const char* family)
{
    return QFileInfo(sampleFamilyFile(language)).dir().filePath(QStringLiteral("%1_%2.orpt").arg(language, family));
}

void eachItem(const ReportBandDef& band, const std::function<void(const ReportItemDef&)>& look)
{
    for (const ReportItemDef& item : band.items)
        look(item);
}

// Visits the connection's own bands, then the header and footer of each group, then calls itself
// for the nested data, so items at any depth are reached.
void eachItem(const ReportDataDef& data, const std::function<void(const ReportItemDef&)>& look)
{
    for (const ReportBandDef* band : {&data.header, &data.detail, &data.footer})
        eachItem(*band, look);
    for (const ReportGroupDef& group : data.groups) {
        eachItem(group.header, look);
        eachItem(group.footer, look);
    }
    for (const ReportDataDef& child : data.children)
        eachItem(child, look);
}

// The data tree is optional: a report without one still has its title, page and summary bands
// visited. The title counts here too, so a name printed there is part of the whole-report count.
void eachItem(const ReportDef& report, const std::function<void(const ReportItemDef&)>& look)
{
    for (const ReportBandDef* band : {&report.title, &report.pageHeader, &report.pageFooter, &report.summary})
        eachItem(*band, look);
    if (report.data)
        eachItem(*report.data, look);
}

// A text item carries the parameter's name in value, and only when its value kind is Param; an
// image item carries it in param. Comparing value alone would also match a field or fixed text of
// the same spelling.
bool isParam(const ReportItemDef& item, const QString& name)
{
    return (item.kind == ReportItemDef::Kind::Text && item.valueKind == ReportValueKind::Param && item.value == name)
           || (item.kind == ReportItemDef::Kind::Image && item.param == name);
}

// Empty rows for every connection a report reads, with every column it
// names (amounts where it sums or formats them), so that it prints its
// bands without rows.
class EmptyConnections {
public:
    // Works in two steps: first it gathers the connections and columns the report names, then it
    // builds one empty data set and one connection for each. The object has to live for as long as
    // the report prints.
    explicit EmptyConnections(const ReportDef& report)
    {
        if (report.data)
            collect(*report.data);
        // Takes the fields written as connection.column, which may stand in any band, even outside
        // the data tree. The text before the first dot is the connection and the rest the column;
        // collect() skips these, as they need not belong to the connection of their band.
        eachItem(report, [this](const ReportItemDef& item) {
            if (item.valueKind == ReportValueKind::Field && item.value.contains(u'.'))
                use(item.value.section(u'.', 0, 0), item.value.section(u'.', 1), !item.format.isEmpty());
        });
        for (auto it = m_columns.begin(); it != m_columns.end(); ++it) {
            auto rows = std::make_unique<ClientDataSet>();
            // A connection that is read without any column being named still gets one, so that its
            // data set is not created without fields.
            if (it->isEmpty())
                rows->fieldDefs().add(QStringLiteral("ID"), FieldType::Integer);
            // The flag gathered by use() picks the type: Money for columns that are summed,
            // calculated or formatted, otherwise String with a length of 60.
            for (auto column = it->begin(); column != it->end(); ++column)
                rows->fieldDefs().add(column.key(), column.value() ? FieldType::Money : FieldType::String, 60);
            rows->createDataSet();
            // The connection gets only a plain pointer to the rows; their ownership goes to m_rows
            // on the next line.
            m_connections.push_back(std::make_unique<ReportDataConnection>(it.key(), rows.get(), false, nullptr));
            m_rows.push_back(std::move(rows));
        }
    }

private:
    void use(const QString& connection, const QString& column, bool amount)
    {
        // A connection that is already registered, such as one of the program's own, is used as it
        // is, and only the others are replaced by empty rows.
        if (ReportDataConnection::find(connection))
            return;
        // The first mention inserts the column as false, and a later amount turns it true for
        // good. A column printed plainly in one band and with a format in another therefore
        // becomes Money, whichever is met first.
        bool& isAmount = m_columns[connection][column];
        isAmount = isAmount || amount;
    }

    void collect(const ReportDataDef& data)
    {
        // Matches whole identifiers, so that an expression can be split into its words without
        // parsing its grammar.
        static const QRegularExpression names(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
        const auto look = [&](const ReportItemDef& item) {
            if (item.valueKind == ReportValueKind::Field && !item.value.contains(u'.'))
                use(data.connection, item.value, !item.format.isEmpty());
            if (item.valueKind == ReportValueKind::Expression || item.valueKind == ReportValueKind::Aggregate)
                for (const QRegularExpressionMatch& name : names.globalMatch(item.value)) {
                    const QString word = name.captured();
                    // Only words in capitals with two characters or more pass as columns: from
                    // "Sum(AMOUNT)" the word Sum is dropped and AMOUNT is kept.
                    if (word.toUpper() != word || word.size() < 2)
                        continue; // functions and words of the grammar
                    use(data.connection, word, true);
                }
        };
        // The bare lookup is meant to insert: it creates an empty entry, so a connection whose
        // bands name no column is still built.
        if (!ReportDataConnection::find(data.connection))
            m_columns[data.connection];
        for (const ReportBandDef* band : {&data.header, &data.detail, &data.footer})
            eachItem(*band, look);
        for (const ReportGroupDef& group : data.groups) {
            // A group may break on several fields separated by semicolons. They count as text
            // here, unless another use of the same column makes it an amount.
            for (const QString& field : group.fields.split(u';', Qt::SkipEmptyParts))
                use(data.connection, field, false);
            eachItem(group.header, look);
            eachItem(group.footer, look);
        }
        for (const ReportDataDef& child : data.children)
            collect(child);
    }

    // Connection name, then column name, then whether the column holds an amount.
    QMap<QString, QMap<QString, bool>> m_columns;
    // Declared before m_connections, because members are destroyed in reverse order: the
    // connections, which point to these rows, go first.
    std::vector<std::unique_ptr<ClientDataSet>> m_rows;
    std::vector<std::unique_ptr<ReportDataConnection>> m_connections;
};
}

// Each report of each family, in both languages, holds one company name
// item, from the header set of its language, one picture of the image
// header in its title, and none of the old block.
TEST(CompanyHeader, EachLayoutNamesTheCompanyOnceFromItsLanguagesHeaderSet)
{
    for (const char* language : {"ENG", "ARB"}) {
        // The English layouts take the name from CompanyName_L, the Arabic ones from
        // CompanyName_R.
        const QString name = QStringLiteral("CompanyName") + (QLatin1String(language) == "ENG" ? "_L" : "_R");
        for (const char* family : Families) {
            const ReportProjectDef project = ReportDefinition::load(familyFile(language, family));
            for (const ReportDef& report : project.reports) {
                int logos = 0;
                // Only the title band is searched, so a header picture placed in another band does
                // not count.
                eachItem(report.title, [&](const ReportItemDef& item) { logos += isParam(item, QStringLiteral("pHeaderBitMap")) ? 1 : 0; });
                EXPECT_EQ(logos, 1) << language << ' ' << family << ": " << report.name.toStdString();
                int names = 0;
                QStringList old;
                eachItem(report, [&](const ReportItemDef& item) {
                    names += isParam(item, name) ? 1 : 0;
                    for (const char* param : OldBlock)
                        if (isParam(item, QString::fromLatin1(param)))
                            old << item.value;
                    // A field that reads the company's record directly is reported like an item of
                    // the old block, since the header has to come from the parameters.
                    if (item.valueKind == ReportValueKind::Field && item.value.startsWith(QLatin1String("rdcCompany.")))
                        old << item.value;
                });
                // The bill of lading names the company once more as the shipper.
                const int expected = report.name == QLatin1String("Bill of Lading") ? 2 : 1;
                EXPECT_EQ(names, expected) << language << ' ' << family << ": " << report.name.toStdString();
                EXPECT_TRUE(old.isEmpty()) << language << ' ' << family << ": " << report.name.toStdString() << ' '
                                           << old.join(u' ').toStdString();
            }
        }
    }
}

namespace {
class CompanyHeaderPrints : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        registerStubTextFunctions();
        book.createSales();
        // The name is what the tests look for in the printed text. The table is changed directly,
        // so cdsCompany is refreshed afterwards to show the new values.
        book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = 'Orchard Traders', PHONE = '123', FAX = '456'"));
        book.mis().cdsCompany->refresh();
        Globals::PrefRec.PrintJob.HeaderKind = 1;
    }
    // The interaction is set for the whole report system, not for one fixture, so it is taken out
    // again after each test.
    void TearDown() override { ReportSystem::setInteraction(nullptr); }

    SalesBook book;
};
}

// A report of each family (the first that prints on empty rows), printed
// in English and in Arabic: with the text header the company's name once,
// on preprinted paper (kind 0) not at all.
TEST_F(CompanyHeaderPrints, AReportOfEachFamilyPrintsTheHeaderOnce)
{
    const QString pdf = book.fixture.home().home.path(QStringLiteral("header.pdf"));
    // Prints one report with the given header kind and returns how often the company's name stands
    // in its text. The empty rows are made first and last until the lambda returns; the header is
    // filled only after the kind is set and the project is open.
    const auto print = [&](const QString& file, const ReportDef& report, int kind) {
        const EmptyConnections rows(report);
        ReportProject& project = *dmReport->RvProject;
        project.close();
        project.setProjectFile(file);
        project.open();
        Globals::PrefRec.PrintJob.HeaderKind = kind;
        FillReportHeaderFooter();
        // Without this, a print that wrote nothing could be counted from the previous report's
        // file.
        QFile::remove(pdf);
        RunReportWithEnglishResources(report.name, pdf);
        return plainText(pdfText(pdf)).count(QStringLiteral("Orchard Traders"));
    };
    for (const char* language : {"ENG", "ARB"}) {
        for (const char* family : Families) {
            const QString file = familyFile(language, family);
            const ReportProjectDef definitions = ReportDefinition::load(file);
            // Stays null until a report prints without an AppError. The loop then stops, and names
            // holds the count of that one print.
            const ReportDef* printed = nullptr;
            int names = 0;
            for (const ReportDef& report : definitions.reports) {
                try {
                    names = print(file, report, 1);
                } catch (const AppError&) {
                    continue; // a report that needs rows of the program's own lists
                }
                printed = &report;
                break;
            }
            // Ends the test here, since the lines below read through the pointer.
            ASSERT_NE(printed, nullptr) << language << ' ' << family;
            const std::string what = std::string(language) + ' ' + family + ": " + printed->name.toStdString();
            EXPECT_EQ(names, 1) << what;
            EXPECT_EQ(print(file, *printed, 0), 0) << what;
        }
    }
}

namespace {
// The pictures a PDF file holds, as pdfimages lists them.
int pdfPictures(const QString& pdf)
{
    // Gives -1 when the tool cannot be started or takes longer than 30 seconds, which fails a
    // check for at least one picture.
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    if (!list.waitForFinished(30000))
        return -1;
    // The list opens with two heading lines, so three lines mean one picture. Empty output would
    // give -2 and is raised to 0.
    return std::max(0, int(QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) - 2);
}
}

// Every report of every family, in English and in Arabic, printed with the
// "Image" header (those that print on empty rows): the company's picture
// where the book has one, its name where it has none.
TEST_F(CompanyHeaderPrints, WithTheImageHeaderEachReportShowsTheCompanysPictureOrName)
{
    const QString pdf = book.fixture.home().home.path(QStringLiteral("image-header.pdf"));
    // The extension matches the HEADER_FILE_EXT written below; the file's presence is what differs
    // between the two passes.
    const QString logo = ApplicData::ReportsFolder() + QStringLiteral("HeaderLogo.bmp");
    dmMis->cdsBranches->first();
    book.conn().execute(QStringLiteral("UPDATE BRANCHES SET HEADER_FILE_EXT = 'bmp'"));
    dmMis->cdsBranches->refresh();
    // Set once for both passes, as the loops below do not change the kind.
    Globals::PrefRec.PrintJob.HeaderKind = 2;
    QImage picture(300, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    int printed = 0;
    // The pass without a picture runs first, and the file is removed at the start of each pass, so
    // one left by an earlier run cannot disturb it.
    for (const bool withPicture : {false, true}) {
        QFile::remove(logo);
        if (withPicture)
            ASSERT_TRUE(picture.save(logo, "BMP"));
        for (const char* language : {"ENG", "ARB"}) {
            for (const char* family : Families) {
                const QString file = familyFile(language, family);
                for (const ReportDef& report : ReportDefinition::load(file).reports) {
                    const EmptyConnections rows(report);
                    ReportProject& project = *dmReport->RvProject;
                    project.close();
                    project.setProjectFile(file);
                    project.open();
                    FillReportHeaderFooter();
                    QFile::remove(pdf);
                    try {
                        RunReportWithEnglishResources(report.name, pdf);
                    } catch (const AppError&) {
                        continue; // a report that needs rows of the program's own lists
                    }
                    ++printed;
                    const std::string what = std::string(language) + ' ' + family + ": " + report.name.toStdString();
                    const int names = plainText(pdfText(pdf)).count(QStringLiteral("Orchard Traders"));
                    if (withPicture) {
                        EXPECT_GE(pdfPictures(pdf), 1) << what;
                    } else {
                        // At least one and not exactly one, because a layout may name the company
                        // again outside the header.
                        EXPECT_GE(names, 1) << what;
                    }
                }
            }
        }
    }
    // The picture lies in the reports folder and not in a file of this test, so it is taken away
    // again.
    QFile::remove(logo);
    // Counts the prints of both passes together. Since reports that raise an AppError are skipped,
    // this bound keeps the test from passing when hardly anything was printed.
    EXPECT_GT(printed, 200); // most reports print on empty rows
}
