/*
 * Defines the one context object that document saves and callbacks share.
 */
#include "sales/SaveContext.h"

TDocumentSaveContext DocumentSaveContext;
