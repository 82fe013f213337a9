#include "base/similarity.h"

#include "base/normalizer.h"

#include <algorithm>

namespace qov
{

namespace
{

// 1-based access; a position past the end holds nothing that could match.
struct Text {
    const QString &s;
    int size() const { return s.size(); }
    bool sameAt(int pos, QChar c) const
    {
        return pos >= 1 && pos <= s.size() && s.at(pos - 1) == c;
    }
    QChar at(int pos) const { return s.at(pos - 1); }
};

// One pass at offset r: walks `moving` from `start` to m - r, comparing
// moving[i + r] with fixed[j] while j advances along a run; every run longer
// than one character adds its length to `common`. Returns with `start` at the
// position where the last counted run ended.
void pass(const Text &moving, const Text &fixed, int r, int m, int cap, int &start, int &common)
{
    int j = 1;
    for (int i = start; i <= m - r; ++i) {
        if (j <= fixed.size() && moving.sameAt(i + r, fixed.at(j))) {
            ++j;
        } else if (j > 2) {
            common += j - 1;
            start = i;
            j = 1;
            if (common >= cap)
                return;
        }
    }
    if (j > 2) {
        common += j - 1;
        start = m - r + 1;
    }
}

} // namespace

double similarity(const QString &first, const QString &second)
{
    const QString a = removeAccents(first).toLower();
    const QString b = removeAccents(second).toLower();
    if (a.isEmpty() || b.isEmpty())
        return 0.0;
    const Text ta{a};
    const Text tb{b};
    const int cap = std::min(a.size(), b.size());
    const int m = std::max(a.size(), b.size());
    int common = 0;
    int start = 1;
    for (int r = 0; r < m && start < m; ++r) {
        pass(ta, tb, r, m, cap, start, common);
        if (r == 0)
            continue;
        if (start > m || common >= cap)
            break;
        pass(tb, ta, r, m, cap, start, common);
        if (common >= cap)
            break;
    }
    // A backward pass can count characters a forward pass already counted
    // ("aab" / "aaaaab" gives 10/9); a score never exceeds 1.
    return std::min(1.0, 2.0 * common / (a.size() + b.size()));
}

} // namespace qov
