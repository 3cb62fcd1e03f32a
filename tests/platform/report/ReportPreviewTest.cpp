#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/report/ReportTexts.h"
#include "platform/report/ui/QtReportInteraction.h"
#include "platform/report/ui/ReportPreviewWindow.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A run to the preview shows the window, on the first page, with the count.
TEST(ReportPreviewTest, ThePreviewShowsThePagesOfARun)
{
    auto* interaction = new QtReportInteraction;
    ReportSystem::setInteraction(std::unique_ptr<ReportInteraction>(interaction));
    ReportSystem system;
    system.setShowSetup(false);
    ReportProject project(&system);
    project.setProjectFile(sampleFamilyFile("ENG"));
    project.setParam(QStringLiteral("ReportTitle"), QStringLiteral("Preview"));
    auto rows = makeLongList(300, 4);
    ReportDataConnection connection(QStringLiteral("rdcSampleList"), rows.get(), false);
    registerStubTextFunctions();
    ASSERT_TRUE(project.execute());

    auto* preview = qobject_cast<ReportPreviewWindow*>(interaction->lastPreview());
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->windowTitle(), system.previewTitle());
    EXPECT_GT(preview->pageCount(), 1);
    EXPECT_EQ(preview->pageText(), QStringLiteral("Page 1 of %1").arg(preview->pageCount()));
    preview->showPage(preview->pageCount() + 5);
    EXPECT_EQ(preview->currentPage(), preview->pageCount());
    preview->setZoom(150);
    EXPECT_EQ(preview->zoom(), 150);
    preview->close();
    QApplication::processEvents();
    ReportSystem::setInteraction(nullptr);
}

}
