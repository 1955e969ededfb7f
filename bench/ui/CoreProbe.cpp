// The yardstick of the command line's start: a bare QtCore program that prints one line.

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "{\"ok\": true}\n";
    return 0;
}
