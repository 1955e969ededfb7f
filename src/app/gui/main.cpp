#include "dialogs/QtMessages.h"
#include "ui/Mainunit.h"
#include "ui/StartFile.h"
#include "ui/Startup.h"
#include "update/ProductVersion.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>
#include <cstring>
#include <exception>

namespace {

// "--help" and "--version" are answered before a display is needed, so that a terminal without
// one (and help2man, which writes the manual page from them) gets an answer rather than a window.
// Returns -1 when neither is asked for.
int answerInfoOption(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const bool help = std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0;
        if (!help && std::strcmp(argv[i], "--version") != 0)
            continue;
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        if (help)
            out << "Использование: tokobalans [ФАЙЛ.cnfg]\n"
                << "       tokobalans --help | --version\n\n"
                << "Расчёт токопотребления группы питания охранно-пожарной сигнализации, ёмкости\n"
                << "аккумуляторной батареи и выбор резервированного источника питания.\n"
                << "С файлом проекта (*.cnfg) окно открывает его, как при двойном щелчке по файлу.\n\n"
                << "Параметры:\n"
                << "  -h, --help     показать эту справку\n"
                << "      --version  показать версию программы\n";
        else
            out << toko::FormatVersion(toko::ownProductVersion()) << '\n';
        return 0;
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const int status = answerInfoOption(argc, argv); status >= 0)
        return status;
    toko::BackgroundStart background; // before the application object: it overlaps its making
    QApplication app(argc, argv);
    toko::prepareApplication(app, &background);
    toko::QtMessages messages;
    const QString startFile = toko::projectFileArgument(QApplication::arguments());
    // A failure that escapes the window is shown in an error box; the program still ends normally.
    try {
        toko::TForm1 form(messages);
        messages.setParent(&form);
        toko::showMainWindow(form);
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
