#include "sound/SoundFont.h"

#include <QFileInfo>

#include <fluidsynth.h>

#include <future>

namespace {

// Sound failures are passed over in silence; the library would otherwise print them.
void quietLibrary()
{
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
        fluid_set_log_function(level, nullptr, nullptr);
}

const char* soundFontFile()
{
    static constexpr const char* fallback = "/usr/share/sounds/sf2/default-GM.sf2";
    return QFileInfo::exists(QString::fromLatin1(SoundFont::Path)) ? SoundFont::Path : fallback;
}

// Made on the calling thread, never on the loader: making settings asks every audio driver
// of the library for its options, and its SDL driver then walks SDL's device list, which
// the UI thread is using for our own device at the same time.
fluid_settings_t* loaderSettings()
{
    fluid_settings_t* settings = new_fluid_settings();
    if (!settings)
        return nullptr;
    fluid_settings_setint(settings, "synth.polyphony", 1);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    return settings;
}

std::shared_future<std::shared_ptr<SoundFont>>& loading()
{
    static std::shared_future<std::shared_ptr<SoundFont>> future;
    return future;
}

} // namespace

std::shared_ptr<SoundFont> SoundFont::load(fluid_settings_t* settings)
{
    std::shared_ptr<SoundFont> font(new SoundFont);
    font->m_settings = settings; // owned from here on, also when the load fails
    if (!font->m_settings)
        return nullptr;
    font->m_owner = new_fluid_synth(font->m_settings);
    if (!font->m_owner)
        return nullptr;
    const int id = fluid_synth_sfload(font->m_owner, soundFontFile(), 0);
    if (id == FLUID_FAILED)
        return nullptr;
    font->m_sfont = fluid_synth_get_sfont_by_id(font->m_owner, id);
    return font->m_sfont ? font : nullptr;
}

void SoundFont::preload()
{
    if (loading().valid())
        return;
    quietLibrary();
    loading() = std::async(std::launch::async, &SoundFont::load, loaderSettings()).share();
}

bool SoundFont::loadStarted()
{
    return loading().valid();
}

std::shared_ptr<SoundFont> SoundFont::shared()
{
    if (!loading().valid()) {
        quietLibrary();
        std::promise<std::shared_ptr<SoundFont>> now;
        now.set_value(load(loaderSettings()));
        loading() = now.get_future().share();
    }
    return loading().get();
}

SoundFont::~SoundFont()
{
    if (m_owner)
        delete_fluid_synth(m_owner); // frees the soundfont with it
    if (m_settings)
        delete_fluid_settings(m_settings);
}
