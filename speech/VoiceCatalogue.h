#pragma once

#include "speech/SpeechBackend.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which synthesisers can speak on this machine and with which voices, looked at on the disk
// only (VoiceData, HtsVoices): cheap enough for the control panel's load and for the
// adjustment dialog to look again when the user names another voice folder.
class VoiceCatalogue
{
public:
    // Where the parts are looked for.
    struct Places
    {
        QString readerLibrary;    // the dictionary library's soname
        QString dictionaryFolder; // the reader's dictionary
        QString espeakLibrary;    // eSpeak NG's soname
        QString espeakData;       // eSpeak NG's data folder
        QString openJTalkProgram; // the program's path (empty: none found)
        QString openJTalkDictionary;
        QStringList voiceFolders; // where HTS voices are looked for, in order
    };

    struct Engine
    {
        Synthesiser id = Synthesiser::OpenJTalk;
        QString unusable;                   // empty when it can speak, else why not
        QList<SpeechBackend::Voice> voices; // its voices, the default first
    };

    static VoiceCatalogue look(const Places& places);

    // Why nothing can be read (the reader is needed by every synthesiser); empty when it can.
    const QString& readerMissing() const { return m_readerMissing; }
    const Engine& engine(Synthesiser id) const;
    // True when at least one synthesiser can speak (and the reader can read).
    bool anyUsable() const;
    // The synthesiser wanted (an id, empty for the default) when it can speak, else the
    // other one that can; nullopt when none can.
    std::optional<Synthesiser> resolve(const QString& wanted) const;
    // The voice of engine id named voiceId, else that engine's default; nullopt when the
    // engine has no voice.
    std::optional<SpeechBackend::Voice> voice(Synthesiser id, const QString& voiceId) const;
    // Why speech cannot be used at all: the reader's reason, else every engine's.
    QString whyUnusable() const;

private:
    QString m_readerMissing;
    QList<Engine> m_engines; // in the order of Synthesisers::All
};
