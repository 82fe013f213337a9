/*
 * Keeps the items in caption order by inserting each at its place, and emits changed() after the
 * vector is updated, so listeners read the new content.
 */
#include "base/error_list.h"

#include <algorithm>

namespace qov {

void ErrorList::add(const QString &caption, int image, int data)
{
    // The binary search is valid because insertions all use this same locale-aware order.
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), caption,
                                [](const QString &c, const ErrorItem &it) {
                                    return QString::localeAwareCompare(c, it.caption) < 0;
                                });
    m_items.insert(pos, ErrorItem{caption, image, data});
    emit changed();
}

void ErrorList::clear()
{
    m_items.clear();
    emit changed();
}

QStringList ErrorList::captions() const
{
    QStringList out;
    for (const ErrorItem &i : m_items)
        out << i.caption;
    return out;
}

} // namespace qov
