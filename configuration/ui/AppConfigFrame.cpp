/*
 * Edits the application settings, reads and sets table keys, and opens the second-language and
 * mail dialogs. The settings revolve around m_shown, a copy of ConfigRec.App: load fills the
 * controls from it, Changed compares them with it, and Saved renews it. AddChanges writes nothing
 * to ConfigRec; it only hands a changed copy to the caller once the connection data is accepted.
 * The key buttons stand outside this cycle and call ConfigHost as soon as they are clicked.
 */
#include "configuration/ConfigHost.h"
#include "configuration/ui/ConfigPages.h"
#include "configuration/ui/SecondLangDataForm.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "foundation/ui/MailConfigForm.h"
#include "platform/core/AppError.h"
#include "platform/ui/DialogSeam.h"
#include "platform/ui/LayoutDirection.h"
#include "startup/MisDm.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using Globals::ConfigRec;

namespace {
QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

template <typename Action>
void runShown(Action action)
{
    // An AbortError ends the action without a word, while other AppErrors are shown to the user.
    // The key buttons go through here so that no such error escapes from a slot.
    try {
        action();
    } catch (const AbortError&) {
    } catch (const AppError& error) {
        ShowConfigFailure(error);
    }
}
}

TfrAppConfig::TfrAppConfig(QWidget* owner) : TConfigPage(owner, QStringLiteral("APPLICATION PAGE"))
{
    setObjectName(QStringLiteral("frAppConfig"));
    auto* logging = new QGroupBox(QStringLiteral("Error Logging"), this);
    rgLogErrors = new QButtonGroup(this);
    auto* loggingLayout = new QHBoxLayout(logging);
    for (const char* item : {"Database", "Text File"}) {
        auto* button = new QRadioButton(QString::fromLatin1(item), logging);
        // The id is the number of buttons already in the group, so Database gets 0 and Text File
        // 1. These ids are the values kept in LogErrors, so reordering the items would change the
        // meaning of stored settings.
        rgLogErrors->addButton(button, rgLogErrors->buttons().size());
        loggingLayout->addWidget(button);
    }

    auto* connection = new QGroupBox(QStringLiteral("Database connection data"), this);
    edDatabaseServer = lineEdit(connection, "edDatabaseServer");
    edServerNetName = lineEdit(connection, "edServerNetName");
    edDatabaseName = lineEdit(connection, "edDatabaseName");
    edRootMapping = lineEdit(connection, "edRootMapping");
    edImpDataDateFormat = lineEdit(connection, "edImpDataDateFormat");
    auto* form = new QFormLayout(connection);
    form->addRow(new QLabel(QStringLiteral("Note: For Local data use (localhost = 127.0.0.1)"), connection));
    form->addRow(QStringLiteral("Server IP address"), edDatabaseServer);
    form->addRow(QStringLiteral("Server  Name"), edServerNetName);
    form->addRow(QStringLiteral("Database  Name or File Path"), edDatabaseName);
    form->addRow(QStringLiteral("Network shared directory name"), edRootMapping);
    form->addRow(QStringLiteral("Imported Data date format "), edImpDataDateFormat);
    form->addRow(new QLabel(QStringLiteral("This should match the imported data date format to avoid errors"), connection));

    auto* keys = new QGroupBox(QStringLiteral("Set table key of "), this);
    rgKeyTables = new QButtonGroup(this);
    auto* keysLayout = new QGridLayout(keys);
    const auto& tables = ConfigHost::KeyTables();
    for (int i = 0; i < ConfigHost::KeyTableCount; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(tables[size_t(i)].caption), keys);
        // The id is the index into KeyTables, and it is what the key buttons later pass to
        // ConfigHost.
        rgKeyTables->addButton(button, i);
        // Fills column by column, ten to a column: table 13 goes to row 3 of column 1.
        keysLayout->addWidget(button, i % 10, i / 10);
    }
    edKey = new QSpinBox(keys);
    edKey->setObjectName(QStringLiteral("edKey"));
    // Digits only; 0 may be typed, and is refused when set.
    edKey->setRange(0, 999999999);
    edKey->setValue(1);
    btnGetKey = new QPushButton(QStringLiteral("Get Key"), keys);
    btnSetKey = new QPushButton(QStringLiteral("set Key"), keys);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(edKey);
    keyRow->addWidget(btnGetKey);
    keyRow->addWidget(btnSetKey);
    // Row 10 lies just below the ten rows of tables. The span of three columns covers up to 30
    // tables.
    keysLayout->addLayout(keyRow, 10, 0, 1, 3);

    btnSecondLang = new QPushButton(QStringLiteral("Config"), this);
    btnMailConfig = new QPushButton(QStringLiteral("Mail Configuration"), this);
    auto* doors = new QHBoxLayout;
    doors->addWidget(btnSecondLang);
    doors->addWidget(btnMailConfig);
    doors->addStretch();

    auto* left = new QVBoxLayout;
    left->addWidget(logging);
    left->addWidget(connection);
    left->addLayout(doors);
    left->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addWidget(keys, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttonRow());

    // Addresses and paths read left to right in both languages.
    for (QLineEdit* box : {edDatabaseServer, edDatabaseName, edRootMapping})
        keepLeftToRight(box);
    // Must precede load, which reads m_shown and not ConfigRec.
    m_shown = ConfigRec.App;
    load();
    // textEdited fires for typing only, not for setText, so code that fills a box has to call
    // setButtons itself, as load does.
    for (QLineEdit* box : {edDatabaseServer, edServerNetName, edDatabaseName, edRootMapping, edImpDataDateFormat})
        connect(box, &QLineEdit::textEdited, this, [this] { setButtons(); });
    connect(rgLogErrors, &QButtonGroup::idClicked, this, [this] { setButtons(); });
    // Raised on Enter or when the box loses the focus, so a path is tested when it is finished and
    // not at each letter.
    connect(edDatabaseName, &QLineEdit::editingFinished, this, &TfrAppConfig::edDatabaseNameExit);
    connect(btnGetKey, &QPushButton::clicked, this, &TfrAppConfig::btnGetKeyClick);
    connect(btnSetKey, &QPushButton::clicked, this, &TfrAppConfig::btnSetKeyClick);
    connect(btnSecondLang, &QPushButton::clicked, this, [this] { TfmSecondLangLuData(this).exec(); });
    connect(btnMailConfig, &QPushButton::clicked, this, [this] { TfmMailConfig(this).exec(); });
}

void TfrAppConfig::load()
{
    const Globals::TAppConfigRec& app = m_shown;
    // button returns null for a stored value that has no item; the radio buttons are then left as
    // they are.
    if (QAbstractButton* item = rgLogErrors->button(app.LogErrors))
        item->setChecked(true);
    edDatabaseServer->setText(app.DatabaseServer);
    edServerNetName->setText(app.ServerNetName);
    edDatabaseName->setText(app.DatabaseName);
    edRootMapping->setText(app.RootMapping);
    edImpDataDateFormat->setText(app.ImpDataDateFormat);
    // A path longer than its box shows where it starts.
    for (QLineEdit* box : {edDatabaseServer, edDatabaseName, edRootMapping})
        box->setCursorPosition(0);
    setButtons();
}

void TfrAppConfig::FrameShown()
{
    TConfigPage::FrameShown();
    setButtons();
}

bool TfrAppConfig::Changed()
{
    const Globals::TAppConfigRec& saved = m_shown;
    return rgLogErrors->checkedId() != saved.LogErrors || edDatabaseServer->text() != saved.DatabaseServer
        || edServerNetName->text() != saved.ServerNetName || edDatabaseName->text() != saved.DatabaseName
        || edRootMapping->text() != saved.RootMapping || edImpDataDateFormat->text() != saved.ImpDataDateFormat;
}

bool TfrAppConfig::AddChanges(ConfigHost::Changes& changes)
{
    // Starting from the shown record keeps the values of fields that have no control on this page.
    Globals::TAppConfigRec app = m_shown;
    // checkedId is -1 when no item is ticked; that is stored as 0, the Database item.
    app.LogErrors = std::max(0, rgLogErrors->checkedId());
    app.DatabaseServer = edDatabaseServer->text();
    app.ServerNetName = edServerNetName->text();
    app.DatabaseName = edDatabaseName->text();
    app.RootMapping = edRootMapping->text();
    app.ImpDataDateFormat = edImpDataDateFormat->text();
    // Company data already placed in changes takes precedence over the saved record, so earlier
    // changes to it are built upon and not dropped.
    Globals::TCompConfigRec company = changes.comp.value_or(ConfigRec.Comp);
    // A refusal leaves changes untouched, as both records are still local copies at this point.
    if (!ConfigHost::AcceptConnection(*dmMis->cdsCompList, m_shown, app, company))
        return false;
    changes.app = app;
    // The company part is handed over only if it differs from the saved one, so a change of
    // application settings alone does not bring it in.
    if (company != ConfigRec.Comp)
        changes.comp = company;
    return true;
}

void TfrAppConfig::Saved()
{
    // Expects ConfigRec.App to hold the saved values already; called earlier, it would make the
    // old ones the base of comparison again.
    m_shown = ConfigRec.App;
}

void TfrAppConfig::Cancel()
{
    // m_shown still holds the values from before the edits, so refilling from it is all that
    // undoing takes.
    load();
}

void TfrAppConfig::btnGetKeyClick()
{
    // With no table ticked checkedId is -1, and it is passed on as it is; an AppError raised by
    // the call is shown by runShown.
    runShown([this] { edKey->setValue(int(ConfigHost::PeekKey(rgKeyTables->checkedId()))); });
}

void TfrAppConfig::btnSetKeyClick()
{
    runShown([this] { ConfigHost::SetKey(rgKeyTables->checkedId(), edKey->value()); });
}

void TfrAppConfig::edDatabaseNameExit()
{
    if (ConfigHost::AcceptBookPath(*dmMis->cdsCompList, m_shown.DatabaseName, edDatabaseName->text()))
        return;
    // A refused path gives way to the last accepted record's name. setText raises no textEdited,
    // so the buttons are brought up to date by hand.
    edDatabaseName->setText(m_shown.DatabaseName);
    setButtons();
}
