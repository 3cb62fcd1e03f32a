// The job-costing window, its button panel and the projects and project
// jobs frames, offscreen, in English and in Arabic.

#include "configuration/ui/CompanyWideConfigFrame.h"
#include "foundation/ApplicData.h"
#include "platform/settings/SettingsStore.h"
#include "foundation/Translate.h"
#include "foundation/InetUtl.h"
#include "foundation/NetTransfer.h"
#include "foundation/Globals.h"
#include "foundation/ui/SelectRecordForm.h"
#include "hr/ExtraDm.h"
#include "job_costing/ExtraSaleDm.h"
#include "platform/dataset/DataSetTypes.h"
#include "ledger/AccountChart.h"
#include "ledger/MainDm.h"
#include "inventory/ui/PartSearchForm.h"
#include "job_costing/ui/CostCenterForm.h"
#include "job_costing/ui/CostCentersFrame.h"
#include "job_costing/ui/EmpJobHoursFrame.h"
#include "job_costing/ui/JobAccountsFrame.h"
#include "job_costing/ui/SetJobCostAccForm.h"
#include "job_costing/ui/SiteDetailFrame.h"
#include "job_costing/ui/DockMainJobCostForm.h"
#include "job_costing/ui/GenJobCostAccForm.h"
#include "job_costing/ui/JobMaterialFrame.h"
#include "job_costing/ui/JobNonStockMaterialFrame.h"
#include "job_costing/ui/MatRequestDetailFrame.h"
#include "job_costing/ui/MaterialRequisitionForm.h"
#include "inventory/ui/StoreDetailFrame.h"
#include "job_costing/ui/MainJobCostForm.h"
#include "job_costing/ui/ProjInvoicesFrame.h"
#include "job_costing/ui/TaskByEmpForm.h"
#include "job_costing/ui/TimeSheetHoursForm.h"
#include "platform/core/DayNumber.h"
#include "job_costing/ui/JobCostAccountForm.h"
#include "shell/ui/HostForm.h"
#include "foundation/ui/GenSearchForm.h"
#include "sales/ui/SalesUi.h"
#include "inventory/ui/PartQuantDetailForm.h"
#include "job_costing/ui/ProjectJobsFrame.h"
#include "job_costing/ui/ProjectsForm.h"
#include "job_costing/ui/ProjectsFrame.h"
#include "job_costing/ui/SelectProjectForm.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/dataset/FieldValue.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataSetTableModel.h"
#include "platform/ui/DbControls.h"
#include "platform/core/AppError.h"
#include "platform/core/UiText.h"
#include "platform/report/ReportSystem.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/GridColumns.h"
#include "platform/ui/ScriptedDialogs.h"
#include "shell/ui/FrameRegistry.h"
#include "reports/JobCostPrint.h"
#include "reports/JobMaterialPrint.h"
#include "reports/ProjInvoicePrint.h"
#include "reports/SalesPrint.h"
#include "job_costing/ProjectInvoice.h"
#include "sales/SalesDm.h"
#include "startup/GenDBUtil.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"
#include "tests/foundation/FoundationTestHome.h"
#include "tests/foundation/ui/ModalAnswer.h"
#include "tests/job_costing/GridTyping.h"
#include "tests/job_costing/JobCostingBook.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/FormTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabBar>
#include <QUuid>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The program's mail server made the test network's SMTP peer (STARTTLS)
// with its sender.
void useTestSmtpPeer()
{
    // The variable holds host:port. The part before the colon becomes the server and the rest the
    // port, so "peer:2525" gives "peer" and 2525; without a colon the port would be 0. Callers
    // first check that the variable is set and skip the test otherwise.
    const QString server = qEnvironmentVariable("ORBLEK_TEST_SMTP_STARTTLS");
    CurMailServer.OutgoingServer = server.section(u':', 0, 0);
    CurMailServer.SMTPPort = server.section(u':', 1).toInt();
    CurMailServer.SenderMail = qEnvironmentVariable("ORBLEK_TEST_SMTP_USER");
    CurMailServer.SenderPasWrd = qEnvironmentVariable("ORBLEK_TEST_SMTP_PASSWORD");
}

// The message the test network's SMTP peer received for recipient; empty
// when none.
QJsonObject receivedMail(const QString& recipient)
{
    // Looks through the JSON files the peer leaves in its mail folder, one message to a file.
    // Messages of other runs may lie there too, so the recipient is what identifies one. If
    // several match, the last file listed wins. A file that is no JSON object has no recipients
    // and is passed over.
    QJsonObject mail;
    const QDir received(qEnvironmentVariable("ORBLEK_TEST_PEER_DIR") + QStringLiteral("/mail"));
    for (const QString& name : received.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile file(received.filePath(name));
        file.open(QIODevice::ReadOnly);
        const QJsonObject each = QJsonDocument::fromJson(file.readAll()).object();
        if (each[QStringLiteral("rcpt_tos")].toArray().contains(recipient))
            mail = each;
    }
    return mail;
}

// While it lives: prints without windows, and the program's mail going
// to the test network's SMTP peer, whose authority is trusted.
struct QuietPrintsAndTestMail {
    // The interaction is set before any print or mail of the test, and the certificate authority
    // before the first connection, since the STARTTLS peer is not signed by a public one.
    QuietPrintsAndTestMail()
    {
        ReportSystem::setInteraction(std::make_unique<QuietPrints>());
        NetTransfer::setTrustedCaFile(qEnvironmentVariable("ORBLEK_TEST_PEER_CA"));
        useTestSmtpPeer();
    }
    // Puts back the default interaction and an empty mail server, also when an assertion returns
    // from the test early.
    ~QuietPrintsAndTestMail()
    {
        ReportSystem::setInteraction(nullptr);
        CurMailServer = TMailServer();
    }
    // Copying is forbidden because the end of a copy would reset the global settings while the
    // first object still relies on them.
    QuietPrintsAndTestMail(const QuietPrintsAndTestMail&) = delete;
    QuietPrintsAndTestMail& operator=(const QuietPrintsAndTestMail&) = delete;
};

// A job-costing book with the report module's lists, the frames registered
// and the window made (not shown).
class JobCostWindow : public ::testing::Test {
protected:
    // The book and the report module already exist here, made by the member initialisers. The
    // lookup lists are filled before the modules open, and the frames are registered before a
    // command asks the window for one. The configuration frame brings its own closing test: an
    // answer of 2 from OkToClose is the one that keeps it open.
    void SetUp() override
    {
        m_report->LoadEngSetUpData();
        m_report->AdminLoadLookUpData(-1);
        jc.openModules();
        jc.module().LoadExpTypes();
        FrameRegistry::Register<TfrProjects>();
        FrameRegistry::Register<TfrProjectJobs>();
        FrameRegistry::Register<TfrCostCenters>();
        FrameRegistry::Register<TfrCompanyWideConfig>(
            [](QWidget* frame) { return static_cast<TfrCompanyWideConfig*>(frame)->OkToClose(false) != 2; });
        window = std::make_unique<TfmMainJobCost>();
    }
    void TearDown() override
    {
        // The window goes first, then the deletions it posted are carried out, and after that the
        // frame classes are unregistered and the global cleared. A frame destroyed later than that
        // could still reach for the registry or the report module. The list also names frames that
        // single tests register.
        window.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* name : {"TfrProjects", "TfrProjectJobs", "TfrCostCenters", "TfrCompanyWideConfig", "TfrJobMaterial",
                                 "TfrEmpJobHours"})
            FrameRegistry::Unregister(QString::fromLatin1(name));
        dmReport = nullptr;
    }

    // Clicks the panel's button of the command.
    void click(int code)
    {
        // Finds the button by its command number. A click on a disabled button does nothing, as
        // for a user, so calling this for the frame already shown leaves it in place. The posted
        // deletions are carried out at once, because no event loop runs between the steps of a
        // test and a replaced frame would otherwise linger.
        QPushButton* button = window->DockForm->Button(code);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window shown and made the active one, as the user's clicks find it.
    bool showActive()
    {
        // Needed by tests that type or follow the focus: Qt gives the keyboard focus to a widget
        // of the active window. The result is false when the window does not become active in
        // time, so callers assert it.
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
    // The class name the registry holds for the current frame, or an empty string when the window
    // shows none. Tests use the empty result to prove that a command was refused.
    QString shownFrame() const { return window->CurFrame ? FrameRegistry::ClassOf(window->CurFrame) : QString(); }
    // Sara paid 20 an hour, monthly, on the team of project 1; time
    // recording shown (its frame registered until the test ends).
    TfrEmpJobHours& timeRecording()
    {
        // The employee's rate and team row are written to the database first and the two datasets
        // read again, since the frame fills its boxes from them when command 10 makes it. The
        // window must already exist: a test that wants another language makes its own before
        // calling this.
        jc.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 20, PAYROLL_WAGE_TYPE = 2, PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
        jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (1, 1, 0)"));
        jc.book.mis().cdsEmployees->refresh();
        dmExtraSale->cdsEmpProjects->refresh();
        FrameRegistry::Register<TfrEmpJobHours>();
        EXPECT_TRUE(showActive());
        click(10);
        return frame<TfrEmpJobHours>();
    }
    void setEmployee(int employee, int level, int access) { jc.logIn(employee, level, access); }
    template <class Frame>
    Frame& frame()
    {
        // The cast fails when another frame, or none, is shown. EXPECT is used because a fatal
        // assertion cannot stand in a function that returns a value, so the caller must have
        // opened the right frame before.
        auto* shown = qobject_cast<Frame*>(window->CurFrame);
        EXPECT_NE(shown, nullptr);
        return *shown;
    }

    // A main store holding 50 of part 20 "Cable" (first layer 10 @ 5 in the
    // inventory account), the part accounts, job 10's work-in-process
    // account of cost centre 1001 and March the branch's open period.
    void stockBook()
    {
        // Rows go in by plain SQL, accounts through the book's helpers, and at the end the ledger,
        // the company, the lookup lists and the open datasets are read again. Without these
        // closing steps the window would go on working with what it read in SetUp.
        jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
        jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP, AVRG_COST) VALUES (20, 'Cable', 1, 5)"));
        jc.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (20, 1, 50, 0)"));
        // Makes the three part categories with an account each in branch 1. The company row then
        // names them, since saving and posting a request look there for the inventory, sales and
        // cost of sales accounts.
        for (const auto& [category, name, cls] : {std::tuple{1300, "Inventory", 1}, {4100, "Sales", 4}, {5000, "Cost of sales", 5}}) {
            jc.book.addCategory(category, QString::fromLatin1(name), cls);
            jc.book.addAccount(category, 1);
        }
        jc.execute(QStringLiteral("UPDATE COMPANY SET VEND_PART_INVENTORY_ACC = 1300, VEND_PART_SALE_ACC = 4100,"
                                  " VEND_PART_SALE_COST_ACC = 5000, COST_CALC_METHOD = 2"));
        jc.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                                  " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (9001, '1400-01-10-1001', 1400, 1, 10, 1001, '45000', 0)"));
        // addAccount chose the number of the inventory account, so the statement selects it by its
        // category instead of assuming one. The layer of 10 units at 5 is what later gives the
        // cost of delivered cables: four of them cost 20.
        jc.execute(QStringLiteral("INSERT INTO INVENTORY_PART_COSTS (ENTRY_ID, INVENTORY_ID, PART_ID, COST, QUANTITY)"
                                  " SELECT 1, ACCOUNT_ID, 20, 5, 10 FROM ACCOUNTS WHERE FINANCIAL_ID = 1300"));
        // March, the request's period, is the branch's open one.
        jc.book.shutPeriods(1, QDate(2019, 2, 28));
        jc.book.reloadLedger();
        jc.book.mis().cdsCompany->refresh();
        m_report->AdminLoadLookUpData(-1);
        // These sets may or may not be open at this point. An open one is refreshed to see the new
        // rows, a closed one opened.
        for (ClientDataSet* set : {jc.book.dm().cdsStores, jc.book.dm().cdsInvParts})
            set->active() ? set->refresh() : set->open();
    }

    // The stock book with requests of two projects: 1 "Tower" (job 10)
    // holds the posted request 501, 2 "Mall" (open job 20, closed job 21)
    // the open request 502; Sara is on the team of "Mall" only. The
    // requests frame shown.
    TfrJobMaterial& twoProjectsRequests()
    {
        // Two projects with one request each, differing in project, job and posted state, so a
        // search that ignored any one of these would find the wrong one or both. Requests go in
        // before the frame is opened, because the frame fills its locate lists on opening.
        stockBook();
        jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, ORIGINATOR, ENTRY_DATE, CLOSED)"
                                  " VALUES (2, 'Mall', 1, 1, '2019-03-02', 0)"));
        jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, START_DATE, CLOSED) VALUES (20, 2, 'Floors', '2019-03-02', 0)"));
        jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, START_DATE, CLOSED) VALUES (21, 2, 'Survey', '2019-03-02', 1)"));
        jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID) VALUES (2, 1)"));
        for (const auto& [request, job, project, posted, text] :
             {std::tuple{501, 10, 1, 1, "Cables"}, {502, 20, 2, 0, "Tiles"}})
            jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, STORE_ID, POSTED,"
                                      " REQUEST_DATE, BRANCH_ID) VALUES (%1, '%2', %3, %4, 1, %5, '2019-03-05', 1)")
                           .arg(request)
                           .arg(QString::fromLatin1(text))
                           .arg(job)
                           .arg(project)
                           .arg(posted));
        // The projects and the list of jobs across projects were read in SetUp and do not yet know
        // "Mall" and its jobs. They must be read again before the frame builds its boxes from
        // them.
        jc.module().cdsProjects->refresh();
        jc.module().cdsAllJobs->refresh();
        FrameRegistry::Register<TfrJobMaterial>();
        EXPECT_TRUE(showActive());
        click(4);
        return frame<TfrJobMaterial>();
    }

    // Project 1 made a service work order of a new customer whose address
    // is returned, one no other run's mail has.
    QString addMailedCustomer()
    {
        // A fresh identifier makes the address unique, so receivedMail cannot pick up a message
        // that an earlier run left at the peer. The project also becomes a service work order, the
        // kind that has a customer to write to.
        const QString recipient = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@example.com");
        jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID, EMAIL) VALUES (7, 'Gulf Towers', 1, 1, '%1')")
                       .arg(recipient));
        jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 7, SERVICE_WO = 1 WHERE PROJECT_ID = 1"));
        return recipient;
    }

    // The print of the current document made to a file in each language of
    // the preference (English, Arabic): its title and the texts expected
    // are in the PDF's text.
    void expectPrintedInBothLanguages(void (*print)(const QString&), std::pair<const char*, const char*> titles,
                                      const QStringList& expected)
    {
        // Returns the preference to 0 even when an expectation fails half way. The function
        // pointer takes just a file name, so the document printed is the current row of its
        // dataset, which the caller must have located.
        const auto back = qScopeGuard([] { Globals::PrefRec.PrintJob.PrintingLanguage = 0; });
        for (const auto& [language, title] : {std::pair(2, titles.first), std::pair(1, titles.second)}) {
            Globals::PrefRec.PrintJob.PrintingLanguage = language;
            const QString file = jc.book.fixture.home().home.path(QStringLiteral("document-%1.pdf").arg(language));
            print(file);
            const QString text = plainText(pdfText(file)).simplified();
            // The expected data is the same for both languages and the title alone differs, so it
            // is appended to the list for each round. fromUtf8 is needed because the Arabic title
            // comes as UTF-8 bytes.
            const QStringList shown = QStringList(expected) << QString::fromUtf8(title);
            for (const QString& each : shown)
                EXPECT_TRUE(text.contains(each)) << each.toStdString() << "\n" << text.toStdString();
            QFile::remove(file);
        }
    }

    // The test network's SMTP peer received one message for recipient,
    // "MATERIAL REQUEST FOR PROJECT NO: 1" with a PDF as its only attachment,
    // and the sender's password is in no file of the run.
    void expectMailedAsPdf(const QString& recipient)
    {
        // Call it while the test's mail settings are still in place: the search at the end looks
        // for the password they hold. Two parts are expected, the text of the message and then the
        // PDF, so a second attachment would fail the count.
        const QJsonObject mail = receivedMail(recipient);
        ASSERT_FALSE(mail.isEmpty());
        EXPECT_EQ(mail[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(),
                  QStringLiteral("MATERIAL REQUEST FOR PROJECT NO: 1"));
        const QJsonArray parts = mail[QStringLiteral("parts")].toArray();
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[1][QStringLiteral("content_type")].toString(), QStringLiteral("application/pdf"));
        // The peer stores the attachment as base64. Decoding it and finding the "%PDF" mark proves
        // that a real PDF arrived, and not just a part labelled as one.
        EXPECT_TRUE(QByteArray::fromBase64(parts[1][QStringLiteral("data")].toString().toLatin1()).startsWith("%PDF"));
        // Walks through the whole home of the run, subfolders included, so settings, logs and
        // leftovers are searched alike. A file that cannot be opened is passed over.
        QDirIterator files(jc.book.fixture.home().home.path(QString()), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) {
                EXPECT_FALSE(file.readAll().contains(CurMailServer.SenderPasWrd.toUtf8())) << file.fileName().toStdString();
            }
        }
    }

    // The report module outlives the book's modules that look up its lists,
    // and is made before them, as the program makes it, so that the
    // ledger's module finds its lists (the accounts' class and type).
    std::unique_ptr<TdmReport> m_report;
    // The callback runs inside the book's constructor, before its modules are made, and fills
    // m_report, which is declared earlier and therefore already constructed. Swapping the two
    // declarations would break both this and the order of destruction.
    JobCostingBook jc{TestDatabase::Where::Embedded, [this] {
                          m_report = std::make_unique<TdmReport>();
                          dmReport = m_report.get();
                      }};
    // Declared last, so the window is made last and goes first. Several tests replace it with one
    // made after the language was switched, because this one is built in English by SetUp.
    std::unique_ptr<TfmMainJobCost> window;
};

QStringList visibleTabs(QTabWidget& pages)
{
    // Collects just the titles a user can see. A page hidden with setTabVisible still counts in
    // count(), so the plain list of pages would not show what the configuration leaves out.
    QStringList titles;
    for (int i = 0; i < pages.count(); ++i)
        if (pages.isTabVisible(i))
            titles << pages.tabText(i);
    return titles;
}
}

TEST_F(JobCostWindow, WhoOpensTheFrames)
{
    // The right to open a frame comes from either side: level 2 is enough without any bit, and
    // level 1 is enough with bit 512. Just the employee with neither is refused.
    const struct {
        int level;
        int access;
        bool opens;
    } cases[] = {
        {2, 0, true},    // a manager without the job-costing bit
        {1, 0, false},   // no bit, level 1: refused, told once per click
        {1, 512, true},  // the job-costing bit
    };
    for (const auto& c : cases) {
        // Gives a failing case a readable number: level 1 with access 512 shows as 1512, level 2
        // without a bit as 2000.
        SCOPED_TRACE(c.level * 1000 + c.access);
        setEmployee(2, c.level, c.access);
        window->show();
        ScopedDialogScript script;
        if (!c.opens) {
            // Expected twice because two commands are clicked below. A refusal that was told once
            // and then remembered would leave one step unused and fail verifyFinished.
            script->expect({DialogKind::Message, QStringLiteral("A manager or an employee with payroll access is needed")});
            script->expect({DialogKind::Message, QStringLiteral("A manager or an employee with payroll access is needed")});
        }
        click(2);
        click(3);
        script->verifyFinished();
        // When both commands are allowed, the second replaces the frame of the first, so the
        // project jobs remain. Their button is then disabled as the current one, while after a
        // refusal it stays enabled.
        EXPECT_EQ(shownFrame(), c.opens ? QStringLiteral("TfrProjectJobs") : QString());
        EXPECT_EQ(window->DockForm->Button(3)->isEnabled(), !c.opens);
        click(20);
        window->close();
    }
}

TEST_F(JobCostWindow, ExitClosesTheFrameThenTheWindow)
{
    window->show();
    ASSERT_NE(window->DockForm, nullptr);
    EXPECT_EQ(window->dockWidgetArea(window->DockForm), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(window->DockForm->features().testFlag(QDockWidget::DockWidgetFloatable));
    EXPECT_TRUE(window->DockForm->features().testFlag(QDockWidget::DockWidgetClosable));
    // The dock takes its final width when the layout requests posted by show() are handled;
    // measured before that, 150 could not be relied on.
    QApplication::processEvents();
    EXPECT_EQ(window->DockForm->width(), 150);
    click(2);
    EXPECT_EQ(shownFrame(), QStringLiteral("TfrProjects"));
    EXPECT_FALSE(window->DockForm->Button(2)->isEnabled());
    // Exit has two stages. With a frame open it closes the frame, enables its button again and
    // leaves the window visible; the next click on it closes the window. Many tests end with this
    // same pair of clicks.
    click(20);
    EXPECT_EQ(window->CurFrame, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->DockForm->Button(2)->isEnabled());
    click(20);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(JobCostWindow, ProjectsTwiceAsksTheFrameAndMakesItAgain)
{
    window->show();
    click(2);
    // A QPointer turns null when its widget is destroyed. That is how the test tells a frame that
    // was kept from one that was made again, where comparing class names would see no difference.
    QPointer<QWidget> first = window->CurFrame;
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    ASSERT_TRUE(projects.locate(QStringLiteral("PROJECT_ID"), 1));
    projects.edit();
    F(projects, "DESCRIPTION").setAsString(QStringLiteral("Tower B"));
    {
        // Cancel keeps the frame: the command is refused.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel},
                                   {DialogKind::Error, QStringLiteral("Clear on going items before starting other activity")}});
        EXPECT_FALSE(window->SendCommand(2));
        script->verifyFinished();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->CurFrame, first.data());
    {
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Yes}});
        EXPECT_TRUE(window->SendCommand(2));
        script->verifyFinished();
    }
    // The old frame is removed by a deferred deletion, so the pointer is still set until the
    // posted events are sent. SendCommand is called directly here, without the click helper that
    // would do it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shownFrame(), QStringLiteral("TfrProjects"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECT_ID = 1")).toString(), QStringLiteral("Tower B"));
}

TEST_F(JobCostWindow, SilencingTheWorkInProcessQuestionSilencesTheOverheadOne)
{
    // With the three company accounts at 0, showing the window asks about them. The last value of
    // the first step ticks "do not ask again" along with the answer No.
    jc.execute(QStringLiteral("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = 0, JOBCOST_PAYROLL_ACC = 0, FACTORY_OVERHEAD_ACC = 0"));
    jc.book.mis().cdsCompany->refresh();
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Work in process"), DialogAnswer::No, {}, true},
                                   {DialogKind::YesNo, QStringLiteral("Factory Payroll"), DialogAnswer::Yes}});
        // Answering Yes for the payroll account leads to a message, as its category is not set. No
        // overhead question is scripted: the silenced work-in-process question has already settled
        // it, and an unexpected dialog would fail the script.
        script->expect({DialogKind::Message, QStringLiteral("Job Cost Factory Payroll account financial category is not set")});
        window->show();
        script->verifyFinished();
    }
    window->close();
    {
        // Silenced as No: only the payroll question comes again.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Factory Payroll"), DialogAnswer::No}});
        window->show();
        script->verifyFinished();
    }
}

TEST_F(JobCostWindow, TheJobCostConfigurationShowsInventoryAndMiscellaneous)
{
    window->show();
    {
        // The book sets no part account: each is asked after once.
        QList<DialogStep> missing;
        // Six part accounts are asked after when the configuration opens in this book, one
        // question each. The steps match on a piece of the text, so their order does not matter.
        for (int i = 0; i < 6; ++i)
            missing.append({DialogKind::YesNo, QStringLiteral("is missing"), DialogAnswer::Yes});
        ScopedDialogScript script(missing);
        // The command goes to the window as a frame message, the way another part of the program
        // would ask for it, and not through a panel button.
        sendFrameMessage(window.get(), HANDLE_JOBCOST_COMMAND, 11);
        script->verifyFinished();
    }
    ASSERT_EQ(shownFrame(), QStringLiteral("TfrCompanyWideConfig"));
    auto& config = frame<TfrCompanyWideConfig>();
    // The frame has more pages than these; opened from job costing, it shows just the two that
    // concern it.
    EXPECT_EQ(visibleTabs(*config.PageControl1), (QStringList{QStringLiteral("Inventory"), QStringLiteral("miscellaneous")}));
    auto* method = config.findChild<DBRadioGroup*>(QStringLiteral("rgCOST_CALC_METHOD"));
    ASSERT_NE(method, nullptr);
    const QList<QAbstractButton*> methods = method->findChildren<QAbstractButton*>();
    ASSERT_EQ(methods.size(), 3);
    ASSERT_TRUE(methods.at(2)->isVisible());
    // On its circle: a wide radio button takes clicks on its circle and text only.
    QTest::mouseClick(methods.at(2), Qt::LeftButton, {}, QPoint(8, methods.at(2)->height() / 2));
    EXPECT_EQ(config.OkToClose(true), 1);
    // The stored method counts from 1 while the buttons count from 0: the third button, at index
    // 2, is saved as 3. OkToClose(true) saves on the way and answers 1.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COST_CALC_METHOD FROM COMPANY")).toInt(), 3);
}

TEST_F(JobCostWindow, ProjectsAreNeverDeletedAndAClosedOneStaysShut)
{
    jc.execute(QStringLiteral("UPDATE PROJECTS SET CLOSED = 1 WHERE PROJECT_ID = 1"));
    dmExtraSale->cdsProjects->refresh();
    window->show();
    click(2);
    auto& projects = frame<TfrProjects>();
    projects.PageControl1->setCurrentIndex(1);
    // The closed project can be looked at but not changed: both its closing button and its whole
    // edit page are disabled. Delete stays clickable and answers with a message instead, and the
    // count proves that the row is still there.
    EXPECT_FALSE(projects.btnCloseProject->isEnabled());
    EXPECT_FALSE(projects.PageControl1->widget(1)->isEnabled());
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Project can not be deleted")}});
    QTest::mouseClick(projects.btnDelete, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PROJECTS")).toInt(), 1);
}

TEST_F(JobCostWindow, AJobClosedOutsideAnOpenPayPeriodIsRefused)
{
    // The job's close date is moved to 20 February, outside the pay period that can be used. The
    // refusal comes after the user has already confirmed, so the test also checks that CLOSED is
    // still 0 in the database.
    jc.execute(QStringLiteral("UPDATE JOBS SET CLOSE_DATE = '2019-02-20' WHERE JOB_ID = 10"));
    window->show();
    click(3);
    auto& jobs = frame<TfrProjectJobs>();
    dmExtraSale->cdsJobsByProject->refresh();
    // Editing the job first opens its edit page; the closing button belongs to the job shown there
    // and is expected to be enabled, so the refusal comes from the date and not from the button.
    QTest::mouseClick(jobs.btnEditJob, Qt::LeftButton);
    ASSERT_TRUE(jobs.btnCloseJob->isEnabled());
    ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Before closing the job"), DialogAnswer::Yes},
                               {DialogKind::Error, QStringLiteral("The pay periods is not correct!")}});
    QTest::mouseClick(jobs.btnCloseJob, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CLOSED FROM JOBS WHERE JOB_ID = 10")).toInt(), 0);
}

// The road of a project and its job in both languages: the portal, a new
// project saved, a new job with one cost-centre estimate saved; the window,
// its panel and its frames right to left in Arabic.
TEST_F(JobCostWindow, ANewProjectAndJobInBothLanguages)
{
    // Both rounds share one database, so the Arabic round finds the project and job of the English
    // one. Counts are therefore compared with the value before, and keys are read back instead of
    // being written as constants.
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic);
        FoundationTestHome& home = jc.book.fixture.home().home;
        if (arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        // Ends the translation however the round ends, and just in the round that started it. Left
        // on, it would make the rest of the process run in Arabic.
        const auto english = qScopeGuard([&] {
            if (arabic)
                home.endTranslation();
        });
        // A new window is needed in each round: captions and layout direction are taken when it is
        // built, and the one of SetUp was built before the translation began.
        window = std::make_unique<TfmMainJobCost>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const Qt::LayoutDirection direction = arabic ? Qt::RightToLeft : Qt::LeftToRight;
        EXPECT_EQ(window->layoutDirection(), direction);
        EXPECT_EQ(window->DockForm->layoutDirection(), direction);
        // The button panel docks on the side a reader starts from.
        EXPECT_EQ(window->DockForm->geometry().center().x() > window->centralWidget()->geometry().center().x(), arabic);
        EXPECT_EQ(writesArabic(window->DockForm->Button(2)->text()), arabic);
        EXPECT_EQ(writesArabic(window->windowTitle()), arabic) << window->windowTitle().toStdString();

        // Projects, New, Update.
        click(2);
        auto& projects = frame<TfrProjects>();
        EXPECT_EQ(projects.layoutDirection(), direction);
        EXPECT_EQ(writesArabic(projects.PageControl1->tabText(0)), arabic);
        const int before = jc.value(QStringLiteral("SELECT COUNT(*) FROM PROJECTS")).toInt();
        QTest::mouseClick(projects.btnNew, Qt::LeftButton);
        ASSERT_EQ(projects.PageControl1->currentIndex(), 1);
        auto* description = projects.findChild<DBEdit*>(QStringLiteral("edDESCRIPTION"));
        ASSERT_NE(description, nullptr);
        description->setFocus();
        QTest::keyClicks(description, arabic ? QStringLiteral("Bridge AR") : QStringLiteral("Bridge"));
        // Leaving the box with Tab hands the typed text to the dataset. Without it the update
        // button would have nothing to store.
        QTest::keyClick(description, Qt::Key_Tab);
        // A script without steps turns any dialog into a failure. It stays in force for the rest
        // of the round, so saving the job below must be silent as well.
        ScopedDialogScript none;
        QTest::mouseClick(projects.btnUpdate, Qt::LeftButton);
        none->verifyFinished();
        EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PROJECTS")).toInt(), before + 1);
        // After the update the dataset still stands on the new project, so its number, given while
        // saving, can be read from there and used in the queries below.
        const qint64 project = F(*dmExtraSale->cdsProjects, "PROJECT_ID").asLargeInt();
        EXPECT_TRUE(jc.value(QStringLiteral("SELECT REFERENCE FROM PROJECTS WHERE PROJECT_ID = %1").arg(project))
                        .toString()
                        .startsWith(QStringLiteral("PRJ1903")));

        // Project jobs, a new job with one cost-centre estimate, Update.
        click(3);
        auto& jobs = frame<TfrProjectJobs>();
        EXPECT_EQ(jobs.layoutDirection(), direction);
        // A new job belongs to the current project. Locating the saved one makes sure the job goes
        // to it and not to whichever project the list happened to show.
        ASSERT_TRUE(dmExtraSale->cdsProjects->locate(QStringLiteral("PROJECT_ID"), project));
        QTest::mouseClick(jobs.btnNewJob, Qt::LeftButton);
        ASSERT_EQ(jobs.PageControl1->currentIndex(), 1);
        auto* jobName = jobs.findChild<DBEdit*>(QStringLiteral("edDESCRIPTION"));
        ASSERT_NE(jobName, nullptr);
        jobName->setFocus();
        QTest::keyClicks(jobName, QStringLiteral("Piling"));
        QTest::keyClick(jobName, Qt::Key_Tab);
        jobs.grdJobCosts->setFocus();
        // The estimate is entered through the dataset behind the grid, with the grid focused as it
        // would be for a user. Typing in the grid itself has its own test further down.
        ClientDataSet& costs = *dmExtraSale->cdsJobCosts;
        costs.append();
        F(costs, "COST_ID").setAsLargeInt(1001);
        F(costs, "HOURS_ESTIMATE").setAsFloat(12);
        costs.post();
        EXPECT_TRUE(jobs.btnUpdate->isEnabled());
        QTest::mouseClick(jobs.btnUpdate, Qt::LeftButton);
        none->verifyFinished();
        // The highest job number of this project is the one just stored, since the project was
        // made in this round and had no jobs before.
        const qint64 job = jc.value(QStringLiteral("SELECT MAX(JOB_ID) FROM JOBS WHERE PROJECT_ID = %1").arg(project)).toLongLong();
        EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM JOBS WHERE JOB_ID = %1").arg(job)).toString(), QStringLiteral("Piling"));
        EXPECT_EQ(jc.value(QStringLiteral("SELECT HOURS_ESTIMATE FROM JOB_COSTS WHERE JOB_ID = %1 AND COST_ID = 1001").arg(job)).toInt(), 12);
        // The saved job can be closed at once, without choosing it again.
        EXPECT_TRUE(jobs.btnCloseJob->isEnabled());
        click(20);
        click(20);
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(JobCostWindow, TheChooserOffersOpenProjectsOnly)
{
    // A closed project is added and then made the current row. Choosing "Tower" must therefore
    // really move the dataset, and the chooser has to leave the closed one out although it stands
    // on it.
    jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, ORIGINATOR, CLOSED)"
                              " VALUES (2, 'Old hall', 1, 1, 1)"));
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    projects.refresh();
    ASSERT_EQ(projects.recordCount(), 2);
    ASSERT_TRUE(projects.locate(QStringLiteral("PROJECT_ID"), 2));
    TfmSelectProject chooser;
    QStringList offered;
    // Select blocks in its own event loop. The zero timer fires inside that loop, once the list is
    // filled, and the click on the first item ends it.
    QTimer::singleShot(0, &chooser, [&] {
        for (int i = 0; i < chooser.lbProjects->count(); ++i)
            offered << chooser.lbProjects->item(i)->text();
        const QRect first = chooser.lbProjects->visualItemRect(chooser.lbProjects->item(0));
        QTest::mouseClick(chooser.lbProjects->viewport(), Qt::LeftButton, {}, first.center());
    });
    EXPECT_TRUE(chooser.Select(100, 100));
    EXPECT_EQ(offered, QStringList{QStringLiteral("Tower")});
    // The dialog is placed 20 to the right and 50 below the point it is given: (100, 100) becomes
    // (120, 150).
    EXPECT_EQ(chooser.pos(), QPoint(120, 150));
    EXPECT_EQ(F(projects, "PROJECT_ID").asLargeInt(), 1);
    // Both projects are back in the dataset, so the restriction to open ones was lifted when the
    // chooser closed. Other users of the shared set would otherwise miss the closed projects.
    EXPECT_EQ(projects.recordCount(), 2);
}

TEST_F(JobCostWindow, TheProjectsDialogEditsForManagersOnly)
{
    // The dialog itself opens at either level; what level 1 lacks is the edit page. The loop ends
    // with level 2, and the editing below relies on that login.
    for (const int level : {1, 2}) {
        SCOPED_TRACE(level);
        setEmployee(2, level, 0);
        TfmProjects dialog;
        dialog.show();
        EXPECT_EQ(dialog.PageControl1->widget(1)->isEnabled(), level == 2);
        dialog.close();
    }
    TfmProjects dialog;
    dialog.show();
    dialog.PageControl1->setCurrentIndex(1);
    auto* description = dialog.findChild<DBEdit*>(QStringLiteral("edDESCRIPTION"));
    ASSERT_NE(description, nullptr);
    // Update is disabled until a change reaches the dataset, which happens when Tab leaves the
    // box. Saving then also closes the dialog, unlike in the frame of the same data.
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    description->selectAll();
    QTest::keyClicks(description, QStringLiteral("Tower C"));
    QTest::keyClick(description, Qt::Key_Tab);
    ASSERT_TRUE(dialog.btnUpdate->isEnabled());
    QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECT_ID = 1")).toString(), QStringLiteral("Tower C"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(JobCostWindow, TheCustomerBoxShowsHisProjectsOnly)
{
    // The currency is copied from the company row so that the customer is valid in this book, and
    // ROWS 1 is Firebird's way to limit the select to one row.
    jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, BRANCH_ID, CURRENCY_ID)"
                              " SELECT 7, 'Al Noor', 1, CURRENCY_ID FROM COMPANY ROWS 1"));
    jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, ORIGINATOR, CLOSED, CUSTOMER_ID, SERVICE_WO)"
                              " VALUES (2, 'Clinic', 1, 1, 0, 7, 1)"));
    // The customer box is filled from this lookup list. Read again before the frame opens, it
    // offers the customer that was just added.
    dmReport->cdsCustLu->refresh();
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    projects.refresh();
    window->show();
    // The box exists in both the projects and the project jobs frame, and both filter the same
    // shared projects dataset. The second round therefore also proves that the first left no
    // filter behind.
    for (const int command : {2, 3}) {
        SCOPED_TRACE(command);
        click(command);
        auto* box = window->CurFrame->findChild<QComboBox*>(QStringLiteral("cbCustomer"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Down in the empty box goes to the first customer. The list of projects shrinks from two
        // to the one of that customer, and Delete empties the box and brings both back.
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentText(), QStringLiteral("Al Noor"));
        EXPECT_EQ(projects.recordCount(), 1);
        EXPECT_EQ(F(projects, "PROJECT_ID").asLargeInt(), 2);
        QTest::keyClick(box, Qt::Key_Delete);
        EXPECT_EQ(projects.recordCount(), 2);
    }
}

TEST_F(JobCostWindow, TheCostColumnOffersTheChosenGroupsCostCentresOnly)
{
    // Two cost centres, of which the group holds one. With a single cost centre, a filter that did
    // nothing would give the same count as a working one.
    jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Cables')"));
    jc.execute(QStringLiteral("INSERT INTO COST_GROUPS (COST_GROUP_ID, DESCRIPTION) VALUES (1, 'Labour only')"));
    jc.execute(QStringLiteral("INSERT INTO COST_GROUP_ITEMS (GROUP_ID, COST_ID) VALUES (1, 1001)"));
    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    costs.refresh();
    dmExtraSale->cdsCostGroups->refresh();
    ASSERT_TRUE(showActive());
    click(3);
    auto& jobs = frame<TfrProjectJobs>();
    QTest::mouseClick(jobs.btnEditJob, Qt::LeftButton);
    jobs.cbCostGroup->setFocus();
    QTest::keyClick(jobs.cbCostGroup, Qt::Key_Down);
    // Choosing a group just prepares the condition. The shared set of cost centres still has both
    // rows, because narrowing it at this point would affect everything else that reads it.
    EXPECT_EQ(jobs.CostGroupFilter, QStringLiteral("COST_ID = 1001"));
    EXPECT_EQ(costs.recordCount(), 2);
    QApplication::processEvents();
    const QModelIndex cost = jobs.grdJobCosts->model()->index(0, 0);
    // Entering the cost column applies the filter, so the cell's list offers one cost centre;
    // moving the focus away lifts it again. The count goes 2, 1, 2, and a filter left on after the
    // grid is what the last check would catch.
    QTest::mouseClick(jobs.grdJobCosts->viewport(), Qt::LeftButton, {}, jobs.grdJobCosts->visualRect(cost).center());
    EXPECT_EQ(costs.recordCount(), 1);
    jobs.cbCostGroup->setFocus();
    EXPECT_EQ(costs.recordCount(), 2);
}

TEST_F(JobCostWindow, EditingAPartStartsWithThePick)
{
    jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, PART_BAR_CODE, DESCRIPTION, PART_GROUP) VALUES (5, '555', 'Bolt', 1)"));
    ClientDataSet& parts = *dmMain->cdsInvParts;
    if (parts.active())
        parts.refresh();
    window->show();
    click(2);
    // Cancel is tried first, as it must leave the projects frame and the button as they were. The
    // second round then picks the part from that same state.
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick);
        QTimer::singleShot(0, window.get(), [pick] {
            auto* select = qobject_cast<TfmSelectRecord*>(QApplication::activeModalWidget());
            ASSERT_NE(select, nullptr);
            // The buttons are found by their texts. The ampersand that marks the shortcut letter
            // is removed before comparing, so a change of shortcut does not matter.
            for (QPushButton* button : select->findChildren<QPushButton*>())
                if (button->text().remove(u'&') == (pick ? QStringLiteral("Select") : QStringLiteral("Cancel")))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        // This blocks while the selection dialog is open, so the timer above had to be set first.
        // When the click returns, the pick has been made or given up.
        click(7);
        EXPECT_EQ(shownFrame(), pick ? QStringLiteral("TfrInvPartDetail") : QStringLiteral("TfrProjects"));
        EXPECT_EQ(window->DockForm->Button(7)->isEnabled(), !pick);
    }
    EXPECT_EQ(parts.state(), DataSetState::Edit);
    EXPECT_EQ(F(parts, "PART_ID").asLargeInt(), 5);
    // The part frame starts in editing. Cancelling here leaves no pending edit for the window's
    // closing to ask about.
    parts.cancel();
}

TEST_F(JobCostWindow, TheCloseBoxAsksTheShownFrameFirst)
{
    window->show();
    click(2);
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    projects.edit();
    F(projects, "DESCRIPTION").setAsString(QStringLiteral("Tower D"));
    {
        // The same Cancel as in a refused command, but the close box tells its refusal as a
        // message and not as an error. The window has to stay open with the edit still pending.
        ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::Cancel},
                                   {DialogKind::Message, QStringLiteral("Clear on going items before starting other activity")}});
        window->close();
        script->verifyFinished();
    }
    EXPECT_TRUE(window->isVisible());
    // No gives up the edit, the window closes, and the database keeps the old name "Tower". The
    // pair of attempts shows that the first refusal changed nothing.
    ScopedDialogScript script({{DialogKind::YesNoCancel, QStringLiteral("Data was modified"), DialogAnswer::No}});
    window->close();
    script->verifyFinished();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM PROJECTS WHERE PROJECT_ID = 1")).toString(), QStringLiteral("Tower"));
}

TEST_F(JobCostWindow, AnEmployeesProjectIsPickedFromHisOwn)
{
    jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, ORIGINATOR, CLOSED) VALUES (2, 'Clinic', 1, 1, 0)"));
    jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (2, 2, 0)"));
    ClientDataSet& projects = *dmExtraSale->cdsProjects;
    projects.refresh();
    // Starts on project 1, where Omar does not work, so that the last check sees the choice really
    // move the projects to number 2.
    ASSERT_TRUE(projects.locate(QStringLiteral("PROJECT_ID"), 1));
    window->show();
    click(2);
    auto& frame = this->frame<TfrProjects>();
    frame.cbEmployee->setFocus();
    // Steps down until Omar is current. The bound on the number of entries ends the loop if he is
    // not offered, and the assertion below then reports it.
    for (int i = 0; i < frame.cbEmployee->count() && frame.cbEmployee->currentData().toInt() != 2; ++i)
        QTest::keyClick(frame.cbEmployee, Qt::Key_Down);
    ASSERT_EQ(frame.cbEmployee->currentData().toInt(), 2);
    QStringList offered;
    // Runs inside the modal choice window. It reads the offered projects from the dataset behind
    // the grid and goes back to the first row before closing, because the row left current is the
    // project that gets picked.
    QTimer::singleShot(0, window.get(), [&offered] {
        QWidget* grid = QApplication::activeModalWidget();
        ASSERT_NE(grid, nullptr);
        ClientDataSet& own = *dmExtraSale->cdsEmpProjects;
        for (own.first(); !own.eof(); own.next())
            offered << F(own, "DESCRIPTION").asString();
        own.first();
        for (QPushButton* button : grid->findChildren<QPushButton*>())
            if (button->text().remove(u'&') == QStringLiteral("Close"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(frame.btnSelectEmpProject, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Clinic")});
    EXPECT_EQ(frame.PageControl1->currentIndex(), 0);
    EXPECT_EQ(F(projects, "PROJECT_ID").asLargeInt(), 2);
}

// Time recording offers working employees only, whatever the employees
// window left its list showing: Nora, terminated, is not offered.
TEST_F(JobCostWindow, TimeRecordingOffersWorkingEmployeesOnly)
{
    jc.execute(QStringLiteral("INSERT INTO EMPLOYEES (EMPLOYEE_ID, NAME, LAST_NAME, USER_ID, SECURITY_LEVEL, BRANCH_ID, STATUS,"
                              " TERMINATED) VALUES (6, 'Nora', 'Salem', 'NORA', 2, 1, 0, 1)"));
    // The employees window with its terminated ones shown.
    jc.book.mis().cdsEmployees->setParam(QStringLiteral("WITH_TERMINATED"), 1);
    TfrEmpJobHours& frame = timeRecording();
    EXPECT_EQ(frame.dbluEmp->findData(6), -1);
    EXPECT_NE(frame.dbluEmp->findData(2), -1);
    // Sara is the employee logged in, and the frame opens on her.
    EXPECT_EQ(frame.dbluEmp->currentData().toInt(), 1);
}

TEST_F(JobCostWindow, TheEmployeeBoxShowsHisProjectsAndTheirJobs)
{
    jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, ORIGINATOR, CLOSED) VALUES (2, 'Clinic', 1, 1, 0)"));
    jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, CLOSED) VALUES (20, 2, 'Plumbing', 0)"));
    jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (2, 2, 0)"));
    dmExtraSale->cdsProjects->refresh();
    window->show();
    click(3);
    auto& frame = this->frame<TfrProjectJobs>();
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    frame.cbEmployee->setFocus();
    for (int i = 0; i < frame.cbEmployee->count() && frame.cbEmployee->currentData().toInt() != 2; ++i)
        QTest::keyClick(frame.cbEmployee, Qt::Key_Down);
    ASSERT_EQ(frame.cbEmployee->currentData().toInt(), 2);
    // The grid's model is counted and not the shared dataset, since what the user sees is at
    // stake. With Omar chosen one project remains, its job 20 becomes the current one, and Delete
    // brings back both projects.
    EXPECT_EQ(frame.grdProjects->tableModel()->rowCount(), 1);
    EXPECT_EQ(F(jobs, "JOB_ID").asLargeInt(), 20);
    QTest::keyClick(frame.cbEmployee, Qt::Key_Delete);
    EXPECT_EQ(frame.grdProjects->tableModel()->rowCount(), 2);
}

namespace {
// The product categories of the company, for the accounts of job 10 of the
// product project "Tower".
void productCategories(JobCostingBook& jc)
{
    // Three categories for the product project and the company columns that name them. The company
    // and the list of categories are read again at the end, as the generation takes both from
    // datasets.
    jc.book.addCategory(1300, QStringLiteral("Product inventory"), 1);
    jc.book.addCategory(4200, QStringLiteral("Product sales"), 4);
    jc.book.addCategory(5200, QStringLiteral("Product cost of sales"), 5);
    jc.execute(QStringLiteral("UPDATE COMPANY SET PROD_PART_INVENTORY_ACC = 1300, PROD_PART_SALE_ACC = 4200,"
                              " PROD_PART_SALE_COST_ACC = 5200"));
    jc.book.mis().cdsCompany->refresh();
    dmMain->cdsFinancial->refresh();
}

// Clicks Generate in the generation dialog once it shows.
void generateWhenShown(QObject* context)
{
    // Must be called before the click that opens the dialog: the timer waits for the dialog's own
    // event loop. The context object cancels the timer if it is destroyed first. The checks expect
    // one job and one cost centre to be selected in advance.
    QTimer::singleShot(0, context, [] {
        auto* dialog = qobject_cast<TfmGenJobCostAcc*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->lblJob->text(), QStringLiteral("10 Wiring"));
        EXPECT_EQ(dialog->edJobSel->text(), QStringLiteral("1"));
        EXPECT_EQ(dialog->edCostSel->text(), QStringLiteral("1"));
        QTest::mouseClick(dialog->btnGenerate, Qt::LeftButton);
    });
}
}

// "Create general job accounts" on the project: the dialog of its one job
// with its cost centre, Generate; Yes to "Save the changes?" stores the
// job's accounts, No leaves the accounts as they were.
TEST_F(JobCostWindow, TheProjectsJobAccountsAreCreatedOnYesOnly)
{
    productCategories(jc);
    window->show();
    click(2);
    auto& projects = frame<TfrProjects>();
    ASSERT_TRUE(dmExtraSale->cdsProjects->locate(QStringLiteral("PROJECT_ID"), 1));
    const QString accounts = QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS");
    const int before = jc.value(accounts).toInt();
    {
        // Generating first builds the accounts in memory and then asks. Answering No must leave
        // the database count unchanged, and the second round starts the same generation again from
        // the same point.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Save the changes?"), DialogAnswer::No}});
        generateWhenShown(window.get());
        QTest::mouseClick(projects.btnJobAccounts, Qt::LeftButton);
        script->verifyFinished();
    }
    EXPECT_EQ(jc.value(accounts).toInt(), before);
    {
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Save the changes?"), DialogAnswer::Yes}});
        generateWhenShown(window.get());
        QTest::mouseClick(projects.btnJobAccounts, Qt::LeftButton);
        script->verifyFinished();
    }
    // Four accounts are added. The queries below look at three of them: the work-in-process
    // account, whose name joins category 1400, branch 01, job 10 and cost centre 1001, and the
    // job's sales and cost of sales accounts.
    EXPECT_EQ(jc.value(accounts).toInt(), before + 4);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT ACCOUNT_SIGNATURE FROM ACCOUNTS WHERE ACCOUNT_NAME = '1400-01-10-1001'")).toString(),
              QStringLiteral("45000"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE JOB_ID = 10 AND FINANCIAL_ID IN (4200, 5200)")).toInt(), 2);
    // The job's cost centres are not left ticked for a later generation.
    EXPECT_TRUE(AccountChart::TickedKeys(dmExtraSale->cdsJobSelect).isEmpty());
    EXPECT_TRUE(AccountChart::TickedKeys(dmExtraSale->cdsCostSelect).isEmpty());
}

// The cost groups dialog: a new cost centre's name typed and ended with
// Return stays in the dialog; Update saves it and closes.
TEST_F(JobCostWindow, ReturnEndsACellOfTheCostGroupsDialogWithoutClosingIt)
{
    TfmCostCenter dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // Clicked as the mouse does: the button takes the focus first.
    dialog.btnNew->setFocus();
    QTest::mouseClick(dialog.btnNew, Qt::LeftButton);
    // The new row is the last one, and column 1 holds the name. The model is asked for its row
    // count after New, since that click added the row.
    const QModelIndex cell = dialog.grdCosts->model()->index(dialog.grdCosts->model()->rowCount() - 1, 1);
    QTest::mouseClick(dialog.grdCosts->viewport(), Qt::LeftButton, {}, dialog.grdCosts->visualRect(cell).center());
    // The focused widget is looked up for each letter, because the first one typed opens the
    // cell's editor and moves the focus into it. Sending them all to the grid would miss the
    // editor.
    for (const QChar letter : QStringLiteral("Pumps"))
        QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
    // In a dialog, Return normally presses the default button. Here it must end the cell and stop
    // there; the check that the dialog is still visible is the point of the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    ScopedDialogScript none;
    QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    none->verifyFinished();
    EXPECT_FALSE(dialog.isVisible());
    // The book has cost centre 1001, so the new one gets the next number, 1002.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM COSTS WHERE COST_ID = 1002")).toString(), QStringLiteral("Pumps"));
}

// Cost centres (command 1) in both languages: New, a name typed in the
// cost grid, Update: the cost centre 1002 is stored and listed; a group
// made the same way takes it with "Add selected cost to the cost group ".
TEST_F(JobCostWindow, ACostCentreAndItsGroupAreEnteredInTheFrame)
{
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic);
        FoundationTestHome& home = jc.book.fixture.home().home;
        if (arabic)
            home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
        const auto english = qScopeGuard([&] {
            if (arabic)
                home.endTranslation();
        });
        window = std::make_unique<TfmMainJobCost>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        click(1);
        auto& centres = frame<TfrCostCenters>();
        EXPECT_EQ(centres.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(writesArabic(centres.btnNew->text()), arabic);
        // Both rounds use one database: the English round stores 1002, so the Arabic one has to
        // get 1003.
        const qint64 expected = arabic ? 1003 : 1002;
        ScopedDialogScript none;
        // New acts on the list that had the focus last, which is why the grid is focused before
        // the click and again after it. Column 1 is the name. One helper serves both the cost
        // centres and the groups.
        const auto typeName = [&](DBGrid* grid, const QString& name) {
            grid->setFocus();
            QTest::mouseClick(centres.btnNew, Qt::LeftButton);
            grid->setFocus();
            grid->setSelectedIndex(1);
            // Typed where the focus is: the grid, then the cell's editor.
            for (const QChar letter : name)
                QTest::keyClick(QApplication::focusWidget(), letter.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::mouseClick(centres.btnUpdate, Qt::LeftButton);
        };
        typeName(centres.grdCenters, QStringLiteral("Pumps"));
        EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM COSTS WHERE COST_ID = %1").arg(expected)).toString(),
                  QStringLiteral("Pumps"));
        typeName(centres.grdGroups, QStringLiteral("Mechanical"));
        none->verifyFinished();
        const qint64 group = jc.value(QStringLiteral("SELECT MAX(COST_GROUP_ID) FROM COST_GROUPS")).toLongLong();
        EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM COST_GROUPS WHERE COST_GROUP_ID = %1").arg(group)).toString(),
                  QStringLiteral("Mechanical"));
        // The button adds the current cost centre to the current group. The group was just made
        // and is still current; the cost centre has to be located, as work on the groups came in
        // between.
        ASSERT_TRUE(dmExtraSale->cdsCosts->locate(QStringLiteral("COST_ID"), expected));
        QTest::mouseClick(centres.Button1, Qt::LeftButton);
        EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM COST_GROUP_ITEMS WHERE GROUP_ID = %1 AND COST_ID = %2")
                               .arg(group)
                               .arg(expected))
                      .toInt(),
                  1);
        // Exit twice, first the frame and then the window, so the next round begins without an
        // open frame.
        click(20);
        click(20);
    }
}

// In Arabic: Job Material Request, New Request, the store, a part found by
// the part search with its cost centre, requested and delivered units,
// Update, Post: the request shows posted and the book holds its voucher.
TEST_F(JobCostWindow, AStockMaterialRequestInArabicIsSavedAndPosted)
{
    stockBook();
    FrameRegistry::Register<TfrJobMaterial>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrJobMaterial")); });
    // A global setting, turned off again by the guard. It must be on before the request is made,
    // since New Request fills the period from it.
    Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
    const auto period = qScopeGuard([] { Globals::ConfigRec.Operating.UseCreaterRecordPeriod = false; });

    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    // Guards run in reverse order of declaration, so the translation ends first, then the setting
    // is restored and the frame class unregistered.
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    window = std::make_unique<TfmMainJobCost>();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    click(4);
    auto& requests = frame<TfrJobMaterial>();
    EXPECT_EQ(requests.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(requests.PageControl1->tabText(0)));
    for (QPushButton* button : {requests.btnNewRequest, requests.btnPrintList, requests.btnPrintInvoiceList})
        EXPECT_TRUE(writesArabic(button->text())) << button->objectName().toStdString();

    // Without steps at first, so opening, entering and saving the request must ask nothing. The
    // one message expected comes later, just before posting.
    ScopedDialogScript script;
    QTest::mouseClick(requests.btnNewRequest, Qt::LeftButton);
    ASSERT_EQ(requests.PageControl1->currentIndex(), 1);
    TfrMatRequestDetail& detail = *qobject_cast<TfrMatRequestDetail*>(requests.Detail);
    detail.dbluStore->setFocus();
    // There is a single store, so one step down chooses it. The check on the dataset makes sure
    // that the choice reached the request and not just the box.
    QTest::keyClick(detail.dbluStore, Qt::Key_Down);
    EXPECT_EQ(F(*dmExtraSale->cdsMatReqByJob, "STORE_ID").asInteger(), 1);
    auto* description = detail.findChild<DBEdit*>(QStringLiteral("edDescription"));
    ASSERT_NE(description, nullptr);
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("Cables for the wiring"));
    QTest::keyClick(description, Qt::Key_Tab);

    DBGrid& grid = *detail.itemsGrid;
    grid.setFocus();
    // Insert starts a new item row. Its state is asserted because the cell entries below would
    // otherwise go to a row that does not exist.
    QTest::keyClick(&grid, Qt::Key_Insert);
    ASSERT_EQ(dmExtraSale->cdsMatReqItems->state(), DataSetState::Insert);
    // Registered before the double click, which blocks until the part search closes. The
    // description typed narrows the search to part 20, and Ok takes it.
    whenModal<TfmPartSearch>([](TfmPartSearch& search) {
        QTest::keyClicks(search.edDescription, QStringLiteral("Cable"));
        QTest::mouseClick(search.btnOk, Qt::LeftButton);
    });
    GridColumns& columns = grid.columns();
    // The column is found by its field name and turned into a position, so the double click meets
    // the part cell wherever the grid places it.
    const QRect part = grid.visualRect(grid.model()->index(0, columns.indexOf(columns.find(QStringLiteral("PART_ID")))));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, part.center());
    EXPECT_EQ(F(*dmExtraSale->cdsMatReqItems, "PART_ID").asLargeInt(), 20);
    typeIntoCell(grid, "COST_ID", QStringLiteral("1001"));
    typeIntoCell(grid, "QUANTITY", QStringLiteral("6"));
    typeIntoCell(grid, "DELIVERED", QStringLiteral("4"));
    ASSERT_TRUE(detail.btnUpdate->isEnabled());
    QTest::mouseClick(detail.btnUpdate, Qt::LeftButton);
    // The saved request is the one with the highest number. If saving failed the result is 0, and
    // the message shown is the last error text, which explains why.
    const qint64 request = jc.value(QStringLiteral("SELECT MAX(REQUEST_ID) FROM MATERIAL_REQUSITIONS")).toLongLong();
    ASSERT_GT(request, 0) << LastErrorText.toStdString();
    // Of the 50 in store the 4 delivered leave at once, which makes 46. The 2 still owed out of
    // the 6 requested are reserved, hence "46/2".
    EXPECT_EQ(jc.value(QStringLiteral("SELECT CAST(ON_HAND AS INTEGER) || '/' || CAST(ALLOCATED AS INTEGER) FROM STORE_PARTS"
                                      " WHERE PART_ID = 20 AND STORE_ID = 1"))
                  .toString(),
              QStringLiteral("46/2"));

    script->expect({DialogKind::Message, {}});
    ASSERT_TRUE(detail.btnPost->isEnabled());
    QTest::mouseClick(detail.btnPost, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT POSTED FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = %1").arg(request)).toInt(), 1);
    // A voucher's amounts balance to zero, so just the positive side is summed. It is the cost of
    // the delivered units, 4 x 5 = 20, and not of the 6 requested.
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT SUM(AMOUNT) FROM JOURNAL_VOUCHER_ITEMS I JOIN JOURNAL_VOUCHERS V"
                                       " ON V.VOUCHER_ID = I.VOUCHER_ID WHERE V.CLASS_ID = 11 AND I.AMOUNT > 0")),
              money("20"));
    EXPECT_TRUE(detail.lblStatus->isVisibleTo(&detail));
    EXPECT_TRUE(writesArabic(detail.lblStatus->text()));
    EXPECT_FALSE(detail.btnPost->isEnabled());
    // Posted, it stays on the page read-only: typing changes nothing, the
    // header's lists are shut.
    QTest::mouseClick(description, Qt::LeftButton);
    QTest::keyClicks(description, QStringLiteral("x"));
    QTest::keyClick(description, Qt::Key_Tab);
    EXPECT_EQ(F(*dmExtraSale->cdsMatReqByJob, "DESCRIPTION").asString(), QStringLiteral("Cables for the wiring"));
    EXPECT_EQ(dmExtraSale->cdsMatReqByJob->changeCount(), 0);
    // The widgets have different classes, so they are cast to their common base to go through one
    // loop.
    for (QWidget* box : {static_cast<QWidget*>(detail.dbluStore), static_cast<QWidget*>(detail.dbluJob),
                         static_cast<QWidget*>(detail.dbluFiscalYear), static_cast<QWidget*>(detail.btnClearRequestDate)})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    click(20);
    click(20);
}

// A part requested beyond what the request's store has: the warning, then
// the part's quantities in every store, the quantity kept as entered; the
// item's tax is the project customer's 5% of the delivered cost, computed
// as the line is entered and carried into the header's totals.
TEST_F(JobCostWindow, AQuantityBeyondTheStoreShowsEveryStoreAndTheTaxFollowsTheLine)
{
    jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (2, 'Site store', 1)"));
    jc.execute(QStringLiteral("INSERT INTO TAXES (ID, DESCRIPTION, RATE, CODE, BRANCH_ID, TAX_PAYABLE_CATAG_ID) VALUES (1, 'VAT', 5, 'VAT', 1, 2410)"));
    jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID, TAX1_ID) VALUES (5, 'Nour', 0, 1, 1)"));
    jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 5, SERVICE_WO = 1"));
    stockBook();
    // Comes after stockBook, which inserts part 20; an update before it would change no row. The
    // second store's 30 units refer to the same part.
    jc.execute(QStringLiteral("UPDATE PARTS SET TAX_CODE = 'VAT' WHERE PART_ID = 20"));
    jc.execute(QStringLiteral("INSERT INTO STORE_PARTS (PART_ID, STORE_ID, ON_HAND, ALLOCATED) VALUES (20, 2, 30, 0)"));
    // The part now has a tax code and there is a new tax rate. Both sets must hold them before the
    // line is entered, as the tax is computed from them while typing.
    for (ClientDataSet* set : {jc.book.dm().cdsInvParts, jc.book.dm().cdsVatTaxes})
        set->active() ? set->refresh() : set->open();
    FrameRegistry::Register<TfrJobMaterial>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrJobMaterial")); });
    Globals::ConfigRec.Operating.UseCreaterRecordPeriod = true;
    const auto period = qScopeGuard([] { Globals::ConfigRec.Operating.UseCreaterRecordPeriod = false; });
    QStringList storesShown;
    // Replaces the running of the modal dialog: it reads the store quantities that would be shown
    // and answers Accepted without opening a window. Other dialogs that come through here are
    // accepted without being recorded. The guard below removes the hook, which refers to a local
    // list.
    SalesUi::ModalRunner = [&storesShown](QDialog& dialog) {
        ClientDataSet& stores = *dmMain->cdsStorePartQuant;
        if (qobject_cast<TfmPartQuantDetail*>(&dialog))
            for (stores.first(); !stores.eof(); stores.next())
                storesShown << F(stores, "ON_HAND").asMoney().toString(0);
        return int(QDialog::Accepted);
    };
    const auto runner = qScopeGuard([] { SalesUi::ModalRunner = nullptr; });
    ASSERT_TRUE(showActive());
    click(4);
    auto& requests = frame<TfrJobMaterial>();
    ScopedDialogScript script;
    QTest::mouseClick(requests.btnNewRequest, Qt::LeftButton);
    TfrMatRequestDetail& detail = *qobject_cast<TfrMatRequestDetail*>(requests.Detail);
    detail.dbluStore->setFocus();
    QTest::keyClick(detail.dbluStore, Qt::Key_Down);
    auto* description = detail.findChild<DBEdit*>(QStringLiteral("edDescription"));
    ASSERT_NE(description, nullptr);
    description->setFocus();
    QTest::keyClicks(description, QStringLiteral("Cables"));
    QTest::keyClick(description, Qt::Key_Tab);
    DBGrid& grid = *detail.itemsGrid;
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Insert);
    whenModal<TfmPartSearch>([](TfmPartSearch& search) {
        QTest::keyClicks(search.edDescription, QStringLiteral("Cable"));
        QTest::mouseClick(search.btnOk, Qt::LeftButton);
    });
    GridColumns& columns = grid.columns();
    const QRect part = grid.visualRect(grid.model()->index(0, columns.indexOf(columns.find(QStringLiteral("PART_ID")))));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, part.center());
    // 60 is more than the 50 of the chosen store. The question is not raised while the quantity is
    // typed but when the delivered units follow, so the message is scripted between the two
    // entries.
    typeIntoCell(grid, "QUANTITY", QStringLiteral("60"));
    script->expect({DialogKind::Message, QStringLiteral("other warehouses will be shown now")});
    typeIntoCell(grid, "DELIVERED", QStringLiteral("4"));
    script->verifyFinished();
    typeIntoCell(grid, "COST_ID", QStringLiteral("1001"));
    // Sorted because the order of the stores is not what is tested. Both quantities must be there:
    // 50 of the main store and 30 of the site store.
    storesShown.sort();
    EXPECT_EQ(storesShown, (QStringList{QStringLiteral("30"), QStringLiteral("50")}));
    ClientDataSet& items = *dmExtraSale->cdsMatReqItems;
    // The warning informs and does not correct: the 60 entered stays.
    EXPECT_EQ(F(items, "QUANTITY").asMoney(), money("60"));
    EXPECT_EQ(F(items, "TAX_TOTAL").asMoney(), money("1")); // 5% of 4 x 5
    EXPECT_TRUE(columns.find(QStringLiteral("TAX_TOTAL"))->readOnly());
    QTest::mouseClick(detail.btnUpdate, Qt::LeftButton);
    // The item's figures reach the header on saving: 4 x 5 = 20 for the items, 5% of that = 1 for
    // the tax, and 21 together.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT ITEMS_TOTAL || '/' || TAX1 || '/' || CUST_TOTAL FROM MATERIAL_REQUSITIONS")).toString(),
              QStringLiteral("20.0000/1.0000/21.0000"));
    click(20);
    click(20);
}

namespace {
// Chooses the row at of a box as the user's click in its list does.
void choose(QComboBox* box, int at)
{
    // setCurrentIndex alone does not emit activated, which Qt reserves for choices of the user and
    // which the forms react to. It is therefore emitted by hand. A text or key that was not found
    // arrives as -1 and fails the assertion before anything is changed.
    box->setFocus();
    ASSERT_GE(at, 0);
    box->setCurrentIndex(at);
    emit box->activated(at);
}

void chooseIn(QComboBox* box, qint64 key)
{
    // Chooses by the key stored with the entry and not by its text, for boxes where two entries
    // might read alike.
    choose(box, box->findData(key));
}
}

// The request lists and searches find a request whatever project is shown:
// the locate lists by job and by request, the searches in posted and in
// unposted requests (each lists its kind only); the Delete key empties a
// list. "Show employee projects only" lists the user's team projects.
TEST_F(JobCostWindow, ARequestIsFoundByTheLocateListsAndTheSearches)
{
    auto& frame = twoProjectsRequests();
    ClientDataSet& requests = *dmExtraSale->cdsMatReqByJob;
    // The frame opens on "Mall", so finding request 501 first forces a change of project, job and
    // request together.
    EXPECT_EQ(frame.dbluProject->currentText(), QStringLiteral("Mall"));

    // One choice in the request list has to move three datasets in step: the project to "Tower",
    // its jobs to 10 and the requests to 501. Clearing the box afterwards leaves these where they
    // are.
    chooseIn(frame.dbluMat, 501);
    EXPECT_EQ(frame.dbluProject->currentText(), QStringLiteral("Tower"));
    EXPECT_EQ(F(*dmExtraSale->cdsJobsByProject, "JOB_ID").asLargeInt(), 10);
    EXPECT_EQ(F(requests, "REQUEST_ID").asLargeInt(), 501);
    QTest::keyClick(frame.dbluMat, Qt::Key_Delete);
    EXPECT_EQ(frame.dbluMat->currentIndex(), -1);

    // Locating by job goes back the other way and lands on the request of job 20, although the box
    // names just the job.
    chooseIn(frame.dbluLocByJob, 20);
    EXPECT_EQ(frame.dbluProject->currentText(), QStringLiteral("Mall"));
    EXPECT_EQ(F(requests, "REQUEST_ID").asLargeInt(), 502);

    const struct {
        QPushButton* button;
        qint64 request;
        const char* project;
    } searches[] = {{frame.btnSearchPosted, 501, "Tower"}, {frame.btnSearchUnposted, 502, "Mall"}};
    // Each search is started while the frame stands on the other project, so the result cannot be
    // right by having stayed put. The count of 1 shows that the list holds requests of its own
    // kind, since the book has one of each.
    for (const auto& search : searches) {
        int listed = 0;
        whenModal<TfmGenSearch>([&listed](TfmGenSearch& shown) {
            listed = shown.cdsSearch()->recordCount();
            childOf<QPushButton>(shown, QStringLiteral("btnOk"))->click();
        });
        QTest::mouseClick(search.button, Qt::LeftButton);
        EXPECT_EQ(listed, 1) << search.request;
        EXPECT_EQ(frame.dbluProject->currentText(), QString::fromLatin1(search.project));
        EXPECT_EQ(F(requests, "REQUEST_ID").asLargeInt(), search.request);
    }

    // Ticked, the box lists just "Mall", where Sara is on the team; clicked once more it lists
    // both projects again.
    QTest::mouseClick(frame.cbEmpProjects, Qt::LeftButton);
    QStringList listed;
    for (int i = 0; i < frame.dbluProject->count(); ++i)
        listed << frame.dbluProject->itemText(i);
    EXPECT_EQ(listed, QStringList{QStringLiteral("Mall")});
    QTest::mouseClick(frame.cbEmpProjects, Qt::LeftButton);
    EXPECT_EQ(frame.dbluProject->count(), 2);
    click(20);
    click(20);
}

// The header's job is one of the request's project that is not closed; a
// date's clear button empties it. A double click on the jobs grid shows
// the job's details in the modal host.
TEST_F(JobCostWindow, TheRequestsJobIsAnOpenOneOfItsProjectAndItsDatesClear)
{
    auto& frame = twoProjectsRequests();
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    QString caption, hosted;
    // The handler is set before the double click that opens the host. It just notes what was shown
    // and rejects; the checks follow once the modal call has returned.
    whenModal<TfmHost>([&caption, &hosted](TfmHost& host) {
        caption = host.windowTitle();
        hosted = host.HostedClass();
        host.reject();
    });
    const QRect firstJob = frame.grdJobs->visualRect(frame.grdJobs->model()->index(0, 0));
    QTest::mouseDClick(frame.grdJobs->viewport(), Qt::LeftButton, {}, firstJob.center());
    EXPECT_TRUE(caption.contains(QStringLiteral("Active job detailed info"))) << caption.toStdString();
    EXPECT_EQ(hosted, QStringLiteral("TfrProjectJobs"));
    // The details are shown by a frame that works on the same jobs set. Afterwards the set must
    // accept changes, or the work behind the host would be blocked.
    EXPECT_FALSE(jobs.readOnly());

    QTest::mouseClick(frame.btnEditRequest, Qt::LeftButton);
    TfrMatRequestDetail& detail = *qobject_cast<TfrMatRequestDetail*>(frame.Detail);
    ClientDataSet& request = *dmExtraSale->cdsMatReqByJob;
    ASSERT_EQ(F(request, "REQUEST_ID").asLargeInt(), 502);
    const struct {
        const char* job;
        qint64 id;
        // The order moves from the refusals to the choice that is kept, so a refused job must not
        // stop a later one from being accepted. After a refusal the field reads 0, which means
        // that the job is cleared and not put back to its former value.
        const char* refusal; // nullptr: kept
    } choices[] = {{"Survey", 21, "This job is already closed"}, {"Wiring", 10, "job was not found"}, {"Floors", 20, nullptr}};
    for (const auto& choice : choices) {
        ScopedDialogScript script(choice.refusal ? QList<DialogStep>{{DialogKind::Message, QString::fromLatin1(choice.refusal)}}
                                                 : QList<DialogStep>{});
        choose(detail.dbluJob, detail.dbluJob->findText(QString::fromLatin1(choice.job)));
        script->verifyFinished();
        EXPECT_EQ(F(request, "JOB_ID").asLargeInt(), choice.refusal ? 0 : choice.id) << choice.job;
    }
    QTest::mouseClick(detail.btnClearDeliveryDate, Qt::LeftButton);
    EXPECT_TRUE(F(request, "DELIVERY_DATE").isNull());
    QTest::mouseClick(detail.btnClearRequestDate, Qt::LeftButton);
    EXPECT_TRUE(F(request, "REQUEST_DATE").isNull());
    // Gives up the edits made above, so the two exits that follow find nothing left to save.
    detail.btnCancelClick(false);
    click(20);
    click(20);
}

// A stock request saved on another job of its project is shown on that
// job: its requests hold it.
TEST_F(JobCostWindow, AStockRequestSavedOnAnotherJobIsShownOnIt)
{
    // Inserted before the helper runs, so that the refresh inside it already brings the job into
    // the lists the frame is filled from.
    jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, START_DATE, CLOSED) VALUES (22, 2, 'Walls', '2019-03-02', 0)"));
    auto& frame = twoProjectsRequests();
    QTest::mouseClick(frame.btnEditRequest, Qt::LeftButton);
    auto& detail = *qobject_cast<TfrMatRequestDetail*>(frame.Detail);
    ClientDataSet& request = *dmExtraSale->cdsMatReqByJob;
    ASSERT_EQ(F(request, "REQUEST_ID").asLargeInt(), 502);
    choose(detail.dbluJob, detail.dbluJob->findText(QStringLiteral("Walls")));
    QTest::mouseClick(detail.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT JOB_ID FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = 502")).toLongLong(), 22)
        << LastErrorText.toStdString();
    // Saving moved the request from job 20 to job 22. The jobs have to follow it, because the
    // requests are listed by the current job and would otherwise no longer include the one just
    // saved.
    EXPECT_EQ(F(*dmExtraSale->cdsJobsByProject, "JOB_ID").asLargeInt(), 22);
    EXPECT_EQ(F(request, "REQUEST_ID").asLargeInt(), 502);
    QTabBar* pages = frame.PageControl1->tabBar();
    // Goes back to the list page by its tab, as a user would, so that anything done on changing
    // the page runs too. The list must hold the one request, now under "Walls".
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(0).center());
    ASSERT_EQ(frame.PageControl1->currentIndex(), 0);
    EXPECT_EQ(frame.grdRequests->model()->rowCount(), 1);
    EXPECT_EQ(F(request, "REQUEST_ID").asLargeInt(), 502);
}

// The vendor request's job is chosen in its header: an open job of the
// request's project stays, a closed one or another project's is refused
// and cleared; without a job no item is entered; once the request has
// items its job stays; the request is saved on the job chosen.
TEST_F(JobCostWindow, TheVendorRequestsJobIsChosenInItsHeader)
{
    stockBook();
    jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, ORIGINATOR, ENTRY_DATE, CLOSED)"
                              " VALUES (2, 'Mall', 1, 1, '2019-03-02', 0)"));
    // An open job, a closed one and another open one. The request will be saved on the last, 22,
    // while the frame starts on the first, 20, so the saved job cannot come from the frame's
    // current row.
    for (const auto& [job, text, closed] : {std::tuple{20, "Floors", 0}, {21, "Survey", 1}, {22, "Walls", 0}})
        jc.execute(QStringLiteral("INSERT INTO JOBS (JOB_ID, PROJECT_ID, DESCRIPTION, START_DATE, CLOSED) VALUES (%1, 2, '%2', '2019-03-02', %3)")
                       .arg(job)
                       .arg(QString::fromLatin1(text))
                       .arg(closed));
    jc.execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (5, 'Steel works', 1)"));
    // The work-in-process account of job 22 and cost centre 1001, needed when the request is
    // posted at the end. The ledger is read again below so that it is known.
    jc.execute(QStringLiteral("INSERT INTO ACCOUNTS (ACCOUNT_ID, ACCOUNT_NAME, FINANCIAL_ID, BRANCH_ID, JOB_ID, COST_ID,"
                              " ACCOUNT_SIGNATURE, SUSPENDED) VALUES (9022, '1400-01-22-1001', 1400, 1, 22, 1001, '45000', 0)"));
    jc.book.reloadLedger();
    // The new vendor is put into the lookup list before the frame is opened, as the header's
    // vendor box is filled from it.
    m_report->UpdateVendorLookUp();
    jc.module().cdsProjects->refresh();
    jc.module().cdsAllJobs->refresh();
    FrameRegistry::Register<TfrJobNonStockMaterial>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrJobNonStockMaterial")); });
    ASSERT_TRUE(showActive());
    click(5);
    auto& requests = frame<TfrJobNonStockMaterial>();
    chooseIn(requests.dbluProject, 2);
    ASSERT_EQ(F(*dmExtraSale->cdsJobsByProject, "JOB_ID").asLargeInt(), 20);
    QTest::mouseClick(requests.btnNewRequest, Qt::LeftButton);
    ASSERT_EQ(requests.PageControl1->currentIndex(), 1);
    auto& detail = *qobject_cast<TfrVendRequestDetail*>(requests.Detail);
    ClientDataSet& request = *dmExtraSale->cdsOsMatReqByJob;
    ClientDataSet& items = *dmExtraSale->cdsOsMatReqItems;
    EXPECT_TRUE(detail.dbluJob->isEnabled());
    const struct {
        const char* job;
        qint64 id;
        const char* refusal; // nullptr: kept
    } choices[] = {{"Survey", 21, "This job is already closed"}, {"Wiring", 10, "job was not found"}};
    for (const auto& choice : choices) {
        // Each refused choice must leave the job empty, so the check of the next one starts from
        // no job again. The request has not been saved, and the closing state of this loop is what
        // the grid check below depends on.
        ScopedDialogScript script({{DialogKind::Message, QString::fromLatin1(choice.refusal)}});
        choose(detail.dbluJob, detail.dbluJob->findText(QString::fromLatin1(choice.job)));
        script->verifyFinished();
        EXPECT_EQ(F(request, "JOB_ID").asLargeInt(), 0) << choice.job;
    }
    DBGrid& grid = *detail.itemsGrid;
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("The Job has to be selected before adding items")}});
        // A click into the grid without a job is answered by the message, inserts no row and sends
        // the focus away from the grid. Without that last effect the user could start typing an
        // item at once.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton);
        script->verifyFinished();
        EXPECT_TRUE(items.isEmpty());
        EXPECT_NE(QApplication::focusWidget(), &grid);
    }

    ScopedDialogScript script;
    // From here on no dialog is expected until posting. An open job of the right project is taken
    // silently.
    choose(detail.dbluJob, detail.dbluJob->findText(QStringLiteral("Walls")));
    EXPECT_EQ(F(request, "JOB_ID").asLargeInt(), 22);
    choose(detail.dbluVendor, detail.dbluVendor->findText(QStringLiteral("Steel works")));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Insert);
    ASSERT_EQ(items.state(), DataSetState::Insert);
    typeIntoCell(grid, "PART_ID", QStringLiteral("20"));
    typeIntoCell(grid, "COST_ID", QStringLiteral("1001"));
    typeIntoCell(grid, "QUANTITY", QStringLiteral("2"));
    // The whole quantity of 2 is received, so the request can be posted and an invoice made of it.
    typeIntoCell(grid, "QUANTITY_RECIEVED", QStringLiteral("2"));
    QTest::mouseClick(detail.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT JOB_ID || '/' || PROJECT_ID FROM OS_MATERIAL_REQUSITIONS WHERE VENDOR_ID = 5")).toString(),
              QStringLiteral("22/2"))
        << LastErrorText.toStdString();
    // Once there are items their accounts depend on the job, so the box is shut after saving. The
    // jobs have moved to 22 as well, which posting goes by.
    EXPECT_FALSE(detail.dbluJob->isEnabled());
    // The request is on its job from then on, and is posted on it.
    EXPECT_EQ(F(*dmExtraSale->cdsJobsByProject, "JOB_ID").asLargeInt(), 22);
    EXPECT_EQ(F(request, "JOB_ID").asLargeInt(), 22);
    // Posting also makes the vendor's invoice and says so. The flag is then checked in the
    // database and in the dataset, since the form's state comes from the latter.
    script->expect({DialogKind::Message, QStringLiteral("A vendor invoice was created and added to the system")});
    QTest::mouseClick(detail.btnPost, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT POSTED FROM OS_MATERIAL_REQUSITIONS WHERE VENDOR_ID = 5")).toInt(), 1);
    EXPECT_EQ(F(request, "POSTED").asInteger(), 1);
}

// "Set customer cost" of a service work order's vendor request: its notice
// asks until the user silences it, without stopping the step; the factor
// sets every item's customer cost and 0 changes nothing.
TEST_F(JobCostWindow, TheCustomerCostNoticeIsSilencedAndTheFactorSetsTheItems)
{
    stockBook();
    // Called for its second effect: the project becomes a service work order with a customer, and
    // just then is the button for the customer cost visible. The address it returns is not used
    // here.
    addMailedCustomer();
    jc.execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (5, 'Steel works', 1)"));
    jc.book.reloadLedger();
    m_report->UpdateVendorLookUp();
    jc.module().cdsProjects->refresh();
    FrameRegistry::Register<TfrJobNonStockMaterial>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrJobNonStockMaterial")); });
    const QString key = QStringLiteral("ReConfirmVendMatReqItemPriceSetup");
    // Written as false so that the notice is asked whatever the settings held before.
    ApplicData::SettingsStore().writeBool(QStringLiteral("USER_CONFIG"), key, false);
    ASSERT_TRUE(showActive());
    click(5);
    auto& requests = frame<TfrJobNonStockMaterial>();
    ScopedDialogScript script;
    QTest::mouseClick(requests.btnNewRequest, Qt::LeftButton);
    auto& detail = *qobject_cast<TfrVendRequestDetail*>(requests.Detail);
    ASSERT_TRUE(detail.btnSetCustCost->isVisibleTo(&detail));
    choose(detail.dbluJob, detail.dbluJob->findText(QStringLiteral("Wiring")));
    choose(detail.dbluVendor, detail.dbluVendor->findText(QStringLiteral("Steel works")));
    DBGrid& grid = *detail.itemsGrid;
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Insert);
    typeIntoCell(grid, "PART_ID", QStringLiteral("20"));
    typeIntoCell(grid, "COST_ID", QStringLiteral("1001"));
    typeIntoCell(grid, "QUANTITY", QStringLiteral("2"));
    typeIntoCell(grid, "COST", QStringLiteral("30"));
    const QString notice = QStringLiteral("This will set the customer price for all items");
    const QString factor = QStringLiteral("Enter a multiplier to set the customer cost");
    // Answering No to the notice does not end the step: the factor is still asked for. A factor of
    // 0 then leaves the customer cost at zero.
    script->expect({DialogKind::YesNo, notice, DialogAnswer::No});
    script->expect({DialogKind::Input, factor, DialogAnswer::Ok, QStringLiteral("0")});
    QTest::mouseClick(detail.btnSetCustCost, Qt::LeftButton);
    script->verifyFinished();
    ClientDataSet& items = *dmExtraSale->cdsOsMatReqItems;
    EXPECT_TRUE(F(items, "CUST_COST").asMoney().isZero());
    // This time the notice is silenced with the last value. The third click is therefore scripted
    // with the input alone, and a notice appearing again would fail the script.
    script->expect({DialogKind::YesNo, notice, DialogAnswer::Yes, {}, true});
    script->expect({DialogKind::Input, factor, DialogAnswer::Ok, QStringLiteral("1.5")});
    QTest::mouseClick(detail.btnSetCustCost, Qt::LeftButton);
    script->expect({DialogKind::Input, factor, DialogAnswer::Ok, QStringLiteral("2")});
    QTest::mouseClick(detail.btnSetCustCost, Qt::LeftButton);
    script->verifyFinished();
    EXPECT_TRUE(ApplicData::SettingsStore().readBool(QStringLiteral("USER_CONFIG"), key, false));
    QTest::mouseClick(detail.btnUpdate, Qt::LeftButton);
    script->verifyFinished();
    // The factor multiplies the cost and not the customer cost set before: 30 x 2 = 60. Applied to
    // the 45 that the factor 1.5 had given, it would be 90.
    EXPECT_EQ(jc.amount(QStringLiteral("SELECT CUST_COST FROM OS_MATERIAL_REQ_ITEMS")), money("60"))
        << LastErrorText.toStdString();
}

// "Job account design": the help page of the interface language, in
// either language; "Print" offered on "Accounts" and "Financial" only, in
// either printing language (the lists' prints are the chart's own): the
// accounts as the page shows them (the category filter kept), then the
// categories.
TEST_F(JobCostWindow, TheAccountDesignShowsItsHelpAndPrintsItsLists)
{
    installReportFamilies({"ACCOUNTS"}, ApplicData::ReportsFolder());
    auto pdfs = std::make_unique<ToPdfFiles>();
    pdfs->folder = jc.book.fixture.home().home.path(QStringLiteral("prints"));
    QDir().mkpath(pdfs->folder);
    // The report system takes over the object, so a reference is kept to read the list of files.
    // It is valid until the guard replaces the interaction at the end of the test.
    ToPdfFiles& printed = *pdfs;
    ReportSystem::setInteraction(std::move(pdfs));
    // The page's category filter works on the shared accounts set. It is taken off here so that it
    // does not hide accounts from whatever comes after this test.
    const auto ended = qScopeGuard([] {
        ReportSystem::setInteraction(nullptr);
        dmMain->cdsAccounts->setFiltered(false);
    });
    QDir().mkpath(ApplicData::DocFolder());
    for (const char* file : {"ENG_ACC_HELP.RTF", "ARB_ACC_HELP.TXT"})
        ASSERT_TRUE(QFile::copy(TestEnvironment::buildPath(ORBLEK_BUILD_DOC_DIR) + u'/' + QString::fromLatin1(file),
                                ApplicData::DocFolder() + QString::fromLatin1(file)));
    ScopedDialogScript none;
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic);
        // Just the mode is switched, without starting the translation as other tests do. The help
        // page and the printed titles go by the mode and the print preference.
        ArabicMode = arabic;
        const auto english = qScopeGuard([] { ArabicMode = false; });
        Globals::PrefRec.PrintJob.PrintingLanguage = arabic ? 1 : 2;
        TfmJobCostAccount design;
        QString help;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QList<bool> printing;
        // Runs while Enter below is blocking. Everything to be known about the open window is
        // collected in local variables and checked later, when the window is closed.
        whenModal<TfmJobCostAccount>([&](TfmJobCostAccount& shown) {
            help = shown.memHelp->toPlainText();
            direction = shown.memHelp->layoutDirection();
            // Visits the four pages in this order, so the list compared at the end reads: printing
            // possible on the accounts and the categories, not on the jobs and the cost centres.
            for (QWidget* page : {shown.tsAccounts, shown.tsFinancial, shown.tsJob, shown.tsCost}) {
                shown.PageControl1->setCurrentWidget(page);
                printing << shown.btnPrint->isEnabled();
            }
            shown.PageControl1->setCurrentWidget(shown.tsAccounts);
            chooseIn(shown.cbFinancial, 2400);
            QTest::mouseClick(shown.btnPrint, Qt::LeftButton);
            shown.PageControl1->setCurrentWidget(shown.tsFinancial);
            QTest::mouseClick(shown.btnPrint, Qt::LeftButton);
            shown.close();
        });
        // Emptied in each round, so that index 0 is this round's accounts and index 1 its
        // categories.
        printed.files.clear();
        design.Enter();
        ASSERT_EQ(printed.files.size(), 2);
        const QString accounts = plainText(pdfText(printed.files[0])).simplified();
        // Category 2400 was chosen on the page, so its account has to be printed and those of 1400
        // and 2410 must be missing. That tells a print of the filtered page from a print of the
        // whole chart.
        EXPECT_TRUE(accounts.contains(arabic ? QStringLiteral("قائمة الحسابات") : QStringLiteral("Account List"))) << accounts.toStdString();
        EXPECT_TRUE(accounts.contains(QStringLiteral("2400-01"))) << accounts.toStdString();
        EXPECT_FALSE(accounts.contains(QStringLiteral("1400-01")) || accounts.contains(QStringLiteral("2410-01"))) << accounts.toStdString();
        const QString categories = plainText(pdfText(printed.files[1])).simplified();
        // The categories are not affected by the filter of the accounts page: names of several
        // categories are expected together.
        for (const QString& expected : {arabic ? QStringLiteral("قائمة الفئات المالية") : QStringLiteral("Financial List"),
                                        QStringLiteral("Work in process"), QStringLiteral("Job cost payroll"),
                                        QStringLiteral("Factory overhead applied")})
            EXPECT_TRUE(categories.contains(expected)) << expected.toStdString() << "\n" << categories.toStdString();
        EXPECT_EQ(help.isEmpty(), false);
        EXPECT_EQ(help.startsWith(QStringLiteral("Building the chart of accounts")), !arabic) << help.left(60).toStdString();
        EXPECT_EQ(writesArabic(help.left(200)), arabic);
        EXPECT_EQ(direction, arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(printing, (QList<bool>{true, true, false, false}));
    }
}

// Closing the cost centres frame over a new cost centre that cannot be
// stored (a number of the reserved range): the refusal, then "Because of
// an error, modification will be canceled", and the row is dropped.
TEST_F(JobCostWindow, ACostCentreThatCannotBePostedIsCancelledWhenTheFrameCloses)
{
    ASSERT_TRUE(showActive());
    click(1);
    auto& centres = frame<TfrCostCenters>();
    ClientDataSet& costs = *dmExtraSale->cdsCosts;
    const int before = costs.recordCount();
    centres.grdCenters->setFocus();
    QTest::mouseClick(centres.btnNew, Qt::LeftButton);
    ASSERT_EQ(costs.state(), DataSetState::Insert);
    // New proposes a number; replacing it by 5 makes the row one that posting refuses. Nothing is
    // asked at this point, since the row has not been posted yet.
    F(costs, "COST_ID").setAsLargeInt(5);
    ScopedDialogScript script({{DialogKind::Error, QStringLiteral("reserved")},
                               {DialogKind::Message, QStringLiteral("Because of an error, modification will be canceled")}});
    // Closing the frame tries to post the pending row, is refused, tells so, cancels the row and
    // then goes on closing. The dataset must end in browsing with its former number of rows, as a
    // row left half inserted would disturb the next user of the shared set.
    click(20);
    script->verifyFinished();
    EXPECT_EQ(costs.state(), DataSetState::Browse);
    EXPECT_EQ(costs.recordCount(), before);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM COSTS WHERE COST_ID = 5")).toInt(), 0);
}

// "Email PDF" of a request of a service work order, sent through the test
// network's SMTP peer (skipped without it): one message to the project's
// customer with the request's PDF as its only attachment; the PDF is gone
// afterwards and the sender's password is in no file of the run. A
// customer without an address is refused before any file is made.
TEST_F(JobCostWindow, ARequestIsMailedAsItsPdfToTheProjectsCustomer)
{
    // Checked before anything is set up, as the whole test depends on the peer.
    if (qEnvironmentVariable("ORBLEK_TEST_SMTP_STARTTLS").isEmpty())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    const QString recipient = addMailedCustomer();
    jc.execute(QStringLiteral("INSERT INTO STORES (STORE_ID, NAME, BRANCH_ID) VALUES (1, 'Main store', 1)"));
    jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (20, 'Cable', 1)"));
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, STORE_ID, REQUEST_DATE,"
                              " BRANCH_ID, ORIGINATOR, ITEMS_TOTAL, TAX1, CUST_TOTAL, POSTED) VALUES (5, 'Cables', 10, 1, 1,"
                              " '2019-03-15', 1, 1, 20, 0, 20, 0)"));
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY, DELIVERED, COST)"
                              " VALUES (5, 1, 20, 1001, 6, 4, 5)"));
    // Reads the customer, store and part just inserted into the lists that the print takes its
    // names from.
    m_report->AdminLoadLookUpData(-1);
    const QuietPrintsAndTestMail peers;
    ASSERT_TRUE(installReportFamilies({JobCostingFamily}, ApplicData::ReportsFolder()));
    ASSERT_TRUE(dmExtraSale->cdsJobsByProject->locate(QStringLiteral("JOB_ID"), 10));
    // MailMaterialRequest and the print take no key. The job is located first because the requests
    // listed are those of the current job, and then the request among them.
    dmExtraSale->cdsMatReqByJob->refresh();
    ASSERT_TRUE(dmExtraSale->cdsMatReqByJob->locate(QStringLiteral("REQUEST_ID"), 5));
    const QDir temporary(ApplicData::TempFolder());
    // The files in the temporary folder are compared by name before and after. Equal lists mean
    // that the PDF made for the mail was removed again, and also that a refused mail never left
    // one.
    const QStringList before = temporary.entryList(QDir::Files);

    expectPrintedInBothLanguages(PrintMaterialRequest, {"Stock Material Request", "طلب مواد من المستودع"},
                                 {QStringLiteral("Cable"), QStringLiteral("Gulf Towers")});

    MailMaterialRequest();

    expectMailedAsPdf(recipient);
    EXPECT_EQ(temporary.entryList(QDir::Files), before);

    // Without the customer's address: refused, and no file made.
    jc.execute(QStringLiteral("UPDATE CUSTOMERS SET EMAIL = NULL WHERE CUSTOMER_ID = 7"));
    // A missing exception is reported by the line after the call; another kind of exception would
    // end the test by itself. The text is compared too, so a failure for some other reason is not
    // taken for the refusal.
    try {
        MailMaterialRequest();
        ADD_FAILURE() << "mailed without an address";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("the customer contact email is not set"));
    }
    EXPECT_EQ(temporary.entryList(QDir::Files), before);
}

// The vendor request printed in both languages (its vendor, part, cost
// centre and customer shown) and mailed through the test network's SMTP
// peer (skipped without it) as its PDF to the project's customer, the PDF
// gone afterwards. A project without a customer is refused before any
// file is made.
TEST_F(JobCostWindow, AVendorRequestIsPrintedAndMailedAsItsPdf)
{
    if (qEnvironmentVariable("ORBLEK_TEST_SMTP_STARTTLS").isEmpty())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    const QString recipient = addMailedCustomer();
    jc.execute(QStringLiteral("INSERT INTO VENDORS (VENDOR_ID, NAME, CURRENCY_ID) VALUES (5, 'Steel works', 1)"));
    jc.execute(QStringLiteral("INSERT INTO PARTS (PART_ID, DESCRIPTION, PART_GROUP) VALUES (20, 'Girder', 1)"));
    jc.execute(QStringLiteral("INSERT INTO OS_MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, VENDOR_ID, REQUEST_DATE,"
                              " BRANCH_ID, ORIGINATOR, ITEMS_TOTAL, CUST_TOTAL, POSTED) VALUES (8, 'Girders', 10, 1, 5, '2019-03-15', 1, 1,"
                              " 120, 0, 0)"));
    // Four units at 30 make the 120 of the header, which the print has to show as "120.00" in both
    // languages.
    jc.execute(QStringLiteral("INSERT INTO OS_MATERIAL_REQ_ITEMS (REQUEST_ID, ITEM_NO, PART_ID, COST_ID, QUANTITY, QUANTITY_RECIEVED, COST)"
                              " VALUES (8, 1, 20, 1001, 4, 4, 30)"));
    m_report->AdminLoadLookUpData(-1);
    const QuietPrintsAndTestMail peers;
    ASSERT_TRUE(installReportFamilies({JobCostingFamily}, ApplicData::ReportsFolder()));
    // As with the stock request, job and request have to be the current rows, because the print
    // and the mail work from them.
    ASSERT_TRUE(dmExtraSale->cdsJobsByProject->locate(QStringLiteral("JOB_ID"), 10));
    dmExtraSale->cdsOsMatReqByJob->refresh();
    ASSERT_TRUE(dmExtraSale->cdsOsMatReqByJob->locate(QStringLiteral("REQUEST_ID"), 8));
    const QDir temporary(ApplicData::TempFolder());
    const QStringList before = temporary.entryList(QDir::Files);

    jc.execute(QStringLiteral("UPDATE COMPANY SET OS_MAT_REQ_FORM_NO = 'VR-7'"));
    expectPrintedInBothLanguages(PrintVendorMaterialRequest, {"Material Request", "طلب مواد"},
                                 {QStringLiteral("Steel works"), QStringLiteral("Girder"), QStringLiteral("Gulf Towers"),
                                  QStringLiteral("120.00"), QStringLiteral("VR-7")});
    // The Arabic print says its form number in Arabic.
    {
        // The helper above just looks for texts that must be there. This print is made again to
        // look for one that must not: the English word "Form" beside the number.
        Globals::PrefRec.PrintJob.PrintingLanguage = 1;
        const auto back = qScopeGuard([] { Globals::PrefRec.PrintJob.PrintingLanguage = 0; });
        const QString file = jc.book.fixture.home().home.path(QStringLiteral("arabic-request.pdf"));
        PrintVendorMaterialRequest(file);
        EXPECT_FALSE(pdfText(file).contains(QStringLiteral("Form"))) << pdfText(file).toStdString();
        QFile::remove(file);
    }

    MailVendorMaterialRequest();

    expectMailedAsPdf(recipient);
    EXPECT_EQ(temporary.entryList(QDir::Files), before);

    // A project without a customer: refused, and no file made.
    jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = NULL WHERE PROJECT_ID = 1"));
    // Here the customer itself is missing, not just the address, so even the print is refused with
    // its own message. The mail, which needs the print, must fail as well and leave no file.
    try {
        PrintVendorMaterialRequest();
        ADD_FAILURE() << "printed without a customer";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Error getting the customer id from job/project record"));
    }
    EXPECT_THROW(MailVendorMaterialRequest(), AppError);
    EXPECT_EQ(temporary.entryList(QDir::Files), before);
}

// Each print button of the frames prints its report: the projects frame its
// list and the project's details, the project jobs frame the branch's
// projects with their jobs on the list page and the job's details on the
// edit page, the stock requests frame the job's requests as a list and as
// a list of invoices, and the request and its invoice on the edit page;
// the report window answered with a file.
TEST_F(JobCostWindow, ThePrintButtonsPrintTheirReports)
{
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, REQUEST_DATE, BRANCH_ID,"
                              " ORIGINATOR, ITEMS_TOTAL, TAX1, CUST_TOTAL, POSTED) VALUES (5, 'Cables', 10, 1, '2019-03-15', 1, 1,"
                              " 20, 0, 20, 0)"));
    // The stock request and time recording frames are not among those SetUp registers, so a test
    // that opens them has to do it. Without registration the commands 4 and 10 would have no frame
    // to show.
    FrameRegistry::Register<TfrJobMaterial>();
    installReportFamilies({JobCostingFamily}, ApplicData::ReportsFolder());
    Globals::PrefRec.PrintJob.PrintingLanguage = 2;
    auto pdfs = std::make_unique<ToPdfFiles>();
    pdfs->folder = jc.book.fixture.home().home.path(QStringLiteral("prints"));
    QDir().mkpath(pdfs->folder);
    // Kept to read the names of the printed files after the object has passed to the report
    // system.
    ToPdfFiles& printed = *pdfs;
    ReportSystem::setInteraction(std::move(pdfs));
    const auto ended = qScopeGuard([] { ReportSystem::setInteraction(nullptr); });
    // Time recording opens on Sara, paid by the hour.
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 20, PAYROLL_WAGE_TYPE = 2, PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
    jc.book.mis().cdsEmployees->refresh();
    FrameRegistry::Register<TfrEmpJobHours>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrEmpJobHours")); });
    window->show();
    // Command, page and button lead to a report title. The rows are grouped by command so that a
    // frame is opened once and its pages are then tried in turn.
    const struct {
        int command;
        int page;
        const char* button;
        const char* title;
    } cases[] = {
        {2, 0, "btnPrintList", "Project List"},
        {2, 1, "btnPrintDetails", "Project Details"},
        {3, 0, "btnPrintJobs", "Project Jobs"},
        {3, 1, "btnPrint", "Job Details"},
        {4, 0, "btnPrintList", "Stock Material Request List"},
        {4, 0, "btnPrintInvoiceList", "Stock Material Invoice List"},
        {4, 1, "BtnPrint", "Stock Material Request"},
        {4, 1, "btnPrintInvoice", "Material Invoice"},
        // Time recording: its browse page and its edit page.
        {10, 0, "btnPrint", "Project Jobs"},
        {10, 1, "btnPrint", "Job Details"},
    };
    for (const auto& c : cases) {
        // For a second row of the same command the button is disabled and the click does nothing,
        // so the frame stays and just its page changes.
        click(c.command);
        auto* pages = window->CurFrame->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_NE(pages, nullptr);
        pages->setCurrentIndex(c.page);
        auto* button = window->CurFrame->findChild<QPushButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr) << c.button;
        ASSERT_TRUE(button->isVisible()) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        // At least one file must have been written by this click; the list is emptied after each
        // case, so a file of the case before cannot stand in for it. "Tower" is asked for besides
        // the title to make sure that data was printed.
        ASSERT_FALSE(printed.files.isEmpty()) << c.button;
        const QString text = plainText(pdfText(printed.files.last())).simplified();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.title)) && text.contains(QStringLiteral("Tower"))) << text.toStdString();
        printed.files.clear();
    }
}

// The jobs list shows a job's begin day as a day, in the program's date
// format, without the time of day the book stores with it.
TEST_F(JobCostWindow, TheJobsListShowsBeginDaysWithoutATime)
{
    window->show();
    click(3);
    auto& jobs = frame<TfrProjectJobs>();
    QAbstractItemModel& list = *jobs.grdJobs->model();
    // Starts at -1 and is asserted afterwards, so a missing column is reported as such and not as
    // a wrong date. Searching by the heading keeps the test independent of the order of the
    // columns.
    int beginOn = -1;
    for (int column = 0; column < list.columnCount(); ++column)
        if (list.headerData(column, Qt::Horizontal).toString() == QStringLiteral("Begin On"))
            beginOn = column;
    ASSERT_GE(beginOn, 0);
    // The expected text is made with the program's own format, so the test holds whatever date
    // format is set. A time of day left in the cell would make the two differ.
    EXPECT_EQ(list.index(0, beginOn).data().toString(),
              FieldValue::format(QDate(2019, 3, 1), FieldType::Date, Globals::ShortDateFormat));
}

// In Arabic, the jobs lists of the project jobs, of time recording and of
// the job accounts show under "End On" the day the job ends (job 10: the
// 20th of March), never its sell estimate, and under "Closed" the word for
// no, never 0.
TEST_F(JobCostWindow, TheJobListsShowTheEndDayAndClosedInWordsInArabic)
{
    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    m_report->LoadArbSetUpData();
    // A value that cannot be mistaken for the day: if the column under the heading "End On" were
    // bound to the neighbouring field, it would show 30000.
    jc.execute(QStringLiteral("UPDATE JOBS SET SELL_ESTIMATE = 30000 WHERE JOB_ID = 10"));
    dmExtraSale->cdsJobsByProject->refresh();
    // The word is taken from the loaded list for code 0, and the assertion after it makes sure
    // that the Arabic list is the one in use. Otherwise the comparisons below could agree on an
    // English word.
    const QString no = m_report->cdsYesNo->lookup(QStringLiteral("CODE"), 0, QStringLiteral("DESCRIPTION")).toString();
    ASSERT_TRUE(writesArabic(no)) << no.toStdString();
    const QString endDay = FieldValue::format(QDate(2019, 3, 20), FieldType::Date, Globals::ShortDateFormat);
    // Looks for the column by the translated heading and returns its first row. The text returned
    // when there is none cannot equal an expected value, so the failure names the real cause.
    const auto shown = [](DBGrid& grid, const char* title) {
        const QAbstractItemModel& model = *grid.model();
        for (int column = 0; column < model.columnCount(); ++column)
            if (model.headerData(column, Qt::Horizontal).toString() == uiCaption(QString::fromLatin1(title)))
                return model.index(0, column).data().toString();
        return QStringLiteral("<no column>");
    };
    window = std::make_unique<TfmMainJobCost>();
    FrameRegistry::Register<TfrJobAccounts>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrJobAccounts")); });
    ASSERT_TRUE(showActive());
    click(3);
    DBGrid* projectJobs = frame<TfrProjectJobs>().grdJobs;
    EXPECT_EQ(shown(*projectJobs, "End On"), endDay) << "project jobs";
    EXPECT_EQ(shown(*projectJobs, "Closed"), no) << "project jobs";
    // Opens time recording in the same window, replacing the project jobs. The grid pointer of the
    // former frame is not used after this line, as that frame is deleted.
    DBGrid* hours = timeRecording().grdJobs;
    EXPECT_EQ(shown(*hours, "End On"), endDay) << "time recording";
    EXPECT_EQ(shown(*hours, "Closed"), no) << "time recording";
    click(12);
    auto& accounts = frame<TfrJobAccounts>();
    EXPECT_EQ(shown(*accounts.grdJobs, "End On"), endDay) << "job accounts";
    EXPECT_EQ(shown(*accounts.grdJobs, "Closed"), no) << "job accounts";
    EXPECT_EQ(shown(*accounts.grdProjects, "Closed"), no) << "job accounts";
    click(20);
    click(20);
}

// The day a production was received and the day a request was made show in
// the program's date format, without the time of day they are stored with.
TEST_F(JobCostWindow, ProductionAndRequestDaysShowWithoutATime)
{
    // Stored with an explicit midnight, the form in which a day can come out with a time behind
    // it. The request below is stored in the same way.
    jc.execute(QStringLiteral("INSERT INTO PRODUCTIONS (PRODUCTION_ID, PROJECT_ID, PERIOD, RECEIVED_ON, FISCAL_YEAR, BRANCH_ID, POSTED)"
                              " VALUES (1, 1, '2019-03-31', '2019-03-15 00:00:00', 2019, 1, 0)"));
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, REQUEST_DATE, BRANCH_ID,"
                              " POSTED) VALUES (5, 'Cables', 10, 1, '2019-03-15 00:00:00', 1, 0)"));
    const QString day = FieldValue::format(QDate(2019, 3, 15), FieldType::Date, Globals::ShortDateFormat);
    ClientDataSet& products = *dmExtraSale->cdsProducts;
    // The productions are selected by branch, so the parameter has to be set before the set is
    // opened or read again.
    products.setParam(QStringLiteral("BRANCH_ID"), 1);
    products.active() ? products.refresh() : products.open();
    ASSERT_TRUE(products.locate(QStringLiteral("PRODUCTION_ID"), 1));
    // displayText is what a grid or box would show; the value itself may keep its time of day.
    EXPECT_EQ(F(products, "RECEIVED_ON").displayText(), day);
    ClientDataSet& jobs = *dmExtraSale->cdsJobsByProject;
    ASSERT_TRUE(jobs.locate(QStringLiteral("JOB_ID"), 10));
    ClientDataSet& requests = *dmExtraSale->cdsMatReqByJob;
    requests.active() ? requests.refresh() : requests.open();
    ASSERT_TRUE(requests.locate(QStringLiteral("REQUEST_ID"), 5));
    EXPECT_EQ(F(requests, "REQUEST_DATE").displayText(), day);
}

// Empty dates show blank: a new project's entry and closing dates, and a
// job's close date once its clear button has emptied it; a date that is
// there shows, and a blank picker shows its date's sections while it has
// the focus, to be typed over.
TEST_F(JobCostWindow, EmptyDatesShowBlank)
{
    // Reads the text of a date picker by its name. A missing picker fails the expectation and
    // gives an empty text, so the tests of the others go on.
    const auto shown = [](QWidget& frame, const char* name) {
        auto* picker = frame.findChild<QDateTimeEdit*>(QString::fromLatin1(name));
        EXPECT_NE(picker, nullptr) << name;
        return picker ? picker->text().trimmed() : QString();
    };
    ASSERT_TRUE(showActive());
    click(2);
    auto& projects = frame<TfrProjects>();
    QTest::mouseClick(projects.btnNew, Qt::LeftButton);
    EXPECT_EQ(shown(projects, "dtpEntryDate"), QString());
    EXPECT_EQ(shown(projects, "dtpClosingDate"), QString());
    auto* entry = projects.findChild<QDateTimeEdit*>(QStringLiteral("dtpEntryDate"));
    // Clicking into the blank picker shows its sections to type over, and leaving it untouched
    // makes it blank again. The field must still be null afterwards: showing a date to start from
    // is not the same as storing one.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(10, entry->height() / 2));
    EXPECT_NE(shown(projects, "dtpEntryDate"), QString());
    QTest::mouseClick(projects.findChild<DBEdit*>(QStringLiteral("edDESCRIPTION")), Qt::LeftButton);
    EXPECT_EQ(shown(projects, "dtpEntryDate"), QString());
    EXPECT_TRUE(F(*dmExtraSale->cdsProjects, "ENTRY_DATE").isNull());
    // A day typed over the sections: before the first day's month ends.
    QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(10, entry->height() / 2));
    // Home, Tab and Backtab put the cursor into the first section with its text selected, whatever
    // the click had left. The day, the month in the locale's short form and the year are then
    // typed, each section passing on to the next when it is complete.
    QTest::keyClick(entry, Qt::Key_Home);
    QTest::keyClick(entry, Qt::Key_Tab);
    QTest::keyClick(entry, Qt::Key_Backtab);
    QTest::keyClicks(entry, QStringLiteral("15"));
    QTest::keyClicks(entry, QLocale().monthName(3, QLocale::ShortFormat));
    QTest::keyClicks(entry, QStringLiteral("2019"));
    QTest::mouseClick(projects.findChild<DBEdit*>(QStringLiteral("edDESCRIPTION")), Qt::LeftButton);
    // 15 March 2019 has to reach the field once the focus moves away.
    EXPECT_EQ(F(*dmExtraSale->cdsProjects, "ENTRY_DATE").asDate(), QDate(2019, 3, 15));
    QTest::mouseClick(projects.btnCancel, Qt::LeftButton);

    click(3);
    auto& jobs = frame<TfrProjectJobs>();
    QTest::mouseClick(jobs.btnEditJob, Qt::LeftButton);
    EXPECT_TRUE(shown(jobs, "dtpCloseDate").contains(QStringLiteral("20"))) << shown(jobs, "dtpCloseDate").toStdString();
    // The clear button empties a date that was there, and the picker must then be blank just as
    // one that never had a date. The edit is cancelled, so the job keeps its date.
    QTest::mouseClick(jobs.findChild<QPushButton*>(QStringLiteral("btnClearClose")), Qt::LeftButton);
    EXPECT_EQ(shown(jobs, "dtpCloseDate"), QString());
    QTest::mouseClick(jobs.btnCancel, Qt::LeftButton);
}

// The project team follows the project chosen in the list: Sara's team of
// Tower, then Omar's of Bridge, each without the other's.
TEST_F(JobCostWindow, TheTeamFollowsTheChosenProject)
{
    jc.execute(QStringLiteral("INSERT INTO PROJECTS (PROJECT_ID, DESCRIPTION, BRANCH_ID, ORIGINATOR, CLOSED) VALUES (2, 'Bridge', 1, 1, 0)"));
    jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (1, 1, 0)"));
    jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (2, 2, 0)"));
    dmExtraSale->cdsProjects->refresh();
    // The list starts on "Tower". The test then clicks the second row first, so the first answer
    // already needs a real change of project.
    dmExtraSale->cdsProjects->first();
    dmExtraSale->cdsProjEmployees->refresh();
    ASSERT_TRUE(showActive());
    click(2);
    auto& projects = frame<TfrProjects>();
    // Clicks a row of the list and reads the team that belongs to it. The events are processed in
    // between because the team need not be loaded within the click itself.
    const auto teamOf = [&](int row) {
        QAbstractItemModel& list = *projects.grdProjects->model();
        const QModelIndex cell = list.index(row, 0);
        QTest::mouseClick(projects.grdProjects->viewport(), Qt::LeftButton, {},
                          projects.grdProjects->visualRect(cell).center());
        QApplication::processEvents();
        QStringList team;
        // Reads the rows by number, counted from 1, without moving the dataset's cursor. Two rows
        // are enough to notice a member of the other project, as there is one on each team.
        for (ClientDataSet& rows = *dmExtraSale->cdsProjEmployees; const int recNo : {1, 2})
            if (recNo <= rows.recordCount())
                team << rows.valueAt(recNo, rows.fieldByName(QStringLiteral("EMPLOYEE_ID"))).toString();
        return team;
    };
    EXPECT_EQ(teamOf(1), QStringList{QStringLiteral("2")});
    EXPECT_EQ(teamOf(0), QStringList{QStringLiteral("1")});
}

// A new job's cost-centre estimate entered in the job costs grid: a row
// inserted, its cost centre picked from the list and its hours typed;
// Update stores the job with its job cost.
TEST_F(JobCostWindow, AJobsCostCentreIsPickedInTheJobCostsGrid)
{
    ASSERT_TRUE(showActive());
    click(3);
    auto& jobs = frame<TfrProjectJobs>();
    QTest::mouseClick(jobs.btnNewJob, Qt::LeftButton);
    auto* jobName = jobs.findChild<DBEdit*>(QStringLiteral("edDESCRIPTION"));
    QTest::mouseClick(jobName, Qt::LeftButton);
    QTest::keyClicks(jobName, QStringLiteral("Piling"));
    DBGrid& grid = *jobs.grdJobCosts;
    // A click on the empty part of the grid makes it the place where Insert adds a row, and leaves
    // the name box, which hands over the name typed there.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Insert);
    QApplication::processEvents();
    // F2 opens the editor of the current cell, here a list of cost centres. The events are
    // processed after each key because the row and the editor appear through posted events.
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* box = qobject_cast<QComboBox*>(grid.indexWidget(grid.currentIndex()));
    ASSERT_NE(box, nullptr);
    // "Labour" must be the first entry, since Return below accepts the one the list stands on.
    ASSERT_EQ(box->findText(QStringLiteral("Labour")), 0);
    QTest::keyClick(box, Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(&grid, Qt::Key_Right); // past the cost centre's number
    QTest::keyClick(&grid, Qt::Key_Right);
    // Confirms that the two steps to the right reached the hours before anything is typed. A
    // column added or moved in the grid is thus reported here and not as a wrong value in the
    // database.
    ASSERT_EQ(grid.currentIndex().column(), grid.tableModel()->columnOf(&F(*dmExtraSale->cdsJobCosts, "HOURS_ESTIMATE")));
    QTest::keyClick(&grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Selects the old content, so that 12 replaces it and is not appended to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("12"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    ScopedDialogScript none;
    QTest::mouseClick(jobs.btnUpdate, Qt::LeftButton);
    none->verifyFinished();
    // One text checks the job and its cost together: the join finds no row if either was not
    // stored or if they are not connected.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT J.DESCRIPTION || '/' || C.COST_ID || '/' || CAST(C.HOURS_ESTIMATE AS INTEGER) FROM JOBS J"
                                      " JOIN JOB_COSTS C ON C.JOB_ID = J.JOB_ID WHERE J.DESCRIPTION = 'Piling'"))
                  .toString(),
              QStringLiteral("Piling/1001/12"));
}

namespace {
// Double clicks the middle of the first cell. It goes to the viewport, because that is the widget
// that receives a grid's mouse events.
void doubleClickFirstRow(DBGrid& grid)
{
    const QRect cell = grid.visualRect(grid.model()->index(0, 0));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
}
}

// In Arabic: Time recording, the employee and March's pay period, the job's
// edit page, New day, a double click on the job's cost centre books 8 hours
// at his rate, Update stores the day and the item; right to left.
TEST_F(JobCostWindow, TimeRecordingInArabicStoresADayWithItsHourItem)
{
    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    // Made after the translation started, so it takes the place of the English window before the
    // helper opens time recording in it.
    window = std::make_unique<TfmMainJobCost>();
    auto& hours = timeRecording();
    EXPECT_EQ(hours.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(hours.PageControl1->tabText(1)));
    EXPECT_TRUE(writesArabic(hours.btnNewDay->text()));
    EXPECT_TRUE(writesArabic(hours.btnUpdate->text()));
    EXPECT_EQ(hours.dbluEmp->currentData().toInt(), 1);
    // 77 is the key of the pay period that covers March in this book, offered to an employee who
    // is paid monthly.
    EXPECT_EQ(hours.dbluPeriod->currentData().toInt(), 77);
    // The item's rate is the hour's pay, not a percentage.
    EXPECT_EQ(hours.grdHours->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("أجر الساعة"));

    // A double click on the job opens the edit page for it. The later double click on a cost
    // centre uses that job, so the order cannot be changed.
    doubleClickFirstRow(*hours.grdJobs);
    ASSERT_EQ(hours.PageControl1->currentIndex(), 1);
    QTest::mouseClick(hours.btnNewDay, Qt::LeftButton);
    EXPECT_EQ(hours.grdTimeSheets->model()->rowCount(), 1);
    // Adds an hour item to the day made just before, with 8 hours and the employee's rate of 20.
    // Nothing is stored until Update.
    doubleClickFirstRow(*hours.grdJobCosts);
    EXPECT_EQ(hours.grdHours->model()->rowCount(), 1);
    ASSERT_TRUE(hours.btnUpdate->isEnabled());
    QTest::mouseClick(hours.btnUpdate, Qt::LeftButton);
    // The day is stored as a day number. New day took the first day of the period, 1 March, with
    // day type 1, and its total follows the item's 8 hours.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT WORKED_DATE || '/' || PERIOD1_TYPE || '/' || CAST(TOTAL_HOURS AS INTEGER)"
                                      " FROM PA_TIME_SHEETS WHERE EMPLOYEE_ID = 1"))
                  .toString(),
              QStringLiteral("%1/1/8").arg(toDayNumber(QDate(2019, 3, 1))));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT JOB_ID || '/' || COST_ID || '/' || CAST(WORKED_HOURS AS INTEGER) || '/'"
                                      " || CAST(RATE AS INTEGER) FROM PA_WORKED_DAY_HOURS WHERE EMPLOYEE_ID = 1"))
                  .toString(),
              QStringLiteral("10/1001/8/20"));
    EXPECT_FALSE(hours.btnUpdate->isEnabled());
    // The day grid entered: Delete works on the day, saying so in Arabic.
    QTest::mouseClick(hours.grdTimeSheets->viewport(), Qt::LeftButton, {},
                      hours.grdTimeSheets->visualRect(hours.grdTimeSheets->model()->index(0, 0)).center());
    EXPECT_TRUE(writesArabic(hours.btnDelete->text())) << hours.btnDelete->text().toStdString();
    click(20);
    click(20);
}

// Time recording's hour items: Down on the last one appends none and says
// where items come from; "Delete hour detail record" removes the current
// item from the book at once, and refuses on a posted day.
TEST_F(JobCostWindow, AnHourItemIsDeletedAtOnceAndDownOnTheLastAddsNone)
{
    // A day with one stored item is the starting point. It is saved first, so that the deletion
    // below can be seen in the database and not just in the grid.
    auto& hours = timeRecording();
    doubleClickFirstRow(*hours.grdJobs);
    QTest::mouseClick(hours.btnNewDay, Qt::LeftButton);
    doubleClickFirstRow(*hours.grdJobCosts);
    QTest::mouseClick(hours.btnUpdate, Qt::LeftButton);
    ASSERT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS")).toInt(), 1);

    hours.grdHours->setFocus();
    {
        ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Double click on the job/cost grid to create a new record"),
                                    DialogAnswer::Ok}});
        // In a grid that accepts new rows, Down on the last one would append an empty row. Here it
        // brings the hint instead, and the count and the state show that no row was begun.
        QTest::keyClick(hours.grdHours, Qt::Key_Down);
        script->verifyFinished();
    }
    EXPECT_EQ(hours.grdHours->model()->rowCount(), 1);
    EXPECT_EQ(dmExtraSale->cdsDetailedWorkHours->state(), DataSetState::Browse);

    // The day is marked as posted behind the program's back and the set read again. The button
    // stays enabled, so the refusal has to come from the click.
    jc.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET POSTED = 1"));
    dmExtra->cdsTimeSheetsByPeriod->refresh();
    ASSERT_TRUE(hours.btnDeleteItem->isEnabled());
    {
        ScopedDialogScript script({{DialogKind::Error, QStringLiteral("The day is posted, its hours can not be changed"), DialogAnswer::Ok}});
        QTest::mouseClick(hours.btnDeleteItem, Qt::LeftButton);
        script->verifyFinished();
    }
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS")).toInt(), 1);
    jc.execute(QStringLiteral("UPDATE PA_TIME_SHEETS SET POSTED = 0"));
    dmExtra->cdsTimeSheetsByPeriod->refresh();
    {
        // A deletion in a day that is open again asks nothing and goes to the database without
        // Update.
        ScopedDialogScript none;
        QTest::mouseClick(hours.btnDeleteItem, Qt::LeftButton);
    }
    // The item is gone and its day is still there: "0/1". With no item left, the button has
    // nothing to act on and is disabled.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) || '/' || (SELECT COUNT(*) FROM PA_TIME_SHEETS) FROM PA_WORKED_DAY_HOURS"))
                  .toString(),
              QStringLiteral("0/1"));
    EXPECT_EQ(hours.grdHours->model()->rowCount(), 0);
    EXPECT_FALSE(hours.btnDeleteItem->isEnabled());
    click(20);
}

// "Tasks" on time recording opens the tasks of the job the frame shows;
// once the dialog is closed the frame follows its jobs again (the dialog
// gave back the jobs' scroll handler it borrowed).
TEST_F(JobCostWindow, TimeRecordingOpensTheTasksOfItsJob)
{
    auto& hours = timeRecording();
    ASSERT_TRUE(dmExtraSale->cdsJobsByProject->hasRows());
    // Noted before the dialog opens, as the dialog works on the same jobs and could move them.
    const qint64 job = F(*dmExtraSale->cdsJobsByProject, "JOB_ID").asLargeInt();
    bool shown = false;
    // Fires in the dialog's own event loop. The flag shows that it really ran: if no dialog
    // opened, the checks inside would otherwise be silently left out.
    QTimer::singleShot(0, &hours, [&] {
        auto* dialog = qobject_cast<TfmTaskByEmp*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shown = true;
        EXPECT_EQ(dmExtraSale->cdsTaskByJob->param(QStringLiteral("JOB_ID")).toLongLong(), job);
        dialog->reject();
    });
    QTest::mouseClick(hours.btnTasks, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The handler is a std::function, so the conversion tells whether one is set. An empty one
    // would mean that the frame no longer reacts when its job changes.
    EXPECT_TRUE(bool(dmExtraSale->cdsJobsByProject->afterScroll));
    click(20);
}

// "Get Service Account" on a job without an account of the chosen cost
// centre: "Job cost account was not found", the dialog stays and its
// result is 0; with the account, Ok answers it.
TEST_F(JobCostWindow, TheServiceAccountDialogAnswersTheJobsWorkInProcessAccount)
{
    jc.execute(QStringLiteral("INSERT INTO COSTS (COST_ID, DESCRIPTION) VALUES (1002, 'Paint')"));
    jc.execute(QStringLiteral("INSERT INTO JOB_COSTS (JOB_ID, COST_ID, HOURS_ESTIMATE) VALUES (10, 1002, 5)"));
    // The account is made for cost centre 1001 and none for 1002, so the same dialog can give both
    // answers.
    const qint64 account = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    jc.book.reloadLedger();
    jc.module().cdsCosts->refresh();
    TfmSetJobCostAcc dialog;
    // Preset takes the project and then the job. It comes before show, and the cost centres listed
    // are the two of job 10.
    dialog.Preset(1, 10);
    dialog.show();
    ASSERT_EQ(dialog.dbluCost->count(), 2);
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOk"));
    const struct {
        int cost;
        const char* message;
        qint64 found;
    } cases[] = {{1, "Job cost account was not found", 0}, {0, nullptr, account}};
    // The failing cost centre, last in the list, is tried first. The dialog must survive it and
    // still accept the other one. The result is expected to be 0 after the failure and the
    // account's number after the success, which also closes the dialog.
    for (const auto& c : cases) {
        dialog.dbluCost->setFocus();
        QTest::keyClick(dialog.dbluCost, c.cost == 0 ? Qt::Key_Home : Qt::Key_End);
        ScopedDialogScript script;
        if (c.message)
            script->expect({DialogKind::Error, QString::fromLatin1(c.message)});
        QTest::mouseClick(ok, Qt::LeftButton);
        script->verifyFinished();
        EXPECT_EQ(dialog.WorkInProcessAccId, c.found);
        EXPECT_EQ(dialog.isVisible(), c.message != nullptr);
    }
    EXPECT_EQ(dialog.JobId, 10);
    EXPECT_EQ(dialog.ProjectId, 1);
}

// A company without a work-in-process category: Ok asks for one, the
// category picked finds the account for this look-up only; the company
// keeps none, and the next look-up asks again.
TEST_F(JobCostWindow, TheServiceAccountDialogUsesAnAskedCategoryOnce)
{
    const qint64 account = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    // Set to null in the database and read again, so the dialog finds no category and has to ask.
    jc.execute(QStringLiteral("UPDATE COMPANY SET WORK_IN_PROCESS_ACC = NULL"));
    jc.book.mis().cdsCompany->refresh();
    jc.book.reloadLedger();
    int picks = 0;
    // Stands in for the window where a category is picked. It counts its calls and answers 1400,
    // the category of the account made above.
    jc.book.dm().PickFinancialCategory = [&picks](const QString&) {
        ++picks;
        return 1400;
    };
    TfmSetJobCostAcc dialog;
    dialog.Preset(1, 10);
    // The same look-up twice with one dialog. The count of picks equals the round, which shows
    // that the category was asked for again and not remembered from the first time.
    for (int round = 1; round <= 2; ++round) {
        dialog.show();
        dialog.dbluCost->setFocus();
        QTest::keyClick(dialog.dbluCost, Qt::Key_Home);
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Do you want to supply an account?"), DialogAnswer::Yes}});
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
        script->verifyFinished();
        EXPECT_EQ(dialog.WorkInProcessAccId, account);
        EXPECT_EQ(picks, round);
    }
    EXPECT_TRUE(jc.value(QStringLiteral("SELECT WORK_IN_PROCESS_ACC FROM COMPANY")).isNull());
}

// Job accounts: the projects, their jobs and the current job's accounts.
TEST_F(JobCostWindow, JobAccountsListTheCurrentJobsAccounts)
{
    // Made before the frame is opened and read into the ledger, so the frame finds it. It is the
    // one account of job 10, hence the single row.
    const qint64 account = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    jc.book.reloadLedger();
    FrameRegistry::Register<TfrJobAccounts>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrJobAccounts")); });
    ASSERT_TRUE(showActive());
    click(12);
    auto& accounts = frame<TfrJobAccounts>();
    ASSERT_EQ(accounts.grdAccounts->model()->rowCount(), 1);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(account)).toString(),
              accounts.grdAccounts->model()->index(0, 0).data().toString());
    // The frame opens for browsing: editing can be started, while there is nothing to update yet.
    EXPECT_TRUE(accounts.btnEdit->isEnabled());
    EXPECT_FALSE(accounts.btnUpdate->isEnabled());
    click(20);
    click(20);
}

// A project invoice mailed as its PDF: without the customer's address
// nothing is sent and no file is left; with one, the test network's SMTP
// peer gets "INVOICE FOR PROJECT NO: " with the project and the PDF, and the
// file is gone.
TEST_F(JobCostWindow, AProjectInvoiceIsMailedAsItsPdfToTheCustomer)
{
    const auto env = [](const char* name) { return qEnvironmentVariable(name); };
    const QString recipient = QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@example.com");
    jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (7, 'Gulf Towers', 1, 1)"));
    jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 7, EMPLOYEE_ID = 1, SERVICE_WO = 1 WHERE PROJECT_ID = 1"));
    jc.execute(QStringLiteral("UPDATE JOB_COSTS SET LABOR_COST = 120"));
    auto sales = std::make_unique<TdmSales>();
    // The sales module is reached through a global. The guard is declared after the module, so the
    // global is cleared before the module itself is destroyed.
    dmSales = sales.get();
    const auto noSales = qScopeGuard([] { dmSales = nullptr; });
    sales->DataModuleCreate();
    sales->cdsCustomers->open(); // as the login opens it
    // Makes the invoice of project 1 from its job costs and returns its number. The labour cost of
    // 120 gives it something to charge.
    const qint64 invoice = CreateProjectInvoice(1, QDate(2019, 3, 15));
    m_report->AdminLoadLookUpData(-1);
    ReportSystem::setInteraction(std::make_unique<QuietPrints>());
    const auto quiet = qScopeGuard([] { ReportSystem::setInteraction(nullptr); });
    ASSERT_TRUE(installReportFamilies({ReceivableFamily}, ApplicData::ReportsFolder()));
    const QDir temporary(ApplicData::TempFolder());
    const QStringList before = temporary.entryList(QDir::Files);

    // The part without an address runs before the check for the network, because it sends nothing.
    // It is therefore also tested where the peers are not running.
    try {
        MailProjectInvoice(invoice);
        ADD_FAILURE() << "mailed without an address";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("the customer contact email is not set"));
    }
    EXPECT_EQ(temporary.entryList(QDir::Files), before);

    if (env("ORBLEK_TEST_SMTP_STARTTLS").isEmpty())
        GTEST_SKIP() << "The test network peers are not running (./test.sh starts them)";
    jc.execute(QStringLiteral("UPDATE CUSTOMERS SET EMAIL = '%1' WHERE CUSTOMER_ID = 7").arg(recipient));
    // The address was written straight to the database. The customer has to be read again, or the
    // invoice would be refused as before.
    sales->cdsCustomers->refresh();
    NetTransfer::setTrustedCaFile(env("ORBLEK_TEST_PEER_CA"));
    useTestSmtpPeer();
    // From here the program's mail goes to the test peer, and the guard resets the sender when the
    // test ends.
    const auto noSender = qScopeGuard([] { CurMailServer = TMailServer(); });

    MailProjectInvoice(invoice);

    const QJsonObject mail = receivedMail(recipient);
    ASSERT_FALSE(mail.isEmpty());
    EXPECT_EQ(mail[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(),
              QStringLiteral("INVOICE FOR PROJECT NO: 1"));
    const QJsonArray parts = mail[QStringLiteral("parts")].toArray();
    // The message text and the PDF, and nothing else. After sending, the temporary folder must
    // look as it did at the start of the test.
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(QByteArray::fromBase64(parts[1][QStringLiteral("data")].toString().toLatin1()).startsWith("%PDF"));
    EXPECT_EQ(temporary.entryList(QDir::Files), before);
}

// The tasks window on the project's job: "&Add to time recording" turns the
// job's task into hour items and says how many tasks it converted.
TEST_F(JobCostWindow, TheTasksOfTheJobAreAddedToTimeRecording)
{
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET HOURLY_RATE = 20, PAYROLL_WAGE_TYPE = 2, PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
    // 40 hours in 5 days make a working day of 8 hours, which decides how a task's hours are
    // spread.
    jc.execute(QStringLiteral("UPDATE BRANCHES SET WEEKLY_HOURS = 40, WEEKLY_WORK_DAYS_COUNT = 5, FIRST_DAY_OF_THE_WEEK = 1"));
    const qint64 account = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    // 16 hours started on 4 March and closed on 5 March, two working days of 8 hours.
    jc.execute(QStringLiteral("INSERT INTO TASKS (TASK_ID, JOB_ID, EMPLOYEE_ID, ACTUAL_HOURS, STARTED_AT, CLOSED_AT,"
                              " SERVICE_EXPENSE_ACC, BRANCH_ID, POSTED) VALUES (1, 10, 1, 16, '2019-03-04', '2019-03-05', %1, 1, 0)")
                   .arg(account));
    jc.book.mis().cdsEmployees->refresh();
    jc.book.mis().cdsBranches->refresh();
    TfmTaskByEmp dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.grdTasks->tableModel()->rowCount(), 1);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("Tasks added to time recording: 1"), DialogAnswer::Ok}});
    QTest::mouseClick(dialog.btnAddToTimeRecording, Qt::LeftButton);
    script->verifyFinished();
    // The task becomes two items, one for each day: 2 x 8 hours x 20 = 320. The task is marked as
    // posted, so that it is not taken a second time.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) || '/' || CAST(SUM(WORKED_HOURS * RATE) AS INTEGER) FROM PA_WORKED_DAY_HOURS"))
                  .toString(),
              QStringLiteral("2/320"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT POSTED FROM TASKS")).toInt(), 1);
}

// The detailed time entry in Arabic, right to left: New Work Day takes the
// period's first day, an hour item typed on job 10, Update stores both.
TEST_F(JobCostWindow, ADayWithAnHourItemIsEnteredInDetailInArabic)
{
    FoundationTestHome& home = jc.book.fixture.home().home;
    home.startTranslationInArabic(TestEnvironment::buildPath(ORBLEK_BUILD_BIN_DIR));
    const auto english = qScopeGuard([&] { home.endTranslation(); });
    // New Work Day needs to know the period of the employee, which is found by how he is paid. The
    // employees are read again for that.
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
    jc.book.mis().cdsEmployees->refresh();
    TfmTimeSheetHours dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(writesArabic(dialog.btnNewDay->text())) << dialog.btnNewDay->text().toStdString();
    EXPECT_TRUE(dialog.dbluEmployee->isEnabled());
    QTest::mouseClick(dialog.btnNewDay, Qt::LeftButton);
    // The hour item belongs to the day made by the click before it. It is not stored yet: the
    // dataset is inserting, and the loop below fills that row.
    QTest::mouseClick(dialog.btnNewHour, Qt::LeftButton);
    ClientDataSet& items = *dmExtraSale->cdsDetailedWorkHours;
    ASSERT_EQ(items.state(), DataSetState::Insert);
    DBGrid& grid = *dialog.grdHours;
    // Goes through the fields in the order a user would. The column is found by its field each
    // time, and the current row is asked for again because an entry may move the cursor.
    for (const auto& [column, text] : {std::pair("JOB_ID", "10"), std::pair("COST_ID", "1001"), std::pair("WORKED_HOURS", "6"),
                                       std::pair("RATE", "15")}) {
        grid.setCurrentIndex(grid.tableModel()->index(grid.currentIndex().row(), grid.tableModel()->columnOf(&F(items, column))));
        QTest::keyClick(&grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromLatin1(text));
        QTest::keyClick(editor, Qt::Key_Return);
        // Closing an editor is done by posted events. Without processing them the next F2 could
        // still meet the former editor.
        QApplication::processEvents();
    }
    ScopedDialogScript none;
    QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    // The day stored is the first of the period, 1 March, with day type 1, although no date was
    // typed.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT WORKED_DATE || '/' || PERIOD1_TYPE FROM PA_TIME_SHEETS")).toString(),
              QStringLiteral("%1/1").arg(toDayNumber(QDate(2019, 3, 1))));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT JOB_ID || '/' || COST_ID || '/' || CAST(WORKED_HOURS AS INTEGER) FROM PA_WORKED_DAY_HOURS"))
                  .toString(),
              QStringLiteral("10/1001/6"));
}

// An invoice picked in the project's list shows its work order, which can
// no longer be changed once the invoice has items.
TEST_F(JobCostWindow, AnInvoicePickedShowsItsWorkOrder)
{
    jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (7, 'Gulf Towers', 1, 1)"));
    jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 7, EMPLOYEE_ID = 1 WHERE PROJECT_ID = 1"));
    // The invoice is made by the program's own function and not through the frame, so the frame
    // has to read the list again before it is shown.
    CreateProjectInvoice(1, QDate(2019, 3, 15));
    dmExtraSale->cdsCustInvByProject->refresh();
    TfrProjInvoices frame(nullptr);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::mouseClick(frame.btnEditJob, Qt::LeftButton);
    EXPECT_EQ(frame.PageControl1->currentIndex(), 1);
    EXPECT_EQ(frame.dbluWorkOrder->currentText(), QStringLiteral("Tower"));
    // The invoice already has an item, made from the job's cost. Changing the work order would
    // leave that item with another project, so the box is shut.
    EXPECT_FALSE(frame.dbluWorkOrder->isEnabled());
    EXPECT_EQ(frame.grdItems->tableModel()->rowCount(), 1);
}

// "&New Invoice" shows none of the invoice before it; choosing the work
// order stores the new invoice and shows it with its items.
TEST_F(JobCostWindow, ANewInvoiceIsMadeByChoosingItsWorkOrder)
{
    jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (7, 'Gulf Towers', 1, 1)"));
    jc.execute(QStringLiteral("UPDATE PROJECTS SET CUSTOMER_ID = 7, EMPLOYEE_ID = 1 WHERE PROJECT_ID = 1"));
    // An invoice exists before New is clicked, so that there is something the frame might wrongly
    // go on showing.
    CreateProjectInvoice(1, QDate(2019, 3, 15));
    dmExtraSale->cdsCustInvByProject->refresh();
    TfrProjInvoices frame(nullptr);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::mouseClick(frame.btnNewInvoice, Qt::LeftButton);
    // Before a work order is chosen there is no invoice yet, so its number and items are hidden
    // and the status line says what to do.
    EXPECT_FALSE(frame.grdItems->isVisible());
    EXPECT_FALSE(frame.edInvoiceId->isVisible());
    EXPECT_EQ(frame.lblStatus->text(), QStringLiteral("Select a project ..."));
    frame.dbluWorkOrder->setFocus();
    // Choosing is enough to store the invoice; there is no separate Update. The frame's reaction
    // may be posted, therefore the events are processed before the database is asked.
    QTest::keyClick(frame.dbluWorkOrder, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM CUST_INVOICES WHERE PROJECT_ID = 1")).toInt(), 2);
    EXPECT_TRUE(frame.grdItems->isVisible());
    // The number shown must be the highest, which is the new invoice and not the one made at the
    // beginning.
    EXPECT_EQ(frame.edInvoiceId->text(),
              jc.value(QStringLiteral("SELECT MAX(INVOICE_ID) FROM CUST_INVOICES")).toString());
    EXPECT_FALSE(frame.dbluWorkOrder->isEnabled());
}

// Omar (level 1, no application bit, neither department head nor branch
// manager) may not open the cost centres frame (the window refuses him
// its commands); the main window's "Cost Centers" shows him the cost
// centres and groups read-only: what he types into either list changes
// nothing, and Delete asks nothing and deletes nothing.
TEST_F(JobCostWindow, TheCostListsAreReadOnlyForAUserWithoutTheEditRight)
{
    jc.execute(QStringLiteral("INSERT INTO COST_GROUPS (COST_GROUP_ID, DESCRIPTION) VALUES (1, 'Electrical')"));
    jc.execute(QStringLiteral("INSERT INTO COST_GROUP_ITEMS (GROUP_ID, COST_ID) VALUES (1, 1001)"));
    dmExtraSale->cdsCostGroups->refresh();
    // Level 1 without any access bit. The login has to change before the window is shown and the
    // dialog is made, as both decide by it what is allowed.
    setEmployee(2, 1, 0);
    ScopedDialogScript script({{DialogKind::Message, QStringLiteral("A manager or an employee with payroll access is needed")}});
    ASSERT_TRUE(showActive());
    click(1);
    script->verifyFinished();
    EXPECT_EQ(shownFrame(), QString());
    window->close();
    TfmCostCenter dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ScopedDialogScript none;
    // Page 0 lists the cost centres and page 1 the groups. Both are put to the same attempts.
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        dialog.PageControl1->setCurrentIndex(page);
        DBGrid* grid = page == 0 ? dialog.grdCosts : dialog.grdGroups;
        ClientDataSet& rows = page == 0 ? *dmExtraSale->cdsCosts : *dmExtraSale->cdsCostGroups;
        const QModelIndex cell = grid->model()->index(0, 1);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        // The key goes to whatever has the focus after the click. If the cell could be edited, an
        // editor would open and take the letter, and Return would post it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(rows.state(), DataSetState::Browse);
        // The state alone would not be enough: a change that was begun and posted leaves the set
        // browsing again, but counts as a change.
        EXPECT_EQ(rows.changeCount(), 0);
        EXPECT_FALSE(dialog.btnUpdate->isEnabled());
        // The script without steps fails on any question. Together with the counts it shows that
        // Delete neither asks nor acts.
        QTest::mouseClick(dialog.btnDelete, Qt::LeftButton);
        EXPECT_EQ(rows.recordCount(), 1);
    }
    none->verifyFinished();
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM COSTS WHERE COST_ID = 1001")).toString(), QStringLiteral("Labour"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT DESCRIPTION FROM COST_GROUPS WHERE COST_GROUP_ID = 1")).toString(), QStringLiteral("Electrical"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM COST_GROUP_ITEMS")).toInt(), 1);
}

// The request dialog of the main window: another fiscal year chosen for
// the request becomes the ledger's current row and empties the period; the
// period list then offers that year's periods; Update stores both. "New
// store" makes a store in the store detail frame, then offered in the
// store list. Closed, the dialog leaves the working year current again.
TEST_F(JobCostWindow, TheRequestDialogTakesAnotherYearsPeriodAndMakesAStore)
{
    stockBook();
    // A second year of twelve periods. The ledger is read again, and SetCurFiscalYearCds then puts
    // the years back on the working one, 2019, from which the test starts.
    jc.book.addCalendarYear(2020);
    jc.book.reloadLedger();
    jc.book.dm().SetCurFiscalYearCds();
    m_report->AdminLoadLookUpData(-1);
    // Fiscal years are identified by the day number of their first day, so both keys are computed
    // in the same way as the program stores them.
    const int working = toDayNumber(QDate(2019, 1, 1));
    const int next = toDayNumber(QDate(2020, 1, 1));
    jc.execute(QStringLiteral("INSERT INTO MATERIAL_REQUSITIONS (REQUEST_ID, DESCRIPTION, JOB_ID, PROJECT_ID, STORE_ID, POSTED,"
                              " REQUEST_DATE, BRANCH_ID, PERIOD, FISCAL_YEAR) VALUES (5, 'Cables', 10, 1, 1, 0, '2019-03-05', 1,"
                              " '2019-03-31', %1)")
                   .arg(working));
    FrameRegistry::Register<TfrStoreDetail>();
    const auto unregister = qScopeGuard([] { FrameRegistry::Unregister(QStringLiteral("TfrStoreDetail")); });
    ClientDataSet& years = *dmMain->cdsFiscalYears;
    ClientDataSet& request = *dmExtraSale->cdsMatReqByJob;
    ScopedDialogScript none;
    {
        // The dialog lives in its own block, so that it is gone before the last check looks at the
        // years.
        TfmMaterialRequisition dialog;
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::mouseClick(dialog.Requests->btnEditRequest, Qt::LeftButton);
        auto& detail = *qobject_cast<TfrMatRequestDetail*>(dialog.Requests->Detail);
        ASSERT_EQ(F(request, "REQUEST_ID").asLargeInt(), 5);

        // Chosen in the header, the year moves the shared fiscal years to 2020. The period of
        // March 2019 does not belong to it and is emptied.
        choose(detail.dbluFiscalYear, detail.dbluFiscalYear->findText(QStringLiteral("2020")));
        EXPECT_EQ(F(years, "FISCAL_YEAR_START").asInteger(), next);
        EXPECT_TRUE(F(request, "PERIOD").isNull());
        // Two years' months: the box in the focus lists the chosen year's.
        EXPECT_EQ(detail.dbluPeriod->count(), 24);
        // Entering the box limits its list from 24 periods to the 12 of the chosen year. Escape
        // closes the list without choosing. It matters for the next line, which looks for
        // "January": with two years listed, the first one found would be that of 2019.
        QTest::mouseClick(detail.dbluPeriod, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(detail.dbluPeriod->count(), 12);
        choose(detail.dbluPeriod, detail.dbluPeriod->findText(QStringLiteral("January")));
        // A period is named by its last day, so January 2020 is stored as 31 January.
        EXPECT_EQ(F(request, "PERIOD").asDate(), QDate(2020, 1, 31));
        QTest::mouseClick(detail.btnUpdate, Qt::LeftButton);
        EXPECT_EQ(jc.value(QStringLiteral("SELECT FISCAL_YEAR || ' ' || PERIOD FROM MATERIAL_REQUSITIONS WHERE REQUEST_ID = 5")).toString(),
                  QStringLiteral("%1 2020-01-31").arg(next));

        ASSERT_TRUE(detail.btnAddStore->isVisible());
        // Set before the button is clicked. The detail frame is hosted in a modal window, where
        // the name is typed and saved and which is then closed.
        whenModal<TfmHost>([](TfmHost& host) {
            auto* name = host.findChild<DBEdit*>(QStringLiteral("edName"));
            ASSERT_NE(name, nullptr);
            QTest::mouseClick(name, Qt::LeftButton);
            QTest::keyClicks(name, QStringLiteral("Olaya store"));
            QTest::mouseClick(host.findChild<QPushButton*>(QStringLiteral("btnUpdate")), Qt::LeftButton);
            host.close();
        });
        QTest::mouseClick(detail.btnAddStore, Qt::LeftButton);
        EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM STORES WHERE NAME = 'Olaya store'")).toInt(), 1);
        // The new store has to be offered without reopening the dialog, so the frame must have
        // refreshed its list after the host closed.
        EXPECT_GE(detail.dbluStore->findText(QStringLiteral("Olaya store")), 0);
        dialog.close();
    }
    none->verifyFinished();
    // While the dialog was open, 2020 was the current year for the whole ledger. Closing must give
    // back 2019, or later work would be entered in the wrong year.
    EXPECT_EQ(F(years, "FISCAL_YEAR_START").asInteger(), working);
}

namespace {
// Picks a row of a lookup box as the user does: the list opened, the row
// reached and Enter pressed.
void chooseIn(QComboBox* box, const QString& text)
{
    // An overload by text, beside the one by key above. It goes through the opened list and
    // Return, so the box emits its signals by itself and needs none sent by hand.
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    box->setFocus();
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setCurrentIndex(list->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    // Return in the list must have taken the row. A filter applied on entering the box could
    // renumber its entries, which this would reveal.
    ASSERT_EQ(box->currentIndex(), row) << text.toStdString();
}

void clickFirstCell(DBGrid& grid)
{
    // Gives the grid the focus first, as its owner follows the focus to know which grid was
    // entered last, and then clicks the first cell.
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(grid.model()->index(0, 0)).center());
}
}

// Time recording: the day panel edits the day's second half when "&Edit day
// data" opened it, leaving it asks to keep the edit; the day grid entered
// last makes Delete remove the day with its items after the question.
TEST_F(JobCostWindow, TimeRecordingEditsADayInItsPanelAndDeletesItWithItsItems)
{
    auto& hours = timeRecording();
    // The period in the program's date format.
    EXPECT_EQ(hours.dbluPeriod->currentText(), FieldValue::format(QDate(2019, 3, 1), FieldType::Date, Globals::ShortDateFormat)
                                                   + QStringLiteral(" - ")
                                                   + FieldValue::format(QDate(2019, 3, 31), FieldType::Date, Globals::ShortDateFormat));
    doubleClickFirstRow(*hours.grdJobs);
    QTest::mouseClick(hours.btnNewDay, Qt::LeftButton);
    // A new day opens the panel for entry, and storing it shuts the panel again. That is why the
    // edit button is needed before the day can be changed.
    EXPECT_TRUE(hours.pnlDay->isEnabled());
    doubleClickFirstRow(*hours.grdJobCosts);
    QTest::mouseClick(hours.btnUpdate, Qt::LeftButton);
    ASSERT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS")).toInt(), 1);
    EXPECT_FALSE(hours.pnlDay->isEnabled());

    QTest::mouseClick(hours.btnEditDay, Qt::LeftButton);
    ASSERT_TRUE(hours.pnlDay->isEnabled());
    // Chosen for the second half of the day, this type is stored as 5 further down, while the
    // first half keeps its own type.
    chooseIn(hours.dbluPeriod2Type, QStringLiteral("Unpaid leave with no excuse"));
    {
        // Moving from the panel to the day grid is what asks the question. Yes keeps the edit in
        // memory and shuts the panel; the database receives it with Update.
        ScopedDialogScript script({{DialogKind::YesNo, QStringLiteral("Do you want to save changes?"), DialogAnswer::Yes}});
        clickFirstCell(*hours.grdTimeSheets);
        script->verifyFinished();
    }
    EXPECT_FALSE(hours.pnlDay->isEnabled());
    EXPECT_EQ(hours.btnDelete->text(), QStringLiteral("&Delete day and hour items"));
    QTest::mouseClick(hours.btnUpdate, Qt::LeftButton);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT PERIOD2_TYPE FROM PA_TIME_SHEETS")).toInt(), 5);

    ScopedDialogScript script(
        {{DialogKind::YesNo, QStringLiteral("Sure you want to delete this time sheet entry and all hours details items records?"),
          DialogAnswer::Yes}});
    QTest::mouseClick(hours.btnDelete, Qt::LeftButton);
    script->verifyFinished();
    // Adds up both counts in one query: zero means that neither the day nor its item is left.
    // RDB$DATABASE is Firebird's one-row table, used to select plain values.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT (SELECT COUNT(*) FROM PA_TIME_SHEETS) + (SELECT COUNT(*) FROM PA_WORKED_DAY_HOURS)"
                                      " FROM RDB$DATABASE"))
                  .toInt(),
              0);
    EXPECT_EQ(hours.grdTimeSheets->model()->rowCount(), 0);
    click(20);
}

// Site Details: the contact is picked among the customer's contacts and the
// country among the countries; the new site keeps both, the contact by name
// as the customer's site form types it.
TEST_F(JobCostWindow, ASitesContactAndCountryArePickedInTheirBoxes)
{
    jc.execute(QStringLiteral("INSERT INTO CUSTOMERS (CUSTOMER_ID, NAME, CURRENCY_ID, BRANCH_ID) VALUES (7, 'Gulf Towers', 1, 1)"));
    jc.execute(QStringLiteral("INSERT INTO CONTACTS (CONTACT_ID, NAME, COMPANY_ID, CONTACT_TYPE, BRANCH_ID) VALUES (41, 'Hadi', 7, 1, 1)"));
    // A site whose contact was typed in the customer's site form.
    jc.execute(QStringLiteral("INSERT INTO SHIPPING_SITES (SITE_ID, CUSTOMER_ID, NAME, SHIP_TO_CONTACT) VALUES (9, 7, 'Yard', 'Walid')"));
    auto sales = std::make_unique<TdmSales>();
    dmSales = sales.get();
    const auto noSales = qScopeGuard([] { dmSales = nullptr; });
    sales->DataModuleCreate();
    sales->cdsCustomers->open();
    // The country list is held in memory and may not have been made yet. It is created if it is
    // closed, and the country is added unless it is already there.
    ClientDataSet& countries = *jc.book.mis().cdsCountryNames;
    if (!countries.active())
        countries.createDataSet();
    if (!countries.locate(QStringLiteral("CONT_ID"), 966))
        countries.appendRecord({966, QStringLiteral("Saudi Arabia")});
    // The frame shows the sites of the current customer, so he has to be located before the frame
    // is made.
    ASSERT_TRUE(sales->cdsCustomers->locate(QStringLiteral("CUSTOMER_ID"), 7));
    auto sites = std::make_unique<TfrSiteDetail>(nullptr);
    sites->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sites.get()));
    ScopedDialogScript none;
    QTest::mouseClick(sites->btnEdit, Qt::LeftButton);
    ASSERT_EQ(sites->PageControl1->currentIndex(), 1);
    EXPECT_EQ(sites->dbluContact->currentIndex(), -1);
    QTest::mouseClick(sites->btnCancel, Qt::LeftButton);
    none->verifyFinished();
    sites->PageControl1->setCurrentIndex(0);
    QTest::mouseClick(sites->btnNew, Qt::LeftButton);
    ASSERT_EQ(sites->PageControl1->currentIndex(), 1);
    // The boxes hold keys, yet the contact is stored by his name, "Hadi", and the country by its
    // code, 966.
    chooseIn(sites->dbluContact, QStringLiteral("Hadi"));
    chooseIn(sites->dbluCountry, QStringLiteral("Saudi Arabia"));
    QTest::mouseClick(sites->btnUpdate, Qt::LeftButton);
    // The condition leaves out the site that was there before. No name was typed for the new one:
    // it takes that of the customer, "Gulf Towers".
    EXPECT_EQ(jc.value(QStringLiteral("SELECT NAME || '/' || SHIP_TO_CONTACT || '/' || COUNTRY_CODE FROM SHIPPING_SITES"
                                      " WHERE SITE_ID <> 9")).toString(),
              QStringLiteral("Gulf Towers/Hadi/966"));
    // The frame is destroyed here, while the sales module it reads from is still there.
    sites.reset();
}

// "Advance": leaving the job list with a job selected asks the account
// dialog, its project and job given and locked, and lists "job=account".
TEST_F(JobCostWindow, TheAdvancePageListsTheAccountOfEachSelectedJob)
{
    const qint64 account = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    jc.book.reloadLedger();
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
    jc.book.mis().cdsEmployees->refresh();
    TfmTimeSheetHours dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(dialog.lstJobs->count(), 1);
    dialog.lstJobs->setFocus();
    // Selects the job in the list. Nothing is asked yet; the question comes when the list is left.
    QTest::mouseClick(dialog.lstJobs->viewport(), Qt::LeftButton, {}, dialog.lstJobs->visualItemRect(dialog.lstJobs->item(0)).center());
    bool locked = false;
    // Has to be set before the focus moves, as that opens the account dialog and blocks. Project
    // and job must be given and shut, which leaves the cost centre as the one choice.
    QTimer::singleShot(0, &dialog, [&] {
        auto* accounts = qobject_cast<TfmSetJobCostAcc*>(QApplication::activeModalWidget());
        ASSERT_NE(accounts, nullptr);
        locked = !accounts->dbluProject->isEnabled() && !accounts->dbluJob->isEnabled()
                 && accounts->dbluJob->currentData().toLongLong() == 10;
        accounts->dbluCost->setFocus();
        QTest::keyClick(accounts->dbluCost, Qt::Key_Home);
        QTest::mouseClick(accounts->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    ScopedDialogScript none;
    // Moving the focus out of the list starts the look-up. This must not bring any other dialog
    // than the one the timer answers.
    dialog.rbProjectJobs->setFocus();
    none->verifyFinished();
    EXPECT_TRUE(locked);
    // The list holds job and account as numbers joined by an equals sign, while the table beside
    // it shows the account's name.
    EXPECT_EQ(dialog.JobCostList, QStringList{QStringLiteral("10=%1").arg(account)});
    ASSERT_EQ(dialog.lstJobCost->rowCount(), 1);
    EXPECT_EQ(dialog.lstJobCost->item(0, 1)->text(),
              jc.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(account)).toString());
    // Only the open jobs of open projects.
    jc.execute(QStringLiteral("UPDATE PROJECTS SET CLOSED = 1"));
    QTest::keyClick(dialog.rbProjectJobs, Qt::Key_Space);
    ASSERT_TRUE(dialog.rbProjectJobs->isChecked());
    EXPECT_EQ(dialog.lstJobs->count(), 0);
}

// The tasks window: "&New Task" opens "Edit task" on a new task of the job,
// its account is looked up by the account button on the task's project and
// job, "Update" stores it; the Update button follows the pending change.
TEST_F(JobCostWindow, ANewTaskIsEnteredWithItsAccountAndStoredInTheTasksWindow)
{
    const qint64 account = jc.book.addAccount(1400, 1, {}, {}, {}, 10, 1001);
    jc.book.reloadLedger();
    TfmTaskByEmp dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    QTest::mouseClick(dialog.btnNewTask, Qt::LeftButton);
    // Page 2 is "Edit task". While the new task is pending, Update is enabled and a further new
    // task is not possible.
    ASSERT_EQ(dialog.PageControl1->currentIndex(), 2);
    EXPECT_TRUE(dialog.btnUpdate->isEnabled());
    EXPECT_FALSE(dialog.btnNewTask->isEnabled());
    auto* actual = dialog.findChild<QLineEdit*>(QStringLiteral("edtActual"));
    ASSERT_NE(actual, nullptr);
    actual->setFocus();
    QTest::keyClicks(actual, QStringLiteral("7"));
    bool preset = false;
    QTimer::singleShot(0, &dialog, [&] {
        auto* accounts = qobject_cast<TfmSetJobCostAcc*>(QApplication::activeModalWidget());
        ASSERT_NE(accounts, nullptr);
        // The dialog is opened on the task's own job and keeps it locked, so the account found
        // cannot belong to another job.
        preset = accounts->dbluJob->currentData().toLongLong() == 10 && !accounts->dbluJob->isEnabled();
        accounts->dbluCost->setFocus();
        QTest::keyClick(accounts->dbluCost, Qt::Key_Home);
        QTest::mouseClick(accounts->findChild<QPushButton*>(QStringLiteral("btnOk")), Qt::LeftButton);
    });
    ScopedDialogScript none;
    QTest::mouseClick(dialog.btnAccount, Qt::LeftButton);
    none->verifyFinished();
    EXPECT_TRUE(preset);
    // The account shows by its name.
    EXPECT_EQ(dialog.edtAccount->text(),
              jc.value(QStringLiteral("SELECT ACCOUNT_NAME FROM ACCOUNTS WHERE ACCOUNT_ID = %1").arg(account)).toString());
    QTest::mouseClick(dialog.btnUpdate, Qt::LeftButton);
    // Checks the stored task as a whole: job 10, the 7 hours typed, not posted, and the account
    // that the dialog returned.
    EXPECT_EQ(jc.value(QStringLiteral("SELECT JOB_ID || '/' || CAST(ACTUAL_HOURS AS INTEGER) || '/' || POSTED || '/' || SERVICE_EXPENSE_ACC"
                                      " FROM TASKS"))
                  .toString(),
              QStringLiteral("10/7/0/%1").arg(account));
    // With the task stored there is nothing pending, so the button is disabled again, and the grid
    // lists the new task.
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    EXPECT_EQ(dialog.grdTasks->model()->rowCount(), 1);
}

// A task's start and end show as days in the tasks window's grid, without
// the time of day they are stored with.
TEST_F(JobCostWindow, TheTasksDaysShowWithoutATime)
{
    jc.execute(QStringLiteral("INSERT INTO TASKS (TASK_ID, JOB_ID, EMPLOYEE_ID, ACTUAL_HOURS, STARTED_AT, CLOSED_AT, BRANCH_ID, POSTED)"
                              " VALUES (1, 10, 1, 16, '2019-03-04 00:00:00', '2019-03-05 00:00:00', 1, 0)"));
    // The dialog is not shown: its grid is filled when it is made, and the model can be read
    // without a window on the screen.
    TfmTaskByEmp dialog;
    DBGrid& grid = *dialog.grdTasks;
    ClientDataSet& tasks = *dmExtraSale->cdsTaskByJob;
    ASSERT_EQ(grid.model()->rowCount(), 1);
    // The column is found by its field and the text read as displayed, so the format is checked
    // and not the value behind it.
    const auto shown = [&](const char* field) {
        return grid.model()->index(0, grid.tableModel()->columnOf(&F(tasks, field))).data().toString();
    };
    EXPECT_EQ(shown("STARTED_AT"), FieldValue::format(QDate(2019, 3, 4), FieldType::Date, Globals::ShortDateFormat));
    EXPECT_EQ(shown("CLOSED_AT"), FieldValue::format(QDate(2019, 3, 5), FieldType::Date, Globals::ShortDateFormat));
}

// The detailed entry shows each day as its date, week day and day types,
// and an item's rate as the hour's pay with its account.
TEST_F(JobCostWindow, TheDetailedEntryShowsDaysAsDatesWithTheirDayTypes)
{
    jc.execute(QStringLiteral("UPDATE EMPLOYEES SET PAY_PERIOD = 1 WHERE EMPLOYEE_ID = 1"));
    // The two halves of the day have different types, 3 and 1, so a grid that showed one of them
    // twice would miss a name. 4 March 2019 was a Monday.
    jc.execute(QStringLiteral("INSERT INTO PA_TIME_SHEETS (EMPLOYEE_ID, WORKED_DATE, PERIOD1_TYPE, PERIOD2_TYPE, TOTAL_HOURS, POSTED)"
                              " VALUES (1, %1, 3, 1, 8, 0)")
                   .arg(toDayNumber(QDate(2019, 3, 4))));
    jc.book.mis().cdsEmployees->refresh();
    TfmTimeSheetHours dialog;
    QStringList days;
    // Collects the whole first row as texts. The checks then ask what is contained in it, and are
    // not tied to the place of a column except for the day, which comes first.
    for (int column = 0; column < dialog.grdDays->model()->columnCount(); ++column)
        days << dialog.grdDays->model()->index(0, column).data().toString();
    // The day as a date in the program's format, not its day number.
    ASSERT_FALSE(days.isEmpty());
    EXPECT_TRUE(days.first().contains(QStringLiteral("2019")) && !days.contains(QString::number(toDayNumber(QDate(2019, 3, 4)))))
        << days.join(u'|').toStdString();
    EXPECT_TRUE(days.contains(QStringLiteral("Monday"))) << days.join(u'|').toStdString();
    EXPECT_TRUE(days.contains(QStringLiteral("Week end")) && days.contains(QStringLiteral("Straight Regular Time"))) << days.join(u'|').toStdString();
    QStringList titles;
    // The rate's heading is read from the grid as well, because the same field could be taken for
    // a percentage.
    for (int column = 0; column < dialog.grdHours->model()->columnCount(); ++column)
        titles << dialog.grdHours->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Hourly rate")) && titles.contains(QStringLiteral("Account"))) << titles.join(u'|').toStdString();
}

// "Employee/Task": the project's staff, the tasks of the one chosen on the
// project's jobs; "&Edit Task" there edits that task on "Edit task".
TEST_F(JobCostWindow, TheStaffPageListsAnEmployeesTasksAndEditsOne)
{
    jc.execute(QStringLiteral("INSERT INTO PROJECT_EMPLOYEES (PROJECT_ID, EMPLOYEE_ID, CLOSED) VALUES (1, 1, 0)"));
    jc.execute(QStringLiteral("INSERT INTO TASKS (TASK_ID, JOB_ID, EMPLOYEE_ID, DESCRIPTION, ACTUAL_HOURS, BRANCH_ID, POSTED)"
                              " VALUES (5, 10, 1, 'Cabling', 3, 1, 0)"));
    TfmTaskByEmp dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Page 1 is "Employee/Task". Turning to it fills the staff of the project and the tasks of the
    // first of them.
    dialog.PageControl1->setCurrentIndex(1);
    ASSERT_EQ(dialog.grdStaff->model()->rowCount(), 1);
    ASSERT_EQ(dialog.grdStaffTasks->model()->rowCount(), 1);
    ScopedDialogScript none;
    // The same button serves several pages. Here it has to take the task of the staff page to the
    // edit page, so the shared task set must stand on it and be in editing.
    QTest::mouseClick(dialog.btnEditTask, Qt::LeftButton);
    none->verifyFinished();
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 2);
    ClientDataSet& tasks = *dmExtraSale->cdsTaskByJob;
    EXPECT_EQ(tasks.state(), DataSetState::Edit);
    EXPECT_EQ(F(tasks, "DESCRIPTION").asString(), QStringLiteral("Cabling"));
}

TEST_F(JobCostWindow, AnOverheadCategoryWithoutAccountsGetsThemWhenChosen)
{
    jc.book.addCategory(4150, QStringLiteral("Workshop overhead"), 4);
    jc.book.reloadLedger();
    QList<DialogStep> missing;
    // The six part accounts missing in this book are asked after when the frame opens, as in the
    // test of the configuration above. Nothing more is asked when the overhead category is chosen.
    for (int i = 0; i < 6; ++i)
        missing.append({DialogKind::YesNo, QStringLiteral("is missing"), DialogAnswer::Yes});
    ScopedDialogScript script(missing);
    TfrCompanyWideConfig config(nullptr);
    config.show();
    config.PageControl1->setCurrentIndex(3);
    auto* overhead = config.findChild<DBLookupComboBox*>(QStringLiteral("dbluFACTORY_OVERHEAD_ACC"));
    ASSERT_NE(overhead, nullptr);
    // Typed: the list goes to the category whose name begins so.
    overhead->setFocus();
    // Typed letters are gathered by the box into one search text, so "Workshop" finds the category
    // whose name begins with it.
    QTest::keyClicks(overhead, QStringLiteral("Workshop"));
    ASSERT_EQ(overhead->currentText(), QStringLiteral("Workshop overhead"));
    script->verifyFinished();
    // The category came without accounts, and choosing it made them at once, before the
    // configuration is saved.
    EXPECT_GT(jc.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID = 4150")).toInt(), 0);
    // Chosen again, the category has its accounts: none more are made.
    const int made = jc.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID = 4150")).toInt();
    QTest::keyClick(overhead, Qt::Key_Delete);
    // The box goes on gathering letters for this interval. Without the wait the second word would
    // be added to the first, "WorkshopWorkshop", and find nothing.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(overhead, QStringLiteral("Workshop"));
    ASSERT_EQ(overhead->currentText(), QStringLiteral("Workshop overhead"));
    EXPECT_EQ(jc.value(QStringLiteral("SELECT COUNT(*) FROM ACCOUNTS WHERE FINANCIAL_ID = 4150")).toInt(), made);
    // Saving stores the category itself in the company row; the accounts were made before and
    // their number stayed the same.
    EXPECT_EQ(config.OkToClose(true), 1);
    EXPECT_EQ(jc.value(QStringLiteral("SELECT FACTORY_OVERHEAD_ACC FROM COMPANY")).toInt(), 4150);
}
