/*
 * Builds a modal form from the engine's current values and hands the edited ones back through
 * params(). Nothing is stored here: the engine runs the dialog and keeps the result only when it
 * is accepted. The listen button speaks through the same engine with the unsaved control values,
 * so a sample leaves the kept settings alone.
 */
#include "speech/VoiceAdjustDialog.h"

#include "speech/VoiceEngine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

const QString VoiceAdjustDialog::SampleText =
    QStringLiteral("次は、市役所前です。お降りの方は、お知らせください。");

VoiceAdjustDialog::VoiceAdjustDialog(VoiceEngine& engine, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_engine(engine)
{
    setModal(true);
    const SpeechBackend::Params current = engine.params();
    auto* form = new QFormLayout;
    // Builds one captioned slider with its number. The range goes in before the value, since a
    // slider clamps to the range it has at that moment, and the label takes its first text from
    // the slider because the connection reports later changes only.
    const auto row = [&](const QString& caption, int low, int high, int value) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setRange(low, high);
        slider->setValue(qBound(low, value, high));
        slider->setMinimumWidth(220);
        auto* shown = new QLabel(QString::number(slider->value()), this);
        // Room for four digits keeps the slider's width steady while the number grows or shrinks.
        shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
        shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(slider, &QSlider::valueChanged, shown, [shown](int v) { shown->setNum(v); });
        auto* line = new QHBoxLayout;
        line->addWidget(slider, 1);
        line->addWidget(shown);
        form->addRow(caption, line);
        return slider;
    };
    rate =
        row(QStringLiteral("速さ："), SpeechBackend::MinRate, SpeechBackend::MaxRate, current.rate);
    pitch = row(QStringLiteral("高さ："), SpeechBackend::MinPitch, SpeechBackend::MaxPitch,
                current.pitch);
    volume = row(QStringLiteral("音量："), SpeechBackend::MinVolume, SpeechBackend::MaxVolume,
                 current.volume);

    // This call waits for the speech thread to start, so opening the dialog can block here. A
    // failed start gives an empty list.
    const QList<SpeechBackend::Voice> voices = engine.voices();
    if (voices.size() > 1) {
        voice = new QComboBox(this);
        for (const SpeechBackend::Voice& v : voices)
            voice->addItem(v.label, v.id);
        // findData gives -1 for a stored voice that is not in the list; the first entry is then
        // selected, and OK would keep that one.
        const int at = voice->findData(current.voice);
        voice->setCurrentIndex(at < 0 ? 0 : at);
        form->addRow(QStringLiteral("声："), voice);
    } else {
        // Without a combo box params() reports this id, which is empty when there are no voices.
        m_fixedVoice = voices.isEmpty() ? QString() : voices.front().id;
    }

    listen = new QPushButton(QStringLiteral("試聴"), this);
    connect(listen, &QPushButton::clicked, this,
            [this] { m_engine.speakWith(SampleText, params()); });
    auto* buttons = new QDialogButtonBox(this);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The sample stops with the dialog, whichever way it closes.
    connect(this, &QDialog::finished, this, [this] { m_engine.StopSpeaking(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(listen);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(bottom);
    // The size is fixed last, because sizeHint() has to count every row and button.
    setFixedSize(sizeHint());
}

SpeechBackend::Params VoiceAdjustDialog::params() const
{
    SpeechBackend::Params p;
    p.rate = rate->value();
    p.pitch = pitch->value();
    p.volume = volume->value();
    p.voice = voice ? voice->currentData().toString() : m_fixedVoice;
    return p;
}
