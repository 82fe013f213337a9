#pragma once
// The memory figures of the about box, read from the system's /proc files.
#include <QString>

namespace qov {

struct MemoryStatus {
    qint64 totalPhysicalKb = 0;     // MemTotal
    double pageFileFreePercent = 0; // commit limit not yet committed
    double virtualFreePercent = 0;  // the process's address space not yet mapped
};

// Parses the text of /proc/meminfo and /proc/self/status; missing lines give 0.
MemoryStatus parseMemoryStatus(const QString &meminfo, const QString &procStatus);
MemoryStatus readMemoryStatus();

// The three texts of the about box: "16.314.332 KB", "45 %", "99 %".
QString formatKb(qint64 kb);
QString formatPercent(double percent);

} // namespace qov
