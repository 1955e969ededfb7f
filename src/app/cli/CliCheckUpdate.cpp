// check-update: one exchange with the update service, as the window's tool-bar button makes it.

#include "CliCommands.h"

#include "update/UpdateOutcome.h"
#include "update/UpdateRequest.h"
#include "update/UpdateService.h"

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
    bool proxyGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == QLatin1String("--url") && i + 1 < args.size()) {
            settings.serviceUrl = args[++i];
        } else if (arg == QLatin1String("--proxy") && i + 1 < args.size() && !proxyGiven) {
            if (!parseProxy(args[++i], settings.proxyHost, settings.proxyPort))
                return usageError(context, CommandName, QStringLiteral("неверный прокси-сервер: ") + args[i]);
            proxyGiven = true;
        } else if (arg == QLatin1String("--no-proxy") && !proxyGiven) {
            settings.proxyHost.clear();
            proxyGiven = true;
        } else {
            return usageError(context, CommandName, QStringLiteral("неверный аргумент: ") + arg);
        }
    }

    UpdateAnswer answer;
    const UpdateCheckResult result = QueryUpdateService(
        BuildVersionRequest(context.version, QDateTime::currentDateTime()), answer, context.version, settings);
    context.out << UpdateCheckResultName(result) << '\n'
                << UpdateCheckMessage(result, answer, settings.serviceUrl).text << '\n';
    const bool answered = result == UpdateCheckResult::UpToDate || result == UpdateCheckResult::UpdateAvailable;
    return answered ? ExitOk : ExitRefused;
}

} // namespace toko::cli
