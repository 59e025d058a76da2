#include "speech/KanaReader.h"

#include "base/RuntimeLibrary.h"
#include "speech/KanaText.h"
#include "speech/NumberReading.h"
#include "speech/PlaceNames.h"
#include "speech/SpeechLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <mecab.h>

#include <cstring>

using Source = SpokenSpan::Source;

// The spans of one text as they are found, cleaned for the synthesiser as they come: each
// span's kana is speakable on its own, and the pauses between them follow the clean-up's
// rules across spans (none at the start, never two in a row, none at the end), so that
// the spans' kana one after another is the cleaned kana of the whole text.
class KanaReader::SpanList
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
        if (source == Source::Dictionary && !m_text.spans.isEmpty() &&
            m_text.spans.back().source == Source::Dictionary) {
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

// The morphological dictionary: its model, a tagger and the lattice it fills, which keeps
// every word of the dictionary found in the text, not only the best reading.
struct KanaReader::Dictionary
{
    std::unique_ptr<MeCab::Model> model;
    std::unique_ptr<MeCab::Tagger> tagger;
    std::unique_ptr<MeCab::Lattice> lattice;
};

KanaReader::KanaReader(std::unique_ptr<Dictionary> dictionary, QString userTablePath)
    : m_dictionary(std::move(dictionary))
    , m_userPath(std::move(userTablePath))
{
    refreshUserTable();
}

// Defined here because the unique_ptr needs the complete MeCab::Tagger to delete it.
KanaReader::~KanaReader() = default;

std::unique_ptr<KanaReader> KanaReader::create(const QString& userTablePath, QString* error,
                                               const QString& dictionaryFolder)
{
    QString why;
    if (!SpeechLibraries::mecab().load(&why)) {
        if (error)
            *error = QStringLiteral("形態素解析のライブラリーを読み込めません: %1").arg(why);
        return nullptr;
    }
    const QByteArray args = "-d " + QFile::encodeName(dictionaryFolder);
    auto dictionary = std::make_unique<Dictionary>();
    dictionary->model.reset(MeCab::createModel(args.constData()));
    if (dictionary->model) {
        dictionary->tagger.reset(dictionary->model->createTagger());
        dictionary->lattice.reset(dictionary->model->createLattice());
    }
    if (!dictionary->tagger || !dictionary->lattice) {
        if (error)
            *error = QStringLiteral("辞書 %1 を読み込めません: %2")
                         .arg(dictionaryFolder, QString::fromUtf8(MeCab::getTaggerError()));
        return nullptr;
    }
    return std::unique_ptr<KanaReader>(new KanaReader(std::move(dictionary), userTablePath));
}

const ReadingTable& KanaReader::shippedTable()
{
    // Parsed once, at the first call. If the resource cannot be opened the table is empty and
    // reading goes on without it.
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

// Compares time and size, so an edit within the clock's resolution is still noticed when it
// changes the length. An absent file counts as an invalid time and size -1, the same as the
// members' first values, so it causes no read at the start.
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
        if (number.length == 0) {
            number = NumberReading::readKanji(text, i);
            // Kanji numerals that begin a place name are read with the name (一番町
            // イチバンチョウ, not イチバン + マチ).
            if (number.length > 0 && placeNameAt(text, i, number.length))
                number = {};
        }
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

Analysis KanaReader::analyse(const QString& text)
{
    Analysis analysis;
    analysis.text = text;
    // The lattice refers to these bytes and is read here only: the words are copied out
    // before anything else asks the tagger, whose next parse reuses the nodes of this one.
    const QByteArray utf8 = text.toUtf8();
    MeCab::Lattice& lattice = *m_dictionary->lattice;
    lattice.set_sentence(utf8.constData(), std::size_t(utf8.size()));
    if (!m_dictionary->tagger->parse(&lattice))
        return analysis;
    // Where each byte of the text lies in its UTF-16 form.
    std::vector<qsizetype> place(std::size_t(utf8.size()) + 1, -1);
    qsizetype unit = 0;
    for (qsizetype byte = 0; byte < utf8.size(); ++unit) {
        place[std::size_t(byte)] = unit;
        const uchar lead = uchar(utf8.at(byte));
        const int bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (bytes == 4)
            ++unit; // a surrogate pair
        byte += bytes;
    }
    place[std::size_t(utf8.size())] = text.size();
    const auto morpheme = [&](const MeCab::Node& node) {
        Morpheme m;
        const qsizetype begin = node.surface - utf8.constData();
        m.begin = place[std::size_t(begin)];
        m.length = place[std::size_t(begin + node.length)] - m.begin;
        m.features = QString::fromUtf8(node.feature).split(QLatin1Char(','));
        m.cost = node.wcost;
        if (node.stat == MECAB_NOR_NODE && m.features.size() > PronunciationField &&
            m.features.at(PronunciationField) != u'*')
            m.pronunciation = m.features.at(PronunciationField);
        return m;
    };
    std::vector<const char*> begins; // where each word of the path begins in utf8
    for (const MeCab::Node* node = lattice.bos_node()->next; node && node->stat != MECAB_EOS_NODE;
         node = node->next) {
        analysis.path.push_back(morpheme(*node));
        begins.push_back(node->surface);
    }
    // The place names of the dictionary that begin where each word of the path begins;
    // their features are looked at only once they are known to be place names.
    analysis.placeNamesAt.resize(analysis.path.size());
    const auto isPlaceName = [](const char* feature) {
        return std::strncmp(feature, "名詞,固有名詞,地域,", std::strlen("名詞,固有名詞,地域,")) ==
                   0 ||
               std::strncmp(feature, "名詞,固有名詞,一般,", std::strlen("名詞,固有名詞,一般,")) ==
                   0;
    };
    const auto isCommonNoun = [](const char* feature) {
        return std::strncmp(feature, "名詞,一般,", std::strlen("名詞,一般,")) == 0;
    };
    for (std::size_t i = 0; i < analysis.path.size(); ++i) {
        const std::size_t byte = std::size_t(begins[i] - utf8.constData());
        const bool numeral = analysis.path[i].isNumber();
        for (const MeCab::Node* node = lattice.begin_nodes(byte); node; node = node->bnext) {
            if (node->stat == MECAB_NOR_NODE && node->length > 0 &&
                (isPlaceName(node->feature) || (numeral && isCommonNoun(node->feature))))
                analysis.placeNamesAt[i].push_back(morpheme(*node));
        }
    }
    return analysis;
}

bool KanaReader::placeNameAt(const QString& text, qsizetype pos, qsizetype longerThan)
{
    // The dictionary's words are found without their context: the text after pos is enough.
    constexpr qsizetype LongestName = 16;
    const Analysis analysis = analyse(text.mid(pos, LongestName));
    if (analysis.path.empty())
        return false;
    const std::vector<Morpheme>& words = analysis.placeNamesAt.front();
    return std::any_of(words.begin(), words.end(), [&](const Morpheme& word) {
        return word.isPlaceName() && word.length > longerThan;
    });
}

void KanaReader::readWithDictionary(const QString& text, SpanList& spans)
{
    const Analysis analysis = analyse(text);
    qsizetype done = 0;
    for (const PlaceNames::Piece& piece : PlaceNames::read(analysis)) {
        const QString written = text.mid(piece.begin, piece.length);
        done = piece.begin + piece.length;
        if (piece.known) {
            spans.add(written, piece.kana, piece.byRule ? Source::PlaceName : Source::Dictionary);
            continue;
        }
        // A word the dictionary has no reading for: kana as written, kanji one by one.
        QString kana;
        int kanji = 0;
        for (const QChar c : written)
            kanji += KanaText::isKanji(c) ? 1 : 0;
        for (const QChar c : written)
            kana += KanaText::isKanji(c) ? kanjiReading(c, kanji > 1) : QString(c);
        spans.add(written, kana, kanji > 0 ? Source::KanjiByKanji : Source::Dictionary);
    }
    // Should the tagger fail, the text is still read, kanji by kanji.
    if (done < text.size()) {
        QString kana;
        for (const QChar c : QStringView(text).mid(done))
            kana += KanaText::isKanji(c) ? kanjiReading(c, true) : QString(c);
        spans.add(text.mid(done), kana, Source::KanjiByKanji);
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
    for (const Morpheme& word : analyse(QString(kanji)).path) {
        if (!word.pronunciation.isEmpty())
            return word.pronunciation;
    }
    return m_kanji->reading(kanji);
}
