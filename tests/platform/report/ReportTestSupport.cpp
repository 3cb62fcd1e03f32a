/*
 * Builds sample data and reads report output back for the tests. The long list generates its rows
 * and hands them to the plain list maker, which fills the data set. The PDF readers start
 * command-line tools through one shared helper; it records a test failure when a tool does not
 * finish or exits with an error, yet still returns whatever was printed, so callers go on with a
 * possibly empty text.
 */
#include "tests/platform/report/ReportTestSupport.h"

#include "platform/dataset/FieldValue.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportLayout.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

std::unique_ptr<ClientDataSet> makeList(const std::vector<ListRow>& rows)
{
    auto ds = std::make_unique<ClientDataSet>();
    // The order of these definitions is the order in which appendRecord below passes its values.
    ds->fieldDefs().add(QStringLiteral("GROUP_NAME"), FieldType::String, 40);
    ds->fieldDefs().add(QStringLiteral("ITEM_NAME"), FieldType::String, 60);
    ds->fieldDefs().add(QStringLiteral("QUANTITY"), FieldType::Integer);
    ds->fieldDefs().add(QStringLiteral("AMOUNT"), FieldType::Money);
    ds->createDataSet();
    ds->setLogChanges(false);
    for (const ListRow& row : rows)
        ds->appendRecord({QString::fromUtf8(row.group), QString::fromUtf8(row.item), row.quantity,
                          QString::fromLatin1(row.amount)});
    ds->first();
    return ds;
}

std::unique_ptr<ClientDataSet> makeLongList(int count, int groups)
{
    std::vector<std::string> names;
    std::vector<ListRow> rows;
    names.reserve(2 * count);
    for (int i = 0; i < count; ++i) {
        // Integer division deals the rows into consecutive runs: with 300 rows and 4 groups, row
        // 74 gives 296 / 300 = 0, so Group 1, and row 75 gives 300 / 300 = 1, so Group 2.
        names.push_back("Group " + std::to_string(i * groups / count + 1));
        names.push_back("Item " + std::to_string(i + 1));
    }
    // The rows hold bare pointers into names, so they are taken once names has stopped growing;
    // makeList converts them to QString before names goes away.
    for (int i = 0; i < count; ++i)
        rows.push_back({names[2 * i].c_str(), names[2 * i + 1].c_str(), 1, "1.25"});
    return makeList(rows);
}

QString sampleFamilyFile(const char* language)
{
    return TestEnvironment::buildPath(ORBLEK_REPORT_SOURCES) + u'/' + QLatin1StringView(language)
         + QStringLiteral("_SAMPLES.orpt");
}

bool installReportFamilies(std::initializer_list<const char*> families, const QString& folder)
{
    const QDir sources = QFileInfo(sampleFamilyFile("ENG")).dir();
    bool copied = true;
    for (const char* language : {"ENG_", "ARB_"})
        for (const char* family : families) {
            const QString name = QString::fromLatin1(language) + QString::fromLatin1(family) + QStringLiteral(".orpt");
            // QFile::copy does not overwrite, so an older file goes first. The name is appended
            // directly, so folder must end with a separator.
            QFile::remove(folder + name);
            // The copy stands before the && so that one failure does not skip the files after it.
            copied = QFile::copy(sources.filePath(name), folder + name) && copied;
        }
    return copied;
}

namespace {
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
}

QString pdfText(const QString& pdfFile, const QStringList& options)
{
    // The final "-" sends the text to standard output, where run collects it.
    return run(QStringLiteral("pdftotext"), QStringList(options) << pdfFile << QStringLiteral("-"));
}

int pdfPageCount(const QString& pdfFile)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdfFile});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString plainText(const QString& text)
{
    QString plain = text.normalized(QString::NormalizationForm_KC);
    // NFKC leaves the direction marks, embeddings and isolates in place, so they are removed
    // separately.
    plain.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
    return plain;
}

QStringList documentTexts(const ReportDocument& document)
{
    QStringList texts;
    for (int i = 0; i < document.pageCount(); ++i)
        texts += document.pageTexts(i);
    return texts;
}

void registerStubTextFunctions()
{
    for (const char* name : {"EnglishAmountInWords", "ArabicAmountInWords"})
        ReportLayout::registerTextFunction(QString::fromLatin1(name), [](const QVariant& value, const QString&) {
            return QStringLiteral("words ") + FieldValue::toText(value);
        });
}
