#pragma once
#include <QByteArray>

#include <functional>

namespace qov {

// PBKDF2-HMAC-SHA1 (RFC 8018), the derivation SQLCipher 3 applies to a table
// file's salt. The 20-byte blocks of the key are independent, so they are
// computed side by side, one thread each; a table file's 32-byte key takes two.
// `started`, when given, hears once that every block is being computed (the
// helper threads exist and need nothing more from the process).
QByteArray pbkdf2HmacSha1(const QByteArray &password, const QByteArray &salt, int iterations,
                          int keySize, const std::function<void()> &started = {});

} // namespace qov
