#include "dialogs/QtMessages.h"
#include "ui/Mainunit.h"
#include "ui/StartFile.h"
#include "ui/Startup.h"

#include <QApplication>
#include <QTimer>
#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    toko::prepareApplication(app);
    toko::QtMessages messages;
    const QString startFile = toko::projectFileArgument(QApplication::arguments());
    // A failure that escapes the window is shown in an error box; the program still ends normally.
    try {
        toko::TForm1 form(messages);
        messages.setParent(&form);
        form.show();
        // The project opens once the window is up, so that its message (a refusal included)
        // stands over the window.
        if (!startFile.isEmpty())
            QTimer::singleShot(0, &form, [&form, startFile] { form.openConfiguration(startFile); });
        QApplication::exec();
    } catch (const std::exception &error) {
        messages.setParent(nullptr);
        messages.show({toko::ProgramTitle, QString::fromLocal8Bit(error.what()), toko::MessageIcon::Error});
    } catch (...) {
        messages.setParent(nullptr);
        messages.show({toko::ProgramTitle, QString(), toko::MessageIcon::Error});
    }
    return 0;
}
