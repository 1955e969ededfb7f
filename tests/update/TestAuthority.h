#pragma once

// Certificates for the tests' https service, made with the openssl program when a test asks for
// them: an authority of its own, a certificate for 127.0.0.1 that it signs, and one for
// 127.0.0.1 that signs itself. The system's trust store is never touched; a test that wants the
// authority trusted hands it to the check (UpdateServiceSettings::extraAuthorities).

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace toko::testing_support {

struct TestCertificate {
    QByteArray certificatePem;
    QByteArray keyPem;
};

class TestAuthority {
public:
    static QString program(); // empty when openssl is not installed

    // Makes everything; false with a reason otherwise.
    bool make(QString &reason);

    QByteArray authorityPem;
    TestCertificate signedByAuthority;
    TestCertificate selfSigned;

private:
    bool run(const QStringList &args, QString &reason);
    QByteArray read(const QString &name) const;
    QTemporaryDir m_dir;
};

} // namespace toko::testing_support
