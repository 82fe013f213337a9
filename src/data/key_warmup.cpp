#include "data/key_warmup.h"

#include "data/database.h"

#include <QFileInfo>
#include <QThread>

#include <openssl/evp.h>

namespace qov {

namespace
{

// The table engine's first page read sets the cryptography library up: its
// providers, the PBKDF2 of the page key's companion, the cipher and the MAC.
// Done once per process; here it runs while the folder's key derives.
void setUpCrypto()
{
    const unsigned char salt[16] = {};
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC("", 0, salt, sizeof salt, 2, EVP_sha1(), sizeof out, out);
    if (EVP_CIPHER_CTX *cipher = EVP_CIPHER_CTX_new()) {
        EVP_CipherInit_ex(cipher, EVP_aes_256_cbc(), nullptr, nullptr, nullptr, 0);
        EVP_CIPHER_CTX_free(cipher);
    }
    EVP_MAC_free(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
}

} // namespace

KeyWarmup::KeyWarmup(const QString &folder, const QByteArray &password)
{
    // Qt takes the first thread that asks for its thread data as the main
    // thread; the caller asks before the warm-up thread can.
    QThread::currentThread();
    m_thread = std::thread([this, folder, password] {
        try {
            Database db(QStringLiteral("KeyWarmup"));
            db.setDirectory(folder);
            if (QFileInfo(db.dataFile(QStringLiteral("InfCad"))).isFile()) {
                // Started before the derivation says it runs (see waitUntilDeriving).
                std::thread crypto(setUpCrypto);
                struct Join {
                    std::thread &t;
                    ~Join() { t.join(); }
                } join{crypto};
                db.setPassword(password);
                db.setDerivationNotice([this] { markDeriving(); });
                db.connect();
                db.attach({QStringLiteral("InfCad")});
            }
        } catch (...) {
            // The program's own opening of the folder meets and reports the same failure.
        }
        markDeriving();
    });
}

KeyWarmup::~KeyWarmup()
{
    wait();
}

void KeyWarmup::markDeriving()
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_deriving = true;
    }
    m_changed.notify_all();
}

void KeyWarmup::waitUntilDeriving()
{
    std::unique_lock<std::mutex> guard(m_mutex);
    m_changed.wait(guard, [this] { return m_deriving; });
}

void KeyWarmup::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace qov
