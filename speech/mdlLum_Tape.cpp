/*
 * Steps through a route's announcements and hands each row's text to the speech engine, while the
 * panel and the sounds are worked through TapeActions. TapeInit makes the engine and TapeLoad
 * fills the table and puts the index before the first row; TapeNext and TapeBack then move the
 * index, play a sound and end in TapeSpeak. A missing engine silences only the speech: stepping
 * and sounds go on over whatever table is loaded.
 */
#include "speech/mdlLum_Tape.h"

#include "speech/BroadcastFile.h"

const QString mdlLum_Tape::UsableCaption = QStringLiteral("音合使用可");
const QString mdlLum_Tape::UnusableCaption = QStringLiteral("音合使用不可");
const QString mdlLum_Tape::AdjustTitle = QStringLiteral("音声の調節");
const QString mdlLum_Tape::UnsupportedOs = QStringLiteral("Windows Vista");

mdlLum_Tape::mdlLum_Tape(TapeActions& actions, std::function<QString()> osName)
    : m_actions(actions)
    , m_osName(std::move(osName))
{
}

void mdlLum_Tape::TapeInit(const EngineFactory& createEngine)
{
    // An empty factory and one that returns nullptr end alike, with the unusable caption.
    if (m_osName() != UnsupportedOs && createEngine)
        m_engine = createEngine();
    m_available = m_engine != nullptr;
    if (m_available) {
        // The buttons stay disabled until a broadcast file has been loaded.
        m_actions.setGroupEnabled(true);
        m_actions.setGroupCaption(UsableCaption);
    } else {
        m_actions.setGroupCaption(UnusableCaption);
        m_actions.setGroupEnabled(false);
    }
}

void mdlLum_Tape::TapeLoad(const QString& folder, const QString& route)
{
    // Returns before anything is changed, so the rows, the index and the last load error stay as
    // they were.
    if (m_osName() == UnsupportedOs)
        return;
    BroadcastFile::Read read = BroadcastFile::readFile(BroadcastFile::filePath(folder, route));
    m_lastLoadError = read.error;
    if (read.stage != BroadcastFile::Stage::Opened) {
        // Counted: the table is sized to the file and holds what was read before a failure.
        m_count = read.count;
        m_table = std::move(read.rows);
        // After a failed read the index stays at read.index, because the return below comes before
        // it is set to 0.
        m_index = read.ok() ? 0 : read.index;
    }
    if (!read.ok()) {
        m_actions.setGroupEnabled(false);
        return;
    }
    if (m_available) {
        m_actions.setGroupEnabled(true);
        m_actions.enableButtons();
        m_engine->Prepare();
    }
    m_index = 0;
}

QString mdlLum_Tape::flagSound(const TapeActions::Options& options, qint16 flag)
{
    // Flags 1 to 3 pick entries 0 to 2. The 0 that TapeSoundFlag gives for a row out of range
    // means no sound.
    if (flag < 1 || flag > 3)
        return {};
    return options.flagSounds[std::size_t(flag - 1)];
}

void mdlLum_Tape::TapeNext()
{
    // At the end the step is taken back in silence: with 5 rows, 5 becomes 6 and then 5 again.
    ++m_index;
    if (m_index > m_count) {
        m_index = m_count;
        return;
    }
    const TapeActions::Options options = m_actions.tapeOptions();
    const QString sound =
        options.always ? options.alwaysSound : flagSound(options, TapeSoundFlag(m_index));
    if (!sound.isEmpty())
        m_actions.SndPlay(sound, QStringLiteral("S3"), options.wait);
    // An announcement that steps the fares names the stop they step on to.
    TapeSpeak(m_index, TapeDataFlag(m_index) == 1 ? m_actions.englishAnnouncement(1) : QString());
}

void mdlLum_Tape::TapeBack()
{
    --m_index;
    if (m_index < 1) {
        m_index = 1;
        return;
    }
    // Stepping back plays the row's own sound whatever the "always" option says.
    const TapeActions::Options options = m_actions.tapeOptions();
    const QString sound = flagSound(options, TapeSoundFlag(m_index));
    if (!sound.isEmpty())
        m_actions.SndPlay(sound, QStringLiteral("S2"), options.wait);
    // The offset is -1 here and 1 in TapeNext, counted from the present stop, since the caller
    // steps the fares only afterwards.
    TapeSpeak(m_index, TapeDataFlag(m_index) == 1 ? m_actions.englishAnnouncement(-1) : QString());
}

void mdlLum_Tape::TapeSpeak(int n, const QString& english)
{
    // Any failure ends the step quietly; the caller's fare step still follows.
    if (!m_engine || !inRange(n))
        return;
    // The former announcement is cut off first, so that quick steps do not talk over each other.
    m_engine->StopSpeaking();
    const bool handed = english.isEmpty() ? m_engine->Speak(row(n).Text)
                                          : m_engine->SpeakWithEnglish(row(n).Text, english);
    if (!handed)
        return;
    // Catches only a failure known right after the hand-over; Speak does not wait for the sound to
    // be made.
    if (m_engine->QueryStatus() == SpeechEngine::Failed)
        m_engine->StopSpeaking();
}

void mdlLum_Tape::TapeStop()
{
    if (m_engine)
        m_engine->StopSpeaking();
}

void mdlLum_Tape::TapeAdjust()
{
    if (m_engine)
        m_engine->AdjustDialog(m_actions.dialogOwner(), AdjustTitle);
}

void mdlLum_Tape::TapeRelease()
{
    m_engine.reset();
}

qint16 mdlLum_Tape::TapeSoundFlag(int n) const
{
    return inRange(n) ? row(n).SoundFlag : qint16(0);
}

qint16 mdlLum_Tape::TapeDataFlag(int n) const
{
    return inRange(n) ? row(n).DataFlag : qint16(0);
}
