#include "platform/qt/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace velt::platform {

bool installItalianTranslations(const QString& directory)
{
    // Owned by the application: it must live as long as any dialog may ask
    // for a text.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_it"), directory)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

bool installItalianTranslations()
{
    return installItalianTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace velt::platform
