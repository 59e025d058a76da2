#include "windows/VoiceGroup.h"

#include <QGroupBox>
#include <QPushButton>

void VoiceGroup::TapeInit()
{
    // No speech engine can be created by this program yet, so speech is unusable for the
    // whole run: the group says so and stays disabled.
    m_available = false;
    m_controls.group->setTitle(QStringLiteral("音合使用不可"));
    m_controls.group->setEnabled(false);
}

void VoiceGroup::TapeLoad(const QString& /*folder*/, const QString& /*route*/)
{
    // Without speech the broadcast file is not read; the group only stays disabled.
    m_controls.group->setEnabled(false);
}

void VoiceGroup::TapeRelease()
{
    m_available = false;
}
