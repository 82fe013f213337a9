#include "backup/member_packer.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <list>

namespace qov {

namespace
{

constexpr qint64 kHelperBytes = 256 * 1024;

// A member packed once is not packed again: a batch adds the same table
// descriptors to the archive of every company. Only an identical member (its
// bytes compared) at the same level is given the stream kept for it.
class PackedCache
{
public:
    bool find(int level, quint32 crc, const QByteArray &raw, QByteArray &packed)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->level == level && it->crc == crc && it->raw == raw) {
                packed = it->packed;
                m_entries.splice(m_entries.begin(), m_entries, it);
                return true;
            }
        }
        return false;
    }
    // Members that zlib shrinks and that are small enough; the least used go first.
    void keep(int level, quint32 crc, const QByteArray &raw, const QByteArray &packed)
    {
        if (packed.isEmpty() || raw.size() > kLargest)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_front({level, crc, QByteArray(raw.constData(), raw.size()), packed});
        if (m_entries.size() > kEntries)
            m_entries.pop_back();
    }

private:
    static constexpr qint64 kLargest = 256 * 1024;
    static constexpr size_t kEntries = 32;
    struct Entry {
        int level;
        quint32 crc;
        QByteArray raw;
        QByteArray packed;
    };
    std::mutex m_mutex;
    std::list<Entry> m_entries;
};

PackedCache &packedCache()
{
    static PackedCache cache;
    return cache;
}

} // namespace

// One zlib stream and one output buffer per thread, reset between members:
// fresh ones for each member cost more in page faults than a small member's
// compression.
struct MemberPacker::Deflater {
    explicit Deflater(int level)
    {
        ok = deflateInit2(&zs, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Deflater()
    {
        if (ok)
            deflateEnd(&zs);
    }
    // The zlib stream of raw when it is smaller than raw, else nothing.
    QByteArray compressSmaller(const QByteArray &raw)
    {
        if (!ok || deflateReset(&zs) != Z_OK)
            return QByteArray();
        const qsizetype bound = qsizetype(deflateBound(&zs, uLong(raw.size())));
        if (out.size() < bound)
            out.resize(bound);
        zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        zs.avail_in = uInt(raw.size());
        zs.next_out = reinterpret_cast<Bytef *>(out.data());
        zs.avail_out = uInt(bound);
        if (deflate(&zs, Z_FINISH) != Z_STREAM_END || qint64(zs.total_out) >= raw.size())
            return QByteArray();
        return QByteArray(out.constData(), qsizetype(zs.total_out));
    }

    z_stream zs{};
    bool ok = false;
    QByteArray out;
};

MemberPacker::MemberPacker(const QVector<TZLBMember> &sources, int zlibLevel)
    : m_sources(sources), m_level(zlibLevel),
      m_window(int(std::max(2u, std::thread::hardware_concurrency())) * 2),
      m_results(size_t(sources.size())), m_done(size_t(sources.size()), 0)
{
    // A helper thread costs more to start and to wake than zlib takes for a
    // small member: one helper per kHelperBytes of input beyond the first.
    qint64 total = 0;
    for (const TZLBMember &s : m_sources)
        total += s.inMemory ? s.bytes.size() : QFileInfo(s.fileName).size();
    const int helpers = int(
        std::min<qint64>({qint64(sources.size()) - 1,
                          qint64(std::thread::hardware_concurrency()) - 1, total / kHelperBytes}));
    for (int i = 0; i < helpers; ++i) {
        try {
            m_helpers.emplace_back(&MemberPacker::work, this);
        } catch (const std::system_error &) {
            break; // the writer packs what no helper takes
        }
    }
}

MemberPacker::~MemberPacker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    for (std::thread &t : m_helpers)
        t.join();
}

bool MemberPacker::claimable() const
{
    return m_nextClaim < m_sources.size() && m_nextClaim < m_taken + m_window;
}

void MemberPacker::packClaimed(int index, Deflater &deflater)
{
    PackedMember p;
    const TZLBMember &from = m_sources[index];
    if (from.inMemory) {
        p.raw = from.bytes;
        p.read = p.raw.size() <= qint64(uInt(-1));
    } else if (auto source = std::make_shared<QFile>(from.fileName);
               source->open(QIODevice::ReadOnly)) {
        // A mapped file is read by the kernel in large runs of pages; reading
        // it into a buffer costs a page fault for every 4 KB.
        const qint64 size = source->size();
        if (uchar *mapped = size > 0 ? source->map(0, size) : nullptr) {
            p.raw = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), size);
            p.source = source;
        } else {
            p.raw = source->readAll();
        }
        p.read = p.raw.size() == size && size <= qint64(uInt(-1));
    }
    if (p.read) {
        p.crc =
            quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(p.raw.constData()),
                          uInt(p.raw.size())));
        if (!packedCache().find(m_level, p.crc, p.raw, p.packed)) {
            p.packed = deflater.compressSmaller(p.raw);
            packedCache().keep(m_level, p.crc, p.raw, p.packed);
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results[size_t(index)] = std::move(p);
    m_done[size_t(index)] = 1;
    m_changed.notify_all();
}

void MemberPacker::work()
{
    Deflater deflater(m_level);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || claimable(); });
        if (m_stop)
            return;
        const int index = m_nextClaim++;
        lock.unlock();
        packClaimed(index, deflater);
        lock.lock();
    }
}

PackedMember MemberPacker::take(int index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_done[size_t(index)]) {
        if (claimable()) {
            // The writer packs too rather than wait idle.
            const int claimed = m_nextClaim++;
            lock.unlock();
            if (!m_writerDeflater)
                m_writerDeflater = std::make_unique<Deflater>(m_level);
            packClaimed(claimed, *m_writerDeflater);
            lock.lock();
        } else {
            m_changed.wait(lock);
        }
    }
    PackedMember member = std::move(m_results[size_t(index)]);
    m_taken = index + 1;
    lock.unlock();
    m_changed.notify_all();
    return member;
}

} // namespace qov
