// Grabs the main window as a user sees it, for the README and for looking at the layout:
//   toko_screenshot OUT.png [--demo] [--open FILE.cnfg]
// --demo adds a dozen devices, --open opens a project with the window's own open command;
// either then runs "Рассчитать" and picks the first listed supply. Dialogs that come up on
// the way are answered like a hurried user would: file dialogs get FILE, parameter dialogs
// are cancelled, message boxes confirmed.

#include "dialogs/QtMessages.h"
#include "ui/Mainunit.h"
#include "ui/Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

namespace {

// Twelve devices of a small site, by catalogue position: panels, keypads, a line controller.
constexpr int DemoDevices[] = {1, 2, 5, 11, 15, 19, 20, 23, 29, 45, 58, 65};

struct ModalAnswers {
    QString file;
    bool fileDialogSeen = false;

    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        if (auto *files = qobject_cast<QFileDialog *>(modal)) {
            fileDialogSeen = true;
            files->selectFile(file);
            QMetaObject::invokeMethod(files, "accept");
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (QAbstractButton *button = box->defaultButton())
                button->click();
            else
                box->accept();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            dialog->reject();
        }
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: toko_screenshot OUT.png [--demo] [--open FILE.cnfg]\n");
        return 2;
    }
    const QString out = args.first();
    const bool demo = args.contains(QStringLiteral("--demo"));
    const qsizetype openAt = args.indexOf(QStringLiteral("--open"));
    ModalAnswers answers;
    if (openAt >= 0 && openAt + 1 < args.size())
        answers.file = args[openAt + 1];

    toko::prepareApplication(app);
    toko::QtMessages messages;
    toko::TForm1 form(messages);
    messages.setParent(&form);
    form.show();

    QTimer modalTimer;
    QObject::connect(&modalTimer, &QTimer::timeout, [&] { answers.answer(); });
    modalTimer.start(20);

    int status = 0;
    QTimer::singleShot(300, [&] {
        if (!answers.file.isEmpty()) {
            form.ToolButton1Click();
            if (!answers.fileDialogSeen) {
                std::fprintf(stderr, "toko_screenshot: the window's open command did not ask for a file\n");
                status = 1;
            }
        }
        if (demo) {
            auto *list = form.findChild<QListWidget *>(QStringLiteral("ListPribor"));
            for (int device : DemoDevices) {
                list->setFocus();
                list->setCurrentRow(device);
                form.SwAddClick();
            }
        }
        if (demo || !answers.file.isEmpty()) {
            form.ToolButton4Click();
            form.ChkRIP(0);
        }
        QTimer::singleShot(300, [&] {
            if (!form.grab().save(out)) {
                std::fprintf(stderr, "toko_screenshot: cannot write %s\n", qPrintable(out));
                status = 1;
            }
            // exit(), not quit(): quit() closes the window first, and with rows listed its
            // save prompt would hold the tool (or save over the opened file).
            QApplication::exit(status);
        });
    });
    QApplication::exec();
    return status;
}
