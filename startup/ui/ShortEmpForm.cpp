/*
 * Edits the current row of the data module's employee dataset on three tabs and saves it on the
 * way out. The bound controls write to the row through m_source, while the three password boxes
 * are plain edits whose text reaches the data module only in saveRow. Close's enabled state is the
 * shared gate: accessComplete sets it while the user types, edConfirmPasWrdExit sets it again and
 * says what is wrong, and done refuses to leave while it is off.
 */
#include "startup/ui/ShortEmpForm.h"

#include "foundation/Translate.h"
#include "foundation/ui/FormControls.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/ui/DBDateTimePicker.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DialogSeam.h"
#include "startup/MisDm.h"

#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Whole years from birth to today; empty without a birth date.
QString ageText(const Field& birth)
{
    if (birth.isNull())
        return {};
    const QDate born = birth.asDate();
    const QDate today = QDate::currentDate();
    int years = today.year() - born.year();
    // The year difference is one too high until this year's birthday. Someone born on 15 June 2000
    // is 23 on 14 June 2024 (24 less 1) and 24 the day after.
    if (today.month() < born.month() || (today.month() == born.month() && today.day() < born.day()))
        --years;
    return QString::number(years);
}
}

// The employee dataset is bound as a reference here, so dm.cdsEmployees must already exist and
// must outlive the form. The lists may be null, and each use below allows for that.
TfmShortEmp::TfmShortEmp(TdmMis& dm, const Lists& lists, QWidget* parent)
    : LanguageDialog(parent),
      PageControl1(new QTabWidget),
      dbluSecurityLevel(new DBLookupComboBox),
      lblSecurityLevel(new QLabel),
      edPasWrd(maskedEdit("edPasWrd")),
      edConfirmPasWrd(maskedEdit("edConfirmPasWrd")),
      sbShowPasWrd(new QToolButton),
      edEmailPasWrd(maskedEdit("edEmailPasWrd")),
      lblAge(new QLabel),
      btnClose(new QPushButton(QStringLiteral("&Close"))),
      m_dm(dm),
      m_employees(*dm.cdsEmployees),
      m_source(new DataSource(dm.cdsEmployees, this))
{
    setObjectName(QStringLiteral("fmShortEmp"));
    setWindowTitle(QStringLiteral("Short employee form"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    const auto edit = [this](const char* field) {
        auto* box = new DBEdit;
        box->setObjectName(QStringLiteral("dbed") + QString::fromLatin1(field));
        box->setDataSource(m_source);
        box->setDataField(QString::fromLatin1(field));
        return box;
    };
    const auto lookup = [this](const char* field, ClientDataSet* list, const char* key, const char* shown) -> QWidget* {
        // Without its list a lookup makes no control, and the caller either leaves the row out or
        // puts a plain edit in its place.
        if (!list)
            return nullptr;
        auto* combo = new DBLookupComboBox;
        combo->setObjectName(QStringLiteral("dblu") + QString::fromLatin1(field));
        combo->setDataSource(m_source);
        combo->setDataField(QString::fromLatin1(field));
        // The list's data source is a child of the combo, so it goes when the combo does.
        combo->setListSource(new DataSource(list, combo));
        combo->setKeyField(QString::fromLatin1(key));
        combo->setListField(QString::fromLatin1(shown));
        return combo;
    };
    const auto page = [this](const char* title) {
        auto* widget = new QWidget;
        PageControl1->addTab(widget, QString::fromLatin1(title));
        return new QFormLayout(widget);
    };
    const auto date = [this](const char* field) {
        auto* picker = new TDBDateTimePicker;
        picker->setObjectName(QStringLiteral("dtp") + QString::fromLatin1(field));
        picker->setDataSource(m_source);
        picker->setDataField(QString::fromLatin1(field));
        return picker;
    };

    QFormLayout* general = page("General info");
    general->addRow(QStringLiteral("Name"), edit("NAME"));
    general->addRow(QStringLiteral("Last name"), edit("LAST_NAME"));
    if (QWidget* nationality = lookup("NATIONALITY", lists.countries, "CONT_ID", "NAME"))
        general->addRow(QStringLiteral("Nationality"), nationality);
    if (QWidget* origin = lookup("ORIGIN_COUNTRY_CODE", lists.countries, "CONT_ID", "NAME"))
        general->addRow(QStringLiteral("Country of origin"), origin);
    general->addRow(QStringLiteral("Address 1"), edit("ADDRESS1"));
    general->addRow(QStringLiteral("City"), edit("CITY"));
    general->addRow(QStringLiteral("Company ph."), edit("WORK_PHONE"));
    general->addRow(QStringLiteral("Ext"), edit("PHONE_EXT"));
    general->addRow(QStringLiteral("Work mobile"), edit("WORK_MOBILE"));
    general->addRow(QStringLiteral("Mobile"), edit("MOBILE"));

    QFormLayout* work = page("Work info");
    auto* active = new DBCheckBox;
    active->setObjectName(QStringLiteral("dbcbSTATUS"));
    active->setText(QStringLiteral("Active (An inactive employee user name will be removed from the database"));
    // Four stored values stand for a ticked box and 0 for an unticked one.
    active->setValueChecked(QStringLiteral("1;2;3;4"));
    active->setValueUnchecked(QStringLiteral("0"));
    active->setDataSource(m_source);
    active->setDataField(QStringLiteral("STATUS"));
    work->addRow(active);
    work->addRow(QStringLiteral("Hire date"), date("HIRE_DATE"));
    work->addRow(QStringLiteral("Birth date"), date("BIRTH_DATE"));
    work->addRow(QStringLiteral("Occupation"), edit("OCCOUPATION"));
    QWidget* job = lookup("JOB_DESCRIPTION", lists.jobDescriptions, "CODE", "DESCRIPTION");
    // Without the list of job descriptions the code itself is typed into a plain edit.
    work->addRow(QStringLiteral("Job description"), job ? job : edit("JOB_DESCRIPTION"));
    lblAge->setObjectName(QStringLiteral("lblAge"));
    work->addRow(QStringLiteral("Age"), lblAge);

    QFormLayout* admin = page("Admin");
    m_userId = edit("USER_ID");
    admin->addRow(QStringLiteral("Database user name"), m_userId);
    dbluSecurityLevel->setObjectName(QStringLiteral("dbluSecurityLevel"));
    // Without the list the combo stays on the page but is not bound to SECURITY_LEVEL, so the
    // field is left as it is.
    if (lists.securityLevels) {
        dbluSecurityLevel->setDataSource(m_source);
        dbluSecurityLevel->setDataField(QStringLiteral("SECURITY_LEVEL"));
        dbluSecurityLevel->setListSource(new DataSource(lists.securityLevels, dbluSecurityLevel));
        dbluSecurityLevel->setKeyField(QStringLiteral("CODE"));
        dbluSecurityLevel->setListField(QStringLiteral("DESCRIPTION"));
    }
    lblSecurityLevel->setObjectName(QStringLiteral("lblSecurityLevel"));
    lblSecurityLevel->hide();
    auto* level = new QVBoxLayout;
    level->addWidget(dbluSecurityLevel);
    level->addWidget(lblSecurityLevel);
    admin->addRow(QStringLiteral("Security level"), level);
    admin->addRow(QStringLiteral("DB Password"), edPasWrd);
    sbShowPasWrd->setObjectName(QStringLiteral("sbShowPasWrd"));
    sbShowPasWrd->setText(QStringLiteral("*"));
    sbShowPasWrd->setToolTip(QStringLiteral("Show or hide the password"));
    sbShowPasWrd->setCheckable(true);
    // Checked means masked, as sbShowPasWrdClick reads it, so the button starts in step with the
    // masked boxes.
    sbShowPasWrd->setChecked(true);
    connect(sbShowPasWrd, &QToolButton::clicked, this, &TfmShortEmp::sbShowPasWrdClick);
    auto* confirm = new QHBoxLayout;
    confirm->addWidget(edConfirmPasWrd, 1);
    confirm->addWidget(sbShowPasWrd);
    admin->addRow(QStringLiteral("Confirm Password"), confirm);
    admin->addRow(QStringLiteral("Email"), edit("EMAIL"));
    admin->addRow(QStringLiteral("Email Password"), edEmailPasWrd);
    edConfirmPasWrd->installEventFilter(this);

    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setEnabled(false);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // A disabled Close takes no click, so clicking it never left the
    // confirmation box: Close follows the entries as they are typed.
    for (QLineEdit* box : {static_cast<QLineEdit*>(m_userId), edPasWrd, edConfirmPasWrd})
        connect(box, &QLineEdit::textChanged, this, [this] { btnClose->setEnabled(accessComplete()); });
    // A call without a field may mean another row or a reload, so the age is worked out again then
    // as well as when the birth date changes.
    m_source->onDataChange = [this](DataSource&, const Field* field) {
        if (!field || field->fieldName() == QLatin1String("BIRTH_DATE"))
            showAge();
    };
    showAge();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(btnClose, 0, Qt::AlignTrailing);
}

TfmShortEmp::~TfmShortEmp() = default;

void TfmShortEmp::showAge()
{
    // The label is empty when the dataset is closed, has no BIRTH_DATE field or has no rows;
    // ageText adds the case of a null date.
    const Field* birth = m_employees.active() ? m_employees.findField(QStringLiteral("BIRTH_DATE")) : nullptr;
    lblAge->setText(birth && !m_employees.isEmpty() ? ageText(*birth) : QString());
}

void TfmShortEmp::sbShowPasWrdClick()
{
    // Both database password boxes follow the button, while the email password stays masked.
    const QLineEdit::EchoMode mode = sbShowPasWrd->isChecked() ? QLineEdit::Password : QLineEdit::Normal;
    edPasWrd->setEchoMode(mode);
    edConfirmPasWrd->setEchoMode(mode);
}

// Reads the text on screen, so it can answer at each keystroke without waiting for the user name
// to reach the dataset. The user name is trimmed and the passwords are not: a name of spaces
// counts as missing, a password of spaces does not.
bool TfmShortEmp::accessComplete() const
{
    return !m_userId->text().trimmed().isEmpty() && !edPasWrd->text().isEmpty()
        && edPasWrd->text() == edConfirmPasWrd->text();
}

void TfmShortEmp::edConfirmPasWrdExit()
{
    // Close is disabled first, so it also stays disabled if reading USER_ID throws. The checks run
    // in order and only the first failure is told: user name, then empty password, then mismatch.
    btnClose->setEnabled(false);
    if (m_employees.fieldByName(QStringLiteral("USER_ID")).asString().trimmed().isEmpty())
        tell("User id is missing");
    else if (edPasWrd->text().isEmpty())
        tell("An empty password is not accepted");
    else if (edPasWrd->text() != edConfirmPasWrd->text())
        tell("Password confirmation failure");
    else
        btnClose->setEnabled(true);
}

bool TfmShortEmp::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here; passing it on to the base class lets the box handle its
    // loss of focus as usual.
    if (watched == edConfirmPasWrd && event->type() == QEvent::FocusOut)
        runFormAction([this] { edConfirmPasWrdExit(); });
    return LanguageDialog::eventFilter(watched, event);
}

// Each step depends on the ones before it, and an exception in any of them skips the rest and
// keeps the window open through done.
void TfmShortEmp::saveRow()
{
    m_dm.SetEmployeePasWrd(edPasWrd->text(), edConfirmPasWrd->text());
    m_employees.post();
    // Read after the post but before applyUpdates, because a row that has been applied no longer
    // counts as inserted.
    const bool inserted = m_employees.updateStatus() == UpdateStatus::Inserted;
    // No error is tolerated, so one refused row is enough to throw. With nothing pending the call
    // is skipped.
    if (m_employees.changeCount() > 0 && m_employees.applyUpdates(0) > 0)
        throw AppError(QStringLiteral("The employee's changes were not saved"));
    // Reached only once the employee row has been saved, so a refused row leaves the mail password
    // alone. An empty box means no change, not an empty password.
    if (!edEmailPasWrd->text().isEmpty())
        m_dm.SetMailSenderPasWrd(u'E', m_employees.fieldByName(QStringLiteral("EMPLOYEE_ID")).asLargeInt(),
                                 edEmailPasWrd->text());
    if (inserted || m_dm.Inserting)
        m_dm.UpdateEmployeeLookUp();
}

// QDialog's accept and reject both end here, so Escape and the title bar are held back and save
// the row just as Close does. When saveRow fails the base class is not called, and the window
// stays open with the entries in place.
void TfmShortEmp::done(int result)
{
    if (!btnClose->isEnabled()) {
        tell("Add user access info (user name and password)");
        return;
    }
    if (runFormAction([this] { saveRow(); }))
        LanguageDialog::done(result);
}
