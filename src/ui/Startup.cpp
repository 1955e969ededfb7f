#include "ui/Startup.h"

#include "model/Messages.h"
#include "ui/UiLook.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace toko {

void prepareApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("tokobalans"));
    QApplication::setApplicationDisplayName(ProgramTitle);
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    QApplication::setFont(QFont(uiFontFamily()));
    useProgramPalette();
    // Task bars and docks show the icon and group the window under the desktop entry.
    QApplication::setWindowIcon(programIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("tokobalans"));
}

} // namespace toko
