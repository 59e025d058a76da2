#pragma once

#include <QString>

// The options of what riders see on a real bus beyond the unit's own features: the stop
// request, child fares and stop names in kana and English. Each starts off, so a first
// start looks as it always has. They are kept in a file of their own beside the settings
// file (ExtraSettingsFile), whose format stays as it is.
struct ExtraOptions
{
    // What the stop-name display alternates the name with.
    enum class NameForms
    {
        Off,
        Kana,
        English,
        KanaAndEnglish
    };

    static constexpr int MinSeconds = 1;
    static constexpr int MaxSeconds = 10;
    static constexpr int DefaultSeconds = 3;

    bool stopRequest = false; // "降車ボタン表示": the lamp, the button and its keys
    QString stopRequestSound; // sound row "降車ボタン"
    bool childFares = false;  // "小児運賃を交互表示"
    int childFareSeconds = DefaultSeconds;
    NameForms nameForms = NameForms::Off; // "停留所名の交互表示"
    int nameSeconds = DefaultSeconds;
    bool englishAnnouncement = false; // "英語放送"

    // The same options with the intervals held within MinSeconds to MaxSeconds.
    ExtraOptions bounded() const;

    bool showsKana() const
    {
        return nameForms == NameForms::Kana || nameForms == NameForms::KanaAndEnglish;
    }
    bool showsEnglish() const
    {
        return nameForms == NameForms::English || nameForms == NameForms::KanaAndEnglish;
    }

    friend bool operator==(const ExtraOptions&, const ExtraOptions&) = default;
};
