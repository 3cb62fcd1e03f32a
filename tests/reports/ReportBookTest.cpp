// The report book: who may see which report, the report list's tree, and
// the frames it shows, in English and in Arabic.

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/report/ReportProject.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/ScriptedDialogs.h"
#include "reports/ReportBookRules.h"
#include "reports/RptShared.h"
#include "reports/SalesPrint.h"
#include "reports/SpreadsheetRenderer.h"
#include "reports/ui/AccPayInvAnalysisFrame.h"
#include "reports/ui/GlReportFrames.h"
#include "reports/ui/ReportBook.h"
#include "reports/ui/ReportChoosers.h"
#include "reports/ui/ReportFrame.h"
#include "shell/ShellRights.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/sales/SalesBook.h"
#include "tests/support/WorkbookCells.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

// Each code needs the rule of its group's workbook chooser: its
// application bits, the manager level or the administrator. The background
// needs nothing; the book opens for a user who may see one group.
TEST(ReportBookRules, EachCodeNeedsTheRightsOfItsGroup)
{
    const TUserRights ledger{qint32(App(1)), 1, false};
    const TUserRights payables{qint32(App(2)), 1, false};
    const TUserRights payroll{qint32(App(8)), 1, false};
    const TUserRights manager{0, 2, false};
    const TUserRights admin{0, 0, true};
    const struct {
        const char* who;
        TUserRights user;
        int code;
        bool shown;
    } cases[] = {
        {"ledger", ledger, 1, true},       {"ledger", ledger, 101, true},      {"ledger", ledger, 10, false},
        {"ledger", ledger, 0, true},       {"payables", payables, 10, true},  {"payables", payables, 7, true},
        {"payables", payables, 1, false},  {"payables", payables, 4, false},  {"payroll", payroll, 1, false},
        {"payroll", payroll, 10, false},   {"payroll", payroll, 102, false},  {"manager", manager, 1, true},
        {"manager", manager, 16, true},    {"admin", admin, 10, true},         {"admin", admin, 21, true},
        // The financial list is of the accounts' group, the vendor list of
        // the purchasing reports.
        {"ledger", ledger, 102, true},     {"payables", payables, 102, false}, {"ledger", ledger, 23, false},
        {"admin", admin, 23, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportBookRules::MayShow(c.code, c.user), c.shown) << c.who << " code " << c.code;
    EXPECT_TRUE(ReportBookRules::MayOpenBook(ledger));
    EXPECT_TRUE(ReportBookRules::MayOpenBook(payables));
    EXPECT_FALSE(ReportBookRules::MayOpenBook(payroll));
    EXPECT_EQ(ReportBookRules::Refusal(0), QString());
    EXPECT_FALSE(ReportBookRules::Refusal(10).isEmpty());
}

namespace {
class ReportBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        FrameRegistry::Register<TfrRepBackGround>();
        FrameRegistry::Register<TfrRepAccPayInvAnalysis>();
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        installReportFamilies({PayableFamily, GeneralLedgerFamily, AccountsFamily}, ApplicData::ReportsFolder());
        Globals::PrefRec.PrintJob.PrintingLanguage = 0;
        // In the program's order: the ledger's lookup fields read the
        // second module's lists.
        book.createModules();
        book.report().CreateLookupKeyFields();
    }
    void TearDown() override
    {
        ReportSystem::setInteraction(nullptr);
        FrameRegistry::Unregister(QStringLiteral("TfrRepAccPayInvAnalysis"));
        FrameRegistry::Unregister(QStringLiteral("TfrRepBackGround"));
    }

    static void click(TfmDocMainRep& list, QTreeWidgetItem* node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.window()));
        list.tvReport->scrollToItem(node);
        ASSERT_TRUE(list.tvReport->visualItemRect(node).isValid()) << node->text(0).toStdString();
        QWidget* viewport = list.tvReport->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, list.tvReport->visualItemRect(node).center());
    }

    SalesBook book;
};
}

// A payables item shows its frame, opens the payables project (its report
// names listed) and cannot be clicked again; an item of another group
// opens that group's project and releases the first node.
TEST_F(ReportBook, ItemsShowTheirFramesAndGroupsTheirProjects)
{
    TfmMainReport window;
    window.show();
    ASSERT_NE(window.DockForm, nullptr);
    TfmDocMainRep& list = *window.DockForm;
    EXPECT_EQ(FrameRegistry::ClassOf(window.CurFrame), QStringLiteral("TfrRepBackGround"));

    QTreeWidgetItem* analysis = list.Node(3, 1);
    click(list, analysis);
    EXPECT_EQ(FrameRegistry::ClassOf(window.CurFrame), QStringLiteral("TfrRepAccPayInvAnalysis"));
    EXPECT_TRUE(analysis->isDisabled());
    EXPECT_EQ(list.ActiveNode, analysis);
    EXPECT_EQ(list.SelectedMajorNode, 3);
    EXPECT_FALSE(list.ListBox1->findItems(QStringLiteral("Charges and Payment Analysis"), Qt::MatchExactly).isEmpty());
    QWidget* shown = window.CurFrame;
    click(list, analysis);
    EXPECT_EQ(window.CurFrame, shown);

    click(list, list.Node(1, 2));
    EXPECT_EQ(list.SelectedMajorNode, 1);
    EXPECT_FALSE(analysis->isDisabled());
    EXPECT_TRUE(QFileInfo(dmReport->RvProject->fileName()).fileName().startsWith(QStringLiteral("ENG_GENERAL_LEDGER")));
    EXPECT_TRUE(list.ListBox1->findItems(QStringLiteral("Charges and Payment Analysis"), Qt::MatchExactly).isEmpty());
}

// A program the system package installed: the user's reports folder lacks
// the payables definitions, so the book lists those laid beside the program.
TEST_F(ReportBook, TheBookReadsThePackagesDefinitionsTheUserLacks)
{
    const QString package = ApplicData::PackageReportsFolder();
    ASSERT_TRUE(package.startsWith(book.fixture.home().home.root() + u'/'));
    ASSERT_TRUE(QDir().mkpath(package));
    ASSERT_TRUE(installReportFamilies({PayableFamily}, package));
    for (const char* prefix : {"ENG_", "ARB_"})
        ASSERT_TRUE(QFile::remove(ApplicData::ReportsFolder() + QLatin1StringView(prefix) + QLatin1StringView(PayableFamily)
                                  + QStringLiteral(".orpt")));
    TfmMainReport window;
    window.show();
    ASSERT_NE(window.DockForm, nullptr);
    TfmDocMainRep& list = *window.DockForm;
    click(list, list.Node(3, 1));
    EXPECT_EQ(dmReport->RvProject->fileName(), package + QStringLiteral("ENG_ACC_PAYABLE.orpt"));
    EXPECT_FALSE(list.ListBox1->findItems(QStringLiteral("Charges and Payment Analysis"), Qt::MatchExactly).isEmpty());
}

// Escape closes the book as its close box does: the frame shown is closed
// with it, and the book opens again on the background.
TEST_F(ReportBook, EscapeClosesTheBookAndItsFrame)
{
    TfmMainReport window;
    window.show();
    ASSERT_NE(window.DockForm, nullptr);
    TfmDocMainRep& list = *window.DockForm;
    click(list, list.Node(3, 1));
    ASSERT_EQ(FrameRegistry::ClassOf(window.CurFrame), QStringLiteral("TfrRepAccPayInvAnalysis"));

    QTest::keyClick(list.tvReport, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.CurFrame, nullptr);

    window.show();
    EXPECT_EQ(FrameRegistry::ClassOf(window.CurFrame), QStringLiteral("TfrRepBackGround"));
}

// The window grows to a frame larger than it (plus 50 in height and 200 in
// width) and never shrinks.
TEST_F(ReportBook, TheWindowGrowsToAFrameAndNeverShrinks)
{
    TfmMainReport window;
    window.show();
    window.resize(300, 200);
    ASSERT_TRUE(window.ShowReportFrame(10));
    const QSize frame = FrameRegistry::FrameSize(window.CurFrame);
    EXPECT_GE(window.height(), frame.height() + 50);
    EXPECT_GE(window.width(), frame.width() + 200);
    window.resize(2000, 1500);
    ASSERT_TRUE(window.ShowReportFrame(0));
    ASSERT_TRUE(window.ShowReportFrame(10));
    EXPECT_EQ(window.size(), QSize(2000, 1500));
}

// Only the database administrator may type a report folder, and only one
// that exists; an emptied box makes the reports folder the path.
TEST_F(ReportBook, OnlyTheAdministratorSetsAnExistingReportFolder)
{
    const bool wasAdmin = CurUserIsDbAdmin;
    CurUserIsDbAdmin = false;
    {
        TfmMainReport window;
        window.show();
        EXPECT_FALSE(window.DockForm->Edit1->isEnabled());
        EXPECT_EQ(window.DockForm->ReportPath, ApplicData::ReportsFolder().endsWith(u'/')
                                                   ? ApplicData::ReportsFolder()
                                                   : ApplicData::ReportsFolder() + u'/');
    }
    CurUserIsDbAdmin = true;
    ScopedDialogScript dialogs({{DialogKind::Message, QStringLiteral("The report folder does not exist")}});
    TfmMainReport window;
    window.show();
    TfmDocMainRep& list = *window.DockForm;
    ASSERT_TRUE(list.Edit1->isEnabled());
    const QString folder = book.fixture.home().home.path(QStringLiteral("MyReports"));
    QDir().mkpath(folder);
    list.Edit1->setFocus();
    QTest::keyClicks(list.Edit1, folder);
    QTest::keyClick(list.Edit1, Qt::Key_Return);
    EXPECT_EQ(list.ReportPath, folder + u'/');
    list.Edit1->selectAll();
    QTest::keyClicks(list.Edit1, folder + QStringLiteral("/missing"));
    QTest::keyClick(list.Edit1, Qt::Key_Return);
    EXPECT_TRUE(list.ReportPath.startsWith(ApplicData::ReportsFolder()));
    dialogs->verifyFinished();
    CurUserIsDbAdmin = wasAdmin;
}

// In Arabic: the report list and the payables frame right to left, and the
// frame's print to a PDF holding the company's Arabic name.
TEST_F(ReportBook, ArabicBookPrintsTheCompanyInArabic)
{
    ArabicInterface arabic(book, true);
    book.conn().execute(QStringLiteral("UPDATE COMPANY SET NAME = :N"), {{QStringLiteral("N"), QStringLiteral("شركة المدار")}});
    book.mis().cdsCompany->refresh();
    auto prints = std::make_unique<ToPdfFiles>();
    prints->folder = book.fixture.home().home.path(QStringLiteral("prints"));
    QDir().mkpath(prints->folder);
    ToPdfFiles* pdfs = prints.get();
    ReportSystem::setInteraction(std::move(prints));

    TfmMainReport window;
    window.show();
    TfmDocMainRep& list = *window.DockForm;
    EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
    // The list stands at the right, where an Arabic line starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(list.mapTo(&window, list.rect().center()).x(),
              window.pnlFrameParent->mapTo(&window, window.pnlFrameParent->rect().center()).x());
    EXPECT_EQ(list.Node(3, 1)->text(0), TranslateCaption(QStringLiteral("Invoice/Payment analysis")));
    click(list, list.Node(3, 1));
    // The Arabic family's reports are listed in Arabic, their names as tips.
    const QList<QListWidgetItem*> listed =
        list.ListBox1->findItems(QStringLiteral("فواتير الموردين لفترات مختارة مع دفعاتها وإشعارات الخصم"), Qt::MatchExactly);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first()->toolTip(), QStringLiteral("Charges and Payment Analysis"));
    auto* frame = qobject_cast<TfrRepAccPayInvAnalysis*>(window.CurFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(frame->BtnPrint->text(), TranslateCaption(QStringLiteral("Print")));
    QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);
    ASSERT_EQ(pdfs->files.size(), 1);
    const QString text = plainText(pdfText(pdfs->files.first()));
    EXPECT_TRUE(text.contains(QStringLiteral("المدار"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("تحليل الرسوم والدفعات"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("من الفترة"))) << text.toStdString();
    EXPECT_TRUE(ArabicMode);

    // A report not built yet says so in Arabic.
    click(list, list.Node(5, 1));
    ASSERT_TRUE(FrameRegistry::IsPlaceholder(window.CurFrame));
    const QList<QLabel*> labels = window.CurFrame->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), TranslateCaption(QStringLiteral("This module is not available yet")));
}

// "ACCOUNTS", "Financial List": the categories' member, in the interface's
// language. Print writes every financial category of the book, its number,
// description and class, from the layout of that language; "Account class"
// keeps the categories of one class. Without one of the class it says so.
TEST_F(ReportBook, TheFinancialListPrintsTheBooksCategories)
{
    FrameRegistry::Register<TfrRepFinancialList>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrRepFinancialList")); });
    book.addCategory(1500, QStringLiteral("Office furniture"), 1);
    book.addCategory(5200, QStringLiteral("Staff salaries"), 4);
    book.dm().cdsFinancial->refresh();
    ToPdfFiles* pdfs = installPdfPrints(book.fixture.home().home.path(QStringLiteral("prints")));
    QList<QStringList> categories;
    DbQuery query(book.conn(), QStringLiteral("SELECT FINANCIAL_ID, DESCRIPTION FROM FINANCIAL"));
    for (query.open(); !query.eof(); query.next())
        categories.append({query.value(0).toString(), query.value(1).toString()});
    ASSERT_GE(categories.size(), 2);
    const struct {
        bool arabic;
        const char* frameTitle;
        const char* allClasses;
        QStringList printed; // the title and the column headings
    } cases[] = {
        {false, "Financial list report", "All classes", {QStringLiteral("Financial List"), QStringLiteral("Class")}},
        {true, "تقرير قائمة الفئات المالية", "كل فئات الحسابات",
         {QStringLiteral("قائمة الفئات المالية"), QStringLiteral("رقم الفئة"), QStringLiteral("فئة الحساب")}},
    };
    for (const auto& c : cases) {
        ArabicInterface language(book, c.arabic);
        TfmMainReport window;
        window.show();
        TfmDocMainRep& list = *window.DockForm;
        click(list, list.Node(2, 2));
        auto* frame = qobject_cast<TfrRepFinancialList*>(window.CurFrame);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QString::fromUtf8(c.frameTitle));
        EXPECT_EQ(frame->cbClass->itemText(0), QString::fromUtf8(c.allClasses));
        QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);
        ASSERT_FALSE(pdfs->files.isEmpty());
        QString text = plainText(pdfText(pdfs->files.last()));
        for (const QString& heading : c.printed)
            EXPECT_TRUE(text.contains(heading)) << heading.toStdString() << "\n" << text.toStdString();
        for (const QStringList& category : categories) {
            EXPECT_TRUE(text.contains(category[0])) << category[0].toStdString() << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(category[1])) << category[1].toStdString() << "\n" << text.toStdString();
        }

        // The expenses only.
        frame->cbClass->setCurrentIndex(frame->cbClass->findData(4));
        const qsizetype printedBefore = pdfs->files.size();
        QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);
        ASSERT_EQ(pdfs->files.size(), printedBefore + 1);
        text = plainText(pdfText(pdfs->files.last()));
        EXPECT_TRUE(text.contains(QStringLiteral("Staff salaries"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Office furniture"))) << text.toStdString();
        EXPECT_FALSE(book.dm().cdsFinancial->filtered());

        // No category of the equity class.
        frame->cbClass->setCurrentIndex(frame->cbClass->findData(5));
        ScopedDialogScript script({{DialogKind::Error, TranslateMessageText(QStringLiteral("There is no financial category to print"))}});
        QTest::mouseClick(frame->BtnPrint, Qt::LeftButton);
        script->verifyFinished();
        EXPECT_EQ(pdfs->files.size(), printedBefore + 1);
    }
}

namespace {
// A workbook stand-in: the frame commands its frames send it.
class CommandHost : public QWidget {
public:
    QList<qintptr> commands;

protected:
    void customEvent(QEvent* event) override
    {
        if (FrameMessageEvent* message = asFrameMessage(event); message && message->message() == HANDLE_FRAME_COMMAND)
            commands << message->wParam();
    }
};
}

// The payables chooser opens the payables project; each button asks its
// workbook for its frame, sets the party kind it stands for and is the one
// disabled.
TEST_F(ReportBook, ThePayablesChooserAsksForItsFrames)
{
    CommandHost host;
    auto* chooser = new TfrRepAccPayable(&host);
    host.show();
    EXPECT_TRUE(dmReport->RvProject->isOpen());
    EXPECT_TRUE(QFileInfo(dmReport->RvProject->fileName()).fileName().contains(QStringLiteral("ACC_PAYABLE")));
    const struct {
        int button;
        int command;
        int kind;
    } cases[] = {{1, 112, 2}, {0, 111, 1}, {3, 114, 4}};
    for (const auto& c : cases) {
        QTest::mouseClick(chooser->Buttons[c.button], Qt::LeftButton);
        EXPECT_EQ(host.commands.last(), c.command);
        EXPECT_EQ(ReportWindow.PartyReportKind, c.kind);
        for (int k = 0; k < chooser->Buttons.size(); ++k)
            EXPECT_EQ(chooser->Buttons[k]->isEnabled(), k != c.button) << c.command << " button " << k;
    }
    delete chooser;
    EXPECT_FALSE(dmReport->RvProject->isOpen());
}

// A member asks for another member as it asks the workbook; the book shows
// the member itself (once the asking member's click is done), and a command
// of no member of the book changes nothing.
TEST_F(ReportBook, AMembersFrameCommandShowsThatMemberInTheBook)
{
    TfmMainReport window;
    window.show();
    const struct {
        int command;
        const char* shown;
    } cases[] = {{111, "TfrRepAccPayInvAnalysis"}, {200, "TfrRepAccPayInvAnalysis"}, {1, "TfrRepAccPayInvAnalysis"}};
    for (const auto& c : cases) {
        sendFrameMessage(&window, HANDLE_FRAME_COMMAND, c.command, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(FrameRegistry::ClassOf(window.CurFrame), QString::fromLatin1(c.shown)) << c.command;
    }
}

// "Export to spreadsheet" prints the report shown, as its Print button
// does, into the workbook the user names: the report's lines in its rows,
// the engine's settings as they were afterwards. With no report shown it
// says what to do and asks for no file.
TEST_F(ReportBook, ExportSavesTheFiguresOfTheReportShown)
{
    new SpreadsheetRenderer(dmReport->RvSystem1);
    ReportSystem& engine = *dmReport->RvSystem1;
    engine.setShowSetup(true);
    engine.setDefaultDestination(ReportDestination::Preview);
    TfmMainReport window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TfmDocMainRep& list = *window.DockForm;
    const QString file = book.fixture.home().home.path(QStringLiteral("analysis.xlsx"));
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Choose a report with a Print button first")}});
        QTest::mouseClick(list.btnExport, Qt::LeftButton);
        script->verifyFinished();
    }
    click(list, list.Node(3, 1));
    {
        ScopedDialogScript script({{DialogKind::SaveFile, QString(), DialogAnswer::Ok, file},
                                   {DialogKind::Information, QStringLiteral("The report was saved as\n") + QChar(0x2066)
                                                                 + file + QChar(0x2069)}});
        QTest::mouseClick(list.btnExport, Qt::LeftButton);
        script->verifyFinished();
    }
    const QStringList values = WorkbookCells(file).values();
    for (const char* text : {"Charges and Payment Analysis", "Invoice no.", "Amount"})
        EXPECT_TRUE(values.contains(QLatin1StringView(text))) << text << "\n" << values.join(u'|').toStdString();
    EXPECT_TRUE(engine.showSetup());
    EXPECT_EQ(engine.defaultDestination(), ReportDestination::Preview);
}

// The ledger's chooser hides the workbook's three print entries and the
// record views of its View menu.
TEST_F(ReportBook, TheLedgerChooserHidesTheWorkbooksPrintEntriesAndViews)
{
    QWidget workbook;
    const char* const hidden[] = {"Print1", "Prin2", "Print3", "actShowPostedRecords", "actView3", "actView4"};
    for (const char* name : hidden) {
        auto* entry = new QAction(QString::fromLatin1(name), &workbook);
        entry->setObjectName(QString::fromLatin1(name));
    }
    auto* kept = new QAction(QStringLiteral("&All records"), &workbook);
    auto* panel = new QWidget(&workbook);
    delete new TfrRepGenLedger(panel);
    for (const char* name : hidden)
        EXPECT_FALSE(workbook.findChild<QAction*>(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(kept->isVisible());
}
