/*
 * Turns the trace text into words and phonemes, and the words into one run of kana. parse goes
 * through the text once: a line that starts with a bracket switches the section, and the section
 * decides whether the lines after it are split at commas into a word or handed to phoneme as
 * labels. Lines that don't have their section's form are skipped, so only a missing analysis
 * heading makes parse fail. kana needs nothing but the words and works out the pauses between
 * them.
 */
#include "speech/OpenJTalkTrace.h"

#include "speech/KanaText.h"

#include <QStringTokenizer>

namespace {

// The analysis line: written form, part of speech (6 fields), base form, reading,
// pronunciation, accent, chain rule, chain flag.
constexpr int PronunciationField = 9;

bool endsSentence(QStringView written)
{
    return written == u"。" || written == u"．" || written == u"！" || written == u"？" ||
           written == u"!" || written == u"?" || written == u".";
}

// "2700000 3950000 xx^sil-ts+u=g/A:…": the phoneme is between '-' and '+'.
std::optional<OpenJTalkTrace::Phoneme> phoneme(QStringView line)
{
    const qsizetype firstSpace = line.indexOf(u' ');
    const qsizetype secondSpace = line.indexOf(u' ', firstSpace + 1);
    // Also refuses a line without spaces, where both searches gave -1.
    if (firstSpace <= 0 || secondSpace <= firstSpace)
        return std::nullopt;
    bool startOk = false, endOk = false;
    OpenJTalkTrace::Phoneme p;
    p.start = line.left(firstSpace).toLongLong(&startOk);
    p.end = line.mid(firstSpace + 1, secondSpace - firstSpace - 1).toLongLong(&endOk);
    const QStringView label = line.mid(secondSpace + 1);
    const qsizetype minus = label.indexOf(u'-');
    // In "xx^sil-ts+u=g" the minus is at 6 and the plus at 9, so the name is the two characters
    // from 7, "ts". A plus before the minus is passed over.
    const qsizetype plus = label.indexOf(u'+', minus + 1);
    if (!startOk || !endOk || minus < 0 || plus <= minus + 1)
        return std::nullopt;
    p.name = label.mid(minus + 1, plus - minus - 1).toString();
    return p;
}

} // namespace

std::optional<OpenJTalkTrace::Trace> OpenJTalkTrace::parse(QStringView text)
{
    enum class Section
    {
        None,
        Analysis,
        Labels
    };
    Section section = Section::None;
    bool sawAnalysis = false;
    Trace trace;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        // The headings are compared whole, so a carriage return left on would hide them.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'[')) {
            // An unknown heading ends the section before it, and its lines are ignored.
            section = line == u"[Text analysis result]" ? Section::Analysis
                      : line == u"[Output label]"       ? Section::Labels
                                                        : Section::None;
            sawAnalysis = sawAnalysis || section == Section::Analysis;
            continue;
        }
        if (line.isEmpty())
            continue;
        if (section == Section::Analysis) {
            const QList<QStringView> fields = line.split(u',');
            if (fields.size() <= PronunciationField)
                continue;
            QString pronunciation;
            for (const QChar c : fields.at(PronunciationField)) {
                if (KanaText::isKatakana(c) || c == u'、')
                    pronunciation += c;
            }
            trace.words.append({fields.front().toString(), pronunciation});
        } else if (section == Section::Labels) {
            if (const std::optional<Phoneme> p = phoneme(line))
                trace.phonemes.append(*p);
        }
    }
    // A heading with no words under it still gives a trace, an empty one.
    if (!sawAnalysis)
        return std::nullopt;
    return trace;
}

QString OpenJTalkTrace::kana(const QList<Word>& words)
{
    QString out;
    for (const Word& w : words) {
        if (w.pronunciation == u"、") {
            const QChar mark = endsSentence(w.written) ? u'。' : u'、';
            if (out.isEmpty())
                continue;
            // Pauses in a row become one mark: "、" then "。" leaves "。", and "。" then "、" leaves
            // "。" too.
            if (out.back() == u'、' || out.back() == u'。') {
                // A full stop outranks a pause that stands just before it.
                if (mark == u'。')
                    out.back() = mark;
                continue;
            }
            out += mark;
        } else {
            out += w.pronunciation;
        }
    }
    return out;
}
