/*
 * Turns company, branch, employee, contact and address records into the named text parameters that
 * the report layouts print. The public functions read the current rows of shared datasets, several
 * of them moving the cursor to the wanted record first, and write through SetReportParam. Missing
 * records mostly end in empty parameters or a substitute person and not in an error, so that an
 * earlier print's text does not stay behind. Callers open the report family before these calls,
 * because opening may clear the parameters.
 */
#include "reports/ReportParams.h"

#include "foundation/AcceptDefault.h"
#include "foundation/ApplicData.h"
#include "foundation/Globals.h"
#include "foundation/Translate.h"
#include "ledger/MainDm.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FieldLookup.h"
#include "platform/db/DbQuery.h"
#include "reports/RptShared.h"
#include "sales/SalesDm.h"
#include "startup/MisDm.h"
#include "startup/ReportDm.h"

#include <QImageReader>
#include <QStringList>

using Globals::PrefRec;

namespace {
// Accepts a null, closed or empty dataset and answers false, so the readers below can be called
// without checks of their own.
bool hasRow(const ClientDataSet* dataSet)
{
    return dataSet && dataSet->active() && !dataSet->isEmpty();
}

// A column of the current row; empty when the dataset has no row or no
// such column.
QString text(const ClientDataSet* dataSet, const char* column)
{
    if (!hasRow(dataSet))
        return {};
    const Field* field = dataSet->findField(QString::fromLatin1(column));
    return field ? field->asString().trimmed() : QString();
}

// Gives 0 when there is no row or no such column. The signee code relies on this, as it treats 0
// as nobody.
int number(const ClientDataSet* dataSet, const char* column)
{
    if (!hasRow(dataSet))
        return 0;
    const Field* field = dataSet->findField(QString::fromLatin1(column));
    return field ? field->asInteger() : 0;
}

// Head, then Separator and Tail when Tail is not empty; a leading
// separator character (an empty Head) is removed.
QString joined(const QString& Head, const QString& Separator, const QString& Tail)
{
    QString result = Head;
    if (!Tail.isEmpty())
        result += Separator + Tail;
    // With the separator "; ", an empty Head and the Tail "B" first give "; B"; the leading ";" is
    // then cut and "B" remains. A separator of blanks alone has no such character, so nothing is
    // cut.
    const QChar lead = Separator.trimmed().isEmpty() ? QChar() : Separator.trimmed().at(0);
    if (!lead.isNull() && result.startsWith(lead))
        result = result.mid(1).trimmed();
    return result;
}

void setParams(std::initializer_list<std::pair<const char*, QString>> values)
{
    for (const auto& [name, value] : values)
        SetReportParam(name, value);
}

// --- header ---------------------------------------------------------------

const char* const headerNames[] = {"CompanyName", "CompanyTitle", "Address1_2", "CityState", "CountryZip", "PhoneFax"};

// Fills one side of the header from the company row on which the dataset stands; the caller
// chooses the row and the labels.
void setHeaderSet(const ClientDataSet& company, bool rightToLeft, const QString& phoneLabel, const QString& faxLabel)
{
    const auto value = [&company](const char* column) {
        const Field* field = company.findField(QString::fromLatin1(column));
        return field ? field->asString().trimmed() : QString();
    };
    // The order must match headerNames, since names and values are paired by index. The suffix
    // then picks the side, as in "CompanyName_R" or "CompanyName_L".
    const QString values[] = {value("NAME"),
                              value("REGISTRATION_ID"),
                              joined(value("ADDRESS1"), QStringLiteral("; "), value("ADDRESS2")),
                              joined(value("CITY"), QStringLiteral("; "), value("STATE")),
                              joined(value("Country"), QStringLiteral("; "), value("ZIP")),
                              HeaderPhoneFax(value("PHONE"), value("FAX"), phoneLabel, faxLabel)};
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = QByteArray(headerNames[i]) + (rightToLeft ? "_R" : "_L");
        SetReportParam(name.constData(), values[i]);
    }
}

// Clears both sides and both pictures, so that a change of header kind leaves nothing of the
// former header.
void emptyHeaderSets()
{
    for (const char* suffix : {"_R", "_L"})
        for (const char* name : headerNames)
            SetReportParam((QByteArray(name) + suffix).constData(), QString());
    setParams({{"Headerkind", QString()}, {"pHeaderBitMap", QString()}, {"pFooterBitMap", QString()}});
}

QString imagePath(const char* base, const QString& extension)
{
    // The extension may be stored with or without its dot: "png" and ".png" both end as ".png",
    // and an empty one adds nothing.
    const QString ext = extension.trimmed();
    return ApplicData::ReportsFolder() + QString::fromLatin1(base) + (ext.isEmpty() || ext.startsWith(u'.') ? ext : u'.' + ext);
}

// The picture of the reports folder the image header prints, or empty when
// there is none the engine can read.
QString readableImage(const char* base, const QString& extension)
{
    const QString path = imagePath(base, extension);
    return QImageReader(path).canRead() ? path : QString();
}

// What the document layouts print beside the header whatever its kind.
void setCompanyBlock()
{
    const ClientDataSet* company = dmMis->cdsCompany;
    setParams({{"CompanyTaxNo", text(company, "TAX_NO")},
               {"BranchName", text(dmMis->cdsBranches, "NAME")},
               {"Footer", ReportAddressText({text(company, "PHONE"), text(company, "FAX")})}});
}

// --- people ---------------------------------------------------------------

// The employee's name as the signee and creator lines print it.
QString personName(const ClientDataSet& employees, const QString& separator)
{
    // The last name comes first: LAST_NAME "B" and NAME "A" with the separator "; " give "B; A".
    const QString last = text(&employees, "LAST_NAME");
    const QString name = text(&employees, "NAME");
    return last.isEmpty() ? name : last + separator + name;
}

// Puts dmMis->cdsEmployees on Employee, else (told, may be silenced) on the
// branch manager. False when neither is there, or for no one (0).
bool locateSignee(int employee)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    // Opened even for employee 0, before the early return, so the dataset is active whatever the
    // answer.
    if (!employees.active())
        employees.open();
    if (employee == 0)
        return false;
    if (employees.locate(QStringLiteral("EMPLOYEE_ID"), employee))
        return true;
    fmWarning->ShowConfirmationAgain(
        TranslateMessageText(QStringLiteral("The department head was not found, The branch manager will be used")),
        QStringLiteral("wDepHeadWasNotFound"), QStringLiteral("USER_CONFIG"));
    // Without a branch row the manager is 0, and the result depends on whether an employee 0
    // exists.
    return employees.locate(QStringLiteral("EMPLOYEE_ID"), number(dmMis->cdsBranches, "BRANCH_MANAGER"));
}

// formColumn is a column of the company, the other two are columns of the branch. A null means
// that the document kind has no such setting.
struct SigneeRule {
    const char* formColumn;
    const char* signeeColumn;
    const char* limitColumn;
};

SigneeRule signeeRule(int kind)
{
    switch (kind) {
    case 1:
        return {"INV_FORM_NO", "ACC_REC_SIGNEE", "ACC_REC_SIGNEE_LIMIT"};
    case 2:
        return {"SALE_ORD_FORM_NO", "SALES_SIGNEE", "SALES_LIMIT"};
    case 3:
        return {nullptr, "ACC_PAY_SIGNEE", "ACC_PAY_SIGNEE_LIMIT"};
    default:
        // Kinds 4 to 9 share the purchasing settings. For an unknown kind no column is named, so
        // the signee comes from the department head or the later substitutes.
        if (kind >= 4 && kind <= 9)
            return {"PUR_ORD_FORM_NO", "PURCHASE_SIGNEE", "PURCHASE_LIMIT"};
        return {nullptr, nullptr, nullptr};
    }
}

// --- contacts ---------------------------------------------------------------

const char* const contactNames[] = {"Contact",  "ContactJobTitle", "ContactTitle", "Address12", "CityStateZip", "ZipCountry",
                                    "CityZipCountry", "Country", "PhoneFax", "Phone", "Fax", "Email"};

QString contactTitle(const ClientDataSet& row)
{
    const QString title = text(&row, "PersonalTitle");
    // Without a personal title the translated "Mr " is used, so the line always has a form of
    // address.
    return TranslateMessageText(QStringLiteral("Atten ")) + (title.isEmpty() ? TranslateMessageText(QStringLiteral("Mr ")) : title);
}

QString cityState(const ClientDataSet& row)
{
    return joined(text(&row, "CITY"), QStringLiteral(", "), text(&row, "STATE"));
}

// The fax label serves as the separator and therefore vanishes with an empty fax: "123" and "456"
// give "Phone: 123, Fax: 456", and without the fax "Phone: 123". The phone label stays even when
// the phone is empty.
QString phoneFax(const QString& phone, const QString& fax, const char* faxLabel)
{
    return joined(TranslateMessageText(QStringLiteral("Phone: ")) + phone, TranslateMessageText(QString::fromLatin1(faxLabel)),
                  fax);
}

// The contact set from the current party row (vendor or customer).
void setPartyContact(const ClientDataSet& party)
{
    const QString zip = text(&party, "ZIP");
    const QString country = text(&party, "Country");
    // The blank is added unconditionally and a leading one removed afterwards, so an empty zip
    // leaves just the country. The city line below works the same way.
    QString zipCountry = zip + u' ' + country;
    if (zipCountry.startsWith(u' '))
        zipCountry = zipCountry.mid(1);
    QString cityZipCountry = text(&party, "CITY") + u' ' + zipCountry;
    if (cityZipCountry.startsWith(u' '))
        cityZipCountry = cityZipCountry.mid(1);
    setParams({{"Contact", text(&party, "MAIN_CONTACT")},
               {"ContactJobTitle", text(&party, "CONTACT_JOB_TITLE")},
               {"ContactTitle", contactTitle(party)},
               {"Address12", joined(text(&party, "ADDRESS1"), QStringLiteral(", "), text(&party, "ADDRESS2"))},
               {"CityStateZip", cityState(party) + u' ' + zip},
               {"ZipCountry", zipCountry},
               {"CityZipCountry", cityZipCountry},
               {"Country", country},
               {"PhoneFax", phoneFax(text(&party, "PHONE"), text(&party, "FAX"), ", Fax: ")},
               {"Phone", text(&party, "PHONE")},
               {"Fax", text(&party, "FAX")},
               {"Email", text(&party, "EMAIL")}});
}

// The general terms and validity of the printing language.
QString generalTerms()
{
    const int language = PrefRec.PrintJob.PrintingLanguage;
    // Language 1 is Arabic and 0 follows the interface language; other values give the English
    // texts.
    const bool arabic = language == 1 || (language == 0 && ArabicMode);
    return arabic ? PrefRec.PrintJob.ArabicTerms + u' ' + PrefRec.PrintJob.ArabicValidity
                  : PrefRec.PrintJob.EnglishTerms + u' ' + PrefRec.PrintJob.EnglishValidity;
}

// The store and site layouts share the first three names but differ in the rest, so each list
// clears its own set.
const char* const storeNames[] = {"ShipToStore", "ShipToContact", "ShipToAddr12", "ShipToCityStateZip", "ShipToZipCountry",
                                  "ShipToCountry", "ShipToPhoneFax", "ShipToEmail"};
const char* const siteNames[] = {"ShipToStore", "ShipToContact", "ShipToAddr12", "ShipToCityCont", "ShipToPhone", "ShipToFax"};

// The array length is deduced from the argument, so a name added to a list is cleared without
// changing a count.
template <std::size_t N> void emptyParams(const char* const (&names)[N])
{
    for (const char* name : names)
        SetReportParam(name, QString());
}
}

// Blank lines are dropped before joining, so no doubled commas appear: " A ", an empty line and
// "B" give "A, B".
QString ReportAddressText(const QStringList& Lines)
{
    QStringList kept;
    for (const QString& line : Lines)
        if (!line.trimmed().isEmpty())
            kept << line.trimmed();
    return kept.join(QStringLiteral(", "));
}

QString HeaderPhoneFax(const QString& Phone, const QString& Fax, const QString& PhoneLabel, const QString& FaxLabel)
{
    QString result = Phone;
    // With the labels "PHONE: " and "; FAX: ", phone 1 and fax 2 become "PHONE: 1; FAX: 2". With a
    // fax alone the phone label is left out and the first character, the separator, is cut below.
    if (!Fax.isEmpty())
        result += FaxLabel + Fax;
    if (result.isEmpty())
        return result;
    if (Phone.isEmpty())
        return result.mid(1);
    return PhoneLabel + result;
}

// Sets the company block in every case, then the header by kind: 0 prints none, 2 a picture if one
// can be read, and the rest the text header.
void FillReportHeaderFooter()
{
    setCompanyBlock();
    const int kind = PrefRec.PrintJob.HeaderKind;
    emptyHeaderSets();
    if (kind == 0)
        return;
    SetReportParam("Headerkind", QString::number(kind));
    // The header picture decides: if it is readable the text header is skipped, even when the
    // footer picture is missing and its parameter stays empty. If it is not, control falls through
    // to the text header.
    if (kind == 2) {
        // The company's picture; a book without one prints the text header.
        const QString header = readableImage("HeaderLogo", text(dmMis->cdsBranches, "HEADER_FILE_EXT"));
        if (!header.isEmpty()) {
            SetReportParam("pFooterBitMap", readableImage("FooterLogo", text(dmMis->cdsBranches, "FOOTER_FILE_EXT")));
            SetReportParam("pHeaderBitMap", header);
            return;
        }
    }
    ClientDataSet& company = *dmMis->cdsCompany;
    if (!hasRow(&company))
        return;
    const bool databaseText = PrefRec.PrintJob.DatabaseText == 1;
    // The two sides need the first and last company records, so the cursor is moved and put back
    // at the end; other code relies on the current company row.
    const Bookmark at = company.bookmark();
    company.first();
    // With database text on, the first record fills the right side and the last one the left;
    // otherwise the sides are swapped. A single company record is both first and last and fills
    // both sides.
    const bool firstIsRight = databaseText;
    // The right side has fixed Arabic labels when its text comes from the database and translated
    // ones otherwise; the left side has fixed English labels.
    const auto labels = [databaseText](bool rightToLeft) {
        if (rightToLeft && databaseText)
            return std::pair{QStringLiteral("هاتف: "), QStringLiteral("; فاكس: ")};
        if (rightToLeft)
            return std::pair{TranslateMessageText(QStringLiteral("Phone: ")), TranslateMessageText(QStringLiteral(", Fax: "))};
        return std::pair{QStringLiteral("PHONE: "), QStringLiteral("; FAX: ")};
    };
    auto [phone, fax] = labels(firstIsRight);
    setHeaderSet(company, firstIsRight, phone, fax);
    company.last();
    std::tie(phone, fax) = labels(!firstIsRight);
    setHeaderSet(company, !firstIsRight, phone, fax);
    company.gotoBookmark(at);
}

// Finds the signee and the department head, sets their parameters and returns the form number,
// which is empty for kinds without one. The signee is sought in this order: the kind's own, the
// over-limit signee, the department head, the branch manager, the current user's employee record.
QString SetReportSigneeParams(int Kind, int DepartmentId, const Money& DocumentAmount)
{
    const ClientDataSet* branch = dmMis->cdsBranches;
    const SigneeRule rule = signeeRule(Kind);
    const QString formNo = rule.formColumn ? text(dmMis->cdsCompany, rule.formColumn) : QString();
    int signee = rule.signeeColumn ? number(branch, rule.signeeColumn) : 0;
    const Money limit = rule.limitColumn && hasRow(branch) ? F(*branch, rule.limitColumn).asMoney() : Money();
    // The over-limit signee steps in when no signee is set or the amount exceeds the limit: with a
    // limit of 5000, a document of 5000 keeps the usual signee and one of 5001 does not. If that
    // signee is also unset, the search goes on below.
    if (rule.signeeColumn && (signee == 0 || DocumentAmount > limit))
        signee = number(branch, "OVER_LIMIT_SIGNEE");
    int head = 0;
    ClientDataSet* departments = dmMis->cdsBrDepartments;
    if (DepartmentId != 0 && departments && departments->active()) {
        const QVariant id = departments->lookup(QStringLiteral("DEP_ID"), DepartmentId, QStringLiteral("HEAD_ID"));
        head = id.isNull() ? 0 : id.toInt();
    }
    if (signee == 0)
        signee = head;
    if (signee == 0)
        signee = number(branch, "BRANCH_MANAGER");
    if (signee == 0)
        signee = number(dmMis->cdsCurEmp, "EMPLOYEE_ID");
    // Done after the signee is settled, so a document without a department shows the signee as its
    // head as well.
    if (head == 0)
        head = signee;
    const ClientDataSet& employees = *dmMis->cdsEmployees;
    // Both lookups move the same employee cursor, so the signee's parameters must be written
    // before the head is located.
    const bool signeeFound = locateSignee(signee);
    setParams({{"Signee", signeeFound ? personName(employees, TranslateMessageText(QStringLiteral("; "))) : QString()},
               {"SigneePosition", signeeFound ? text(&employees, "OCCOUPATION") : QString()}});
    const bool headFound = locateSignee(head);
    const auto value = [&](const char* column) { return headFound ? text(&employees, column) : QString(); };
    setParams({{"DepHeadName", headFound ? personName(employees, TranslateMessageText(QStringLiteral("; "))) : QString()},
               {"DepHeadTitle", value("TITLE")},
               {"DepHeadJobTitle", value("JOB_TITLE")},
               {"DepHeadEmail", value("EMAIL")},
               {"DepHeadPhone", value("WORK_PHONE")}});
    return formNo;
}

void SetReportCreatorParams(int EmployeeId)
{
    ClientDataSet& employees = *dmMis->cdsEmployees;
    if (!employees.active())
        employees.open();
    // Employee 0 means no creator: the fields become empty without a message. An unknown employee
    // is reported and replaced by the branch manager.
    bool found = EmployeeId != 0 && employees.locate(QStringLiteral("EMPLOYEE_ID"), EmployeeId);
    if (!found && EmployeeId != 0) {
        ShowTranslatedMessage(QStringLiteral("The record creator was not found, Branch header will be used"));
        found = employees.locate(QStringLiteral("EMPLOYEE_ID"), number(dmMis->cdsBranches, "BRANCH_MANAGER"));
    }
    const auto value = [&](const char* column) { return found ? text(&employees, column) : QString(); };
    // CreatorName puts the last name first with an Arabic semicolon, while Creator gives the name
    // followed by the last name after a blank.
    setParams({{"CreatorName", found ? personName(employees, QStringLiteral("؛ ")) : QString()},
               {"CreatorTitle", value("TITLE")},
               {"CreatorJobTitle", value("JOB_TITLE")},
               {"CreatorEmail", value("EMAIL")},
               {"CreatorPhone", value("WORK_PHONE")},
               {"Creator", found ? value("NAME") + (value("LAST_NAME").isEmpty() ? QString() : u' ' + value("LAST_NAME"))
                                 : QString()}});
}

void SetContactReportParams(qint64 ContactId)
{
    ClientDataSet& contacts = *dmMain->cdsContacts;
    if (!contacts.active())
        contacts.open();
    // A missing contact does not stop the print; the user is told and the whole contact set is
    // emptied, so the previous contact is not printed.
    if (!contacts.locate(QStringLiteral("CONTACT_ID"), ContactId)) {
        ShowTranslatedMessage(QStringLiteral("Report will not show contact info... Contact was not found"));
        emptyParams(contactNames);
        return;
    }
    const QString city = text(&contacts, "CITY");
    const QString zip = text(&contacts, "ZIP");
    const QString country = text(&contacts, "COUNTRY");
    QString cityStateZip = cityState(contacts);
    if (!zip.isEmpty())
        cityStateZip += QStringLiteral(", ") + zip;
    const QString cityZip = zip.isEmpty() ? city : city + u' ' + zip;
    // City "A", state "B", zip "9" and country "X" give "A, B, 9" for CityStateZip, "9 X" for
    // ZipCountry and "A 9 X" for CityZipCountry. An empty zip or country takes its separator with
    // it.
    setParams({{"Contact", text(&contacts, "FullName")},
               {"ContactJobTitle", text(&contacts, "JOB_TITLE")},
               {"ContactTitle", contactTitle(contacts)},
               {"Address12", joined(text(&contacts, "ADDRESS1"), QStringLiteral(", "), text(&contacts, "ADDRESS2"))},
               {"CityStateZip", cityStateZip},
               {"ZipCountry", country.isEmpty() ? zip : (zip.isEmpty() ? country : zip + u' ' + country)},
               {"CityZipCountry", country.isEmpty() ? cityZip : cityZip + u' ' + country},
               {"Country", country},
               {"PhoneFax", phoneFax(text(&contacts, "PHONE"), text(&contacts, "FAX"), ", FAX: ")},
               {"Phone", text(&contacts, "PHONE")},
               {"Fax", text(&contacts, "FAX")},
               {"Email", text(&contacts, "E_MAIL")}});
}

QString PartyTermsText(const ClientDataSet& Party)
{
    if (!hasRow(&Party))
        return {};
    QString terms;
    const Field* discount = Party.findField(QStringLiteral("DISCOUNT"));
    // A discount of 2 with 10 discount days and 30 net days gives "2% 10 net 30". A null or zero
    // discount leaves "net 30", and null net days leave out the last part.
    if (discount && !discount->isNull() && discount->asFloat() != 0)
        terms = QString::number(discount->asFloat()) + QStringLiteral("% ") + text(&Party, "DISCOUNT_DAYS") + u' ';
    const Field* net = Party.findField(QStringLiteral("NET_DAYS"));
    if (net && !net->isNull())
        terms += TranslateMessageText(QStringLiteral("net ")) + QString::number(net->asInteger());
    return terms;
}

// The contact details come from the given contact, or from the current vendor row when ContactId
// is not positive; the returned terms are the vendor's in both cases.
QString SetVendorReportParams(qint64 ContactId)
{
    const ClientDataSet& vendor = *dmSales->cdsVendors;
    if (ContactId > 0)
        SetContactReportParams(ContactId);
    else
        setPartyContact(vendor);
    return PartyTermsText(vendor);
}

QString SetCustomerReportParams(qint64 ContactId)
{
    const ClientDataSet& customer = *dmSales->cdsCustomers;
    if (ContactId > 0) {
        SetContactReportParams(ContactId);
        // Returning here means the general terms never replace the customer's own when a contact
        // is given.
        return PartyTermsText(customer);
    }
    setPartyContact(customer);
    const QString terms = PartyTermsText(customer);
    const Field* discount = hasRow(&customer) ? customer.findField(QStringLiteral("DISCOUNT")) : nullptr;
    const bool netOnly = !discount || discount->isNull() || discount->asFloat() == 0;
    // The general terms apply only to a customer with net days but no discount, such as "net 30",
    // and with the preference on. Empty terms stay empty.
    if (!terms.isEmpty() && netOnly && PrefRec.PrintJob.UseGenInfoForAllCust)
        return generalTerms();
    return terms;
}

void SetShipToStoreParams(int StoreId)
{
    ClientDataSet& stores = *dmMain->cdsStores;
    if (!stores.active())
        stores.open();
    if (!stores.locate(QStringLiteral("STORE_ID"), StoreId)) {
        emptyParams(storeNames);
        return;
    }
    QString contact = text(&stores, "CONTACT");
    // A store without a contact shows the employee of the current purchase order, provided the
    // sales module exists and the employee list is already open; otherwise the contact stays
    // empty.
    if (contact.isEmpty() && dmSales && hasRow(dmSales->cdsPurOrders) && dmMis->cdsEmployees->active())
        contact = dmMis->cdsEmployees
                      ->lookup(QStringLiteral("EMPLOYEE_ID"), F(*dmSales->cdsPurOrders, "EMPLOYEE_ID").value(), QStringLiteral("NAME"))
                      .toString();
    const QString zip = text(&stores, "ZIP");
    const QString country = text(&stores, "COUNTRY");
    const QString zipText = zip.isEmpty() ? QString() : TranslateMessageText(QStringLiteral("Zip Code: ")) + zip;
    // ShipToZipCountry depends on the country: without one it is empty even if there is a zip, and
    // with a country alone the leading comma is cut by the join.
    setParams({{"ShipToStore", text(&stores, "NAME")},
               {"ShipToContact", contact},
               {"ShipToAddr12", joined(text(&stores, "ADDRESS1"), QStringLiteral(", "), text(&stores, "ADDRESS2"))},
               {"ShipToCityStateZip", joined(cityState(stores), QStringLiteral("; "), zip)},
               {"ShipToZipCountry", country.isEmpty() ? QString() : joined(zipText, QStringLiteral(", "), country)},
               {"ShipToCountry", country},
               {"ShipToPhoneFax", TranslateMessageText(QStringLiteral("Phone: ")) + text(&stores, "PHONE")
                                      + TranslateMessageText(QStringLiteral("Fax: ")) + text(&stores, "FAX")},
               {"ShipToEmail", text(&stores, "EMAIL")}});
}

void SetShipToSiteParams(int SiteId)
{
    // Emptied first, so each early return below leaves no address of an earlier document.
    emptyParams(siteNames);
    // Site 0 means delivery to the customer's own address, so a short translated note stands in
    // the contact's place.
    if (SiteId == 0) {
        SetReportParam("ShipToContact", TranslateMessageText(QStringLiteral("Same Address")));
        return;
    }
    if (!dmSales)
        return;
    ClientDataSet& sites = *dmSales->cdsSitesByCust;
    if (!sites.active())
        sites.open();
    if (!sites.locate(QStringLiteral("SITE_ID"), SiteId))
        return;
    const Field& contact = F(sites, "SHIP_TO_CONTACT");
    ClientDataSet& contacts = *dmSales->cdsContByCust;
    // The contact list is used only if it is already open. The parameter set further down leaves
    // ShipToContact out, so the name written here, or the empty text from the start, remains.
    if (!contact.isNull() && contacts.active() && contacts.locate(QStringLiteral("CONTACT_ID"), contact.value()))
        SetReportParam("ShipToContact", text(&contacts, "FullName"));
    // Read ahead so that the labels can depend on them: "123" prints as "Phone: 123", while an
    // empty number prints nothing at all.
    const QString phone = text(&sites, "SHIP_TO_PHONE");
    const QString fax = text(&sites, "SHIP_TO_FAX");
    setParams({{"ShipToStore", text(&sites, "NAME")},
               {"ShipToAddr12", joined(text(&sites, "SHIP_TO_ADDR1"), QStringLiteral(", "), text(&sites, "SHIP_TO_ADDR2"))},
               {"ShipToCityCont", joined(text(&sites, "SHIP_TO_CITY"), QStringLiteral(", "), text(&sites, "SHIP_TO_STATE")) + u' '
                                      + text(&sites, "SHIP_TO_ZIP") + u' ' + text(&sites, "SHIP_TO_COUNTRY")},
               {"ShipToPhone", phone.isEmpty() ? QString() : QStringLiteral("Phone: ") + phone},
               {"ShipToFax", fax.isEmpty() ? QString() : QStringLiteral("Fax: ") + fax}});
}
