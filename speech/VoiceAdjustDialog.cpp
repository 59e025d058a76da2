/*
 * Builds a modal form whose widgets hold the edited values; params() and chosenVoiceFolder() read
 * them back, and whoever ran the dialog decides whether to store them. A change of synthesiser or
 * of folder leads to refreshVoices, which refills the voice list and ends in refreshStatus; a new
 * folder first replaces m_catalogue, the dialog's own look at the disk. 試聴 hands the values on
 * screen to the engine without saving them and keeps the sample's number, by which closing the
 * dialog stops it.
 */
#include "speech/VoiceAdjustDialog.h"

#include "speech/VoiceEngine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

const QString VoiceAdjustDialog::SampleText =
    QStringLiteral("次は、市役所前です。お降りの方は、お知らせください。");

VoiceAdjustDialog::VoiceAdjustDialog(VoiceEngine& engine, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_engine(engine)
    , m_catalogue(engine.catalogue())
{
    setModal(true);
    const SpeechBackend::Params current = engine.params();
    auto* form = new QFormLayout;

    synthesiser = new QComboBox(this);
    for (const Synthesiser s : Synthesisers::All)
        synthesiser->addItem(Synthesisers::name(s), Synthesisers::id(s));
    // What speaks now: the one kept, else the one that stands in for it.
    const Synthesiser speaking =
        m_catalogue.resolve(current.engine).value_or(Synthesiser::OpenJTalk);
    const int kept = synthesiser->findData(current.engine);
    synthesiser->setCurrentIndex(kept >= 0 && !current.engine.isEmpty()
                                     ? kept
                                     : synthesiser->findData(Synthesisers::id(speaking)));
    form->addRow(QStringLiteral("音声合成："), synthesiser);

    voice = new QComboBox(this);
    form->addRow(QStringLiteral("声："), voice);

    voiceFolder = new QLineEdit(engine.chosenVoiceFolder(), this);
    voiceFolder->setPlaceholderText(HtsVoices::userFolder());
    voiceFolder->setMinimumWidth(220);
    browse = new QPushButton(QStringLiteral("..."), this);
    // Four dots plus 12 pixels leave a margin round the three-dot caption in whatever font is in
    // use.
    browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    auto* folderLine = new QHBoxLayout;
    folderLine->addWidget(voiceFolder, 1);
    folderLine->addWidget(browse);
    form->addRow(QStringLiteral("声の場所："), folderLine);

    // Adds one captioned slider with its number beside it. The captures by reference hold because
    // the lambda runs only inside this constructor; the inner one copies the label pointer, as it
    // is called long after.
    const auto row = [&](const QString& caption, int low, int high, int value) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setRange(low, high);
        // A value outside the range is moved to the nearer limit, and the label takes its first
        // number from the slider, so the two agree from the start.
        slider->setValue(qBound(low, value, high));
        slider->setMinimumWidth(220);
        auto* shown = new QLabel(QString::number(slider->value()), this);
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

    status = new QLabel(this);
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    listen = new QPushButton(QStringLiteral("試聴"), this);
    auto* buttons = new QDialogButtonBox(this);
    ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Runs after the folder field, the browse button and the status label exist, since
    // refreshVoices uses them, and before the connection below, so the saved voice is kept. A
    // later change of synthesiser passes no voice to keep and so lands on the first one.
    refreshVoices(current.voice);
    connect(synthesiser, &QComboBox::currentIndexChanged, this,
            [this] { refreshVoices(QString()); });
    // editingFinished comes on Enter or when the field loses the focus, so the disk is looked at
    // once per edit and not at each key. The voice selected stays if the new folder's list still
    // has it.
    connect(voiceFolder, &QLineEdit::editingFinished, this, [this] {
        m_catalogue = m_engine.catalogue(chosenVoiceFolder());
        refreshVoices(voice->currentData().toString());
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(
            this, QStringLiteral("声のフォルダー"), voiceFolder->text());
        if (folder.isEmpty())
            return;
        voiceFolder->setText(folder);
        // setText() does not emit editingFinished, so it is emitted here to send a browsed folder
        // through the same handler as a typed one.
        Q_EMIT voiceFolder->editingFinished();
    });
    connect(listen, &QPushButton::clicked, this, [this] {
        // The folder on screen goes along because its voices may be unknown to the engine until
        // OK. A sample that finds no voice fails within this call and emits no soundEnded, hence
        // the refresh right after it.
        m_sample = m_engine.speakSample(SampleText, params(), chosenVoiceFolder());
        refreshStatus();
    });
    // The sample stops with the dialog, whichever way it closes; what it did not start goes on.
    connect(this, &QDialog::finished, this, [this] { m_engine.stopSample(m_sample); });
    // A failure while the text is being made comes long after the click, so the status is written
    // again at the end. This also runs for a text the dialog did not start.
    connect(&m_engine, &VoiceEngine::soundEnded, this, [this] { refreshStatus(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(listen);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(status);
    layout->addLayout(bottom);
    // Ties the window to its size hint, so it grows and shrinks as the status line appears and
    // goes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

Synthesiser VoiceAdjustDialog::chosenSynthesiser() const
{
    return Synthesisers::fromId(synthesiser->currentData().toString())
        .value_or(Synthesiser::OpenJTalk);
}

// A field of nothing but spaces counts as empty, which means no folder of the user's own.
QString VoiceAdjustDialog::chosenVoiceFolder() const
{
    return voiceFolder->text().trimmed();
}

// Works from m_catalogue as it stands, so a caller whose folder changed must replace m_catalogue
// first.
void VoiceAdjustDialog::refreshVoices(const QString& keep)
{
    const Synthesiser chosen = chosenSynthesiser();
    voice->clear();
    for (const SpeechBackend::Voice& v : m_catalogue.engine(chosen).voices)
        voice->addItem(v.label, v.id);
    // A voice that is not in the new list gives -1 and the first entry, the default, is taken.
    // With an empty list nothing is current and params() returns an empty voice.
    const int at = voice->findData(keep);
    voice->setCurrentIndex(at < 0 ? 0 : at);
    voice->setEnabled(voice->count() > 1);
    const bool folders = chosen == Synthesiser::OpenJTalk;
    voiceFolder->setEnabled(folders);
    browse->setEnabled(folders);
    refreshStatus();
}

// A missing reader silences every synthesiser, so its reason stands in place of the separate ones.
void VoiceAdjustDialog::refreshStatus()
{
    QStringList lines;
    const Synthesiser chosen = chosenSynthesiser();
    if (!m_catalogue.readerMissing().isEmpty()) {
        lines << m_catalogue.readerMissing();
    } else {
        for (const Synthesiser s : Synthesisers::All) {
            const QString& why = m_catalogue.engine(s).unusable;
            if (why.isEmpty())
                continue;
            const std::optional<Synthesiser> standIn =
                s == chosen ? m_catalogue.resolve(Synthesisers::id(s)) : std::nullopt;
            lines << QStringLiteral("%1 は使えません: %2").arg(Synthesisers::name(s), why) +
                         (standIn ? QStringLiteral("（代わりに %1 で話します）")
                                        .arg(Synthesisers::name(*standIn))
                                  : QString());
        }
    }
    // A failed start comes before the last text's failure, and at most one of the two is shown.
    if (const QString why = m_engine.startFailure(); !why.isEmpty())
        lines << QStringLiteral("音声を始められませんでした: %1").arg(why);
    else if (!m_engine.lastFailure().isEmpty())
        lines << QStringLiteral("前の音声合成は失敗しました: %1").arg(m_engine.lastFailure());
    status->setText(lines.join(u'\n'));
    status->setVisible(!lines.isEmpty());
}

SpeechBackend::Params VoiceAdjustDialog::params() const
{
    SpeechBackend::Params p;
    p.rate = rate->value();
    p.pitch = pitch->value();
    p.volume = volume->value();
    p.engine = synthesiser->currentData().toString();
    p.voice = voice->currentData().toString();
    return p;
}
