// A self-signed certificate for a class's server, made with OpenSSL.

#include "server/ServerIdentity.h"

#include "classroom/ClassCode.h"
#include "server/OpenSslOwned.h"

#include <functional>
#include <memory>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <stdexcept>
#include <string>

#include <QCryptographicHash>
#include <QSslCertificate>

namespace {

[[noreturn]] void Fail(const char* what) {
    const unsigned long code = ERR_get_error();
    char reason[256] = "";
    ERR_error_string_n(code, reason, sizeof reason);
    throw std::runtime_error(std::string(what) + ": " + reason);
}

void Check(int result, const char* what) {
    if (result <= 0)
        Fail(what);
}

QByteArray Pem(const std::function<int(BIO*)>& write) {
    Owned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) <= 0)
        Fail("PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, qsizetype(size));
}

} // namespace

ServerIdentity MakeServerIdentity() {
    Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
    if (!key)
        Fail("EC key");
    Owned<X509, X509_free> certificate(X509_new());
    if (!certificate)
        Fail("X509_new");
    Check(X509_set_version(certificate.get(), 2), "version");
    unsigned char serial[16];
    Check(RAND_bytes(serial, sizeof serial), "serial");
    serial[0] &= 0x7F;
    Owned<BIGNUM, BN_free> number(BN_bin2bn(serial, sizeof serial, nullptr));
    if (!number || !BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate.get())))
        Fail("serial");
    // Valid from a day back, for clocks a little behind, for ten years.
    if (!X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -24L * 3600) ||
        !X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 10L * 365 * 24 * 3600))
        Fail("validity");
    X509_NAME* name = X509_get_subject_name(certificate.get());
    Check(X509_NAME_add_entry_by_txt(
              name, "CN", MBSTRING_ASC,
              reinterpret_cast<const unsigned char*>("computer-testing class"), -1, -1, 0),
          "name");
    Check(X509_set_issuer_name(certificate.get(), name), "issuer");
    Check(X509_set_pubkey(certificate.get(), key.get()), "public key");
    Check(X509_sign(certificate.get(), key.get(), EVP_sha256()), "signature");

    ServerIdentity identity;
    identity.CertificatePem =
        Pem([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate.get()); });
    identity.KeyPem = Pem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return identity;
}

std::uint64_t IdentityPin(const ServerIdentity& identity) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(identity.CertificatePem);
    if (certificates.isEmpty())
        throw std::runtime_error("the server's certificate cannot be read");
    const QByteArray digest = certificates.first().digest(QCryptographicHash::Sha256);
    return CertificatePin(std::span(reinterpret_cast<const std::uint8_t*>(digest.constData()),
                                    std::size_t(digest.size())));
}
