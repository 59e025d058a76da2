#include "route/StopNames.h"

#include "base/Cp932.h"

#include <algorithm>

namespace {

// A name as the fare file stores it: what its code page 932 form reads back as.
QString fareFileForm(const QString& name)
{
    return Cp932::decode(Cp932::encodeLossy(name));
}

bool keyBefore(const std::pair<QString, StopNameForms>& entry, const QString& key)
{
    return entry.first < key;
}

} // namespace

StopNames::StopNames(const std::vector<StopNameForms>& rows)
{
    for (const StopNameForms& row : rows) {
        QString key = fareFileForm(row.name);
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), key, keyBefore);
        if (at != m_rows.end() && at->first == key)
            continue; // the first row of a name wins
        m_rows.insert(at, {std::move(key), row});
    }
}

const StopNameForms* StopNames::find(const QString& name) const
{
    const QString key = fareFileForm(name);
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), key, keyBefore);
    return at != m_rows.end() && at->first == key ? &at->second : nullptr;
}
