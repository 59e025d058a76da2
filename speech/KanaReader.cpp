/*
 * Builds the katakana of a text from left to right out of several sources, the first one that
 * matches a place winning. Characters that no table or rule takes are gathered into a run, so that
 * MeCab sees words in their context and not single characters. The run is flushed before another
 * source adds its reading, which keeps the output in the order of the text. KanaText::speakable()
 * cleans up the joined result at the end.
 */
#include "speech/KanaReader.h"

#include "companion/RuntimeLibrary.h"
#include "speech/KanaText.h"
#include "speech/NumberReading.h"
#include "speech/SpeechLibraries.h"

#include <QFile>
#include <QFileInfo>

#include <mecab.h>

namespace {

// Pronunciation is the ninth feature of the dictionary (品詞, …, 原形, 読み, 発音).
constexpr int PronunciationField = 8;

// Gives an empty string when the entry is too short to have the field or holds "*" there, which
// tells the caller to try another source.
QString pronunciation(const MeCab::Node* node)
{
    const QString feature = QString::fromUtf8(node->feature);
    const QStringList fields = feature.split(QLatin1Char(','));
    if (fields.size() > PronunciationField && fields.at(PronunciationField) != u'*')
        return fields.at(PronunciationField);
    return {};
}

} // namespace

KanaReader::KanaReader(std::unique_ptr<MeCab::Tagger> tagger, QString userTablePath)
    : m_tagger(std::move(tagger))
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

// Does not look for changes of the user table; the caller runs refreshUserTable() for that.
QString KanaReader::read(const QString& original)
{
    // Normalising first lets the number and letter rules below test for ASCII alone.
    const QString text = KanaText::normalized(original);
    // Such text skips the tables and the dictionary too, so a particle は written in it comes out
    // as ハ.
    if (KanaText::isKanaOnly(text))
        return KanaText::speakable(text);

    const ReadingTable& shipped = shippedTable();
    QString out;
    QString pending; // text for the dictionary, gathered until a rule takes a place
    const auto flush = [&] {
        if (!pending.isEmpty())
            out += dictionaryReading(pending);
        pending.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        // A user entry wins even where the shipped table has a longer match.
        const ReadingTable::Entry* entry = m_user.match(text, i);
        if (!entry)
            entry = shipped.match(text, i);
        if (entry) {
            flush();
            out += entry->reading;
            // Relies on a written form that is not empty, as the loop moves on by its length.
            i += entry->written.size();
            continue;
        }
        NumberReading::Match number = NumberReading::read(text, i);
        // Kanji numerals are tried where no ASCII digit stands.
        if (number.length == 0)
            number = NumberReading::readKanji(text, i);
        if (number.length > 0) {
            flush();
            out += number.reading;
            i += number.length;
            continue;
        }
        if (text.at(i).isSpace()) {
            // The dictionary passes over blanks; a blank between words is a short pause.
            flush();
            out += u'、';
            ++i;
            continue;
        }
        if (KanaText::isAsciiLetter(text.at(i))) {
            flush();
            // Takes the whole run of letters at once, so a table entry that begins inside the run
            // is not looked for.
            qsizetype end = i;
            while (end < text.size() && KanaText::isAsciiLetter(text.at(end)))
                ++end;
            out += KanaText::spellLatin(QStringView(text).mid(i, end - i));
            i = end;
            continue;
        }
        pending += text.at(i++);
    }
    // Text that ends without a table or rule match is still waiting here.
    flush();
    return KanaText::speakable(out);
}

QString KanaReader::dictionaryReading(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QString out;
    QString unknown;
    for (const MeCab::Node* node = m_tagger->parseToNode(utf8.constData(), utf8.size()); node;
         node = node->next) {
        if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE)
            continue;
        // The surface points into the sentence and has no closing zero; its length is in bytes.
        const QString surface = QString::fromUtf8(node->surface, node->length);
        const QString spoken = node->stat == MECAB_NOR_NODE ? pronunciation(node) : QString();
        if (!spoken.isEmpty()) {
            out += spoken;
            continue;
        }
        // Words the dictionary has no reading for: kana as written, kanji one by one,
        // punctuation as it is (the clean-up makes pauses of it).
        for (const QChar c : surface)
            out += KanaText::isKanji(c) ? kanjiReading(c) : QString(c);
    }
    return out;
}

// Asks the dictionary about the kanji on its own first, then the kanji table. The result is empty
// when neither knows it.
QString KanaReader::kanjiReading(QChar kanji)
{
    const QByteArray utf8 = QString(kanji).toUtf8();
    for (const MeCab::Node* node = m_tagger->parseToNode(utf8.constData(), utf8.size()); node;
         node = node->next) {
        if (node->stat != MECAB_NOR_NODE)
            continue;
        const QString spoken = pronunciation(node);
        if (!spoken.isEmpty())
            return spoken;
    }
    // Stays set even when the file is absent and the table empty, so the file is tried once per
    // reader.
    if (!m_kanji)
        m_kanji = KanjiReadings::readFile(QString::fromLatin1(KanjiReadings::DefaultPath));
    return m_kanji->reading(kanji);
}
