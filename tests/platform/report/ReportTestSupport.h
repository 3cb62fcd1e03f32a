#pragma once

#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportSystem.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

class ReportDocument;

// A grouped list for the report tests: GROUP_NAME, ITEM_NAME, QUANTITY
// (integer), AMOUNT (money), in the order given.
struct ListRow {
    const char* group;
    const char* item;
    int quantity;
    const char* amount;
};
std::unique_ptr<ClientDataSet> makeList(const std::vector<ListRow>& rows);
// count rows over the groups "Group 1" .. "Group n", quantity 1 and amount 1.25 each.
std::unique_ptr<ClientDataSet> makeLongList(int count, int groups);

// The installed sample family's file (resources/reports), "ENG" or "ARB".
QString sampleFamilyFile(const char* language);
// Copies the installed English and Arabic files of each report family into
// folder, as the program finds them in its reports folder; false if one
// could not be copied.
bool installReportFamilies(std::initializer_list<const char*> families, const QString& folder);

// Prints that run without windows: no setup window, no status lines.
struct QuietPrints : ReportInteraction {
    bool showStatus(const QString&, const ReportSystem&) override { return true; }
};

// The report window answered as a user does: to a file, the next PDF of
// the folder; the files made, in order.
struct ToPdfFiles : ReportInteraction {
    QString folder;
    QStringList files;
    bool askSetup(ReportSetup& setup, const ReportSystem&) override
    {
        setup.destination = ReportDestination::File;
        setup.fileName = QStringLiteral("%1/print-%2.pdf").arg(folder).arg(files.size() + 1);
        setup.renderer = nullptr;
        files << setup.fileName;
        return true;
    }
    bool showStatus(const QString&, const ReportSystem&) override { return true; }
};

// Installs a Prints (a ToPdfFiles) answering into folder, made first; the
// one installed.
template <class Prints = ToPdfFiles>
Prints* installPdfPrints(const QString& folder)
{
    auto prints = std::make_unique<Prints>();
    prints->folder = folder;
    QDir().mkpath(folder);
    Prints* installed = prints.get();
    ReportSystem::setInteraction(std::move(prints));
    return installed;
}

// The text of a PDF file as pdftotext reads it with the options (page
// breaks as form feeds; "-raw": the glyphs in the order the file draws
// them), and its page count as pdfinfo tells it.
QString pdfText(const QString& pdfFile, const QStringList& options = {QStringLiteral("-layout")});
int pdfPageCount(const QString& pdfFile);
// The text with the Unicode direction marks taken out and the Arabic
// presentation forms of the PDF's glyphs read as plain letters (NFKC).
QString plainText(const QString& text);
// Stand-ins for the amounts in words of the sample family (the reports
// subsystem registers the real ones): "words " and the value.
void registerStubTextFunctions();
// Every text the document draws, page by page.
QStringList documentTexts(const ReportDocument& document);
