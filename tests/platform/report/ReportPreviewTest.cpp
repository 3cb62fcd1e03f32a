#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/report/ReportTexts.h"
#include "platform/report/ui/QtReportInteraction.h"
#include "platform/report/ui/ReportPreviewWindow.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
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

// Asked from a right-to-left window while the program's default direction
// is left to right (a report run with English resources sets it so), the
// setup dialog and the preview read right to left, as their owner does.
TEST(ReportPreviewTest, TheReportsWindowsReadInTheirOwnersDirection)
{
    auto* interaction = new QtReportInteraction;
    ReportSystem::setInteraction(std::unique_ptr<ReportInteraction>(interaction));
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QWidget owner;
    owner.setLayoutDirection(Qt::RightToLeft);
    owner.show();
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));

    ReportSystem system;
    ReportSetup setup;
    Qt::LayoutDirection asked = Qt::LayoutDirectionAuto;
    QTimer::singleShot(0, [&asked] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            asked = dialog->layoutDirection();
            dialog->close();
        }
    });
    EXPECT_FALSE(interaction->askSetup(setup, system));
    EXPECT_EQ(asked, Qt::RightToLeft);

    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    system.setShowSetup(false);
    ReportProject project(&system);
    project.setProjectFile(sampleFamilyFile("ENG"));
    project.setParam(QStringLiteral("ReportTitle"), QStringLiteral("Preview"));
    auto rows = makeLongList(3, 4);
    ReportDataConnection connection(QStringLiteral("rdcSampleList"), rows.get(), false);
    registerStubTextFunctions();
    ASSERT_TRUE(project.execute());
    QPointer<QWidget> preview = interaction->lastPreview();
    ASSERT_FALSE(preview.isNull());
    EXPECT_EQ(preview->layoutDirection(), Qt::RightToLeft);
    preview->close();
    QApplication::processEvents();
    ReportSystem::setInteraction(nullptr);
}

}
