#pragma once

#include "platform/core/Money.h"

#include <QString>

class ClientDataSet;

// The shared parameter setters of the prints: the company header and footer,
// the signee and the department head, the record's creator, a contact, the
// vendor's or customer's contact and terms, the ship-to store or site, and a
// material request's amount in words. Each sets every parameter it names on
// dmReport->RvProject, an empty text where it has no value, so that a value
// of an earlier print never shows. User-interface thread only.

// "Headerkind" and the header set of the PRINT_JOB preference HeaderKind: 2
// the image files "pHeaderBitMap" and "pFooterBitMap" (reports folder +
// "HeaderLogo"/"FooterLogo" + the branch's HEADER_FILE_EXT/FOOTER_FILE_EXT);
// any other kind but 0 the company texts, "_L" (left to right) and "_R"
// (right to left) sets of CompanyName, CompanyTitle, Address1_2, CityState,
// CountryZip and PhoneFax, from the first and last company rows
// (DatabaseText 1: "_R" from the first). Kind 0 (preprinted paper) empties
// them. The layouts print their company header from these sets only (the
// English ones "_L", the Arabic ones "_R"); the report engine lays a
// right-to-left text out itself, so the words keep their order. CompanyTaxNo,
// BranchName and Footer, which documents print beside the header, are set
// always.
void FillReportHeaderFooter();

// The lines of an address, the empty ones left out, joined by ", ".
QString ReportAddressText(const QStringList& Lines);

// The text PhoneFax of a header set: the phone, then FaxLabel and the fax;
// an empty phone drops the label's separator, else PhoneLabel leads.
QString HeaderPhoneFax(const QString& Phone, const QString& Fax, const QString& PhoneLabel, const QString& FaxLabel);

// Who signs a document: Kind 1 receivables, 2 sales, 3 payables, 4 to 9
// purchasing. The branch's regular signee of the kind, or its
// OVER_LIMIT_SIGNEE when there is none or DocumentAmount is above the
// branch's limit of the kind; else the head of DepartmentId, the branch
// manager, the current employee. "Signee", "SigneePosition" and the
// department head's "DepHeadName", "DepHeadTitle", "DepHeadJobTitle",
// "DepHeadEmail", "DepHeadPhone" (the signee's when the department has no
// head). Returns the company's form number of the kind (empty for 3 and
// any other kind). A person not among the employees is told
// ("wDepHeadWasNotFound", may be silenced) and the branch manager used;
// when there is no one at all the set is empty.
QString SetReportSigneeParams(int Kind, int DepartmentId, const Money& DocumentAmount);

// "CreatorName", "CreatorTitle", "CreatorJobTitle", "CreatorEmail",
// "CreatorPhone" of the employee (the branch manager, after "The record
// creator was not found, Branch header will be used", when missing; empty
// for a record without a creator, 0), and "Creator", the name the document
// layouts print.
void SetReportCreatorParams(int EmployeeId);

// The contact set of a contact of dmMain->cdsContacts: "Contact",
// "ContactJobTitle", "ContactTitle", "Address12", "CityStateZip",
// "ZipCountry", "CityZipCountry", "Country", "PhoneFax", "Phone", "Fax",
// "Email". A missing contact is told ("Report will not show contact info...
// Contact was not found") and empties the set.
void SetContactReportParams(qint64 ContactId);

// The payment terms of a party row: "2% 10 net 30"; the discount part only
// with a discount, the net part only when NET_DAYS is given.
QString PartyTermsText(const ClientDataSet& Party);

// The contact set from ContactId (above 0) or from the current vendor of
// dmSales->cdsVendors, and its terms (returned; not a parameter).
QString SetVendorReportParams(qint64 ContactId);
// The same over the current customer of dmSales->cdsCustomers; without a
// contact, net-days terms become the general terms and validity of the
// printing language when the PRINT_JOB preference UseGenInfoForAllCust is on.
QString SetCustomerReportParams(qint64 ContactId);

// The ship-to set of a store of dmMain->cdsStores ("ShipToStore",
// "ShipToContact", "ShipToAddr12", "ShipToCityStateZip", "ShipToZipCountry",
// "ShipToCountry", "ShipToPhoneFax", "ShipToEmail"), and of a site of the
// current customer (dmSales->cdsSitesByCust: "ShipToStore", "ShipToContact",
// "ShipToAddr12", "ShipToCityCont", "ShipToPhone", "ShipToFax"); site 0 is
// "Same Address".
void SetShipToStoreParams(int StoreId);
void SetShipToSiteParams(int SiteId);
