#pragma once

#include <QString>

class QGroupBox;
class QPushButton;

// The control panel's side of the voice announcements: whether a speech engine could be
// created, and the group's caption and enabled state that follow from it. No engine is
// available to this program yet, so the group says "音合使用不可" and stays disabled; the
// broadcast files are then not read.
class VoiceGroup
{
public:
    struct Controls
    {
        QGroupBox* group = nullptr;
        QPushButton* next = nullptr;
        QPushButton* back = nullptr;
        QPushButton* stop = nullptr;
        QPushButton* adjust = nullptr;
    };

    explicit VoiceGroup(Controls controls)
        : m_controls(controls)
    {
    }

    // Once, at the control panel's load: looks for the engine and sets the caption.
    void TapeInit();
    // At each route set: reads the route's broadcast file when speech is usable.
    void TapeLoad(const QString& folder, const QString& route);
    // At the end: lets go of the engine.
    void TapeRelease();

    bool VoiceAvailable() const { return m_available; }

private:
    Controls m_controls;
    bool m_available = false;
};
