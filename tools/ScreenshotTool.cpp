// Grabs the main window as a user sees it, for the README and for looking at the layout:
//   toko_screenshot OUT.png [--demo] [--open FILE] [--rows N] [--size WxH] [--dark] [--summary]
// --demo adds a dozen devices, --open opens a project with the window's own open command,
// --rows N adds devices until N rows are listed; any of them then runs "Рассчитать" and picks
// the first listed supply. --size gives the window's inside size (default: the designed one),
// --dark starts the program under a dark Fusion desktop palette, --summary puts a site's
// summary below the window (FILE a .tbsite). Dialogs that come up on the
// way are answered like a hurried user would: file dialogs get FILE, parameter dialogs are
// cancelled, message boxes confirmed. The window remembers nothing of the user's.

#include "catalogue/DeviceCatalogue.h"
#include "dialogs/QtMessages.h"
#include "ui/Mainunit.h"
#include "ui/SiteSummaryView.h"
#include "ui/Startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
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

// A dark desktop as Fusion users set it up; the program keeps its own light palette over it.
void useDarkDesktop()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    QApplication::setPalette(dark);
}

// Catalogue positions for `count` more rows: the devices without parameters that draw least,
// so that supplies are still listed, then panels, each of which makes a row of its own.
QList<int> moreDevices(const toko::TForm1 &form, int count)
{
    const toko::Project &project = form.workspace().project;
    const int voltage = project.settings.supplyVoltage;
    QList<int> devices;
    for (int i = 0; i < toko::DeviceCatalogueSize; ++i) {
        const toko::CatalogueDevice &device = toko::catalogueDevice(i);
        if (device.isGroupHeader || device.paramKind != toko::DeviceParamKind::None || !toko::isFeedable(i, voltage))
            continue;
        const bool listed = std::any_of(project.selection.rows.begin(), project.selection.rows.end(),
            [i](const toko::SelectedDevice &row) { return row.catalogueIndex == i; });
        if (!listed)
            devices.append(i);
    }
    const auto alarm = [voltage](int i) {
        const toko::CatalogueDevice &device = toko::catalogueDevice(i);
        return voltage == 12 ? device.alarm12V : device.alarm24V;
    };
    std::stable_sort(devices.begin(), devices.end(), [&](int a, int b) { return alarm(a) < alarm(b); });
    devices = devices.mid(0, count);
    while (devices.size() < count)
        devices.append(15); // a twenty-loop panel
    return devices;
}

} // namespace

int main(int argc, char *argv[])
{
    // The answers above reach Qt's own file dialog; a system's dialog (Windows) is out of reach.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr,
            "usage: toko_screenshot OUT.png [--demo] [--open FILE] [--rows N] [--size WxH] [--dark] [--summary]\n");
        return 2;
    }
    const QString out = args.first();
    const bool demo = args.contains(QStringLiteral("--demo"));
    const auto valueOf = [&args](const char *option) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    ModalAnswers answers;
    answers.file = valueOf("--open");
    const int rows = valueOf("--rows").toInt();
    const QStringList size = valueOf("--size").split(QLatin1Char('x'));
    if (args.contains(QStringLiteral("--dark")))
        useDarkDesktop();

    toko::prepareApplication(app);
    toko::QtMessages messages;
    QTemporaryDir settings;
    toko::FormOptions options;
    options.settingsPath = settings.filePath(QStringLiteral("tokobalans.conf"));
    toko::TForm1 form(messages, options);
    messages.setParent(&form);
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        form.resize(size[0].toInt(), size[1].toInt());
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
        if (rows > form.workspace().project.rowCount()) {
            auto *list = form.findChild<QListWidget *>(QStringLiteral("ListPribor"));
            for (int device : moreDevices(form, rows - form.workspace().project.rowCount())) {
                list->setFocus();
                list->setCurrentRow(device);
                form.SwAddClick();
            }
        }
        if (demo || rows > 0 || !answers.file.isEmpty()) {
            form.ToolButton4Click();
            form.ChkRIP(0);
        }
        const bool summary = args.contains(QStringLiteral("--summary")) && form.site().isSite();
        if (summary)
            form.SiteSummaryClick();
        QTimer::singleShot(300, [&, summary] {
            QImage picture = form.grab().toImage();
            if (summary) {
                // The summary's window below the main window, on the window's background.
                const QImage below = form.summaryView()->grab().toImage();
                QImage both(
                    std::max(picture.width(), below.width()), picture.height() + below.height(), QImage::Format_RGB32);
                both.setDevicePixelRatio(picture.devicePixelRatio());
                both.fill(form.palette().color(QPalette::Window));
                QPainter painter(&both);
                painter.drawImage(0, 0, picture);
                painter.drawImage(0, picture.height() / picture.devicePixelRatio(), below);
                painter.end();
                picture = both;
            }
            if (!picture.save(out)) {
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
