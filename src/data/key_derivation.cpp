#include "data/key_derivation.h"

// The one-block SHA-1 compression is what makes the derivation fast: each
// iteration is two compressions of a single padded block from the HMAC's
// precomputed inner and outer states, instead of a full HMAC call through the
// library's generic interface (three to four times slower).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include <cstring>
#include <thread>
#include <vector>

namespace qov {

namespace {

constexpr int kDigestSize = 20;
constexpr int kBlockSize = 64;

struct HmacStates {
    SHA_CTX inner;
    SHA_CTX outer;
};

HmacStates hmacStates(const QByteArray &password)
{
    unsigned char key[kBlockSize] = {};
    if (password.size() > kBlockSize)
        SHA1(reinterpret_cast<const unsigned char *>(password.constData()), size_t(password.size()),
             key);
    else
        std::memcpy(key, password.constData(), size_t(password.size()));
    HmacStates s;
    unsigned char pad[kBlockSize];
    for (int i = 0; i < kBlockSize; ++i)
        pad[i] = key[i] ^ 0x36;
    SHA1_Init(&s.inner);
    SHA1_Update(&s.inner, pad, kBlockSize);
    for (int i = 0; i < kBlockSize; ++i)
        pad[i] = key[i] ^ 0x5c;
    SHA1_Init(&s.outer);
    SHA1_Update(&s.outer, pad, kBlockSize);
    return s;
}

void storeDigest(const SHA_CTX &c, unsigned char *to)
{
    const unsigned int h[5] = {c.h0, c.h1, c.h2, c.h3, c.h4};
    for (int i = 0; i < 5; ++i) {
        to[4 * i] = static_cast<unsigned char>(h[i] >> 24);
        to[4 * i + 1] = static_cast<unsigned char>(h[i] >> 16);
        to[4 * i + 2] = static_cast<unsigned char>(h[i] >> 8);
        to[4 * i + 3] = static_cast<unsigned char>(h[i]);
    }
}

// T_index = U_1 xor U_2 xor ... xor U_iterations.
void deriveBlock(const HmacStates &s, const QByteArray &salt, quint32 index, int iterations,
                 unsigned char *out)
{
    const unsigned char counter[4] = {static_cast<unsigned char>(index >> 24),
                                      static_cast<unsigned char>(index >> 16),
                                      static_cast<unsigned char>(index >> 8),
                                      static_cast<unsigned char>(index)};
    unsigned char u[kDigestSize];
    SHA_CTX c = s.inner;
    SHA1_Update(&c, salt.constData(), size_t(salt.size()));
    SHA1_Update(&c, counter, sizeof counter);
    SHA1_Final(u, &c);
    c = s.outer;
    SHA1_Update(&c, u, kDigestSize);
    SHA1_Final(u, &c);
    unsigned char t[kDigestSize];
    std::memcpy(t, u, kDigestSize);

    // A 20-byte message after one 64-byte key block: 0x80, zeros, and the
    // length in bits (84 * 8 = 672) at the end of the single padded block.
    unsigned char block[kBlockSize] = {};
    block[kDigestSize] = 0x80;
    block[62] = 672 >> 8;
    block[63] = 672 & 0xff;
    for (int i = 1; i < iterations; ++i) {
        std::memcpy(block, u, kDigestSize);
        c = s.inner;
        SHA1_Transform(&c, block);
        storeDigest(c, block);
        c = s.outer;
        SHA1_Transform(&c, block);
        storeDigest(c, u);
        for (int j = 0; j < kDigestSize; ++j)
            t[j] ^= u[j];
    }
    std::memcpy(out, t, kDigestSize);
}

} // namespace

QByteArray pbkdf2HmacSha1(const QByteArray &password, const QByteArray &salt, int iterations,
                          int keySize, const std::function<void()> &started)
{
    if (keySize <= 0 || iterations <= 0)
        return QByteArray();
    const HmacStates states = hmacStates(password);
    const int blocks = (keySize + kDigestSize - 1) / kDigestSize;
    std::vector<unsigned char> derived(size_t(blocks) * kDigestSize);
    std::vector<std::thread> helpers;
    for (int b = 1; b < blocks; ++b) {
        try {
            helpers.emplace_back(deriveBlock, std::cref(states), std::cref(salt), quint32(b + 1),
                                 iterations, derived.data() + b * kDigestSize);
        } catch (const std::system_error &) {
            // No thread to spare: this one does the block itself.
            deriveBlock(states, salt, quint32(b + 1), iterations, derived.data() + b * kDigestSize);
        }
    }
    if (started)
        started();
    deriveBlock(states, salt, 1, iterations, derived.data());
    for (std::thread &t : helpers)
        t.join();
    return QByteArray(reinterpret_cast<const char *>(derived.data()), keySize);
}

} // namespace qov
