#include "sales/PostingServices.h"

#include "foundation/Translate.h"
#include "platform/core/AppError.h"

TPostingLedgerServices& PostingLedgerServices()
{
    static TPostingLedgerServices services;
    return services;
}

void RaiseMissingPostingService(const char* name)
{
    throw AppError(TranslateMessageText(QStringLiteral("The ledger service is not available: ")) + QString::fromLatin1(name));
}
