#pragma once

// Runs the command-line program as a script would: a pinned locale, no display, the exit code and
// both output streams collected. The test target defines TOKO_CLI_PATH, the program's path.

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <initializer_list>

namespace toko::testing_support {

struct CliRun {
    int exitCode = -1; // -1 when the program crashed, did not start or did not finish
    QString out;
    QString err;

    QStringList outLines() const { return out.split(u'\n', Qt::SkipEmptyParts); }
};

// Every field has an initializer, so that callers may name only the ones they set.
struct CliOptions {
    QString program = {}; // what to start: the command-line program, or a wrapper (sh, setpriv) that starts it
    QString locale = QStringLiteral("ru_RU.UTF-8");
    QString folder = {}; // working folder; the test's own when empty
    QString outputFile = {}; // standard output goes to this file instead of CliRun::out
    // Keeps this process's event loop running meanwhile, for a server the test itself runs
    // (needs a QCoreApplication); otherwise the test just waits.
    bool serveMeanwhile = false;
};

inline CliRun runCli(const QStringList &args, const CliOptions &options = {})
{
    constexpr int timeoutMs = 60000;

    QProcess process;
    if (!options.folder.isEmpty())
        process.setWorkingDirectory(options.folder);
    if (!options.outputFile.isEmpty())
        process.setStandardOutputFile(options.outputFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), options.locale);
    env.insert(QStringLiteral("LANG"), options.locale);
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the program needs no display and picks its own platform
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    const QString program = options.program.isEmpty() ? QStringLiteral(TOKO_CLI_PATH) : options.program;

    bool finished = false;
    if (options.serveMeanwhile) {
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        process.start(program, args);
        loop.exec();
        finished = process.state() == QProcess::NotRunning && process.error() != QProcess::FailedToStart;
    } else {
        process.start(program, args);
        finished = process.waitForFinished(timeoutMs);
    }
    CliRun run;
    if (!finished) {
        ADD_FAILURE() << program.toStdString() << " did not finish: " << process.errorString().toStdString();
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A command line the program must refuse: its exit status and a part of its error text.
struct CliRefusal {
    QStringList args;
    int exitCode;
    QString message;
};

// Runs "COMMAND ARGS" for every case: the status and the message are as given, and something
// is always said on the error output.
inline void expectRefusals(const QString &command, std::initializer_list<CliRefusal> cases)
{
    for (const CliRefusal &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun run = runCli(QStringList{command} + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty());
    }
}

} // namespace toko::testing_support
