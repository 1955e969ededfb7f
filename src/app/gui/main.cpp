#include "dialogs/QtMessages.h"
#include "ui/Mainunit.h"
#include "ui/Startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    toko::prepareApplication(app);
    toko::QtMessages messages;
    toko::TForm1 form(messages);
    messages.setParent(&form);
    form.show();
    return QApplication::exec();
}
