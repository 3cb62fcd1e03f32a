#pragma once

#include <QDate>
#include <QVariant>

// What a document's save callbacks need of the document, which they take
// as no arguments: the detail frame stores the header's period, fiscal
// year and store (old and new alike) before it saves; the header callback
// puts in the old and new values of the header's change log. Meant for the
// one document frame shown at a time.
struct TDocumentSaveContext {
    QDate OldPeriod;
    QDate NewPeriod;
    int OldFiscalYear = 0;
    int NewFiscalYear = 0;
    QVariant OldStore;
    QVariant NewStore;
};
extern TDocumentSaveContext DocumentSaveContext;
