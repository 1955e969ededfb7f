// check-update: one exchange with the update service, as the window's tool-bar button makes it,
// through the module tokobalans-io, loaded by this command only.

#include "CliCommands.h"
#include "CliText.h"

#include "iomodule/IoModule.h"
#include "update/UpdateOutcome.h"
#include "update/UpdateRequest.h"

#include <QDateTime>

namespace toko::cli {
namespace {

const QString CommandName = QStringLiteral("check-update");

// "HOST:PORT" or "HOST" (the usual proxy port); an IPv6 host goes in brackets.
bool parseProxy(const QString &text, QString &host, quint16 &port)
{
    host = text;
    port = UpdateProxyPort;
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0 && !text.endsWith(u']')) {
        bool ok = false;
        const uint number = text.mid(colon + 1).toUInt(&ok);
        if (!ok || number == 0 || number > 65535)
            return false;
        port = static_cast<quint16>(number);
        host = text.left(colon);
    }
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    return !host.isEmpty();
}

} // namespace

int runCheckUpdate(const QStringList &args, CliContext &context)
{
    UpdateServiceSettings settings;
    bool urlGiven = false;
    bool proxyGiven = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool isUrl = arg == QLatin1String("--url");
        const bool isProxy = arg == QLatin1String("--proxy") || arg == QLatin1String("--no-proxy");
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && ((isUrl && urlGiven) || (isProxy && proxyGiven))) {
            // Given twice, or a proxy and none at once: which was meant is anybody's guess.
            return usageError(context, CommandName,
                QStringLiteral("параметр %1 указан дважды").arg(isUrl ? arg : QStringLiteral("--proxy/--no-proxy")));
        } else if (!optionsEnded && isUrl && i + 1 < args.size()) {
            settings.serviceUrl = args[++i];
            urlGiven = true;
        } else if (!optionsEnded && arg == QLatin1String("--proxy") && i + 1 < args.size()) {
            if (!parseProxy(args[++i], settings.proxyHost, settings.proxyPort))
                return usageError(context, CommandName, QStringLiteral("неверный прокси-сервер: ") + args[i]);
            proxyGiven = true;
        } else if (!optionsEnded && arg == QLatin1String("--no-proxy")) {
            settings.proxyHost.clear();
            settings.systemProxy = false;
            proxyGiven = true;
        } else {
            return usageError(context, CommandName, QStringLiteral("неверный аргумент: ") + arg);
        }
    }

    QString error;
    const IoModule *module = loadIoModule(error);
    if (!module)
        return failure(context, error);
    UpdateAnswer answer;
    const UpdateCheckResult result = module->checkForUpdateOnce(
        BuildVersionRequest(context.version, QDateTime::currentDateTime()), answer, context.version, settings);
    // The service's texts are shown, never obeyed: no control sequence reaches the terminal.
    context.out << updateCheckResultName(result) << '\n'
                << terminalText(updateCheckMessage(result, answer, settings.serviceUrl).text, TextLayout::Lines)
                << '\n';
    const bool answered = result == UpdateCheckResult::UpToDate || result == UpdateCheckResult::UpdateAvailable;
    return answered ? ExitOk : ExitRefused;
}

} // namespace toko::cli
