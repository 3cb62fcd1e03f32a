/*
 * Builds the tabbed company editor and keeps its buttons, locks and pictures in step with the
 * current row of dmMis->cdsCompany. Most inputs are bound to a column by name through one
 * DataSource, so typed values reach the dataset without code here. A change of the whole row runs
 * recordChanged, which works out the user's rights and ends in SetBtns, while a field or state
 * change runs SetBtns alone. Saving, cancelling, the language rows, pictures and password are left
 * to CompanyRecord, after which the handlers refresh the page themselves. The dataset is shared
 * with the program, so the destructor detaches the callbacks first and then hands it back
 * writable.
 */
#include "configuration/ui/CompanyDetailFrame.h"

#include "banking/ui/FrameHelp.h"
#include "configuration/CompanyRecord.h"
#include "foundation/Translate.h"
#include "foundation/ui/LanguageDialog.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/FrameMessages.h"
#include "shell/ui/MainAccForm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using CompanyRecord::Picture;

namespace {
// Sent by btnBackClick when the main window is the host; the receiver of HANDLE_FRAME_COMMAND has
// to agree on the value.
constexpr int CloseFramesCommand = 1;

// Returns the form layout rather than the page: callers reach the page through
// form->parentWidget() and use it as parent for their own labels and boxes.
QFormLayout* addPage(QTabWidget* pages, const char* title)
{
    auto* scroll = new QScrollArea(pages);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* form = new QFormLayout(page);
    scroll->setWidget(page);
    pages->addTab(scroll, QString::fromLatin1(title));
    return form;
}

// The object name is "ed" plus the column, so NAME gives "edNAME". eventFilter finds that box by
// this name, so the prefix and the column text can't change on their own.
DBEdit* addEdit(QFormLayout* form, DataSource* source, const char* caption, const char* column)
{
    auto* edit = new DBEdit(form->parentWidget());
    edit->setObjectName(QStringLiteral("ed") + QString::fromLatin1(column));
    edit->setDataSource(source);
    edit->setDataField(QString::fromLatin1(column));
    form->addRow(new QLabel(QString::fromLatin1(caption), form->parentWidget()), edit);
    return edit;
}

// The name argument is for a column that appears twice: PAYROL_BANK_ID has a box on two tabs, and
// the second is called "dbluCompanyBank" to keep the two apart.
DBLookupComboBox* addLookup(QFormLayout* form, DataSource* source, const char* caption, const char* column,
                            ClientDataSet* list, const char* keyField, const char* listField, const char* name = nullptr)
{
    auto* box = new DBLookupComboBox(form->parentWidget());
    box->setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("dblu") + QString::fromLatin1(column));
    // Callers pass null when dmReport is absent; the box is then bound to its column but has no
    // list. The list's DataSource is a child of the box and is deleted with it.
    if (list)
        box->setListSource(new DataSource(list, box));
    box->setKeyField(QString::fromLatin1(keyField));
    box->setListField(QString::fromLatin1(listField));
    box->setDataSource(source);
    box->setDataField(QString::fromLatin1(column));
    form->addRow(new QLabel(QString::fromLatin1(caption), form->parentWidget()), box);
    return box;
}

// The stored value is the position of the caption, so for BRANCH_TYPE "No branches" is 0, "Central
// Books" 1 and "Branch Books" 2. Reordering the items would change the meaning of rows already
// stored; new ones belong at the end.
DBRadioGroup* addRadioGroup(QFormLayout* form, DataSource* source, const char* title, const char* column,
                            std::initializer_list<const char*> items)
{
    auto* group = new DBRadioGroup(form->parentWidget());
    group->setObjectName(QStringLiteral("rg") + QString::fromLatin1(column));
    group->setTitle(QString::fromLatin1(title));
    QStringList captions;
    QStringList values;
    for (const char* item : items) {
        // The size is read before the caption is appended, which makes the first value 0.
        values.append(QString::number(captions.size()));
        captions.append(QString::fromLatin1(item));
    }
    group->setItems(captions);
    group->setValues(values);
    group->setColumns(int(captions.size()));
    group->setDataSource(source);
    group->setDataField(QString::fromLatin1(column));
    form->addRow(group);
    return group;
}
}

// The order matters: widgets first, then the signals and dataset callbacks that use them, and last
// the opening of the row, so that a notification never meets a missing widget.
TfrCompanyDetail::TfrCompanyDetail(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frCompanyDetail"));
    ClientDataSet& company = *dmMis->cdsCompany;
    m_company = new DataSource(&company, this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    QFormLayout* general = addPage(PageControl1, "General");
    addEdit(general, m_company, "Company Name", "NAME");
    addEdit(general, m_company, "Registration No", "REGISTRATION_ID");
    // Kept in a member because recordChanged locks it once the row has a book.
    edBookLocation = addEdit(general, m_company, "BookLocation", "BOOK_LOCATION");
    addRadioGroup(general, m_company, "Branch Type", "BRANCH_TYPE", {"No branches", "Central Books", "Branch Books"})
        ->setEnabled(false);
    for (const auto& [caption, column] : {std::pair("Address1", "ADDRESS1"), std::pair("Address2", "ADDRESS2"),
                                          std::pair("City", "CITY"), std::pair("State", "STATE"), std::pair("Zip", "ZIP")})
        addEdit(general, m_company, caption, column);
    addLookup(general, m_company, "Country", "COUNTRY_CODE", dmMis->cdsCountryNames, "CONT_ID", "NAME");
    addEdit(general, m_company, "Phone", "PHONE");
    addEdit(general, m_company, "Fax", "FAX");
    dbluCurrency = addLookup(general, m_company, "Currency", "CURRENCY_ID", dmReport ? dmReport->cdsCurrenLu : nullptr,
                             "CURRENCY_ID", "DESCRIPTION");
    addLookup(general, m_company, "Default bank (Government agencies)", "PAYROL_BANK_ID",
              dmReport ? dmReport->cdsBankLu : nullptr, "BANK_ID", "NAME");
    addRadioGroup(general, m_company, "Tax due method", "TAX_DUE_METHOD", {"No Tax", "Income based", "Assets based"});

    QFormLayout* workFlow = addPage(PageControl1, "Work flow");
    workFlow->addRow(new QLabel(QStringLiteral("FORM NUMBER"), workFlow->parentWidget()));
    for (const auto& [caption, column] :
         {std::pair("Pickup", "PICKUP_FORM_NO"), std::pair("Offer", "OFFER_FORM_NO"),
          std::pair("Purchase order", "PUR_ORD_FORM_NO"), std::pair("Request for quotation", "RFQ_FORM_NO"),
          std::pair("Delivery note", "DEL_NOTE_FORM_NO"), std::pair("Offer letter form no", "OFFER_LET_FORM_NO"),
          std::pair("Cash inv form no", "CASH_INV_FORM_NO"), std::pair("Invoice", "INV_FORM_NO"),
          std::pair("Job order form no", "JOB_ORDER_FORM_NO")})
        addEdit(workFlow, m_company, caption, column);

    QFormLayout* logo = addPage(PageControl1, "LOGO");
    auto* choice = new QGroupBox(QStringLiteral("Select an image to work on"), logo->parentWidget());
    choice->setObjectName(QStringLiteral("rgImages"));
    auto* choices = new QHBoxLayout(choice);
    rgPictures = new QButtonGroup(this);
    // LoadPictureFile casts these ids to Picture, so the captions must stand in the order of that
    // enumeration.
    int id = 0;
    for (const char* caption : {"Company Logo", "Report Header", "Report Footer"}) {
        auto* button = new QRadioButton(QString::fromLatin1(caption), choice);
        rgPictures->addButton(button, id++);
        choices->addWidget(button);
    }
    rgPictures->button(0)->setChecked(true);
    logo->addRow(choice);
    auto* pictures = new QHBoxLayout;
    // The index is the Picture value, as showPictures uses it; the fixed size is also the box each
    // image is scaled into.
    for (int i = 0; i < 3; ++i) {
        imgPictures[i] = new QLabel(logo->parentWidget());
        imgPictures[i]->setObjectName(QStringLiteral("imgPicture%1").arg(i + 1));
        imgPictures[i]->setFixedSize(160, 120);
        imgPictures[i]->setFrameShape(QFrame::Box);
        imgPictures[i]->setAlignment(Qt::AlignCenter);
        pictures->addWidget(imgPictures[i]);
    }
    logo->addRow(pictures);
    btnLoadPicture = new QPushButton(QStringLiteral("Load from file"), logo->parentWidget());
    btnLoadPicture->setObjectName(QStringLiteral("btnLoadPicture"));
    logo->addRow(btnLoadPicture);

    QFormLayout* misc = addPage(PageControl1, "miscellaneous");
    // The same column as "Default bank" on the General tab, so both boxes edit one value.
    addLookup(misc, m_company, "Default company bank", "PAYROL_BANK_ID", dmReport ? dmReport->cdsBankLu : nullptr,
              "BANK_ID", "NAME", "dbluCompanyBank");
    addEdit(misc, m_company, "EMail", "EMAIL_USER");
    for (const auto& [caption, column] :
         {std::pair("Outgoing mail server (SMTP)", "OUT_SMTP_SERVER"), std::pair("SMTP port", "SMTP_EMAIL_PORT"),
          std::pair("Incoming mail server (POP3)", "IN_POP_SERVER"), std::pair("POP3 port", "POP_EMAIL_PORT"),
          std::pair("Incoming mail server (IMAP)", "IN_IMAP_SERVER"), std::pair("IMAP port", "IMAP_EMAIL_PORT")})
        addEdit(misc, m_company, caption, column);
    // The password is only ever written: nothing shows what is stored.
    edNewPassword = new QLineEdit(misc->parentWidget());
    edNewPassword->setObjectName(QStringLiteral("edNewPassword"));
    edNewPassword->setEchoMode(QLineEdit::Password);
    btnChangePassword = new QPushButton(QStringLiteral("Change password"), misc->parentWidget());
    btnChangePassword->setObjectName(QStringLiteral("btnChangePassword"));
    auto* password = new QHBoxLayout;
    password->addWidget(edNewPassword, 1);
    password->addWidget(btnChangePassword);
    misc->addRow(new QLabel(QStringLiteral("EMail Password"), misc->parentWidget()), password);

    btnBack = new QPushButton(this);
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnBack->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    btnBack->setToolTip(QStringLiteral("Back"));
    btnSecondLanguage = new QPushButton(QStringLiteral("Select second language"), this);
    btnSecondLanguage->setObjectName(QStringLiteral("btnSecondLanguage"));
    btnUpdate = new QPushButton(QStringLiteral("&Update"), this);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBack);
    buttons->addWidget(btnSecondLanguage);
    buttons->addStretch();
    buttons->addWidget(btnUpdate);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);
    setProperty("FrameWi", 640);
    setProperty("FrameHi", 640);

    // Update and Cancel go through lambdas because clicked carries a checked flag, false for a
    // plain button. Connected directly, it would arrive as pressed and the frame would not go back
    // after the click.
    connect(btnUpdate, &QPushButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnBack, &QPushButton::clicked, this, &TfrCompanyDetail::btnBackClick);
    connect(btnSecondLanguage, &QPushButton::clicked, this, &TfrCompanyDetail::btnSecondLanguageClick);
    connect(btnLoadPicture, &QPushButton::clicked, this, [this] {
        const QString path = Dialogs::instance().openFileName(TranslateMessageText(QStringLiteral("Load from file")), {},
                                                              QStringLiteral("*.png *.jpg *.jpeg *.bmp *.gif;;*"));
        if (!path.isEmpty())
            LoadPictureFile(path);
    });
    connect(btnChangePassword, &QPushButton::clicked, this, &TfrCompanyDetail::btnChangePasswordClick);
    // The filter lets eventFilter ask about existing vouchers before the user gets into the
    // currency list.
    dbluCurrency->installEventFilter(this);
    m_company->onStateChange = [this](DataSource&) { SetBtns(); };
    // A null field stands for a change of the whole row, which may alter rights, book lock and
    // pictures. A change of one field affects only the buttons.
    m_company->onDataChange = [this](DataSource&, const Field* field) {
        // Set while recordChanged itself works on the dataset, so that its own changes don't call
        // it again.
        if (m_skipDataChange)
            return;
        if (field)
            SetBtns();
        else
            recordChanged();
    };
    // The first page gets its help by hand: currentChanged is connected only now and does not fire
    // for the tab already showing.
    GiveFrameHelpContext(this, 0);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) { GiveFrameHelpContext(this, page); });

    // The explicit refresh afterwards makes the page right whichever notifications the opening
    // sent, and also when it failed.
    runFormAction([] { CompanyRecord::OpenForEditing(); });
    recordChanged();
}

TfrCompanyDetail::~TfrCompanyDetail()
{
    // Both callbacks capture this, so they go before the dataset calls below, which could still
    // notify a half-destroyed frame.
    m_company->onStateChange = nullptr;
    m_company->onDataChange = nullptr;
    ClientDataSet& company = *dmMis->cdsCompany;
    // recordChanged may have locked the shared dataset for this user; the lock must not outlast
    // the frame.
    company.setReadOnly(false);
    // The rest of the program reads the main row, browsing.
    if (company.state() != DataSetState::Browse && !CompanyRecord::Pending())
        company.cancel();
    // The language button may have left the dataset on the second-language row.
    runFormAction([] { CompanyRecord::LocateMainCompanyRow(); });
}

// The rights, the book box and the pictures follow the row shown.
void TfrCompanyDetail::recordChanged()
{
    ClientDataSet& company = *dmMis->cdsCompany;
    // While Reporting is set the page keeps its last state, buttons included.
    if (dmReport && dmReport->Reporting)
        return;
    // Raised until the widgets are up to date; SetBtns runs after it is lowered and needs the
    // EditingIsAllowed worked out here.
    m_skipDataChange = true;
    EditingIsAllowed = CompanyRecord::EditingIsAllowed();
    // The lock is changed only in browse, so a row already in edit or insert is not disturbed.
    if (company.state() == DataSetState::Browse)
        company.setReadOnly(!EditingIsAllowed);
    m_company->setAutoEdit(EditingIsAllowed);
    // hasRow guards the field read below. A row being inserted counts as having no book, as does a
    // stored row with an empty BOOK_LOCATION; with any text there the box is locked.
    const bool hasRow = company.active() && !company.isEmpty();
    const bool noBook = company.state() == DataSetState::Insert
                        || (hasRow && company.fieldByName(QStringLiteral("BOOK_LOCATION")).asString().isEmpty());
    // Grey while it may not be typed.
    edBookLocation->setReadOnly(!noBook);
    // Both colours come from the application palette, so a box greyed for one row gets its normal
    // colour back on the next.
    QPalette palette = edBookLocation->palette();
    palette.setColor(QPalette::Base, noBook ? QApplication::palette().color(QPalette::Base)
                                            : QApplication::palette().color(QPalette::Window));
    edBookLocation->setPalette(palette);
    // The caption announces what a click will do, by the same test btnSecondLanguageClick makes.
    btnSecondLanguage->setText(CompanyRecord::HasSecondLanguageRow()
                                   ? TranslateMessageText(QStringLiteral("Set second language data"))
                                   : TranslateMessageText(QStringLiteral("Select second language")));
    // These three are not bound to the dataset, so its read-only flag does not reach them.
    btnLoadPicture->setEnabled(EditingIsAllowed);
    btnChangePassword->setEnabled(EditingIsAllowed);
    edNewPassword->setEnabled(EditingIsAllowed);
    showPictures();
    m_skipDataChange = false;
    SetBtns();
}

void TfrCompanyDetail::showPictures()
{
    for (const Picture picture : {Picture::Logo, Picture::Header, Picture::Footer}) {
        QLabel* label = imgPictures[int(picture)];
        const QImage image = CompanyRecord::PictureOf(picture);
        // A missing picture clears the label, or the previous row's image would remain. Others are
        // fitted into 160 by 120 with their proportions kept: 800 by 400 is reduced by 0.2 to 160
        // by 80.
        label->setPixmap(image.isNull() ? QPixmap()
                                        : QPixmap::fromImage(image.scaled(label->size(), Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation)));
    }
}

// The row stays in edit while the user may change it: Update and Cancel
// then, Back otherwise.
void TfrCompanyDetail::SetBtns()
{
    const ClientDataSet& company = *dmMis->cdsCompany;
    // Posted changes count as well as an edit under way: a row back in browse with changeCount 2
    // is still open, so Back stays off until Update or Cancel has dealt with it.
    const bool open = company.active() && (company.editing() || company.changeCount() > 0);
    // Update also needs the right to edit, while Cancel is offered for whatever is open.
    btnUpdate->setEnabled(open && EditingIsAllowed);
    btnCancel->setEnabled(open);
    btnBack->setEnabled(!open);
    // Without the right to edit, the user can still move to a second-language row that exists, but
    // can't create one.
    btnSecondLanguage->setEnabled(EditingIsAllowed || CompanyRecord::HasSecondLanguageRow());
}

bool TfrCompanyDetail::btnUpdateClick(bool pressed)
{
    bool saved = false;
    // saved is assigned inside the action, so it stays false when the action fails before Save
    // returns.
    runFormAction([&saved] { saved = CompanyRecord::Save(); });
    // The row is reopened whether or not the save succeeded, so that the user can go on editing
    // after a failure.
    runFormAction([] { CompanyRecord::OpenForEditing(); });
    recordChanged();
    // Going back needs both a successful save and a real click; OkToClose passes false because its
    // caller is closing already. The frame may be gone after btnBackClick, so only the local
    // result is used from there on.
    if (saved && pressed)
        btnBackClick();
    return saved;
}

void TfrCompanyDetail::btnCancelClick(bool pressed)
{
    // Unlike Update, the row is not reopened for editing here. OkToClose calls this with pressed
    // false to drop the changes without posting a second close.
    CompanyRecord::Cancel();
    recordChanged();
    if (pressed)
        btnBackClick();
}

// The workbook puts its background frame in place of this one; the modal
// host closes. Posted: the frame is gone once they are handled.
void TfrCompanyDetail::btnBackClick()
{
    // A frame without a host is its own window, and there is nobody to tell.
    QWidget* host = window();
    if (host == this)
        return;
    // The main window gets the close command; another host, such as a dialog, gets the message
    // that closes the form itself.
    if (host == fmMainAcc)
        postFrameMessage(host, HANDLE_FRAME_COMMAND, CloseFramesCommand, 0);
    else
        postFrameMessage(host, CLOSE_FORM_BY_FRAME, 1, 0);
    // Delivers the posted message before returning, so callers must not rely on the frame
    // afterwards.
    QCoreApplication::processEvents();
}

void TfrCompanyDetail::btnSecondLanguageClick()
{
    // The first click creates the row and later ones switch between the two. Reopening and
    // refreshing follow in both cases, since the current row may have changed.
    runFormAction([] {
        if (CompanyRecord::HasSecondLanguageRow())
            CompanyRecord::MoveToOtherLanguageRow();
        else
            CompanyRecord::CreateSecondLanguageCompanyRow();
    });
    runFormAction([] { CompanyRecord::OpenForEditing(); });
    recordChanged();
}

void TfrCompanyDetail::LoadPictureFile(const QString& path)
{
    // checkedId is -1 when no button is chosen; that falls back to 0, the company logo. The
    // constructor checks button 0, so this is only a guard.
    const int chosen = rgPictures->checkedId();
    runFormAction([chosen, &path] { CompanyRecord::LoadPicture(Picture(chosen < 0 ? 0 : chosen), path); });
    // The row stays the same, so only the pictures and buttons are refreshed, not the rights.
    showPictures();
    SetBtns();
}

void TfrCompanyDetail::btnChangePasswordClick()
{
    const QString password = edNewPassword->text();
    // Cleared before the change is tried, so the typed password does not stay in the box even if
    // the change fails.
    edNewPassword->clear();
    // On failure no confirmation is shown. An empty text is passed on like any other and reported
    // as a removal.
    if (!runFormAction([&password] { CompanyRecord::ChangeMailPassword(password); }))
        return;
    const QString done = password.isEmpty() ? QStringLiteral("The mail password was removed")
                                            : QStringLiteral("The mail password was changed");
    Dialogs::instance().showMessage(DialogKind::Information, {}, TranslateMessageText(done));
}

bool TfrCompanyDetail::eventFilter(QObject* watched, QEvent* event)
{
    // Only a user who may edit is asked, and the question comes as the focus arrives, before a
    // currency can be picked.
    if (watched == dbluCurrency && event->type() == QEvent::FocusIn && FocusEntersOrLeaves(watched, event)
        && EditingIsAllowed) {
        bool ask = false;
        // If the check fails, ask stays false and the user gets into the box without a question.
        runFormAction([&ask] { ask = CompanyRecord::CurrencyChangeNeedsConfirmation(); });
        const QString question = QStringLiteral(
            "Changing the company currency with the existing of Journal Voucher using the old currency will generate "
            "inaccurate calculations. Sure you want to continue?");
        if (ask && !Dialogs::instance().askYesNo({}, TranslateMessageText(question))) {
            // A No moves the focus to the company name, on the same tab, so the user does not
            // remain in the currency box.
            if (auto* name = findChild<QWidget*>(QStringLiteral("edNAME")))
                name->setFocus();
            // The focus event ends here and the currency box does not handle it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrCompanyDetail::OkToClose()
{
    ClientDataSet& company = *dmMis->cdsCompany;
    // The edit under way is ended first, so that changeCount below speaks for the values just
    // typed too. If that fails, the message is shown, the edit is cancelled and the frame stays.
    try {
        if (company.editing())
            company.checkBrowseMode();
    } catch (const AppError& error) {
        Dialogs::instance().showMessage(DialogKind::Error, {}, TranslateMessageText(error.message()));
        company.cancel();
        SetBtns();
        return false;
    }
    SetBtns();
    // Nothing left to save, so the frame may go without a question.
    if (company.changeCount() == 0)
        return true;
    const DialogAnswer answer = Dialogs::instance().askYesNoCancel(
        {}, TranslateMessageText(QStringLiteral("Data was modified, Do you want to save")));
    if (answer == DialogAnswer::Cancel)
        return false;
    // A failed save returns false and keeps the frame open with its data.
    if (answer == DialogAnswer::Yes)
        return btnUpdateClick(false);
    btnCancelClick(false);
    return true;
}
