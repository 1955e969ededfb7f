#include "ui/Startup.h"

#include "common/Messages.h"
#include "ui/UiLook.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace toko {

void prepareApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("tokobalans"));
    // No application display name: Qt would append it to the title of every window whose
    // title does not already end with it, and each caption must read exactly as given.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::setFont(QFont(uiFontFamily()));
}

} // namespace toko
