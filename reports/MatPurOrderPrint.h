#pragma once

#include <QString>

// The material purchase order on which dmSales->cdsPurOrders stands, as the
// purchasing report "purchase order" titled "MATERIAL DIRECT PURCHASE
// ORDER": the company, the creator ("FormTitle": "Form # " and his
// occupation), the vendor with his payment terms ("PaymentTerms", joined by
// the terms word of the printing preferences), the store goods go to, the
// currency and the lines. With an empty FileName through the engine's
// current settings, else to that PDF file.
void PrintMatPurchaseOrder(const QString& FileName = {});
