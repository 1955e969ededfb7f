/*
 * Makes the tests' certificates by running openssl in a temporary folder. make() runs four
 * commands in turn, which produce the authority, a request for the server, the server certificate
 * signed by the authority, and a self-signed one. The resulting PEM files are then read into the
 * public members, which are filled only when all four commands succeeded.
 */
#include "TestAuthority.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace toko::testing_support {

QString TestAuthority::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("openssl"));
}

// Runs in the temporary folder, so the arguments can name files without a path. A failed start, a
// run longer than 30 seconds, a crash and a non-zero exit code all count as failure, and the
// reason then carries the arguments and openssl's output.
bool TestAuthority::run(const QStringList &args, QString &reason)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program(), args);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        reason = QStringLiteral("openssl %1: %2").arg(args.join(u' '), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// An unreadable file gives an empty array, with no error reported.
QByteArray TestAuthority::read(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestAuthority::make(QString &reason)
{
    if (program().isEmpty()) {
        reason = QStringLiteral("openssl is not installed");
        return false;
    }
    if (!m_dir.isValid()) {
        reason = QStringLiteral("no temporary folder");
        return false;
    }
    // Used when the authority signs the server certificate. The address stands in subjectAltName
    // because clients that connect to an IP address look for it there.
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) {
        reason = QStringLiteral("cannot write the certificate extensions");
        return false;
    }
    extensions.write("basicConstraints=CA:FALSE\n"
                     "keyUsage=digitalSignature\n"
                     "extendedKeyUsage=serverAuth\n"
                     "subjectAltName=IP:127.0.0.1\n");
    // Closing writes the buffered text out before openssl reads the file.
    extensions.close();

    // Elliptic-curve keys: made at once, unlike RSA keys.
    const QStringList newKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    const QString days = QStringLiteral("2");
    // The order matters: signing needs ca.pem, ca.key and server.csr from the two commands before
    // it. The && chain stops at the first failure, so the reason describes the command that
    // failed.
    const bool made = run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
                              + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                  QStringLiteral("ca.pem"), QStringLiteral("-days"), days, QStringLiteral("-subj"),
                                  QStringLiteral("/CN=Tokobalans test authority"), QStringLiteral("-addext"),
                                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                          reason)
        && run(QStringList{QStringLiteral("req")} + newKey
                + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                    QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
            reason)
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                   QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                   QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                   QStringLiteral("-days"), days, QStringLiteral("-extfile"), QStringLiteral("server.ext")},
            reason)
        && run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + newKey
                + QStringList{QStringLiteral("-keyout"), QStringLiteral("self.key"), QStringLiteral("-out"),
                    QStringLiteral("self.pem"), QStringLiteral("-days"), days, QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1")},
            reason);
    if (!made)
        return false;
    // Held in memory, the certificates and keys can be used without going back to the files.
    authorityPem = read(QStringLiteral("ca.pem"));
    signedByAuthority = {read(QStringLiteral("server.pem")), read(QStringLiteral("server.key"))};
    selfSigned = {read(QStringLiteral("self.pem")), read(QStringLiteral("self.key"))};
    return true;
}

} // namespace toko::testing_support
