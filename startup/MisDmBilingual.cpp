// The bilingual value lists of the first data module: supported languages,
// applications, access levels, payroll types, family members, country
// names, and the help index.

#include "startup/MisDm.h"

#include "foundation/ApplicData.h"
#include "foundation/BilingualFiles.h"
#include "foundation/GlobalsRoutines.h"
#include "foundation/StartupStatus.h"
#include "foundation/Translate.h"
#include "platform/core/AppError.h"
#include "platform/dataset/ClientDataSet.h"
#include "startup/CountryNames.h"
#include "startup/RecordUtils.h"
#include "startup/ReportDm.h"
#include "startup/StartupMessages.h"

#include <QCoreApplication>
#include <QFileInfo>

using StartupMessages::showMessage;
using StartupMessages::translated;

namespace {
// A language of Arabic script has a code below 100.
constexpr BilingualRow SupportedLanguages[] = {
    {1, "عربي", nullptr}, {2, "أوردو", nullptr}, {3, "فارسي", nullptr}, {4, "كردي", nullptr}, {100, "ENGLISH", nullptr},
};

// The code is the bit of the rights set APPLIC_ACCESS.
constexpr BilingualRow Applications[] = {
    {0, "ALL APPLICATION", "كل التطبيقات"},
    {1, "GENERAL LEDGER", "الأستاد العام"},
    {2, "ACCOUNT PAYABLE", "الذمم الدائنة"},
    {3, "ACCOUNT RECEIVALBE", "الذمم المدينة"},
    {4, "INVENTORY", "المخزون"},
    {5, "PURCHASING", "المشتريات"},
    {6, "SALES", "المبيعات"},
    {7, "SALE ANALYSIS", "تحليل المبيعات"},
    {8, "PAYROLL", "شئون الموظفين"},
    {10, "POINT OF SALE", "نقاط  البيع"},
    {9, "JOB COSTING", "تكاليف المهمات"},
};

// The lookup fields match these codes with ACCESS_LEVEL in cdsApplicTbls and cdsApplicStProc, so
// renumbering a row changes what saved rows mean.
constexpr BilingualRow AccessLevels[] = {
    {0, "As Set Authority", "حسب تحديدات التخويل"}, {1, "VIEW ONLY", "فقط معاينة"}, {2, "INSERT ONLY", "فقط إضافة"},
    {3, "DELETE ONLY", "فقط حذف"},                  {4, "UPDATE ONLY", "تحرير فقط"},
};

// The codes are matched with PAYROLL_WAGE_TYPE of the employees, so they must stay as they are
// once employees refer to them.
constexpr BilingualRow PayrollTypes[] = {
    {1, "Salaried", "راتب شهري"}, {2, "Hourly", "راتب بالساعة"}, {3, "Management", "إداري"}, {4, "Commissioned", "حسب المهمة"},
};

// Loaded by SetCountryNames, together with the countries.
constexpr BilingualRow FamilyMembers[] = {
    {1, "Father", "أب"},       {2, "Mother", "أم"},        {3, "son", "إبن"},          {4, "daughter", "إبنة"},
    {5, "Grand father", "جد"}, {6, "Grand mother", "جدة"}, {7, "others", "علاقة أخرى"},
};

// Ties a language code to the name of its folder. The codes are those of SupportedLanguages; a
// language added there needs a row here too, or GetLangFolder finds nothing for it.
struct LanguageFolder {
    int code;
    const char* folder;
};
constexpr LanguageFolder LanguageFolders[] = {
    {1, "ARABIC"}, {2, "ORDO"}, {3, "FARSI"}, {4, "KURDI"}, {100, "ENGLISH"},
};

// Defines a number field and a text field on a list. Only the code can be made required; its size
// is 0 because just the text has a length.
void defineCodeList(ClientDataSet* list, const char* code, FieldType codeType, bool required, const char* text, int size)
{
    list->fieldDefs().add(QString::fromLatin1(code), codeType, 0, required);
    list->fieldDefs().add(QString::fromLatin1(text), FieldType::String, size);
}

// An index on CODE named ndxId, in use.
void useIdIndex(ClientDataSet* list)
{
    const QString index = QStringLiteral("ndxId");
    // A list can be loaded more than once, for instance on a change of language, so the index is
    // added only when it is not there yet.
    if (!list->indexNames().contains(index))
        list->addIndex(index, QStringLiteral("CODE"));
    list->setIndexName(index);
}
}

// Creates the lists and defines their fields; the rows come later from the load methods. It must
// run before those and before SetUpListLookups, which pass these pointers on.
void TdmMis::SetUpBilingualLists()
{
    cdsSupLanguages = NewMemoryDataSet(*this, QStringLiteral("cdsSupLanguages"));
    // The code field is spelled Code here and CODE in the other lists; LoadSupportedLanguages
    // names it the same way.
    defineCodeList(cdsSupLanguages, "Code", FieldType::Integer, false, "Description", 50);
    cdsApplic = NewMemoryDataSet(*this, QStringLiteral("cdsApplic"));
    defineCodeList(cdsApplic, "CODE", FieldType::SmallInt, true, "DESCRIPTION", 150);
    cdsAccessLevels = NewMemoryDataSet(*this, QStringLiteral("cdsAccessLevels"));
    defineCodeList(cdsAccessLevels, "CODE", FieldType::Integer, false, "DESCRIPTION", 200);
    cdsEmpPayrollTypes = NewMemoryDataSet(*this, QStringLiteral("cdsEmpPayrollTypes"));
    defineCodeList(cdsEmpPayrollTypes, "CODE", FieldType::SmallInt, true, "DESCRIPTION", 200);
    cdsFamilyMembers = NewMemoryDataSet(*this, QStringLiteral("cdsFamilyMembers"));
    defineCodeList(cdsFamilyMembers, "CODE", FieldType::SmallInt, true, "DESCRIPTION", 200);
    cdsCountryNames = NewMemoryDataSet(*this, QStringLiteral("cdsCountryNames"));
    DefineCountryNames(*cdsCountryNames);
    cdsHelpContext = NewMemoryDataSet(*this, QStringLiteral("cdsHelpContext"));
    // SetFormsHelpContext searches by FormName and hands FILE_ID to the form. FormName is the one
    // field here that may be left empty.
    cdsHelpContext->fieldDefs().add(QStringLiteral("FILE_ID"), FieldType::Integer, 0, true);
    cdsHelpContext->fieldDefs().add(QStringLiteral("FileName"), FieldType::String, 200, true);
    cdsHelpContext->fieldDefs().add(QStringLiteral("IndexNo"), FieldType::Integer, 0, true);
    cdsHelpContext->fieldDefs().add(QStringLiteral("FormName"), FieldType::String, 200);
}

// The lookup fields and detail links of the module's datasets over these
// lists, and the branch lists of the second data module that follow the
// current branch.
void TdmMis::SetUpListLookups()
{
    Globals::AddLookupField(*cdsCompany, QStringLiteral("Country"), cdsCountryNames, QStringLiteral("COUNTRY_CODE"),
                            QStringLiteral("CONT_ID"), QStringLiteral("NAME"));
    // The lookup shows the text for the stored code: an employee with PAYROLL_WAGE_TYPE 2 reads
    // Hourly when the English list is loaded.
    Globals::AddLookupField(*cdsEmployees, QStringLiteral("PayrollType"), cdsEmpPayrollTypes, QStringLiteral("PAYROLL_WAGE_TYPE"),
                            QStringLiteral("CODE"), QStringLiteral("DESCRIPTION"));
    Globals::AddLookupField(*cdsEmpAccess, QStringLiteral("Application"), cdsApplic, QStringLiteral("APPLICATION_ID"),
                            QStringLiteral("CODE"), QStringLiteral("DESCRIPTION"));
    for (ClientDataSet* applicationRows : {cdsApplicTbls, cdsApplicStProc}) {
        Globals::AddLookupField(*applicationRows, QStringLiteral("Access"), cdsAccessLevels, QStringLiteral("ACCESS_LEVEL"),
                                QStringLiteral("CODE"), QStringLiteral("DESCRIPTION"));
        // Makes both datasets details of the application list: with application 4 current, only
        // their rows with APPLICATION_ID 4 are seen.
        applicationRows->setMasterSource(cdsApplic);
        applicationRows->setMasterFields(QStringLiteral("CODE"));
        applicationRows->setDetailFields(QStringLiteral("APPLICATION_ID"));
    }
    cdsBranches->afterScroll = [](ClientDataSet& branches) {
        // The second module is looked up on each scroll, since it may not exist at that moment,
        // and an empty branch list has no BRANCH_ID to follow.
        if (dmReport && !branches.isEmpty())
            dmReport->FilterBranchLookups(branches.fieldByName(QStringLiteral("BRANCH_ID")).asInteger());
    };
}

// Hands LoadOrBuildList the file name and a way to fill the list from the built-in rows. The
// filler refers to rows and arabic by reference, so it must not be kept beyond this call.
void TdmMis::loadBilingualList(ClientDataSet* list, const QString& fileName, std::span<const BilingualRow> rows,
                               bool arabic)
{
    LoadOrBuildList(*list, fileName, [&](ClientDataSet& ds) { AppendBilingualRows(ds, rows, arabic); });
}

void TdmMis::LoadSupportedLanguages()
{
    // These rows carry one text each, the language's own name, so the flag is false in either mode
    // and the file name has no language prefix.
    loadBilingualList(cdsSupLanguages, ApplicData::SetUpFolder() + QStringLiteral("SUPPORTED_LANGUAGES.XML"),
                      SupportedLanguages, false);
    // Sorted by code, the languages of Arabic script (1 to 4) come before English (100).
    cdsSupLanguages->setIndexFieldNames(QStringLiteral("Code"));
}

// Code 100 gives ENGLISH; a code without a row, such as 5, gives an empty string, which the caller
// must expect.
QString TdmMis::GetLangFolder(int lang)
{
    for (const LanguageFolder& language : LanguageFolders) {
        if (language.code == lang)
            return QString::fromLatin1(language.folder);
    }
    return {};
}

void TdmMis::SetEnglishConfig()
{
    loadApplicationLists(false);
}

void TdmMis::SetArabicConfig()
{
    loadApplicationLists(true);
}

// Loads applications and access levels for one language. The prefix gives each language its own
// pair of files, so switching does not overwrite the other language's lists.
void TdmMis::loadApplicationLists(bool arabic)
{
    const QString prefix = ApplicData::DataFolder() + LanguagePrefix(arabic);
    loadBilingualList(cdsApplic, prefix + QStringLiteral("APPLICATIONS.XML"), Applications, arabic);
    // Puts the list in order of CODE: JOB COSTING (9) then comes before POINT OF SALE (10),
    // although the table has them the other way round.
    useIdIndex(cdsApplic);
    loadBilingualList(cdsAccessLevels, prefix + QStringLiteral("ACCESS_LEVELS.XML"), AccessLevels, arabic);
    useIdIndex(cdsAccessLevels);
}

// Takes the language from ArabicMode, which must therefore be set before this is called.
void TdmMis::LoadPayrollTypes()
{
    const QString name = QStringLiteral("PAYROLL_TYPES.XML");
    if (ArabicMode)
        PostStartupStatus(translated("Opening: ") + name);
    else
        ShowStartupDetailStatus(translated("Loading: ") + name, 2);
    loadBilingualList(cdsEmpPayrollTypes, ApplicData::DataFolder() + LanguagePrefix(ArabicMode) + name, PayrollTypes,
                      ArabicMode);
    cdsEmpPayrollTypes->setIndexFieldNames(QStringLiteral("CODE"));
    // Clears the detail line set above; the Arabic branch posted an ordinary status instead and
    // has nothing to clear.
    if (!ArabicMode)
        ShowStartupDetailStatus({}, 2);
}

// Loads the country names and then the family members, both in the language of the parameter and
// not that of ArabicMode.
void TdmMis::SetCountryNames(bool Arabic)
{
    const QString fileName = CountryNamesFileName(Arabic);
    const QString edited = ApplicData::DataFolder() + fileName;
    cdsCountryNames->close();
    // A copy in the data folder wins over the one in the program's folder. Unlike the other lists
    // there are no built-in rows here, so one of the two files has to exist.
    cdsCountryNames->loadFromFile(QFileInfo::exists(edited) ? edited : ApplicData::BinFolder() + fileName);

    const QString family = QStringLiteral("FAMILY_MEMBERS.XML");
    PostStartupStatus(translated("Opening: ") + family);
    loadBilingualList(cdsFamilyMembers, ApplicData::DataFolder() + LanguagePrefix(Arabic) + family, FamilyMembers, Arabic);
    cdsFamilyMembers->setIndexFieldNames(QStringLiteral("CODE"));
}

// Help is optional: without the file the method returns silently, and an AppError from loading or
// assigning is logged and shown but does not reach the caller.
void TdmMis::LoadHelpContext(const QList<QObject*>& forms)
{
    const QString fileName = ApplicData::BinFolder() + QStringLiteral("HelpContext.xml");
    if (!QFileInfo::exists(fileName))
        return;
    try {
        // The list is closed first, so that a repeated call replaces the rows of the earlier one.
        cdsHelpContext->close();
        cdsHelpContext->loadFromFile(fileName);
        SetFormsHelpContext(forms);
    } catch (const AppError& error) {
        ApplicData::LogClientError(QStringLiteral("Help file index was not found: ") + error.message());
        showMessage(translated("Help file index was not found"));
    }
}

// Does nothing until a help index has been loaded. Null entries in forms are skipped.
void TdmMis::SetFormsHelpContext(const QList<QObject*>& forms)
{
    if (!cdsHelpContext->active())
        return;
    for (QObject* form : forms) {
        if (!form)
            continue;
        // A successful locate makes the found row current, and FILE_ID is read from that row. A
        // form without a row keeps the HelpContext it had.
        if (cdsHelpContext->locate(QStringLiteral("FormName"), form->objectName(), LocateOption::CaseInsensitive))
            form->setProperty("HelpContext", cdsHelpContext->fieldByName(QStringLiteral("FILE_ID")).value());
    }
}
