/*
 * Runs the report book, a dialog with a dockable report tree beside a panel that holds one report
 * frame at a time. A click in the tree opens the group's report project when the group changes,
 * turns the node into a report code and asks the dialog for that code's frame; a shown frame can
 * ask for another by a frame message. The dialog checks the user's rights and the current frame's
 * consent before it deletes that frame and creates the next. ReportPath must be set before a
 * project is opened, so the list sets it while it is being built.
 */
#include "reports/ui/ReportBook.h"

#include "foundation/ApplicData.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "foundation/ui/TranslateUi.h"
#include "ledger/MainDm.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ReportProject.h"
#include "platform/ui/FrameMessages.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LayoutDirection.h"
#include "reports/ReportBookRules.h"
#include "reports/RptShared.h"
#include "shell/ShellRights.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// One node of the tree. Item 0 makes the entry a group heading; for other items the code is what
// ShowReportFrame receives.
struct TTreeItem {
    int group;
    int item;
    const char* caption;
    int code;
};

// A heading must stand before its items, because buildTree hangs each item under the last heading
// it met. Codes need not be unique (1 stands in groups 1 and 2), so a node is identified by its
// group and item.
constexpr TTreeItem Tree[] = {
    {1, 0, "JOURNAL VOUCHER", 0},
    {1, 1, "Account transactions", 8},
    {1, 2, "Account details", 1},
    {2, 0, "ACCOUNTS", 0},
    {2, 1, "Account List", 101},
    {2, 2, "Financial List", 102},
    {2, 3, "Account totals", 1},
    {2, 4, "Account total details", 2},
    {2, 5, "Trial Balance", 22},
    {3, 0, "ACCOUNT PAYABLE", 0},
    {3, 1, "Invoice/Payment analysis", 10},
    {3, 2, "Overdue invoices", 11},
    {3, 3, "Aged accounts", 12},
    {3, 4, "Check register", 7},
    {4, 0, "PURCHASING", 0},
    {4, 1, "Quotations", 21},
    {4, 2, "Orders", 20},
    // The vendor list stands with the purchasing reports.
    {4, 3, "Vendor List", 23},
    {5, 0, "ACCOUNT RECEIVABLE", 0},
    {5, 1, "Invoice/Payment analysis", 6},
    {5, 2, "Overdue invoices", 5},
    {5, 3, "Aged accounts", 4},
    // The receivables have no cheque register: their statement stands here,
    // under its own name.
    {5, 4, "Customer Statement", 3},
    {6, 0, "SALES", 0},
    {6, 1, "Request for quotation", 16},
    {6, 2, "Orders", 15},
};

// Group 3, item 4 gives 7, for example; a pair that is not in the table gives -1, which
// nodeClicked takes as nothing to show.
int codeOf(int Group, int Item)
{
    for (const TTreeItem& entry : Tree)
        if (entry.group == Group && entry.item == Item)
            return entry.code;
    return -1;
}

// The language is read at the moment of the call, so a text already set on a widget does not
// follow a later change of ArabicMode.
QString caption(const char* Text)
{
    const QString text = QString::fromLatin1(Text);
    return ArabicMode ? TranslateCaption(text) : text;
}

// The group and item numbers are kept as data on the node, so lookups do not depend on its
// translated text.
constexpr int GroupRole = Qt::UserRole;
constexpr int ItemRole = Qt::UserRole + 1;
}

TfmDocMainRep::TfmDocMainRep(TfmMainReport* Book)
    : QDockWidget(caption("Report list"), Book->pnlDock)
    , m_book(Book)
{
    setObjectName(QStringLiteral("TfmDocMainRep"));
    // DockWidgetClosable is left out, so the user can move or float the list but has no button to
    // close it.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    auto* body = new QWidget(this);
    tvReport = new QTreeWidget(body);
    tvReport->setObjectName(QStringLiteral("tvReport"));
    tvReport->setHeaderHidden(true);
    ListBox1 = new QListWidget(body);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Label1 = new QLabel(caption("Report path (If edit box is not blank, it will be used as path)"), body);
    Label1->setWordWrap(true);
    Edit1 = new QLineEdit(body);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Only the database administrator chooses where report files come from.
    Edit1->setEnabled(CurUserIsDbAdmin);
    btnExport = new QPushButton(caption("Export to spreadsheet"), body);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    auto* column = new QVBoxLayout(body);
    column->addWidget(tvReport, 3);
    column->addWidget(ListBox1, 1);
    column->addWidget(btnExport);
    column->addWidget(Label1);
    column->addWidget(Edit1);
    setWidget(body);
    setMinimumWidth(300);
    buildTree();
    // Runs while Edit1 is still empty and so sets ReportPath to the default folder before any
    // click can open a project.
    takePath();
    connect(tvReport, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
    connect(Edit1, &QLineEdit::editingFinished, this, &TfmDocMainRep::takePath);
    connect(btnExport, &QPushButton::clicked, this, &TfmDocMainRep::ExportReport);
}

namespace {
// A file name of the report's caption: the characters a path gives a
// meaning to stand as dashes.
QString fileNameOf(QString Caption)
{
    // "Invoice/Payment analysis" becomes "Invoice-Payment analysis"; a caption of nothing but
    // blanks becomes "Report".
    static const QRegularExpression unsafe(QStringLiteral("[/\\\\:*?\"<>|]"));
    Caption.replace(unsafe, QStringLiteral("-"));
    return Caption.trimmed().isEmpty() ? QStringLiteral("Report") : Caption.trimmed();
}
}

// Exports by pressing the shown frame's own print button inside PrintIntoSpreadsheet, so the
// choices made in the frame apply as they do to a print.
void TfmDocMainRep::ExportReport()
{
    // The button is found by its object name, so a frame takes part in the export only if its
    // print button is named BtnPrint.
    QPushButton* print = m_book->CurFrame ? m_book->CurFrame->findChild<QPushButton*>(QStringLiteral("BtnPrint")) : nullptr;
    if (!print || !print->isVisible() || !print->isEnabled()) {
        ShowTranslatedMessage(QStringLiteral("Choose a report with a Print button first"));
        return;
    }
    // The user's documents, or his home without such a folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString file = Dialogs::instance().saveFileName(
        ::tr("Export to spreadsheet"),
        folder + u'/' + fileNameOf(ActiveNode ? ActiveNode->text(0) : QString()) + QStringLiteral(".xlsx"),
        ::tr("Workbooks") + QStringLiteral(" (*.xlsx)"));
    if (file.isEmpty())
        return;
    // A typed name "march" becomes "march.xlsx", while "MARCH.XLSX" stays as it is.
    if (!file.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        file += QStringLiteral(".xlsx");
    // The report's own print tells its failures; a file it wrote tells the success.
    const QDateTime before = QFileInfo(file).lastModified();
    runFormAction([&] { PrintIntoSpreadsheet(file, [print] { print->click(); }); });
    // A new QFileInfo is needed to see the file as it is after the print. If there was no file
    // before, the earlier time is invalid, so a newly written file counts as changed; an existing
    // one must carry a different time.
    const QFileInfo saved(file);
    if (saved.exists() && saved.lastModified() != before)
        Dialogs::instance().showMessage(DialogKind::Information, {}, ::tr("The report was saved as") + u'\n'
                                                                       + isolatedLeftToRight(file));
}

void TfmDocMainRep::buildTree()
{
    tvReport->clear();
    QTreeWidgetItem* group = nullptr;
    for (const TTreeItem& entry : Tree) {
        // An item placed before its own heading would land under the previous group.
        auto* node = entry.item == 0 ? new QTreeWidgetItem(tvReport) : new QTreeWidgetItem(group);
        node->setText(0, caption(entry.caption));
        node->setData(0, GroupRole, entry.group);
        node->setData(0, ItemRole, entry.item);
        if (entry.item == 0)
            group = node;
    }
    tvReport->expandAll();
}

int TfmDocMainRep::GroupOf(const QTreeWidgetItem* Node)
{
    return Node->data(0, GroupRole).toInt();
}

int TfmDocMainRep::ItemOf(const QTreeWidgetItem* Node)
{
    return Node->data(0, ItemRole).toInt();
}

// Item 0 asks for the heading itself. The result is null when the group or the item is not in the
// tree.
QTreeWidgetItem* TfmDocMainRep::Node(int Group, int Item) const
{
    for (int g = 0; g < tvReport->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tvReport->topLevelItem(g);
        if (GroupOf(group) != Group)
            continue;
        if (Item == 0)
            return group;
        for (int k = 0; k < group->childCount(); ++k)
            if (ItemOf(group->child(k)) == Item)
                return group->child(k);
    }
    return nullptr;
}

// Makes the node of the report last shown clickable again and forgets it; does nothing when no
// node is active.
void TfmDocMainRep::ReleaseActiveNode()
{
    if (ActiveNode)
        ActiveNode->setDisabled(false);
    ActiveNode = nullptr;
}

// The group is remembered so that further clicks within it do not open its project again. A group
// without a report family leaves the project that is open untouched.
void TfmDocMainRep::SelectReportGroup(int Group)
{
    SelectedMajorNode = Group;
    ReleaseActiveNode();
    if (const QString family = ReportBookRules::GroupFamily(Group); !family.isEmpty())
        openGroupProject(family);
}

// Points the shared project of dmReport at the family's definition file and lists its reports. A
// family without a file returns before the project is closed, so the one open before stays.
void TfmDocMainRep::openGroupProject(const QString& Family)
{
    const QString file = ReportFamilyFile(Family);
    if (file.isEmpty())
        return;
    ReportProject& project = *dmReport->RvProject;
    project.close();
    // Only the bare file name of the family's file is used; the folder comes from ReportPath.
    project.setProjectFile(ReportDefinitionPath(ReportPath, QFileInfo(file).fileName()));
    if (!QFileInfo(project.fileName()).isFile()) {
        ShowTranslatedMessage(QStringLiteral("Report file was not found"));
        return;
    }
    project.open();
    ListBox1->clear();
    // An Arabic family's reports are listed by their Arabic descriptions,
    // their names (the keys the prints ask for) shown as tips.
    const bool arabic = ArabicReportFamily();
    for (const QString& name : project.reportList()) {
        const QString description = project.reportDescription(name);
        // An Arabic report without a description is listed by its name, so no row is left blank.
        auto* item = new QListWidgetItem(arabic && !description.isEmpty() ? description : name, ListBox1);
        item->setToolTip(arabic ? name : description);
    }
}

// A disabled node is the report already shown, so a click on it is ignored. With group 5 selected,
// a click on "Check register" selects group 3, finds code 7 and shows that frame.
void TfmDocMainRep::nodeClicked(QTreeWidgetItem* Node)
{
    if (!Node || Node->isDisabled())
        return;
    const int group = GroupOf(Node);
    if (ItemOf(Node) == 0) {
        m_book->ShowReportFrame(0);
        SelectReportGroup(group);
        return;
    }
    if (group != SelectedMajorNode)
        SelectReportGroup(group);
    const int code = codeOf(group, ItemOf(Node));
    if (code < 0)
        return;
    // On a refusal the node stays enabled, so the user can try it again.
    if (!m_book->ShowReportFrame(code))
        return;
    Node->setDisabled(true);
    // mayClose may have enabled the active node without forgetting it, so the node clicked can be
    // the active one. Without the comparison it would be enabled again right after being disabled.
    if (ActiveNode && ActiveNode != Node)
        ActiveNode->setDisabled(false);
    ActiveNode = Node;
}

// Sets ReportPath from the typed folder, or from the default one when the box is empty, and ends
// it with a slash. A project already open is not reopened; the new path counts from the next group
// opened.
void TfmDocMainRep::takePath()
{
    const QString typed = Edit1->text().trimmed();
    if (!typed.isEmpty() && !QFileInfo(typed).isDir()) {
        ShowTranslatedMessage(QStringLiteral("The report folder does not exist"));
        // Clearing the box makes the line below fall back to the default folder.
        Edit1->clear();
    }
    QString path = Edit1->text().trimmed().isEmpty() ? ApplicData::ReportsFolder() : Edit1->text().trimmed();
    if (!path.endsWith(u'/'))
        path += u'/';
    ReportPath = path;
}

TfmMainReport::TfmMainReport(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("TfmMainReport"));
    setWindowTitle(caption("Report book"));
    resize(1003, 558);
    pnlDock = new QMainWindow(this);
    // A QMainWindow is a window of its own by default; this flag makes it a plain child, so the
    // dialog gets dock areas inside itself.
    pnlDock->setWindowFlags(Qt::Widget);
    pnlFrameParent = new QWidget(pnlDock);
    pnlFrameParent->setObjectName(QStringLiteral("pnlFrameParent"));
    // ShowReportFrame adds its frames to this layout, so it has to exist before the first one is
    // shown.
    new QHBoxLayout(pnlFrameParent);
    pnlFrameParent->layout()->setContentsMargins(0, 0, 0, 0);
    pnlDock->setCentralWidget(pnlFrameParent);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pnlDock);
}

// Checks only the right to open the book at all; the right to a single report is checked in
// ShowReportFrame.
void TfmMainReport::Execute()
{
    const TUserRights user = CurrentUserRights();
    if (!ReportBookRules::MayOpenBook(user)) {
        ShowTranslatedMessage(QStringLiteral("The report book needs the rights of one of its groups or a manager"));
        return;
    }
    exec();
}

void TfmMainReport::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // Spontaneous events come from the window system, for example on restoring a minimized window;
    // the list must not be rebuilt then.
    if (Event->spontaneous())
        return;
    setLayoutDirection(ArabicMode ? Qt::RightToLeft : Qt::LeftToRight);
    setWindowTitle(caption("Report book"));
    // The list is built anew at each opening so that its captions take the current language. Its
    // path box starts empty, which also returns ReportPath to the default folder.
    delete DockForm;
    DockForm = new TfmDocMainRep(this);
    // The list stands where a line of the interface's language starts.
    pnlDock->addDockWidget(ArabicMode ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, DockForm);
    if (!CurFrame)
        ShowReportFrame(0);
}

// Handles the command by which a frame asks for another report and passes other events on to
// QDialog. The code is copied into the queued call because the event no longer exists when that
// call runs.
void TfmMainReport::customEvent(QEvent* Event)
{
    const FrameMessageEvent* message = asFrameMessage(Event);
    if (!message || message->message() != HANDLE_FRAME_COMMAND) {
        QDialog::customEvent(Event);
        return;
    }
    const int code = ReportBookRules::CodeOfCommand(int(message->wParam()));
    if (code < 0)
        return;
    // The sender is the frame shown: it goes once its button is done.
    QMetaObject::invokeMethod(this, [this, code] { ShowReportFrame(code); }, Qt::QueuedConnection);
}

void TfmMainReport::closeEvent(QCloseEvent* Event)
{
    // For a visible dialog QDialog::closeEvent calls reject, which asks mayClose a second time. By
    // then the frame is gone, so the answer is yes without another question.
    if (mayClose())
        QDialog::closeEvent(Event);
    else
        Event->ignore();
}

void TfmMainReport::reject()
{
    if (mayClose())
        QDialog::reject();
}

// Not a mere question: on success the current frame has been deleted. On refusal the active node
// is enabled but stays remembered, so the user can click his report again.
bool TfmMainReport::mayClose()
{
    if (CloseCurrentFrame())
        return true;
    ShowTranslatedMessage(QStringLiteral("Clear on going items before starting other activity"));
    if (DockForm && DockForm->ActiveNode)
        DockForm->ActiveNode->setDisabled(false);
    return false;
}

// Returns true when no frame is left, also if there was none. The background frame goes without
// being asked. The frame is deleted at once, so this must not run from inside one of the frame's
// own handlers.
bool TfmMainReport::CloseCurrentFrame()
{
    if (!CurFrame)
        return true;
    if (FrameRegistry::ClassOf(CurFrame) != QLatin1String("TfrRepBackGround") && !FrameRegistry::OkToClose(CurFrame))
        return false;
    delete CurFrame;
    CurFrame = nullptr;
    return true;
}

// Rights are checked before the current frame is closed, so a refused report leaves the present
// one standing. A code without a frame class changes nothing and still returns true.
bool TfmMainReport::ShowReportFrame(int Code)
{
    const QString frameClass = ReportBookRules::FrameOf(Code);
    if (frameClass.isEmpty())
        return true;
    if (!ReportBookRules::MayShow(Code, CurrentUserRights())) {
        ShowTranslatedMessage(ReportBookRules::Refusal(Code));
        return false;
    }
    if (!CloseCurrentFrame()) {
        ShowTranslatedMessage(QStringLiteral("Clear on going items before starting other activity"));
        return false;
    }
    try {
        CurFrame = FrameRegistry::Create(frameClass, pnlFrameParent);
    } catch (const AppError&) {
        CurFrame = nullptr;
        // The earlier frame is already deleted here. Its node would otherwise stay disabled and
        // that report could not be chosen again.
        if (DockForm)
            DockForm->ReleaseActiveNode();
        return false;
    }
    FrameRegistry::SwitchFrameLanguage(CurFrame);
    growTo(FrameRegistry::FrameSize(CurFrame));
    pnlFrameParent->layout()->addWidget(CurFrame);
    CurFrame->show();
    return true;
}

// Only ever enlarges the dialog, keeping 200 across and 50 down beyond the frame. At 1003 by 558 a
// frame of 900 by 600 gives 1100 by 650, while one of 800 by 500 changes nothing.
void TfmMainReport::growTo(const QSize& FrameSize)
{
    QSize size = this->size();
    if (size.height() - 50 < FrameSize.height())
        size.setHeight(FrameSize.height() + 50);
    if (size.width() - 200 < FrameSize.width())
        size.setWidth(FrameSize.width() + 200);
    if (size != this->size())
        resize(size);
}
