#pragma once
// Reads and compresses an archive's new members on the machine's cores, a few
// members ahead of the writer, and hands them over in their order. A member
// comes from a file or from memory.
#include "backup/zlb_archive.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qov {

struct PackedMember {
    bool read = false;   // false: the file could not be read whole
    QByteArray raw;      // the file's bytes (over a mapping of the file when it allows one)
    QByteArray packed;   // a zlib stream of raw when it is smaller than raw; empty otherwise
    quint32 crc = 0;     // CRC-32 of raw
    std::shared_ptr<QFile> source; // keeps the mapping behind raw
};

class MemberPacker
{
public:
    MemberPacker(const QVector<TZLBMember> &sources, int zlibLevel);
    ~MemberPacker(); // stops the helpers, even when the writer gave up early
    MemberPacker(const MemberPacker &) = delete;
    MemberPacker &operator=(const MemberPacker &) = delete;

    // Member `index`, once packed; indexes are taken in order from 0.
    PackedMember take(int index);

private:
    struct Deflater;
    bool claimable() const;
    void work();
    void packClaimed(int index, Deflater &deflater);

    const QVector<TZLBMember> m_sources;
    const int m_level;
    const int m_window;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nextClaim = 0;
    int m_taken = 0;
    bool m_stop = false;
    std::vector<PackedMember> m_results;
    std::vector<char> m_done;
    std::vector<std::thread> m_helpers;
    std::unique_ptr<Deflater> m_writerDeflater;
};

} // namespace qov
