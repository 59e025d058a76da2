#pragma once

#include "speech/SpeechBackend.h"
#include "speech/VoiceCatalogue.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class VoiceEngine;

// The speech engine's adjustment dialog: the synthesiser and its voice, the folder of the
// user's own Open JTalk voices, speed, pitch and volume, and "試聴" to hear a sample
// sentence with what is set. A line under them says why a synthesiser cannot speak (and
// where a voice goes) or why the last text failed. OK keeps the values (the engine writes
// them to the user's configuration); キャンセル leaves them. Closing the dialog ends the
// sample it started, and only that: an announcement playing when it opened goes on.
class VoiceAdjustDialog final : public QDialog
{
    Q_OBJECT
public:
    static const QString SampleText;

    VoiceAdjustDialog(VoiceEngine& engine, QWidget* owner);

    SpeechBackend::Params params() const;
    QString chosenVoiceFolder() const;

    QComboBox* synthesiser = nullptr; // the synthesisers, Open JTalk first
    QComboBox* voice = nullptr;       // the chosen synthesiser's voices
    QLineEdit* voiceFolder = nullptr; // the user's own voice folder (Open JTalk)
    QPushButton* browse = nullptr;
    QSlider* rate = nullptr;
    QSlider* pitch = nullptr;
    QSlider* volume = nullptr;
    QLabel* status = nullptr; // empty when everything can speak
    QPushButton* listen = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

private:
    Synthesiser chosenSynthesiser() const;
    // Looks at the voice folders again and fills the voice list of the chosen synthesiser.
    void refreshVoices(const QString& keep);
    void refreshStatus();

    VoiceEngine& m_engine;
    VoiceCatalogue m_catalogue;
    quint64 m_sample = 0; // the sample 試聴 started last
};
