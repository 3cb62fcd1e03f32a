#include "foundation/QtTranslations.h"

#include "foundation/Translate.h"
#include "platform/ui/LayoutDirection.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace {
class ArabicQtTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        // The standard buttons of message boxes and dialogs say what the
        // program's own buttons say ("إلغاء", "موافق"), where Qt has words of
        // its own for them.
        if (qstrcmp(context, "QPlatformTheme") == 0) {
            const std::optional<QString> own = FindCaptionText(withoutMnemonics(QString::fromUtf8(sourceText)), true);
            if (own && !own->isEmpty())
                return *own;
        }
        // A text Qt has no translation of stays null, so that Qt shows it as
        // it was written instead of an empty text.
        const QString found = QTranslator::translate(context, sourceText, disambiguation, n);
        return found.isNull() ? found : withoutMnemonics(found);
    }
};

std::unique_ptr<ArabicQtTranslator>& installed()
{
    static std::unique_ptr<ArabicQtTranslator> translator;
    return translator;
}
}

bool InstallQtTranslations(bool arabic)
{
    if (!QCoreApplication::instance())
        return false;
    if (!arabic) {
        installed().reset();     // a translator removes itself when it goes
        return false;
    }
    if (installed())
        return true;
    auto translator = std::make_unique<ArabicQtTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ar"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator.get()))
        return false;
    installed() = std::move(translator);
    return true;
}
