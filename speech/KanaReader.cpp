#include "speech/KanaReader.h"

#include "base/RuntimeLibrary.h"
#include "speech/KanaText.h"
#include "speech/NumberReading.h"
#include "speech/SpeechLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <mecab.h>

using Source = SpokenSpan::Source;

// The spans of one text as they are found, cleaned for the synthesiser as they come: each
// span's kana is speakable on its own, and the pauses between them follow the clean-up's
// rules across spans (none at the start, never two in a row, none at the end), so that
// the spans' kana one after another is the cleaned kana of the whole text.
class SpanList
{
public:
    bool full() const { return m_text.cut; }

    void add(const QString& written, const QString& kana, Source source)
    {
        if (full() || written.isEmpty())
            return;
        if (source == Source::Pause) {
            addPause(written, kana);
            return;
        }
        QString spoken = KanaText::speakable(kana);
        if (m_length + spoken.size() > SpokenText::MaxLength) {
            spoken.truncate(SpokenText::MaxLength - m_length);
            m_text.cut = true;
        }
        m_length += spoken.size();
        if (!spoken.isEmpty())
            m_last = spoken.back();
        if (!m_text.spans.isEmpty() && m_text.spans.back().source == source &&
            source == Source::Dictionary) {
            m_text.spans.back().written += written;
            m_text.spans.back().kana += spoken;
            return;
        }
        m_text.spans.append(SpokenSpan{written, spoken, source});
    }

    SpokenText finish()
    {
        // A pause at the end is silence; a stop stays (it ends the sentence).
        for (auto it = m_text.spans.rbegin(); it != m_text.spans.rend(); ++it) {
            if (it->kana.isEmpty())
                continue;
            if (it->source == Source::Pause && it->kana == u"、")
                it->kana.clear();
            break;
        }
        return std::move(m_text);
    }

private:
    void addPause(const QString& written, const QString& mark)
    {
        if (!m_text.spans.isEmpty() && m_text.spans.back().source == Source::Pause) {
            // Blanks and punctuation side by side are one pause; a stop outweighs a pause.
            SpokenSpan& last = m_text.spans.back();
            last.written += written;
            if (last.kana == u"、" && mark == u"。")
                last.kana = mark;
            return;
        }
        // Nothing to pause after, or a mark there already: the pause is silent.
        const bool afterKana = !m_last.isNull() && m_last != u'、' && m_last != u'。';
        const QString spoken = afterKana && m_length < SpokenText::MaxLength ? mark : QString();
        m_length += spoken.size();
        if (!spoken.isEmpty())
            m_last = spoken.back();
        m_text.spans.append(SpokenSpan{written, spoken, Source::Pause});
    }

    SpokenText m_text;
    qsizetype m_length = 0;
    QChar m_last; // the last kana (or mark) spoken so far
};

namespace {

// Pronunciation is the ninth feature of the dictionary (品詞, …, 原形, 読み, 発音).
constexpr int PronunciationField = 8;

QString pauseMark(QChar c)
{
    return KanaText::isStop(c) ? QStringLiteral("。") : QStringLiteral("、");
}

} // namespace

KanaReader::KanaReader(std::unique_ptr<MeCab::Tagger> tagger, QString userTablePath)
    : m_tagger(std::move(tagger))
    , m_userPath(std::move(userTablePath))
{
    refreshUserTable();
}

KanaReader::~KanaReader() = default;

std::unique_ptr<KanaReader> KanaReader::create(const QString& userTablePath, QString* error,
                                               const QString& dictionaryFolder)
{
    QString why;
    if (!SpeechLibraries::mecab().load(&why)) {
        if (error)
            *error = QStringLiteral("the dictionary library cannot be loaded: %1").arg(why);
        return nullptr;
    }
    const QByteArray args = "-d " + QFile::encodeName(dictionaryFolder);
    std::unique_ptr<MeCab::Tagger> tagger(MeCab::createTagger(args.constData()));
    if (!tagger) {
        if (error)
            *error = QStringLiteral("the dictionary %1 cannot be loaded: %2")
                         .arg(dictionaryFolder, QString::fromUtf8(MeCab::getTaggerError()));
        return nullptr;
    }
    return std::unique_ptr<KanaReader>(new KanaReader(std::move(tagger), userTablePath));
}

const ReadingTable& KanaReader::shippedTable()
{
    static const ReadingTable table = [] {
        // The table is built into the library; a static library's resources are
        // registered by hand.
        Q_INIT_RESOURCE(speech);
        QFile file(QStringLiteral(":/speech/readings.tsv"));
        return file.open(QIODevice::ReadOnly) ? ReadingTable::parse(file.readAll())
                                              : ReadingTable();
    }();
    return table;
}

void KanaReader::refreshUserTable()
{
    if (m_userPath.isEmpty())
        return;
    const QFileInfo info(m_userPath);
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (stamp == m_userStamp && size == m_userSize)
        return;
    m_userStamp = stamp;
    m_userSize = size;
    m_user = ReadingTable::readFile(m_userPath);
}

SpokenText KanaReader::speak(const QString& original)
{
    QString text = KanaText::normalized(original);
    const bool truncatedInput = text.size() > SpokenText::MaxLength;
    if (truncatedInput)
        text.truncate(SpokenText::MaxLength);
    SpanList spans;
    const bool kanaOnly = KanaText::isKanaOnly(text);

    const ReadingTable& shipped = shippedTable();
    QString pending; // text for the dictionary (or kana as written), until a rule takes a place
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        if (kanaOnly)
            spans.add(pending, pending, Source::Kana);
        else
            readWithDictionary(pending, spans);
        pending.clear();
    };
    qsizetype i = 0;
    while (i < text.size() && !spans.full()) {
        const QChar c = text.at(i);
        const bool pause = KanaText::isStop(c) || KanaText::isPause(c);
        if (kanaOnly && !pause) {
            pending += c;
            ++i;
            continue;
        }
        const ReadingTable::Entry* entry = kanaOnly ? nullptr : m_user.match(text, i);
        const Source tableSource = entry ? Source::UserTable : Source::ShippedTable;
        if (!entry && !kanaOnly)
            entry = shipped.match(text, i);
        if (entry) {
            flush();
            spans.add(entry->written, entry->reading, tableSource);
            i += entry->written.size();
            continue;
        }
        if (pause) {
            // A blank between words is a short pause, as punctuation is.
            flush();
            spans.add(QString(c), pauseMark(c), Source::Pause);
            ++i;
            continue;
        }
        NumberReading::Match number = NumberReading::read(text, i);
        if (number.length == 0)
            number = NumberReading::readKanji(text, i);
        if (number.length > 0) {
            flush();
            spans.add(text.mid(i, number.length), number.reading, Source::Number);
            i += number.length;
            continue;
        }
        if (KanaText::isAsciiLetter(c)) {
            flush();
            qsizetype end = i;
            while (end < text.size() && KanaText::isAsciiLetter(text.at(end)))
                ++end;
            const QString letters = text.mid(i, end - i);
            spans.add(letters, KanaText::spellLatin(letters), Source::Letters);
            i = end;
            continue;
        }
        pending += c;
        ++i;
    }
    flush();
    SpokenText result = spans.finish();
    result.cut = result.cut || truncatedInput;
    return result;
}

std::vector<KanaReader::Word> KanaReader::analyse(const QString& text)
{
    // The words are copied out before anything else asks the tagger: its next parse
    // reuses the nodes of this one.
    const QByteArray utf8 = text.toUtf8();
    std::vector<Word> words;
    for (const MeCab::Node* node = m_tagger->parseToNode(utf8.constData(), utf8.size()); node;
         node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        Word word;
        word.surface = QString::fromUtf8(node->surface, int(node->length));
        word.features = QString::fromUtf8(node->feature).split(QLatin1Char(','));
        if (node->stat == MECAB_NOR_NODE && word.features.size() > PronunciationField &&
            word.features.at(PronunciationField) != u'*')
            word.pronunciation = word.features.at(PronunciationField);
        words.push_back(std::move(word));
    }
    return words;
}

void KanaReader::readWithDictionary(const QString& text, SpanList& spans)
{
    for (const Word& word : analyse(text)) {
        if (!word.pronunciation.isEmpty()) {
            spans.add(word.surface, word.pronunciation, Source::Dictionary);
            continue;
        }
        // A word the dictionary has no reading for: kana as written, kanji one by one.
        QString kana;
        int kanji = 0;
        for (const QChar c : word.surface)
            kanji += KanaText::isKanji(c) ? 1 : 0;
        for (const QChar c : word.surface)
            kana += KanaText::isKanji(c) ? kanjiReading(c, kanji > 1) : QString(c);
        spans.add(word.surface, kana, kanji > 0 ? Source::KanjiByKanji : Source::Dictionary);
    }
}

QString KanaReader::kanjiReading(QChar kanji, bool inCompound)
{
    if (!m_kanji)
        m_kanji = KanjiReadings::readFile(QString::fromLatin1(KanjiReadings::DefaultPath));
    if (inCompound) {
        const QString reading = m_kanji->reading(kanji);
        if (!reading.isEmpty())
            return reading;
    }
    for (const Word& word : analyse(QString(kanji))) {
        if (!word.pronunciation.isEmpty())
            return word.pronunciation;
    }
    return m_kanji->reading(kanji);
}
