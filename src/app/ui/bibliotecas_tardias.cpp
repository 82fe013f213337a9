// The desktop program loads libzip and libcrypto when it first calls them,
// not before main: the key derivation calls libcrypto at once, but on a
// thread of its own beside the display connection, and libzip is first
// needed by an export or a backup. Each function below has the library's
// own signature and hands the call to the library's function, found once.
// (Only qovinf is built with this file; qov and the tests link both
// libraries directly.)
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <zip.h>

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

static_assert(OPENSSL_VERSION_MAJOR == 3, "the functions below are those of OpenSSL 3");

namespace
{

enum Biblioteca { Crypto, Zip };

void *abre(const char *soname)
{
    void *biblioteca = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        std::fprintf(stderr, "qovinf: %s\n", dlerror());
        std::abort();
    }
    return biblioteca;
}

void *simbolo(Biblioteca qual, const char *nome)
{
    static void *const crypto = abre(QOV_LIBCRYPTO_SONAME);
    void *biblioteca = crypto;
    if (qual == Zip) {
        static void *const zip = abre(QOV_LIBZIP_SONAME);
        biblioteca = zip;
    }
    void *funcao = dlsym(biblioteca, nome);
    if (!funcao) {
        std::fprintf(stderr, "qovinf: %s\n", dlerror());
        std::abort();
    }
    return funcao;
}

} // namespace

#define QOV_TARDIA(biblioteca, retorno, nome, parametros, argumentos)                              \
    extern "C" retorno nome parametros                                                             \
    {                                                                                              \
        using Funcao = retorno(*) parametros;                                                      \
        static const auto funcao = reinterpret_cast<Funcao>(simbolo(biblioteca, #nome));           \
        return funcao argumentos;                                                                  \
    }

// clang-format off
QOV_TARDIA(Crypto, char *, ERR_error_string, (unsigned long a0, char *a1), (a0, a1))
QOV_TARDIA(Crypto, unsigned long, ERR_get_error, (void), ())
QOV_TARDIA(Crypto, void, EVP_CIPHER_CTX_free, (EVP_CIPHER_CTX *a0), (a0))
QOV_TARDIA(Crypto, EVP_CIPHER_CTX *, EVP_CIPHER_CTX_new, (void), ())
QOV_TARDIA(Crypto, int, EVP_CIPHER_CTX_set_padding, (EVP_CIPHER_CTX *a0, int a1), (a0, a1))
QOV_TARDIA(Crypto, int, EVP_CIPHER_get_block_size, (const EVP_CIPHER *a0), (a0))
QOV_TARDIA(Crypto, int, EVP_CIPHER_get_iv_length, (const EVP_CIPHER *a0), (a0))
QOV_TARDIA(Crypto, int, EVP_CIPHER_get_key_length, (const EVP_CIPHER *a0), (a0))
QOV_TARDIA(Crypto, int, EVP_CIPHER_get_nid, (const EVP_CIPHER *a0), (a0))
QOV_TARDIA(Crypto, int, EVP_CipherFinal_ex, (EVP_CIPHER_CTX *a0, unsigned char *a1, int *a2), (a0, a1, a2))
QOV_TARDIA(Crypto, int, EVP_CipherInit_ex, (EVP_CIPHER_CTX *a0, const EVP_CIPHER *a1, ENGINE *a2, const unsigned char *a3, const unsigned char *a4, int a5), (a0, a1, a2, a3, a4, a5))
QOV_TARDIA(Crypto, int, EVP_CipherUpdate, (EVP_CIPHER_CTX *a0, unsigned char *a1, int *a2, const unsigned char *a3, int a4), (a0, a1, a2, a3, a4))
QOV_TARDIA(Crypto, void, EVP_MAC_CTX_free, (EVP_MAC_CTX *a0), (a0))
QOV_TARDIA(Crypto, EVP_MAC_CTX *, EVP_MAC_CTX_new, (EVP_MAC *a0), (a0))
QOV_TARDIA(Crypto, EVP_MAC *, EVP_MAC_fetch, (OSSL_LIB_CTX *a0, const char *a1, const char *a2), (a0, a1, a2))
QOV_TARDIA(Crypto, int, EVP_MAC_final, (EVP_MAC_CTX *a0, unsigned char *a1, size_t *a2, size_t a3), (a0, a1, a2, a3))
QOV_TARDIA(Crypto, void, EVP_MAC_free, (EVP_MAC *a0), (a0))
QOV_TARDIA(Crypto, int, EVP_MAC_init, (EVP_MAC_CTX *a0, const unsigned char *a1, size_t a2, const OSSL_PARAM a3[]), (a0, a1, a2, a3))
QOV_TARDIA(Crypto, int, EVP_MAC_update, (EVP_MAC_CTX *a0, const unsigned char *a1, size_t a2), (a0, a1, a2))
QOV_TARDIA(Crypto, int, EVP_MD_get_size, (const EVP_MD *a0), (a0))
QOV_TARDIA(Crypto, const EVP_CIPHER *, EVP_aes_256_cbc, (void), ())
QOV_TARDIA(Crypto, const EVP_MD *, EVP_sha1, (void), ())
QOV_TARDIA(Crypto, const EVP_MD *, EVP_sha256, (void), ())
QOV_TARDIA(Crypto, const EVP_MD *, EVP_sha512, (void), ())
QOV_TARDIA(Crypto, const char *, OBJ_nid2sn, (int a0), (a0))
QOV_TARDIA(Crypto, const char *, OpenSSL_version, (int a0), (a0))
QOV_TARDIA(Crypto, int, PKCS5_PBKDF2_HMAC, (const char *a0, int a1, const unsigned char *a2, int a3, int a4, const EVP_MD *a5, int a6, unsigned char *a7), (a0, a1, a2, a3, a4, a5, a6, a7))
QOV_TARDIA(Crypto, void, RAND_add, (const void *a0, int a1, double a2), (a0, a1, a2))
QOV_TARDIA(Crypto, int, RAND_bytes, (unsigned char *a0, int a1), (a0, a1))
QOV_TARDIA(Crypto, unsigned char *, SHA1, (const unsigned char *a0, size_t a1, unsigned char *a2), (a0, a1, a2))
QOV_TARDIA(Crypto, int, SHA1_Final, (unsigned char *a0, SHA_CTX *a1), (a0, a1))
QOV_TARDIA(Crypto, int, SHA1_Init, (SHA_CTX *a0), (a0))
QOV_TARDIA(Crypto, void, SHA1_Transform, (SHA_CTX *a0, const unsigned char *a1), (a0, a1))
QOV_TARDIA(Crypto, int, SHA1_Update, (SHA_CTX *a0, const void *a1, size_t a2), (a0, a1, a2))

QOV_TARDIA(Zip, int, zip_close, (zip_t *a0), (a0))
QOV_TARDIA(Zip, void, zip_discard, (zip_t *a0), (a0))
QOV_TARDIA(Zip, void, zip_error_set, (zip_error_t *a0, int a1, int a2), (a0, a1, a2))
QOV_TARDIA(Zip, int, zip_fclose, (zip_file_t *a0), (a0))
QOV_TARDIA(Zip, zip_int64_t, zip_file_add, (zip_t *a0, const char *a1, zip_source_t *a2, zip_flags_t a3), (a0, a1, a2, a3))
QOV_TARDIA(Zip, int, zip_file_set_external_attributes, (zip_t *a0, zip_uint64_t a1, zip_flags_t a2, zip_uint8_t a3, zip_uint32_t a4), (a0, a1, a2, a3, a4))
QOV_TARDIA(Zip, zip_file_t *, zip_fopen_index, (zip_t *a0, zip_uint64_t a1, zip_flags_t a2), (a0, a1, a2))
QOV_TARDIA(Zip, zip_int64_t, zip_fread, (zip_file_t *a0, void *a1, zip_uint64_t a2), (a0, a1, a2))
QOV_TARDIA(Zip, const char *, zip_get_name, (zip_t *a0, zip_uint64_t a1, zip_flags_t a2), (a0, a1, a2))
QOV_TARDIA(Zip, zip_int64_t, zip_get_num_entries, (zip_t *a0, zip_flags_t a1), (a0, a1))
QOV_TARDIA(Zip, zip_int64_t, zip_name_locate, (zip_t *a0, const char *a1, zip_flags_t a2), (a0, a1, a2))
QOV_TARDIA(Zip, zip_t *, zip_open, (const char *a0, int a1, int *a2), (a0, a1, a2))
QOV_TARDIA(Zip, int, zip_set_file_compression, (zip_t *a0, zip_uint64_t a1, zip_int32_t a2, zip_uint32_t a3), (a0, a1, a2, a3))
QOV_TARDIA(Zip, void, zip_source_free, (zip_source_t *a0), (a0))
QOV_TARDIA(Zip, zip_source_t *, zip_source_function, (zip_t *a0, zip_source_callback a1, void *a2), (a0, a1, a2))
QOV_TARDIA(Zip, int, zip_stat_index, (zip_t *a0, zip_uint64_t a1, zip_flags_t a2, zip_stat_t *a3), (a0, a1, a2, a3))
QOV_TARDIA(Zip, void, zip_stat_init, (zip_stat_t *a0), (a0))
// clang-format on

// Variadic, so not handed on: libzip documents it as the bitmap of the
// commands listed up to -1, which is computed here.
extern "C" zip_int64_t zip_source_make_command_bitmap(zip_source_cmd_t primeiro, ...)
{
    zip_int64_t bitmap = ZIP_SOURCE_MAKE_COMMAND_BITMASK(primeiro);
    va_list comandos;
    va_start(comandos, primeiro);
    for (int comando = va_arg(comandos, int); comando >= 0; comando = va_arg(comandos, int))
        bitmap |= ZIP_SOURCE_MAKE_COMMAND_BITMASK(comando);
    va_end(comandos);
    return bitmap;
}
