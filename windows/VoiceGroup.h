#pragma once

#include "speech/TapeActions.h"
#include "speech/mdlLum_Tape.h"

#include <QString>

#include <functional>

class QGroupBox;
class QPushButton;
class QWidget;

// The control panel's side of the voice announcements: carries out what mdlLum_Tape asks
// of the panel (the group's caption and state, the pre-announcement sounds) and reads the
// sound options from the options window when a step needs them.
class VoiceGroup final : private TapeActions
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
    using OptionsSource = std::function<TapeActions::Options()>;
    // TapeActions::englishAnnouncement, given by the panel.
    using EnglishSource = std::function<QString(int direction)>;

    VoiceGroup(Controls controls, OptionsSource options, QWidget* owner);

    // The engine the program uses: the real one, with its configuration in the user's
    // configuration folder.
    static mdlLum_Tape::EngineFactory defaultEngineFactory();

    // Makes the voice groups made while it exists create their engine with factory (an
    // empty factory: no engine can be created). Tests keep the engine's configuration in
    // their own folder with it.
    class ScopedEngineFactory
    {
    public:
        explicit ScopedEngineFactory(mdlLum_Tape::EngineFactory factory);
        ~ScopedEngineFactory();
        ScopedEngineFactory(const ScopedEngineFactory&) = delete;
        ScopedEngineFactory& operator=(const ScopedEngineFactory&) = delete;

    private:
        mdlLum_Tape::EngineFactory m_factory;
        const mdlLum_Tape::EngineFactory* m_previous;
    };

    void setEnglishSource(EnglishSource english) { m_english = std::move(english); }

    void TapeInit() { m_tape.TapeInit(m_factory); }
    void TapeLoad(const QString& folder, const QString& route) { m_tape.TapeLoad(folder, route); }
    void TapeRelease() { m_tape.TapeRelease(); }

    bool VoiceAvailable() const { return m_tape.VoiceAvailable(); }
    // The group's caption, which says whether the voice can be used.
    QString caption() const;
    mdlLum_Tape& tape() { return m_tape; }
    const mdlLum_Tape& tape() const { return m_tape; }

private:
    // TapeActions
    Options tapeOptions() override { return m_options(); }
    void SndPlay(const QString& file, const QString& channel, bool wait) override;
    void setGroupCaption(const QString& caption) override;
    void setGroupEnabled(bool enabled) override;
    void enableButtons() override;
    QWidget* dialogOwner() override { return m_owner; }
    QString englishAnnouncement(int direction) override
    {
        return m_english ? m_english(direction) : QString();
    }

    Controls m_controls;
    OptionsSource m_options;
    EnglishSource m_english;
    QWidget* m_owner;
    mdlLum_Tape m_tape;
    mdlLum_Tape::EngineFactory m_factory;
};
