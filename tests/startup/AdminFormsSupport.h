#pragma once

#include "platform/core/AppError.h"
#include "tests/startup/OrganisationBook.h"

#include <QAbstractButton>
#include <QWidget>

// The administration windows over a company book with its organisation
// (OrganisationBook), the user logged in as the database administrator.
class AdminFormsBook : public OrganisationBook {
public:
    AdminFormsBook();
    ~AdminFormsBook();
    // Starts the interface in Arabic with the dictionaries the build made.
    void startArabic();
};

// A control of the form by its object name; AppError when it has none.
template <class T>
T* control(const QWidget& form, const char* name)
{
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        throw AppError(QStringLiteral("no control ") + QString::fromLatin1(name));
    return found;
}

inline void click(const QWidget& form, const char* name)
{
    control<QAbstractButton>(form, name)->click();
}

// Shows the form in Arabic and expects every text it showed in English
// (formTexts) to read as the caption dictionary says, in Arabic, laid out
// right to left; then switches it back to English with the language
// message and expects every text as designed, left to right. untranslated:
// texts that stay as they are (names, codes). Navigators translate their
// own hints and show symbols: they are left out.
void expectArabicAndBack(QWidget* form, const QStringList& untranslated = {});
