/*
 * Connects the voice controls to the tape object, which is given this group to work through, and
 * picks the factory for its speech engine. A ScopedEngineFactory alive when a group is constructed
 * replaces the default factory for that group.
 */
#include "windows/VoiceGroup.h"

#include "companion/Companion.h"
#include "sound/mdlSndAPI.h"
#include "speech/VoiceEngine.h"

#include <QGroupBox>
#include <QPushButton>

namespace {

// The factory a ScopedEngineFactory installed; nullptr for the program's own engine.
const mdlLum_Tape::EngineFactory* g_scopedFactory = nullptr;

} // namespace

VoiceGroup::ScopedEngineFactory::ScopedEngineFactory(mdlLum_Tape::EngineFactory factory)
    : m_factory(std::move(factory))
    , m_previous(g_scopedFactory)
{
    // The global points into this object, so nested scopes must end in reverse order: each
    // destructor puts back the pointer it found.
    g_scopedFactory = &m_factory;
}

VoiceGroup::ScopedEngineFactory::~ScopedEngineFactory()
{
    g_scopedFactory = m_previous;
}

VoiceGroup::VoiceGroup(Controls controls, OptionsSource options, QWidget* owner)
    : m_controls(controls)
    , m_options(std::move(options))
    , m_owner(owner)
    , m_tape(*this, [] { return GetOsInfo(); })
    , m_factory(g_scopedFactory ? *g_scopedFactory : defaultEngineFactory())
{
}

mdlLum_Tape::EngineFactory VoiceGroup::defaultEngineFactory()
{
    return []() -> std::unique_ptr<SpeechEngine> {
        return VoiceEngine::create(VoiceEngine::defaultConfig());
    };
}

// The wait flag goes on as -1 for true and 0 for false. The leading :: reaches the global
// function, which this member's name would otherwise hide.
void VoiceGroup::SndPlay(const QString& file, const QString& channel, bool wait)
{
    ::SndPlay(file, channel, wait ? -1 : 0, 0);
}

QString VoiceGroup::caption() const
{
    return m_controls.group->title();
}

void VoiceGroup::setGroupCaption(const QString& caption)
{
    m_controls.group->setTitle(caption);
}

void VoiceGroup::setGroupEnabled(bool enabled)
{
    m_controls.group->setEnabled(enabled);
}

void VoiceGroup::enableButtons()
{
    for (QPushButton* b : {m_controls.next, m_controls.back, m_controls.stop, m_controls.adjust})
        b->setEnabled(true);
}
