#pragma once

#include "speech/SpeechBackend.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class VoiceEngine;

// The speech engine's adjustment dialog: speed, pitch and volume, the voice when there is
// more than one, "試聴" to hear a sample sentence with what is set. OK keeps the values
// (the engine writes them to the user's configuration); キャンセル leaves them.
class VoiceAdjustDialog final : public QDialog
{
    Q_OBJECT
public:
    static const QString SampleText;

    VoiceAdjustDialog(VoiceEngine& engine, QWidget* owner);

    SpeechBackend::Params params() const;

    QSlider* rate = nullptr;
    QSlider* pitch = nullptr;
    QSlider* volume = nullptr;
    QComboBox* voice = nullptr; // nullptr when the engine has one voice only
    QPushButton* listen = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;

private:
    VoiceEngine& m_engine;
    QString m_fixedVoice;
};
