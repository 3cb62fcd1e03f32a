#pragma once

#include "platform/core/Money.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Small services of the ledger for the card, sales, purchasing and
// inventory screens and the start-up checks, on dmMain's datasets and the
// book: the card behind a card account and the bank account behind a card,
// a currency's cost component, import taxes of a part and their accounts,
// the next item number of a document, a part's available quantity and
// description, and whether the initial inventory set-up is still due.

// The card whose ACCOUNT_ID is the account; 0 when none.
qint64 GetCardIdFromCardAccount(qint64 CardAccountId);
// GLACCOUNT_ID of the bank of the card (the current row of
// dmMain->cdsCreditCards for a CardId below 1); 0 when the card or its bank
// is not found.
qint64 GetCardBankAccId(int CardId);
// A cost component (below 1001) for a currency: COST_ID the ISO number (of
// the current row of dmMain->cdsCurrency when IsoCurrId is 0), DESCRIPTION
// the currency's UNIT_IDENT; applied at once (refused when it exists).
void CreateNewCrdtCrdAccCostComp(int IsoCurrId);
// RATE / 100 x the amount for a part with an import tax code; 0 for a
// part without one. "Part was not found, Order can not be posted".
Money CalculateImportTaxes(qint64 PartId, Money PartTotalAmount);
// The import tax expense and payable accounts of the company's categories
// (the user may pick one when missing) for the requester and the branch
// department and division.
qint64 GetImportExpenseTaxAccId(int OrgEmp, int BrDepId, int BrDivId);
qint64 GetImportPayableTaxAccId(int OrgEmp, int BrDepId, int BrDivId);
// The next ITEM_NO of a document's items: the highest of the rows of
// TblName whose column NdxName is MastKeyVal, plus 1 (1 without rows). Only
// the item tables of documents, and columns the catalogue holds for them,
// are accepted ("Wrong table name"; the catalogue's refusal for a column).
qint64 GetItemsLastItem(const QString& TblName, const QString& NdxName, qint64 MastKeyVal);
// ON_HAND - ALLOCATED of the part in the store, 0 when the store has no
// row, -1 for a part of group 3 and above (no stock). "Part was ont found".
double GetPartAvailableQuant(qint64 PartId, int StoreId);
// The part's DESCRIPTION; empty when it is not in dmMain->cdsInvParts.
QString GetPartDescription(qint64 PartNo);
// Whether the parts have cost layers of the company's method (a method of
// 0 becomes 2, first in first out, and is applied).
bool InventoryCostLayersPresent();
// The initial inventory set-up is still to be done: a fiscal year and a
// vendor part inventory category exist, no cost layers, and either no parts
// (a new company's inventory) or "INITIALIZE"/"InitialInvSetUpData" set.
bool InitialInventorySetupIsRequired();
// A part's TAX_CODE names the taxes that apply to it by their own codes
// (TAXES.CODE, trimmed), joined by ";". A text without ";" is one code when
// it is one of Known (the codes of the branch's taxes), else a row of
// one-letter codes, one letter a tax (older rows: "GH").
QStringList PartTaxCodes(const QString& TaxCode, const QStringList& Known);
// The TAX_CODE of the taxes given (their codes trimmed, empty ones left
// out), joined by ";".
QString JoinPartTaxCodes(const QStringList& Codes);
