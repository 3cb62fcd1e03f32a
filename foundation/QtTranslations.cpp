#include "foundation/QtTranslations.h"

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
        // A text Qt's catalogue lacks stays null: the caller then keeps its
        // own text instead of an empty one.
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
