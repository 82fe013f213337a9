/*
 * Turns the text of two /proc files into the memory figures and formats them in Brazilian style.
 * Parsing is kept apart from reading, so it can run on any text; a file that can't be opened is
 * parsed as empty text.
 */
#include "app/memory_status.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace qov {

namespace {
// The user part of a 64-bit process's address space (47 bits).
constexpr double kUserAddressSpaceKb = double(Q_INT64_C(1) << 47) / 1024.0;

qint64 fieldKb(const QString &text, const QString &key)
{
    // Multiline mode lets ^ match at each line start, so the key must open its line: "VmSize:
    // 1234 kB" gives 1234.
    const QRegularExpression re(
        QStringLiteral("^%1:\\s*(\\d+)").arg(QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // /proc files report size 0: read until the end.
    return QString::fromLatin1(f.readAll());
}
} // namespace

MemoryStatus parseMemoryStatus(const QString &meminfo, const QString &procStatus)
{
    MemoryStatus s;
    s.totalPhysicalKb = fieldKb(meminfo, QStringLiteral("MemTotal"));
    const qint64 limit = fieldKb(meminfo, QStringLiteral("CommitLimit"));
    const qint64 committed = fieldKb(meminfo, QStringLiteral("Committed_AS"));
    // A limit of 8000 with 6000 committed gives 25. Commitments above the limit clamp to 0, and a
    // zero limit skips the division.
    if (limit > 0)
        s.pageFileFreePercent =
            qBound(0.0, 100.0 * double(limit - committed) / double(limit), 100.0);
    const qint64 vmSize = fieldKb(procStatus, QStringLiteral("VmSize"));
    s.virtualFreePercent =
        qBound(0.0, 100.0 * (kUserAddressSpaceKb - double(vmSize)) / kUserAddressSpaceKb, 100.0);
    return s;
}

MemoryStatus readMemoryStatus()
{
    return parseMemoryStatus(readAll(QStringLiteral("/proc/meminfo")),
                             readAll(QStringLiteral("/proc/self/status")));
}

QString formatKb(qint64 kb)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(kb) + QStringLiteral(" KB");
}

QString formatPercent(double percent)
{
    // Rounded to a whole number first: 44.6 becomes "45 %".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qRound64(percent)) +
           QStringLiteral(" %");
}

} // namespace qov
