// The options the workstations of one book share, kept in the book itself:
// GLOBAL_CONFIG_DATA (DESCRIPTION the option's name, STATUS its value,
// ST_GROUP its group) and the texts they refer to, GLOBAL_CONFIG_STRINGS
// (CODE, DESCRIPTION).

#include "startup/MisDm.h"

#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "platform/core/AppError.h"
#include "platform/core/DayNumber.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbQuery.h"
#include "platform/settings/SettingsStore.h"

#include <QDate>
#include <algorithm>

using Globals::ConfigRec;

namespace {
const QString Description = QStringLiteral("DESCRIPTION");
const QString Status = QStringLiteral("STATUS");
const QString Group = QStringLiteral("ST_GROUP");
const QString DateDispFormat = QStringLiteral("DateDispFormat");

enum Groups { PersonalGroup = 0, SetUpGroup = 1, OperatingGroup = 5, ExchangeRateGroup = 72 };

// An option of ConfigRec: a whole number or a Boolean (STATUS other than 0).
struct Option {
    const char* name;
    int* number = nullptr;
    bool* flag = nullptr;

    int value() const { return number ? *number : (*flag ? 1 : 0); }
    void set(int status) const
    {
        if (number)
            *number = status;
        else
            *flag = status != 0;
    }
};

QList<Option> operatingOptions()
{
    auto& o = ConfigRec.Operating;
    return {{"WarnForTransEntryB4", &o.WarnForTransEntryB4},
            {"WarnForTransEntryAfter", &o.WarnForTransEntryAfter},
            {"ErrorForTransEntryB4", &o.ErrorForTransEntryB4},
            {"ErrorForTransEntryAfter", &o.ErrorForTransEntryAfter},
            {"UserBranchAccountsOnly", nullptr, &o.UserBranchAccountsOnly},
            {"AllowPostingToLastYear", nullptr, &o.AllowPostingToLastYear},
            {"UseCreaterRecordPeriod", nullptr, &o.UseCreaterRecordPeriod}};
}

const Option UseOriginalDateFormat{"UseOriginalDateFormat", nullptr, &ConfigRec.Operating.UseOriginalDateFormat};

QList<Option> setUpOptions()
{
    auto& i = ConfigRec.Initialize;
    return {{"SetupCompDemo", &i.SetupCompDemo}, {"SetupLanguage", &i.SetupLanguage}, {"InitialPayroll", &i.InitialPayroll}};
}

// The options a workstation reads from a book on a server.
QList<Option> readOptions()
{
    QList<Option> options = operatingOptions();
    options.append(UseOriginalDateFormat);
    options.append(setUpOptions());
    auto& i = ConfigRec.Initialize;
    auto& a = ConfigRec.App;
    options.append({{"FirstTimeToRun", nullptr, &i.FirstTimeToRun},
                    {"ApplicIniLevel", &i.ApplicIniLevel},
                    {"BackupPeriod", &a.BackupPeriod},
                    {"BackupSets", &a.BackupSets},
                    {"AutoBackup", nullptr, &a.AutoBackup},
                    {"LogErrors", &a.LogErrors}});
    return options;
}

// The row of the option, found ignoring letter case, in edit state; a new
// row when there is none. Then its name (this spelling), group and value.
void setOption(ClientDataSet& data, const QString& name, int group, int value)
{
    if (data.locate(Description, name, LocateOption::CaseInsensitive))
        data.edit();
    else
        data.append();
    data.fieldByName(Description).setAsString(name);
    data.fieldByName(Group).setAsInteger(group);
    data.fieldByName(Status).setAsInteger(value);
    data.post();
}

void applyChanges(ClientDataSet& data)
{
    if (data.changeCount() > 0 && data.applyUpdates(0) > 0)
        throw AppError(QStringLiteral("The shared options could not be saved in the database"));
}

bool anyDescriptionStartsWith(ClientDataSet& data, const QString& start)
{
    for (data.first(); !data.eof(); data.next()) {
        if (data.fieldByName(Description).asString().startsWith(start))
            return true;
    }
    return false;
}
}

void TdmMis::SyncConfiguration()
{
    if (ConfigRec.App.DatabaseServer.isEmpty())
        AddDbServerConfigString();
    else
        MoveConfigStringToRegistry();
}

void TdmMis::MoveConfigStringToRegistry()
{
    for (ClientDataSet* dataSet : {cdsGlobalConfigData, cdsGlobalConfigDetails}) {
        dataSet->close();
        dataSet->open();
    }
    for (const Option& option : readOptions()) {
        if (cdsGlobalConfigData->locate(Description, QString::fromLatin1(option.name)))
            option.set(cdsGlobalConfigData->fieldByName(Status).asInteger());
    }
    if (!cdsGlobalConfigData->locate(Description, DateDispFormat))
        return;
    ConfigRec.Operating.DateDispFormat = GetGlobalStrConfig(cdsGlobalConfigData->fieldByName(Status).asInteger());
    if (!ConfigRec.Operating.UseOriginalDateFormat)
        Globals::SetDateDisplayFormat(ConfigRec.Operating.DateDispFormat);
}

void TdmMis::SetGlobalOperatingConfig()
{
    ClientDataSet& data = *cdsGlobalConfigData;
    for (const Option& option : operatingOptions())
        setOption(data, QString::fromLatin1(option.name), OperatingGroup, option.value());
    const QString format = ConfigRec.Operating.DateDispFormat;
    // A row whose text is gone gets a new text.
    if (!data.locate(Description, DateDispFormat, LocateOption::CaseInsensitive)
        || !ModifyGlobalStrConfig(data.fieldByName(Status).asInteger(), format))
        setOption(data, DateDispFormat, OperatingGroup, AddDetailConfigString(format));
    setOption(data, QString::fromLatin1(UseOriginalDateFormat.name), OperatingGroup, UseOriginalDateFormat.value());
    applyChanges(data);
}

void TdmMis::AddDbServerConfigString()
{
    SetGlobalOperatingConfig();
    ClientDataSet& data = *cdsGlobalConfigData;
    for (const char* personal : {"PersonalTimeSheet", "PersonalLeavRequest", "DoubleTimeForHolidaysWork"}) {
        if (!data.locate(Description, QString::fromLatin1(personal)))
            setOption(data, QString::fromLatin1(personal), PersonalGroup, 0);
    }
    const QString exchangeRate = QStringLiteral("UpdatingXchngRate");
    if (!anyDescriptionStartsWith(data, exchangeRate))
        setOption(data, exchangeRate, ExchangeRateGroup, int(toDayNumber(QDate::currentDate())));
    // Payroll set up is a fact of the book: a book whose payroll was set up
    // (the sample one) is marked so whatever this workstation's settings say;
    // another book takes the settings' mark, not one a book opened earlier
    // in this run gave.
    const QString payroll = QStringLiteral("InitialPayroll");
    const int book = data.locate(Description, payroll) ? data.fieldByName(Status).asInteger() : 0;
    ConfigRec.Initialize.InitialPayroll =
        std::max(book, int(ApplicData::SettingsStore().readInteger(QStringLiteral("INITIALIZE"), payroll, 0)));
    for (const Option& option : setUpOptions())
        setOption(data, QString::fromLatin1(option.name), SetUpGroup, option.value());
    applyChanges(data);
}

QString TdmMis::GetGlobalStrConfig(int aNum)
{
    if (!cdsGlobalConfigDetails->locate(QStringLiteral("CODE"), aNum))
        return {};
    return cdsGlobalConfigDetails->fieldByName(Description).asString();
}

bool TdmMis::ModifyGlobalStrConfig(int aNum, const QString& aStr)
{
    ClientDataSet& strings = *cdsGlobalConfigDetails;
    if (!strings.locate(QStringLiteral("CODE"), aNum))
        return false;
    strings.edit();
    strings.fieldByName(Description).setAsString(aStr);
    strings.post();
    applyChanges(strings);
    return true;
}

int TdmMis::AddDetailConfigString(const QString& aStr)
{
    // Below every code in use, from -2 down: the texts' own codes decide,
    // whatever the options hold.
    DbQuery lowest(sqlConn, QStringLiteral("SELECT MIN(CODE) FROM GLOBAL_CONFIG_STRINGS"));
    lowest.open();
    const int code = std::min(lowest.value(0).isNull() ? -1 : lowest.value(0).toInt(), -1) - 1;
    lowest.close();
    ClientDataSet& strings = *cdsGlobalConfigDetails;
    strings.append();
    strings.fieldByName(QStringLiteral("CODE")).setAsInteger(code);
    strings.fieldByName(Description).setAsString(aStr);
    strings.post();
    applyChanges(strings);
    return code;
}
