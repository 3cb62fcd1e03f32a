/*
 * Shows the company name and edits the mail server fields of the company row, with radio buttons
 * that fill them from presets. Typed values and presets go into the same shared dataset, whose
 * unposted and unapplied changes decide whether the page counts as changed. Choosing a preset also
 * copies the row's mail settings to the global CurMailServer. Two further buttons open the
 * company-wide and branch-wide settings; each puts its dataset in edit first and writes the
 * changes once the window call returns.
 */
#include "configuration/ConfigHost.h"
#include "configuration/ui/ConfigPages.h"
#include "foundation/Globals.h"
#include "foundation/InetUtl.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "shell/ui/HostForm.h"
#include "shell/ui/ModuleWindows.h"
#include "startup/MisDm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using Globals::ConfigRec;
using Globals::SavedConfigRec;

namespace {
ClientDataSet& company()
{
    return *dmMis->cdsCompany;
}

// Makes the current row writable: opens a closed dataset, leaves a running edit or insert alone,
// and appends a row when there is none to edit.
void putInEdit(ClientDataSet& rows)
{
    if (!rows.active())
        rows.open();
    if (rows.state() != DataSetState::Browse)
        return;
    if (rows.isEmpty())
        rows.append();
    else
        rows.edit();
}

// The edit posted and the pending changes written; a refusal is shown.
void applyRows(ClientDataSet& rows)
{
    try {
        rows.checkBrowseMode();
        // Nothing is sent without pending changes. A positive result from applyUpdates() counts as
        // a refusal and is thrown, so it takes the same path to the user as an error raised while
        // posting.
        if (rows.changeCount() > 0 && rows.applyUpdates(0) > 0)
            throw AppError(TranslateMessageText(QStringLiteral("The company data could not be saved")));
    } catch (const AppError& error) {
        ShowConfigFailure(error);
    }
}
}

TfrCompConfig::TfrCompConfig(QWidget* owner) : TConfigPage(owner, QStringLiteral("COMPANY PAGE"))
{
    setObjectName(QStringLiteral("frCompConfig"));
    m_company = new DataSource(dmMis->cdsCompany, this);
    edCompanyName = new QLineEdit(this);
    edCompanyName->setObjectName(QStringLiteral("edCompanyName"));
    edCompanyName->setReadOnly(true);

    auto* servers = new QGroupBox(QStringLiteral("Mail servers"), this);
    auto* grid = new QGridLayout(servers);
    struct Field {
        const char* server;
        const char* serverCaption;
        const char* port;
    };
    // Each entry gives one grid row, a server box and its port box; the column names double as
    // object names.
    const Field fields[] = {{"OUT_SMTP_SERVER", "Outgoing smtp email server", "SMTP_EMAIL_PORT"},
                            {"IN_POP_SERVER", "Incoming pop email server", "POP_EMAIL_PORT"},
                            {"IN_IMAP_SERVER", "Incoming imap email server", "IMAP_EMAIL_PORT"}};
    int row = 0;
    for (const Field& field : fields) {
        auto* server = new DBEdit(servers);
        server->setObjectName(QString::fromLatin1(field.server));
        server->setDataSource(m_company);
        server->setDataField(QString::fromLatin1(field.server));
        auto* port = new DBEdit(servers);
        port->setObjectName(QString::fromLatin1(field.port));
        port->setDataSource(m_company);
        port->setDataField(QString::fromLatin1(field.port));
        // textEdited fires for the user's typing only, not when the data source sets the text, so
        // loading a row does not trigger this.
        for (DBEdit* box : {server, port})
            connect(box, &QLineEdit::textEdited, this, [this] { setButtons(); });
        grid->addWidget(new QLabel(QString::fromLatin1(field.serverCaption), servers), row, 0);
        grid->addWidget(server, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("Port"), servers), row, 2);
        grid->addWidget(port, row, 3);
        ++row;
    }

    auto* presets = new QGroupBox(QStringLiteral("To fill the required info easily, set mail server to any server"), this);
    rgMailServers = new QButtonGroup(this);
    auto* presetsLayout = new QHBoxLayout(presets);
    for (const char* item : {"None", "Gmail", "Hotmail", "Yahoo", "OutLook", "Company"}) {
        auto* button = new QRadioButton(QString::fromLatin1(item), presets);
        // The number of buttons so far becomes the id: None is 0, Gmail 1, up to Company 5.
        // rgMailServersClick() compares these ids with the mail kind constants, so the order of
        // the captions matters.
        rgMailServers->addButton(button, rgMailServers->buttons().size());
        presetsLayout->addWidget(button);
    }

    btnCompanyWide = new QPushButton(QStringLiteral("Accounting company wide configuration"), this);
    btnBranchWide = new QPushButton(QStringLiteral("Accounting branch wide configuration"), this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Company Name"), this));
    nameRow->addWidget(edCompanyName, 1);
    auto* doors = new QHBoxLayout;
    doors->addWidget(btnCompanyWide);
    doors->addWidget(btnBranchWide);
    doors->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(servers);
    layout->addWidget(presets);
    layout->addLayout(doors);
    layout->addStretch();
    layout->addWidget(buttonRow());

    edCompanyName->setText(ConfigRec.Comp.CompanyName);
    // idClicked reports clicks, not buttons checked by code.
    connect(rgMailServers, &QButtonGroup::idClicked, this, &TfrCompConfig::rgMailServersClick);
    connect(btnCompanyWide, &QPushButton::clicked, this, &TfrCompConfig::btnCompanyWideClick);
    connect(btnBranchWide, &QPushButton::clicked, this, &TfrCompConfig::btnBranchWideClick);
}

void TfrCompConfig::FrameShown()
{
    TConfigPage::FrameShown();
    // Read again at each showing, as the global record may have changed since the page was built.
    edCompanyName->setText(ConfigRec.Comp.CompanyName);
    setButtons();
}

// modified() covers an edit not yet posted and changeCount() rows posted but not yet written. A
// closed dataset has no changes.
bool TfrCompConfig::Changed()
{
    const ClientDataSet& rows = company();
    return rows.active() && (rows.modified() || rows.changeCount() > 0);
}

bool TfrCompConfig::AddChanges(ConfigHost::Changes& changes)
{
    // Only marks the company row as part of the save; the values themselves stay in the dataset.
    changes.companyRow = true;
    return true;
}

void TfrCompConfig::Cancel()
{
    ClientDataSet& rows = company();
    // The open edit is dropped first, then the changes already posted; either call alone would
    // leave the other kind behind.
    rows.cancel();
    rows.cancelUpdates();
    edCompanyName->setText(ConfigRec.Comp.CompanyName);
}

void TfrCompConfig::rgMailServersClick(int item)
{
    ClientDataSet& rows = company();
    // Needed before the setters below, which write to the current row.
    putInEdit(rows);
    // The id serves as index into MailServerPresets too, so both must keep the same order. A
    // choice outside this range leaves the row's fields as they are.
    if (item >= MailKindGmail && item <= MailKindOutlook) {
        const TMailServer& preset = MailServerPresets[size_t(item)];
        rows.fieldByName(QStringLiteral("IN_POP_SERVER")).setAsString(preset.InPopServer);
        rows.fieldByName(QStringLiteral("POP_EMAIL_PORT")).setAsInteger(preset.POP3Port);
        rows.fieldByName(QStringLiteral("IN_IMAP_SERVER")).setAsString(preset.InImapServer);
        rows.fieldByName(QStringLiteral("IMAP_EMAIL_PORT")).setAsInteger(preset.IMAPPort);
        rows.fieldByName(QStringLiteral("OUT_SMTP_SERVER")).setAsString(preset.OutgoingServer);
        rows.fieldByName(QStringLiteral("SMTP_EMAIL_PORT")).setAsInteger(preset.SMTPPort);
    }
    // The sender's password stays where it is kept; it is never read here.
    TMailServer& current = CurMailServer;
    // Read back from the row rather than from the preset, so that a choice without a preset passes
    // on the values already in the row.
    current.OutgoingServer = rows.fieldByName(QStringLiteral("OUT_SMTP_SERVER")).asString();
    current.SMTPPort = rows.fieldByName(QStringLiteral("SMTP_EMAIL_PORT")).asInteger();
    current.InPopServer = rows.fieldByName(QStringLiteral("IN_POP_SERVER")).asString();
    current.POP3Port = rows.fieldByName(QStringLiteral("POP_EMAIL_PORT")).asInteger();
    current.InImapServer = rows.fieldByName(QStringLiteral("IN_IMAP_SERVER")).asString();
    current.IMAPPort = rows.fieldByName(QStringLiteral("IMAP_EMAIL_PORT")).asInteger();
    current.SenderName = rows.fieldByName(QStringLiteral("NAME")).asString();
    current.SenderMail = rows.fieldByName(QStringLiteral("EMAIL_USER")).asString();
    current.Authinticate = true;
    current.Secured = true;
    setButtons();
}

void TfrCompConfig::btnCompanyWideClick()
{
    ClientDataSet& rows = company();
    // The opened window works on the same company row as this page. Mail server changes still
    // pending here are therefore written along with its changes by applyRows().
    putInEdit(rows);
    fmHost->Enter(QStringLiteral("TfrCompanyWideConfig"), -1,
                  TranslateMessageText(QStringLiteral("Company Wide Configuration Details")));
    // Relies on Enter() returning only when the user is done; with no changes made, nothing is
    // written.
    applyRows(rows);
    setButtons();
}

// Follows the same steps on the branches dataset. The buttons are not refreshed, since Changed()
// looks only at the company row.
void TfrCompConfig::btnBranchWideClick()
{
    ClientDataSet& branches = *dmMis->cdsBranches;
    putInEdit(branches);
    ModuleWindows::Show(QStringLiteral("TfmBranchAccSettings"), TranslateMessageText(QStringLiteral("Branch wide accounts")),
                        this);
    applyRows(branches);
}
