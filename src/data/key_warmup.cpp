#include "data/key_warmup.h"

#include "data/database.h"

#include <QFileInfo>
#include <QThread>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace qov {

namespace
{

// The table engine's first page read sets the cryptography library up: its
// providers, the PBKDF2 of the page key's companion, the cipher and the MAC.
// Done once per process; here it runs while the folder's key derives. The
// library's clean-up at the exit frees memory the process gives back anyway.
void setUpCrypto()
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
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
                // Beside the derivation, started before it says it runs (see
                // waitUntilDeriving): the cryptography library's set-up, and the
                // process's work folder in the data folder that every
                // connection there uses.
                std::thread crypto(setUpCrypto);
                std::thread workFolder([folder] {
                    try {
                        Database first(QStringLiteral("KeyWarmupFolder"));
                        first.setDirectory(folder);
                        first.connect();
                    } catch (...) {
                        // The program's own connection meets the same failure.
                    }
                });
                struct Join {
                    std::thread &a, &b;
                    ~Join()
                    {
                        a.join();
                        b.join();
                    }
                } join{crypto, workFolder};
                db.setPassword(password);
                db.setDerivationNotice([this] { markDeriving(); });
                db.deriveKey(QStringLiteral("InfCad"));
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
