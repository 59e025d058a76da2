#pragma once

#include "route/StopNamesFile.h"

#include <QString>

#include <utility>
#include <vector>

// The rows of a names file as the unit looks them up: by the name as the fare file writes
// it (compared in its code page 932 form, so 〜 and ～ are one name). The first row of a
// name wins.
class StopNames
{
public:
    StopNames() = default;
    explicit StopNames(const std::vector<StopNameForms>& rows);

    // The forms of a stop name, nullptr when the file has none.
    const StopNameForms* find(const QString& name) const;
    bool isEmpty() const { return m_rows.empty(); }
    int size() const { return int(m_rows.size()); }

private:
    std::vector<std::pair<QString, StopNameForms>> m_rows; // sorted by key
};
