// The organisation datasets of the first data module: the company, its
// branches, the department and division kinds and the departments and
// divisions of each branch, with the mail sender they choose.

#include "startup/MisDm.h"

#include "foundation/ApplicData.h"
#include "foundation/InetUtl.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/db/DbQuery.h"
#include "platform/ui/DialogSeam.h"
#include "startup/EmployeeRules.h"
#include "startup/PasswordCodec.h"
#include "startup/ReportDm.h"
#include "startup/StartupMessages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTime>

using StartupMessages::dialogs;
using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
// Marks a company without account components. New company rows start with it, which makes
// ComplexAccountStructure false for them.
const QString NoAccountComponents = QStringLiteral("00000");

Field& field(ClientDataSet* dataSet, const char* name)
{
    return dataSet->fieldByName(QString::fromLatin1(name));
}

void setInteger(ClientDataSet* dataSet, const char* name, int value)
{
    field(dataSet, name).setAsInteger(value);
}

// Copies the company's value into the new branch when the company has one.
void copyWhenSet(ClientDataSet* company, ClientDataSet* branch, const char* name)
{
    // A null source leaves the branch field untouched, so a value already there is not overwritten
    // with null.
    const Field& source = field(company, name);
    if (!source.isNull())
        field(branch, name).setValue(source.value());
}

// Writes picture to the reports folder as baseName + extension. The
// extension comes from the database: only a plain one (".jpg", "bmp") names
// a file there; any other is refused and logged, nothing written.
void writeReportImage(const QByteArray& picture, const QString& baseName, const QString& extension)
{
    // Without a picture nothing is written, and a file from an earlier call stays in place.
    if (picture.isEmpty())
        return;
    // Allows an optional dot and one to nine letters or digits. ".jpg" and "bmp" pass, while
    // "a/b", "tar.gz" and a text of ten letters do not. An empty extension skips the test and
    // gives a file name without one.
    static const QRegularExpression plainExtension(QStringLiteral("^\\.?[A-Za-z0-9]{1,9}$"));
    if (!extension.isEmpty() && !plainExtension.match(extension).hasMatch()) {
        ApplicData::LogClientError(QStringLiteral("The picture %1 was not written: its file extension \"%2\" is not a plain one")
                                       .arg(baseName, extension));
        return;
    }
    const QString folder = ApplicData::ReportsFolder();
    QDir().mkpath(folder);
    // "bmp" and ".bmp" both name HeaderLogo.bmp, the file the prints read.
    QFile file(folder + baseName + (extension.isEmpty() || extension.startsWith(u'.') ? extension : u'.' + extension));
    // A short write counts as a failure too, so a file cut off by a full disk is logged. The
    // caller gets no error either way.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(picture) != picture.size())
        ApplicData::LogClientError(QStringLiteral("The picture %1 could not be written: %2").arg(file.fileName(), file.errorString()));
}
}

// Attaches the calculated fields and event handlers of the organisation datasets. It needs the
// datasets and the providers of the two kinds to exist already, since the handlers are set on them
// directly.
void TdmMis::SetUpOrganisation()
{
    cdsCompany->addField(QStringLiteral("ComplexAccountStructure"), FieldType::Boolean, 0, FieldKind::Calculated);
    cdsCompany->onCalcFields = [](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("ComplexAccountStructure"))
            .setAsBoolean(ds.fieldByName(QStringLiteral("COMPONENT_LOCATION")).asString() != NoAccountComponents);
    };
    // Runs before the new row exists: with two records present, a third insert is refused with a
    // message.
    cdsCompany->beforeInsert = [](ClientDataSet& ds) {
        if (ds.recordCount() >= 2)
            throw AppError(QStringLiteral("Only 2 company data records can be added"));
    };
    cdsCompany->onNewRecord = [](ClientDataSet& ds) {
        ds.fieldByName(QStringLiteral("HOURLY_GRADE_LIMITS")).setAsInteger(0);
        if (ds.recordCount() == 1) {
            ds.fieldByName(QStringLiteral("BOOK_LOCATION")).setAsString(QStringLiteral("NOT APPLICABLE"));
            ds.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("..."));
        }
        for (const char* name : {"LOG_ERRORS", "AUTO_BACKUP", "COST_CALC_METHOD"})
            ds.fieldByName(QString::fromLatin1(name)).setAsInteger(1);
        for (const char* name : {"BRANCH_TYPE", "MAIN_ACTIVITY"})
            ds.fieldByName(QString::fromLatin1(name)).setAsInteger(0);
        ds.fieldByName(QStringLiteral("COMPONENT_LOCATION")).setAsString(NoAccountComponents);
        ds.fieldByName(QStringLiteral("COMPONENT_SEPERATOR")).setAsString(NoAccountComponents);
        ds.fieldByName(QStringLiteral("HEADER_FILE_EXT")).setAsString(QStringLiteral("bmp"));
    };
    // Every deletion of a company row is stopped here, without a message text.
    cdsCompany->beforeDelete = [](ClientDataSet&) { throw AbortError(); };
    cdsCompany->afterOpen = [this](ClientDataSet&) { cdsCompanyAfterOpen(); };
    // The pictures are written before the update is sent, from the rows as the user edited them.
    cdsCompany->beforeApplyUpdates = [this](ClientDataSet&) { WriteReportImages(); };
    cdsCompany->afterApplyUpdates = [this](ClientDataSet&) { cdsCompanyAfterApplyUpdates(); };

    cdsBranches->addField(QStringLiteral("DailyWorkHourCount"), FieldType::Money, 0, FieldKind::InternalCalc);
    cdsBranches->addField(QStringLiteral("ReportOffWork1"), FieldType::Time, 0, FieldKind::InternalCalc);
    cdsBranches->addField(QStringLiteral("ReportToWork2"), FieldType::Time, 0, FieldKind::InternalCalc);
    // Recomputes the daily hours and the two inner times from the branch's own columns, so they
    // follow an edit of the weekly hours, the start or the lunch break.
    cdsBranches->onCalcFields = [](ClientDataSet& ds) {
        const Money daily = DailyWorkHourCount(ds.fieldByName(QStringLiteral("WEEKLY_HOURS")).asInteger(),
                                               ds.fieldByName(QStringLiteral("WEEKLY_WORK_DAYS_COUNT")).asInteger());
        ds.fieldByName(QStringLiteral("DailyWorkHourCount")).setAsMoney(daily);
        // The inner ends of the working day: the first half ends half the
        // daily hours after the start, the second starts after the lunch break.
        const Field& start = ds.fieldByName(QStringLiteral("REPORT_TO_WORK_AT"));
        // Without a starting time the inner ends cannot be worked out, and only the daily hours
        // are set.
        if (start.isNull())
            return;
        // Times are counted in minutes since midnight: a start at 08:30 is passed as 8 * 60 + 30 =
        // 510.
        const QTime from = start.asTime();
        const WorkDayInnerEnds ends = WorkDayInnerEndsOf(from.hour() * 60 + from.minute(), daily,
                                                         ds.fieldByName(QStringLiteral("LUNCH_BREAK_MINUTES")).asInteger());
        // Turns minutes back into a time: 720 gives 720 / 60 = 12 and 720 % 60 = 0, that is 12:00.
        ds.fieldByName(QStringLiteral("ReportOffWork1")).setAsTime(QTime(ends.ReportOffWork1 / 60, ends.ReportOffWork1 % 60));
        ds.fieldByName(QStringLiteral("ReportToWork2")).setAsTime(QTime(ends.ReportToWork2 / 60, ends.ReportToWork2 % 60));
    };
    cdsBranches->onNewRecord = [this](ClientDataSet&) { cdsBranchesNewRecord(); };
    // The branch numbered 0 cannot be deleted.
    cdsBranches->beforeDelete = [](ClientDataSet& ds) {
        if (ds.fieldByName(QStringLiteral("BRANCH_ID")).asInteger() == 0)
            throw AbortError();
    };
    // The handler runs at each opening, so an index is added only when its name is not there yet.
    // The name index is then made current, which orders the branches by name.
    cdsBranches->afterOpen = [](ClientDataSet& ds) {
        if (!ds.indexNames().contains(QStringLiteral("BranchIdIdx")))
            ds.addIndex(QStringLiteral("BranchIdIdx"), QStringLiteral("BRANCH_ID"));
        if (!ds.indexNames().contains(QStringLiteral("BranchNameIdx")))
            ds.addIndex(QStringLiteral("BranchNameIdx"), QStringLiteral("NAME"));
        ds.setIndexName(QStringLiteral("BranchNameIdx"));
    };
    cdsBranches->afterApplyUpdates = [this](ClientDataSet&) { cdsBranchesAfterApplyUpdates(); };

    // Wires one dataset of kinds: keys for new rows, a question after each change, and a matching
    // branch unit for each new kind. The handlers outlive this call, so they hold table and
    // kindKey as copies.
    const auto kind = [this](ClientDataSet* kinds, const QString& table, ClientDataSet* branchUnits,
                             const QString& kindKey) {
        // The provider is found by name: the first three letters of the dataset's object name are
        // replaced, so cdsDepartments leads to dspDepartments. The object names must therefore be
        // set before this runs.
        DataSetProvider* provider = findProvider(*this, QStringLiteral("dsp") + kinds->objectName().mid(3));
        kinds->onNewRecord = [this, table, kindKey](ClientDataSet& ds) {
            ds.fieldByName(kindKey).setAsInteger(int(GetNextTableKey(table)));
        };
        kinds->afterPost = [this](ClientDataSet& ds) { AskToUpdateKinds(ds); };
        kinds->afterDelete = [this](ClientDataSet& ds) { AskToUpdateKinds(ds); };
        provider->afterUpdateRecord =
            [this, branchUnits, kindKey](DataSetProvider&, ClientDataSet& delta, UpdateKind updateKind) {
                // Only new kinds get a branch unit; changed or deleted ones leave the existing
                // units alone.
                if (updateKind == UpdateKind::Insert)
                    AddBranchUnitOfNewKind(*branchUnits, kindKey, delta);
            };
    };
    kind(cdsDepartments, QStringLiteral("DEPARTMENTS"), cdsBrDepartments, QStringLiteral("DEPARTMENT_ID"));
    kind(cdsDivisions, QStringLiteral("DIVISIONS"), cdsBrDivisions, QStringLiteral("DIVISION_ID"));

    // Wires one dataset of branch units. A new unit takes its key from its own table and belongs
    // to the branch of the logged employee.
    const auto branchUnit = [this](ClientDataSet* units, const QString& table, const QString& key) {
        units->onNewRecord = [this, table, key](ClientDataSet& ds) {
            ds.fieldByName(key).setAsInteger(int(GetNextTableKey(table)));
            ds.fieldByName(QStringLiteral("BRANCH_ID")).setAsInteger(LoggedEmployeeBranch());
        };
    };
    branchUnit(cdsBrDepartments, QStringLiteral("BRANCH_DEPARTMENTS"), QStringLiteral("DEP_ID"));
    branchUnit(cdsBrDivisions, QStringLiteral("BRANCH_DIVISIONS"), QStringLiteral("DIV_ID"));
}

// Gives 0 while no employee is loaded, so units created then go to branch 0.
int TdmMis::LoggedEmployeeBranch() const
{
    if (!cdsCurEmp->active() || cdsCurEmp->isEmpty())
        return 0;
    return cdsCurEmp->fieldByName(QStringLiteral("BRANCH_ID")).asInteger();
}

// ---- Company ----

void TdmMis::WriteReportImages()
{
    // Called both after opening and before applying updates, so a closed or empty dataset has to
    // be accepted.
    if (!cdsCompany->active() || cdsCompany->isEmpty())
        return;
    writeReportImage(field(cdsCompany, "HEADER_IMAGE").asBytes(), QStringLiteral("HeaderLogo"),
                     field(cdsCompany, "HEADER_FILE_EXT").asString());
    writeReportImage(field(cdsCompany, "FOOTER_IMAGE").asBytes(), QStringLiteral("FooterLogo"),
                     field(cdsCompany, "FOOTER_FILE_EXT").asString());
}

// Takes over every mail setting from the company, empty ones included, and so replaces a sender
// set earlier from a branch. cdsCompanyAfterApplyUpdates is more careful and keeps settings for
// which the company has no value.
void TdmMis::cdsCompanyAfterOpen()
{
    if (cdsCompany->isEmpty())
        return;
    WriteReportImages();
    CurMailServer.OutgoingServer = field(cdsCompany, "OUT_SMTP_SERVER").asString();
    CurMailServer.SMTPPort = field(cdsCompany, "SMTP_EMAIL_PORT").asInteger();
    CurMailServer.InPopServer = field(cdsCompany, "IN_POP_SERVER").asString();
    CurMailServer.POP3Port = field(cdsCompany, "POP_EMAIL_PORT").asInteger();
    CurMailServer.InImapServer = field(cdsCompany, "IN_IMAP_SERVER").asString();
    CurMailServer.IMAPPort = field(cdsCompany, "IMAP_EMAIL_PORT").asInteger();
    CurMailServer.SenderName = field(cdsCompany, "NAME").asString();
    CurMailServer.SenderMail = field(cdsCompany, "EMAIL_USER").asString();
    // The company's password is stored under kind C with the id 0.
    CurMailServer.SenderPasWrd = MailSenderPasWrd(u'C', 0);
    CurMailServer.Authinticate = true;
    CurMailServer.Secured = true;
}

// Brings the mail settings up to date after the company was saved. An emptied server name or a
// null port keeps the value in use, and the sender changes only when no closer owner has a mail
// address.
void TdmMis::cdsCompanyAfterApplyUpdates()
{
    if (cdsCompany->isEmpty())
        return;
    const auto copyServer = [this](const char* name, QString& target) {
        const QString value = field(cdsCompany, name).asString();
        if (!value.isEmpty())
            target = value;
    };
    const auto copyPort = [this](const char* name, int& target) {
        if (!field(cdsCompany, name).isNull())
            target = field(cdsCompany, name).asInteger();
    };
    copyServer("IN_POP_SERVER", CurMailServer.InPopServer);
    copyServer("IN_IMAP_SERVER", CurMailServer.InImapServer);
    copyServer("OUT_SMTP_SERVER", CurMailServer.OutgoingServer);
    copyPort("POP_EMAIL_PORT", CurMailServer.POP3Port);
    copyPort("IMAP_EMAIL_PORT", CurMailServer.IMAPPort);
    copyPort("SMTP_EMAIL_PORT", CurMailServer.SMTPPort);
    // A closed or empty dataset counts as having no mail address; the order of the tests keeps its
    // fields from being read.
    const bool employeeHasNoMail = !cdsCurEmp->active() || cdsCurEmp->isEmpty()
                                   || field(cdsCurEmp, "EMAIL").asString().isEmpty();
    const bool branchHasNoMail = !cdsBranches->active() || cdsBranches->isEmpty()
                                 || field(cdsBranches, "EMAIL_USER").asString().isEmpty();
    // The employee and the branch come before the company: if either has an address, the current
    // sender stays and only servers and ports were refreshed.
    if (employeeHasNoMail && branchHasNoMail) {
        CurMailServer.SenderName = field(cdsCompany, "NAME").asString();
        CurMailServer.SenderMail = field(cdsCompany, "EMAIL_USER").asString();
        CurMailServer.SenderPasWrd = MailSenderPasWrd(u'C', 0);
    }
}

// ---- Branches ----

void TdmMis::cdsBranchesNewRecord()
{
    // Fills a new branch with its key, the company's values and fixed defaults. Without an open
    // company row the copied fields stay unset, and the fixed defaults still apply.
    ClientDataSet* branch = cdsBranches;
    field(branch, "BRANCH_ID").setAsInteger(int(GetNextTableKey(QStringLiteral("BRANCHES"))));
    if (cdsCompany->active() && !cdsCompany->isEmpty()) {
        for (const char* name : {"POS_CASH_TRANSFER_ACC", "CASH_SERVICES_ACC", "DEFAULT_CASH_CUST", "CURRENCY_ID",
                                 "LOGO", "HEADER_IMAGE", "FOOTER_IMAGE"})
            copyWhenSet(cdsCompany, branch, name);
        // Copied even when null, unlike the fields above, so the branch ends up with the same logo
        // extension as the company.
        field(branch, "LOGO_FILE_EXT").setValue(field(cdsCompany, "LOGO_FILE_EXT").value());
    }
    for (const char* name : {"INCLUDE_COMMISION", "REMOVE_COMMISION_FROM_INCOME", "REMOVE_INCOME_TAX_FROM_INCOME",
                             "RESTRECT_VIEW_TO_DEPARTMENT", "USE_MINIMUM_PRESENT_TIME"})
        setInteger(branch, name, 0);
    setInteger(branch, "OVERHEAD_TYPE", 1);
    field(branch, "OVERHEAD_RATE").setAsFloat(1.0);
    // Forty hours over five days make 8 hours a day; the times set below, 08:00 to 17:00, span
    // nine.
    setInteger(branch, "WEEKLY_HOURS", 40);
    setInteger(branch, "WEEKLY_WORK_DAYS_COUNT", 5);
    setInteger(branch, "FIRST_DAY_OF_THE_WEEK", 5);
    field(branch, "REPORT_TO_WORK_AT").setAsTime(QTime(8, 0));
    field(branch, "REPORT_OFF_WORK_AT").setAsTime(QTime(17, 0));
    field(branch, "HEADER_FILE_EXT").setAsString(QStringLiteral("bmp"));
    field(branch, "FOOTER_FILE_EXT").setAsString(QStringLiteral("bmp"));
    // Proposes the employee at the current row of cdsEmployees, whichever that is, and tells the
    // user so that the choice can be changed. A manager already set is kept.
    if (field(branch, "BRANCH_MANAGER").isNull() && cdsEmployees->active() && !cdsEmployees->isEmpty()) {
        field(branch, "BRANCH_MANAGER").setValue(field(cdsEmployees, "EMPLOYEE_ID").value());
        showMessage(field(cdsEmployees, "FullName").asString()
                    + translated(" was set as the branch manger. If not change it while updating the record"));
    }
}

// Makes the saved branch the mail sender when it is the logged employee's own branch and the
// employee has no mail settings. Saving another branch leaves the sender alone.
void TdmMis::cdsBranchesAfterApplyUpdates()
{
    // The empty and closed tests come first because the comparison reads fields of both datasets.
    if (cdsBranches->isEmpty() || !cdsCurEmp->active() || cdsCurEmp->isEmpty()
        || field(cdsBranches, "BRANCH_ID").asInteger() != LoggedEmployeeBranch())
        return;
    const qint64 employee = field(cdsCurEmp, "EMPLOYEE_ID").asLargeInt();
    // The password is queried only when the employee has no address. Either one alone is enough to
    // keep the present sender.
    if (!field(cdsCurEmp, "EMAIL").asString().isEmpty() || !MailSenderPasWrd(u'E', employee).isEmpty())
        return;
    const QString branchMail = field(cdsBranches, "EMAIL_USER").asString();
    const QString branchPasWrd = MailSenderPasWrd(u'B', field(cdsBranches, "BRANCH_ID").asInteger());
    // The branch must have both an address and a password; with just one of them the present
    // sender stays.
    if (branchMail.isEmpty() || branchPasWrd.isEmpty())
        return;
    // Name, address and password change together, so that the password belongs to the address it
    // is used with.
    CurMailServer.SenderName = field(cdsBranches, "NAME").asString();
    CurMailServer.SenderMail = branchMail;
    CurMailServer.SenderPasWrd = branchPasWrd;
}

// ---- Department and division kinds ----

void TdmMis::AskToUpdateKinds(ClientDataSet& Kinds)
{
    // A report being prepared changes nothing here.
    if (dmReport && dmReport->Reporting)
        return;
    // Asked after each single post or delete of a kind, so changes do not pile up unsent. Both No
    // and Cancel lead to cancelUpdates, which drops the pending changes.
    const DialogAnswer answer = dialogs().askYesNoCancel({}, translated("Changes were made. Update database server?"));
    if (answer == DialogAnswer::Yes)
        Kinds.applyUpdates(0);
    else
        Kinds.cancelUpdates();
}

// Creates the unit that belongs to a kind just inserted: a new department kind 12 described as
// "Sales" gives a unit with NAME "Sales" and CLASS 12. It is called from the provider while the
// update of the kinds is being processed.
void TdmMis::AddBranchUnitOfNewKind(ClientDataSet& BranchUnits, const QString& KindKey, ClientDataSet& Delta)
{
    // Appending fires the onNewRecord handler set in SetUpOrganisation, which supplies the unit's
    // key and its branch; only the other two fields are filled here.
    BranchUnits.append();
    BranchUnits.fieldByName(QStringLiteral("NAME")).setAsString(Delta.fieldByName(QStringLiteral("DESCRIPTION")).asString());
    BranchUnits.fieldByName(QStringLiteral("CLASS")).setValue(Delta.fieldByName(KindKey).value());
    BranchUnits.post();
    // Sent at once, without the question that is put for the kinds themselves.
    BranchUnits.applyUpdates(0);
}

// ---- Mail passwords ----

QString TdmMis::MailSenderPasWrd(QChar OwnerKind, qint64 OwnerId)
{
    // Owners are told apart by kind and id: C with 0 for the company, B with the branch id, E with
    // the employee id. An empty result means either no row or a failed read, and callers treat
    // both as no password.
    try {
        DbQuery query(sqlConn, QStringLiteral("SELECT EMAIL_PASSWORD FROM MAIL_SENDER_PASSWORD(:KIND, :ID)"));
        query.setParam(QStringLiteral("KIND"), QString(OwnerKind));
        query.setParam(QStringLiteral("ID"), OwnerId);
        query.open();
        return query.eof() ? QString() : DecipherMailPasWrd(query.value(0).toString());
    } catch (const AppError& error) {
        // No sender password is no reason to stop the work at hand: mail
        // then fails to log in, and this says why.
        ApplicData::LogClientError(QStringLiteral("The mail password could not be read: ") + error.message());
        return {};
    }
}

// Stores the password enciphered, in the form MailSenderPasWrd deciphers; an empty one is passed
// as null. Unlike the reading side, an error is not caught here and reaches the caller, so a
// failed save does not go unnoticed.
void TdmMis::SetMailSenderPasWrd(QChar OwnerKind, qint64 OwnerId, const QString& PasWrd)
{
    sqlConn.execute(QStringLiteral("EXECUTE PROCEDURE SET_MAIL_SENDER_PASSWORD(:KIND, :ID, :PASWRD)"),
                    {{QStringLiteral("KIND"), QString(OwnerKind)},
                     {QStringLiteral("ID"), OwnerId},
                     {QStringLiteral("PASWRD"), PasWrd.isEmpty() ? QVariant() : QVariant(EncipherMailPasWrd(PasWrd))}});
}
