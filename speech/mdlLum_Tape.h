#pragma once

#include "speech/AnnouncementRow.h"
#include "speech/SpeechEngine.h"
#include "speech/TapeActions.h"

#include <QString>

#include <algorithm>

#include <functional>
#include <memory>
#include <vector>

// The voice announcements: the broadcast file of the route last set, the row the driver
// stands at, and the steps of the voice group ("送り", "戻し", "■", "調整"). One instance,
// owned by the control panel; everything runs on the UI thread, and speaking only hands
// the text to the engine.
class mdlLum_Tape
{
public:
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

    static const QString UsableCaption;   // "音合使用可"
    static const QString UnusableCaption; // "音合使用不可"
    static const QString AdjustTitle;     // "音声の調節"
    static const QString UnsupportedOs;   // "Windows Vista": the one name that turns speech off

    // actions must outlive this object. osName gives the system's name (GetOsInfo).
    explicit mdlLum_Tape(TapeActions& actions, std::function<QString()> osName);

    // Creates the engine and sets the group's caption and state; once, at the panel's load.
    void TapeInit(const EngineFactory& createEngine);
    // Reads folder + route + "tp.csv" (folder empty or ending with its separator).
    void TapeLoad(const QString& folder, const QString& route);
    void TapeNext();
    void TapeBack();
    // Row n's text, then english in English when it is not empty.
    void TapeSpeak(int n, const QString& english = QString());
    void TapeStop();
    void TapeAdjust();
    void TapeRelease();

    int TapeCount() const { return m_count; }
    int TapeIndex() const { return m_index; }
    // Puts the current row at index (0, before the first row, to TapeCount) without a sound
    // or a word: the automatic running lines the announcements up with the stop shown.
    void seek(int index) { m_index = std::clamp(index, 0, m_count); }
    // The row's field, 0 for a row number outside 1 to TapeCount.
    qint16 TapeSoundFlag(int n) const;
    qint16 TapeDataFlag(int n) const;
    bool VoiceAvailable() const { return m_available; }

    // Row n (1 to TapeCount) as loaded.
    const AnnouncementRow& row(int n) const { return m_table.at(std::size_t(n - 1)); }
    // Why the last load failed; empty after a load that succeeded.
    const QString& lastLoadError() const { return m_lastLoadError; }
    SpeechEngine* engine() const { return m_engine.get(); }

private:
    bool inRange(int n) const { return n >= 1 && n <= m_count && n <= int(m_table.size()); }
    // The pre-announcement sound for a flag: txtSelectSound(4), (5), (6); empty for none.
    static QString flagSound(const TapeActions::Options& options, qint16 flag);

    TapeActions& m_actions;
    std::function<QString()> m_osName;
    std::unique_ptr<SpeechEngine> m_engine;
    std::vector<AnnouncementRow> m_table; // rows 1..TapeCount
    int m_count = 0;
    int m_index = 0;
    bool m_available = false;
    QString m_lastLoadError;
};
