#pragma once

#include <QString>

// One line of a broadcast file: what is spoken, whether the fares step with it (1) and
// which pre-announcement sound comes first (1, 2 or 3; anything else plays none).
struct AnnouncementRow
{
    QString Text;
    qint16 DataFlag = 0;
    qint16 SoundFlag = 0;

    bool operator==(const AnnouncementRow&) const = default;
};
