#include "platform/report/ReportCanvas.h"
#include "platform/report/ReportDataConnection.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/report/ReportTexts.h"
#include "platform/report/ui/QtReportInteraction.h"
#include "platform/report/ui/ReportPreviewWindow.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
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

// Runs one after the other, with no return to the event loop between them
// (a series of statements): each shows its own status window and preview;
// the closed status window of the run before stops none.
TEST(ReportPreviewTest, RunsInARowEachReachTheirPreview)
{
    auto* interaction = new QtReportInteraction;
    ReportSystem::setInteraction(std::unique_ptr<ReportInteraction>(interaction));
    ReportSystem system;
    system.setShowSetup(false);
    QList<QPointer<QWidget>> previews;
    for (int run = 0; run < 3; ++run) {
        EXPECT_TRUE(system.executeCanvas(QStringLiteral("Run %1").arg(run),
                                         [&](ReportCanvas& canvas) { canvas.print(QStringLiteral("Run %1").arg(run)); }))
            << run;
        previews << interaction->lastPreview();
    }
    ASSERT_EQ(previews.size(), 3);
    for (const QPointer<QWidget>& preview : previews) {
        ASSERT_TRUE(preview);
        EXPECT_TRUE(preview->isVisible());
    }
    EXPECT_NE(previews[0], previews[2]);
    for (const QPointer<QWidget>& preview : previews)
        if (preview)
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

// A window printed to the page: one page holding the window's image whole,
// its sides in the window's proportion.
TEST(ReportPreviewTest, AWindowPrintsAsItsImageOnOnePage)
{
    QWidget window;
    window.resize(600, 300);
    window.show();
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("window.pdf"));
    printWindowToPage(window, {}, pdf);
    EXPECT_EQ(pdfPageCount(pdf), 1);
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(images.waitForFinished(60000));
    // Two title lines, then one line an image: page, number, type, width, height, ...
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    const QStringList columns = lines[0].simplified().split(u' ');
    ASSERT_GE(columns.size(), 5);
    EXPECT_EQ(columns[3].toInt() * window.grab().height(), columns[4].toInt() * window.grab().width()) << lines[0].toStdString();
}
