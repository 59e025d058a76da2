/*
 * Takes one look at the disk for the reader and the two synthesisers, then answers from that
 * snapshot, so a change on the disk shows after another look(). Each engine ends up with an empty
 * reason or a text saying why it cannot speak, and resolve() and whyUnusable() go by that reason.
 * To speak, a caller first has resolve() pick a synthesiser and then asks voice() for one of that
 * synthesiser's voices.
 */
#include "speech/VoiceCatalogue.h"

#include "speech/HtsVoices.h"
#include "speech/VoiceData.h"

#include <QDir>
#include <QFileInfo>

namespace {

// eSpeak NG's Japanese voice and the variants of its timbre offered beside it.
constexpr const char* EspeakLanguage = "ja";
struct Variant
{
    const char* id;
    const char16_t* label;
};
constexpr Variant EspeakVariants[] = {{"m1", u"男声 1"}, {"m3", u"男声 2"}, {"m7", u"男声 3"},
                                      {"f1", u"女声 1"}, {"f2", u"女声 2"}, {"f4", u"女声 3"}};

// The plain voice comes first without a check, so the list is never empty and its default needs no
// variant file. A variant is offered when its file exists: voices/!v/m1 under data gives the id
// "ja+m1".
QList<SpeechBackend::Voice> espeakVoices(const QString& data)
{
    QList<SpeechBackend::Voice> voices{
        {QString::fromLatin1(EspeakLanguage), QStringLiteral("標準"), QString()}};
    const QDir variants(QDir(data).filePath(QStringLiteral("voices/!v")));
    for (const Variant& v : EspeakVariants) {
        if (QFileInfo(variants.filePath(QString::fromLatin1(v.id))).isFile())
            voices.append({QString::fromLatin1(EspeakLanguage) + u'+' + QString::fromLatin1(v.id),
                           QString::fromUtf16(v.label), QString()});
    }
    return voices;
}

} // namespace

namespace Synthesisers {

QString id(Synthesiser s)
{
    return s == Synthesiser::OpenJTalk ? QStringLiteral("open-jtalk") : QStringLiteral("espeak");
}

// The match is exact. An empty or unknown id gives nullopt, and the caller chooses what to fall
// back on.
std::optional<Synthesiser> fromId(const QString& text)
{
    for (const Synthesiser s : All) {
        if (text == id(s))
            return s;
    }
    return std::nullopt;
}

QString name(Synthesiser s)
{
    return s == Synthesiser::OpenJTalk ? QStringLiteral("Open JTalk") : QStringLiteral("eSpeak NG");
}

} // namespace Synthesisers

VoiceCatalogue VoiceCatalogue::look(const Places& places)
{
    VoiceCatalogue c;
    c.m_readerMissing = VoiceData::missingReader(places.readerLibrary, places.dictionaryFolder);

    Engine jtalk{Synthesiser::OpenJTalk,
                 VoiceData::missingOpenJTalk(places.openJTalkProgram, places.openJTalkDictionary),
                 HtsVoices::find(places.voiceFolders)};
    // A missing program or dictionary keeps its own reason. After this step an empty reason also
    // means that there is at least one voice.
    if (jtalk.unusable.isEmpty() && jtalk.voices.isEmpty())
        jtalk.unusable =
            QStringLiteral("Open JTalk の声（%1 のファイル）が見つかりません。%2 に置くか、"
                           "「声の場所」でそのフォルダーを選んでください")
                .arg(QLatin1String(HtsVoices::FileSuffix), HtsVoices::userFolder());

    Engine espeak{
        Synthesiser::Espeak, VoiceData::missingEspeak(places.espeakLibrary, places.espeakData), {}};
    if (espeak.unusable.isEmpty())
        espeak.voices = espeakVoices(places.espeakData);

    // engine() picks by position, 0 for Open JTalk and 1 for eSpeak NG, so this order must not
    // change alone.
    c.m_engines = {jtalk, espeak};
    return c;
}

const VoiceCatalogue::Engine& VoiceCatalogue::engine(Synthesiser id) const
{
    return m_engines.at(id == Synthesiser::OpenJTalk ? 0 : 1);
}

bool VoiceCatalogue::anyUsable() const
{
    return resolve(QString()).has_value();
}

// The wanted synthesiser wins if it can speak; otherwise the first usable one in the order of
// Synthesisers::All is taken. An empty or unknown id goes straight to that search.
std::optional<Synthesiser> VoiceCatalogue::resolve(const QString& wanted) const
{
    if (!m_readerMissing.isEmpty())
        return std::nullopt;
    if (const std::optional<Synthesiser> named = Synthesisers::fromId(wanted);
        named && engine(*named).unusable.isEmpty())
        return named;
    for (const Synthesiser s : Synthesisers::All) {
        if (engine(s).unusable.isEmpty())
            return s;
    }
    return std::nullopt;
}

// A saved voice that is gone, or an id that belongs to the other synthesiser, gives the first
// voice, so a text is still spoken.
std::optional<SpeechBackend::Voice> VoiceCatalogue::voice(Synthesiser id,
                                                          const QString& voiceId) const
{
    const QList<SpeechBackend::Voice>& voices = engine(id).voices;
    for (const SpeechBackend::Voice& v : voices) {
        if (v.id == voiceId)
            return v;
    }
    if (voices.isEmpty())
        return std::nullopt;
    return voices.front();
}

// The text is also non-empty when just one synthesiser is unusable, so anyUsable() is the test for
// whether speech works, not this.
QString VoiceCatalogue::whyUnusable() const
{
    if (!m_readerMissing.isEmpty())
        return m_readerMissing;
    QStringList reasons;
    for (const Engine& e : m_engines) {
        if (!e.unusable.isEmpty())
            reasons << e.unusable;
    }
    return reasons.join(QStringLiteral("。"));
}
