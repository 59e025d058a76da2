#include "windows/VoiceGroup.h"

#include <QGroupBox>
#include <QPushButton>

void VoiceGroup::TapeInit()
{
    // No speech engine can be created here, so the group shows that speech is unusable.
    m_available = false;
    m_controls.group->setTitle(QStringLiteral("音合使用不可"));
    m_controls.group->setEnabled(false);
}

void VoiceGroup::TapeLoad(const QString& /*folder*/, const QString& /*route*/)
{
    // Without an engine the broadcast file is not read and the group stays disabled.
    if (!m_available) {
        m_controls.group->setEnabled(false);
        return;
    }
}

void VoiceGroup::TapeRelease()
{
    m_available = false;
}
