/*
 * Runs one registered frame at a time inside a reusable modal dialog. Enter, Display and
 * configTable record the class in m_hostedClass, let createFrame build the frame into pnlMain, set
 * the caption and hand over to runModal, which blocks until the dialog closes and then frees the
 * frame. A non-empty m_hostedClass is the busy mark: a call that finds it set opens a further host
 * instead. Options such as the page choice must be set before runModal, because FormShow reads
 * them when the dialog appears. Frames talk back through customEvent, which leads to
 * HandleFrameCommand or done.
 */
#include "shell/ui/HostForm.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/BaseFrameUnit.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/report/ui/QtReportInteraction.h"
#include "platform/settings/IniFile.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/FrameRegistry.h"
#include "startup/MisDm.h"

#include <QApplication>
#include <QFont>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTextDocument>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

TfmHost* fmHost = nullptr;
TfmHost* NestedHost = nullptr;

namespace {
// An edit action on the focused control, when it has that operation.
void addEditAction(QMenu* menu, const char* caption, const char* slot, const QKeySequence& keys)
{
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setShortcut(keys);
    // The focused widget is looked up at each trigger, so one menu serves whichever control has
    // the focus. The lambda keeps only the slot pointer, so callers must pass a string literal or
    // other text that lives as long as the action.
    QObject::connect(action, &QAction::triggered, [slot] {
        if (QWidget* focused = QApplication::focusWidget())
            QMetaObject::invokeMethod(focused, slot);
    });
}

QMenu* disabledMenu(QMenuBar* bar, const char* caption)
{
    QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
    menu->setEnabled(false);
    return menu;
}

void writeCompanySetting(const QString& key, const QString& value)
{
    WriteSetting(QStringLiteral("COMPANY"), key, value);
}
}

TfmHost::TfmHost(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmHost"));
    setWindowTitle(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM"));
    setWindowFlag(Qt::Tool);
    setSizeGripEnabled(true);
    ActionMainMenuBar1 = new QMenuBar(this);
    ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    QMenu* edit = ActionMainMenuBar1->addMenu(QStringLiteral("&Edit"));
    addEditAction(edit, "Cu&t", "cut", QKeySequence::Cut);
    addEditAction(edit, "&Copy", "copy", QKeySequence::Copy);
    addEditAction(edit, "&Paste", "paste", QKeySequence::Paste);
    addEditAction(edit, "Select &All", "selectAll", QKeySequence::SelectAll);
    addEditAction(edit, "&Undo", "undo", QKeySequence::Undo);
    addEditAction(edit, "&Delete", "del", QKeySequence());
    for (const char* caption : {"&View", "F&ilter", "&Record", "&Preferences", "&Help"})
        disabledMenu(ActionMainMenuBar1, caption);
    pnlMain = new QWidget(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    // createFrame adds the frame to this layout, so pnlMain must have one before the first call.
    auto* frameLayout = new QVBoxLayout(pnlMain);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(ActionMainMenuBar1);
    layout->addWidget(pnlMain);
    resize(847, 417);
}

TfmHost::~TfmHost()
{
    if (NestedHost == this)
        NestedHost = nullptr;
    delete m_frame.data();
}

QWidget* TfmHost::Frame() const
{
    return m_frame.data();
}

void TfmHost::createFrame()
{
    if (m_frame || m_hostedClass.isEmpty())
        return;
    QWidget* frame = FrameRegistry::Create(m_hostedClass, this);
    frame->setParent(pnlMain);
    pnlMain->layout()->addWidget(frame);
    m_frame = frame;
    FrameRegistry::SwitchFrameLanguage(frame);
    const QSize frameSize = FrameRegistry::FrameSize(frame);
    const QSize menu = ActionMainMenuBar1->sizeHint();
    // The window only grows here, it never shrinks back. A frame 500 high under a menu bar 25 high
    // needs 585, so the initial height of 417 becomes 585; the initial width of 847 is enough for
    // frames up to 797 wide.
    if (height() < frameSize.height() + 60 + menu.height())
        resize(width(), frameSize.height() + 60 + menu.height());
    if (width() < frameSize.width() + 50)
        resize(frameSize.width() + 50, height());
    if (m_fixedItem >= 0) {
        // Disabling the list once its row is chosen keeps the user on that one table.
        if (auto* list = frame->findChild<QListWidget*>(QStringLiteral("ListBox1"))) {
            list->setCurrentRow(m_fixedItem);
            list->setEnabled(false);
        }
    }
}

// A frame shown without a title of its own shows the host's, not the one
// the frame before it was shown under.
void TfmHost::showTitle(const QString& FormHeader)
{
    setWindowTitle(FormHeader.isEmpty() ? captionText(QStringLiteral("QUILLMERE ACCOUNTING SYSTEM")) : FormHeader);
}

void TfmHost::runModal()
{
    // The guard runs on a normal return and on an exception alike. Clearing m_hostedClass makes
    // the host idle again, and resetting m_fixedItem keeps the ListBox1 of a later, ordinary frame
    // from being locked.
    const auto freeFrame = qScopeGuard([this] {
        delete m_frame.data();
        m_hostedClass.clear();
        m_fixedItem = -1;
    });
    exec();
}

void TfmHost::Enter(const QString& ClassRef, int OneTabPageOnly, const QString& FormHeader)
{
    CRef = ClassRef;
    FormLanguageIsArabic = SwitchFormLanguage(this, FormLanguageIsArabic, FormFontName);
    if (!m_hostedClass.isEmpty()) {
        auto* nested = new TfmHost;
        NestedHost = nested;
        // Runs after the nested call, also on an exception. When fmHost made the call, NestedHost
        // goes back to null; when a nested host made it, NestedHost goes back to that host, so it
        // keeps naming the innermost one left.
        const auto freeNested = qScopeGuard([this, nested] {
            delete nested;
            NestedHost = this == fmHost ? nullptr : this;
        });
        nested->Enter(ClassRef, OneTabPageOnly, FormHeader);
        return;
    }
    fmHostIsActive = true;
    m_hostedClass = ClassRef;
    createFrame();
    pnlMain->setEnabled(true);
    EditingIsEnabled = true;
    ShowOneTabPageOnly = OneTabPageOnly;
    showTitle(FormHeader);
    runModal();
}

void TfmHost::Display(const QString& ClassRef, bool EditingEnabled, const QString& FormHeader)
{
    CRef = ClassRef;
    FormLanguageIsArabic = SwitchFormLanguage(this, FormLanguageIsArabic, FormFontName);
    if (!m_hostedClass.isEmpty()) {
        TfmHost local;
        local.Display(ClassRef, EditingEnabled, FormHeader);
        return;
    }
    m_hostedClass = ClassRef;
    createFrame();
    EditingIsEnabled = EditingEnabled;
    // Disabling the panel disables the whole frame inside it. The host is reused, so Enter and
    // configTable switch the panel on again.
    pnlMain->setEnabled(EditingEnabled);
    showTitle(FormHeader);
    runModal();
}

void TfmHost::configTable(const QString& frameClass, int index)
{
    if (!m_hostedClass.isEmpty()) {
        TfmHost local;
        local.configTable(frameClass, index);
        return;
    }
    m_hostedClass = frameClass;
    m_fixedItem = index;
    // Every page stays: the frame shows the page of its fixed table.
    ShowOneTabPageOnly = -1;
    createFrame();
    pnlMain->setEnabled(true);
    showTitle({});
    runModal();
}

void TfmHost::ConfigDataBase(int ConfigTblIndex)
{
    configTable(QStringLiteral("TfrDatBasConfig"), ConfigTblIndex);
}

void TfmHost::ConfigPayrollDataBase(int ConfigTblIndex)
{
    configTable(QStringLiteral("TfrPayPrefrence"), ConfigTblIndex);
}

void TfmHost::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not repeat the set-up in FormShow.
    if (!event->spontaneous())
        FormShow();
}

// Centres the window, then tells the frame it is shown before searching for tab widgets, so pages
// the frame builds in FrameShown are covered too. The Missing page is added after the tabs were
// hidden, otherwise a single-page choice would hide it as well.
void TfmHost::FormShow()
{
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget* frame = m_frame.data();
    if (!frame)
        return;
    if (IFrame* withInterface = QueryIFrame(frame))
        withInterface->FrameShown();
    const QList<QTabWidget*> pageControls = frame->findChildren<QTabWidget*>();
    if (ShowOneTabPageOnly != -1) {
        for (QTabWidget* pages : pageControls) {
            // With ShowOneTabPageOnly 0 just the first tab of each tab widget stays visible; tab
            // widgets nested in a page are filtered by the same number.
            for (int i = 0; i < pages->count(); ++i)
                pages->setTabVisible(i, i == ShowOneTabPageOnly);
        }
    }
    const QString frameClass = FrameRegistry::ClassOf(frame);
    if (!ExtraTabSheetHelpStr.isEmpty()
        && (frameClass == QLatin1String("TfrCompanyWideConfig") || frameClass == QLatin1String("TfrCurrencyDetail")))
        showMissingPage(frame);
    if (FormLanguageIsArabic) {
        for (QTabWidget* pages : frame->findChildren<QTabWidget*>())
            SetRightToLeftLayout(pages);
        for (QTreeView* tree : frame->findChildren<QTreeView*>())
            SetRightToLeftLayout(tree);
    }
}

void TfmHost::showMissingPage(QWidget* frame)
{
    auto* pages = frame->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!pages)
        return;
    QStringList items;
    // "Cash; Sales,,Tax" splits into four pieces; trimming them and dropping the empty one leaves
    // three lines: Cash, Sales and Tax.
    for (const QString& item : ExtraTabSheetHelpStr.split(QRegularExpression(QStringLiteral("[,;\\r\\n]")))) {
        const QString text = item.trimmed();
        if (!text.isEmpty())
            items.append(text);
    }
    auto* memo = new QPlainTextEdit(items.join(u'\n'), pages);
    memo->setObjectName(QStringLiteral("memoMissing"));
    memo->setReadOnly(true);
    // Every line starts on the reading side, English lines too.
    QTextOption lines = memo->document()->defaultTextOption();
    lines.setAlignment(ArabicMode ? Qt::AlignRight : Qt::AlignLeft);
    memo->document()->setDefaultTextOption(lines);
    QFont font = memo->font();
    font.setPointSize(10);
    memo->setFont(font);
    pages->setCurrentIndex(pages->addTab(memo, TranslateMessageText(QStringLiteral("Missing"))));
}

// FrameHidden is called only once the frame has agreed or did not have to be asked, so a refusal
// leaves the frame as shown. A frame without IFrame is decided by OkToClose alone.
bool TfmHost::FormCloseQuery()
{
    QWidget* frame = m_frame.data();
    if (IFrame* withInterface = frame ? QueryIFrame(frame) : nullptr) {
        // A settings page shown alone asks about its edits as in its host.
        if (FrameRegistry::AsksBeforeClosing(frame) && !FrameRegistry::OkToClose(frame))
            return false;
        withInterface->FrameHidden();
        return true;
    }
    return FrameRegistry::OkToClose(frame);
}

void TfmHost::FormClose()
{
    // The host is reused, so a list left here would show up on the next configuration frame.
    ExtraTabSheetHelpStr.clear();
    fmHostIsActive = false;
}

// QDialog routes accept, reject, Escape and the close button through done, so the frame is asked
// in all these cases. Returning early leaves the modal loop running and the window open.
void TfmHost::done(int result)
{
    if (!FormCloseQuery())
        return;
    FormClose();
    QDialog::done(result);
}

void TfmHost::HandleFrameCommand(int code)
{
    switch (code) {
    case 1:
        done(QDialog::Accepted);
        return;
    case 100: {
        ClientDataSet& books = *dmMis->cdsCompList;
        const QString location = books.fieldByName(QStringLiteral("BOOK_LOCATION")).asString();
        if (location.isEmpty()) {
            ShowTranslatedMessage(QStringLiteral("The Book location is where this company database is stored. It has to be one "
                                                 "word and less than 20 char. It is a required field"));
            return;
        }
        Globals::ConfigRec.Comp.CompBookLocation = location;
        writeCompanySetting(QStringLiteral("CompBookLocation"), location);
        // done only ends the modal loop; exec returns after this handler has finished, so runModal
        // has not yet freed the frame while the name is read below.
        done(QDialog::Accepted);
        const QString name = books.fieldByName(QStringLiteral("NAME")).asString();
        if (name.isEmpty()) {
            ShowTranslatedMessage(QStringLiteral("You have to enter the company name"));
            return;
        }
        Globals::ConfigRec.Comp.CompanyName = name;
        writeCompanySetting(QStringLiteral("CompanyName"), name);
        return;
    }
    case 300:
        printWindowToPage(*this, Globals::PrefRec.App.PrinterName);
        return;
    default:
        ShowTranslatedMessage(QStringLiteral("Feature has been implemented yet"));
    }
}

void TfmHost::customEvent(QEvent* event)
{
    if (handleEvent(this, event))
        return;
    FrameMessageEvent* message = asFrameMessage(event);
    if (!message) {
        QDialog::customEvent(event);
        return;
    }
    // Qt does not support exceptions leaving an event handler, so an AppError raised by a command
    // is shown here.
    try {
        if (message->message() == HANDLE_FRAME_COMMAND)
            HandleFrameCommand(int(message->wParam()));
        else if (message->message() == CLOSE_FORM_BY_FRAME && message->wParam() == 1)
            done(QDialog::Accepted);
    } catch (const AppError& error) {
        ShowApplicationError(error);
    }
}
