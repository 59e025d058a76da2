/*
 * Reads a ticket plug-in, a text of one statement per line, into a TicketPlugin or refuses it with
 * a reason. parseTicketPlugin checks the size, decodeLines settles the encoding, splitWords cuts
 * up each line, and a Statement hands the words in order to Reader, whose handlers check and store
 * them. A mistake in a line is thrown as Reject and caught in parseTicketPlugin, which adds the
 * line number. Reader's totals run over the whole file, and finish checks what can be known only
 * at its end. Order matters: the header first, the size before anything drawn, a font before the
 * text that names it.
 */
#include "preview/TicketPlugin.h"

#include "base/Cp932.h"

#include <QStringDecoder>

#include <cmath>
#include <functional>

namespace {

// Bounds that keep a plug-in small and its drawing cheap; far above what a ticket needs.
constexpr qsizetype MaxFileBytes = 64 * 1024;
// Counted after decoding, in QString's UTF-16 units and not in bytes.
constexpr qsizetype MaxLineChars = 1000;
constexpr std::size_t MaxItems = 256;
constexpr std::size_t MaxFonts = 16;
constexpr qsizetype MaxRemarks = 64;
constexpr qsizetype MaxCompanies = 32;
// Measures the text as written. How long it can grow once its fields are filled in is bounded
// separately, by Limits::TextChars and Limits::BarcodeBytes.
constexpr qsizetype MaxTemplateChars = 200;
constexpr int MaxFontPixels = 400;
constexpr int MaxLineWidth = 50;
constexpr qint32 MaxRouteNumber = 99999; // five route digits
constexpr qint32 MaxStopNumber = 9999;

using Field = TicketTemplate::Field;

// One rejection: thrown inside the reader only, caught at its top.
struct Reject
{
    // Carries no line number, since the code that throws does not know it; parseTicketPlugin does
    // and adds it.
    QString reason;
};

// How the bytes of one line are written.
enum class LineCode
{
    Ascii,
    Utf8,
    Cp932,
    EucJp,
    Neither
};

// Names an encoding for a message. decodeLines asks only about UTF-8 and Shift-JIS lines, having
// passed over or refused the others by then.
QString codeName(LineCode code)
{
    switch (code) {
    case LineCode::Utf8:
        return QStringLiteral("UTF-8");
    case LineCode::Cp932:
        return QStringLiteral("Shift-JIS");
    case LineCode::EucJp:
        return QStringLiteral("EUC-JP");
    case LineCode::Ascii:
    case LineCode::Neither:
        break;
    }
    return QStringLiteral("ASCII");
}

bool isUtf8(QByteArrayView bytes)
{
    // Stateless makes a character cut off at the end count as an error instead of being held back
    // for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a proxy that converts when it is turned into a string. Without this unused
    // string nothing would be decoded and hasError would have nothing to report.
    [[maybe_unused]] const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

// Whether the bytes are EUC-JP (two bytes 0xA1-0xFE each; 0x8E before a half-width kana;
// 0x8F before two more), and whether they hold kana: rows 0xA4 and 0xA5 are the hiragana
// and katakana, which Japanese text is seldom without. Read as Shift-JIS, those bytes are
// half-width punctuation followed by a half-width kana or a rare kanji.
bool isEucJp(QByteArrayView bytes, bool* kana)
{
    *kana = false;
    // The range both bytes of an ordinary pair must lie in. The pair 0xA4 0xA2, for one, passes as
    // a single character and sets kana, because its lead byte is the hiragana row.
    const auto high = [](uchar c) { return c >= 0xA1 && c <= 0xFE; };
    for (qsizetype i = 0; i < bytes.size();) {
        const auto c = uchar(bytes[i]);
        if (c < 0x80) {
            ++i;
        } else if (high(c) && i + 1 < bytes.size() && high(uchar(bytes[i + 1]))) {
            *kana = *kana || c == 0xA4 || c == 0xA5;
            i += 2;
        } else if (c == 0x8E && i + 1 < bytes.size() && uchar(bytes[i + 1]) >= 0xA1 &&
                   uchar(bytes[i + 1]) <= 0xDF) {
            i += 2;
        } else if (c == 0x8F && i + 2 < bytes.size() && high(uchar(bytes[i + 1])) &&
                   high(uchar(bytes[i + 2]))) {
            i += 3;
        } else {
            // Also reached when the end of the line cuts a character short. kana may already be
            // true by now, so it means something only when the result is true.
            return false;
        }
    }
    return true;
}

// Decides by elimination, from the strictest test to the loosest. ASCII fits every encoding here
// and comes first; UTF-8 is rarely met by accident; EUC-JP and Shift-JIS overlap, so those two are
// weighed against each other last.
LineCode codeOf(QByteArrayView line)
{
    bool ascii = true;
    for (char c : line)
        ascii = ascii && uchar(c) < 0x80;
    if (ascii)
        return LineCode::Ascii;
    if (isUtf8(line))
        return LineCode::Utf8;
    bool kana = false;
    const bool euc = isEucJp(line, &kana);
    // Shift-JIS that decodes only into the user-defined area (lead bytes 0xF0-0xF9) is no
    // text anyone wrote in it, while EUC-JP kanji read as Shift-JIS fall there often.
    const QString decoded = Cp932::decode(line.toByteArray());
    // Turned false by a replacement character or by one in the private use area, U+E000 to U+F8FF.
    // One such character is enough to rule Shift-JIS out for the line.
    bool cp932 = true;
    for (QChar c : decoded)
        cp932 = cp932 && c != QChar::ReplacementCharacter &&
                !(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF);
    // Bytes that fit both encodings count as EUC-JP when they hold kana and as Shift-JIS when they
    // do not. Bytes that fit only one go to that one.
    if (euc && (kana || !cp932))
        return LineCode::EucJp;
    return cp932 ? LineCode::Cp932 : LineCode::Neither;
}

// The lines of the file, split on LF (a CR before it is dropped), as text: UTF-8 when the
// whole file is UTF-8 (a byte-order mark is skipped), else CP932. A file in EUC-JP, one
// of lines in more than one encoding and one that is neither is refused at the first line
// that shows it, saying what was found there.
QStringList decodeLines(QByteArrayView bytes, std::optional<Refusal<QString>>& refused)
{
    QByteArrayView body = bytes;
    const bool marked = body.startsWith("\xEF\xBB\xBF");
    if (marked)
        body = body.sliced(3);
    // The bytes can be split before the encoding is known, because in UTF-8, Shift-JIS and EUC-JP
    // alike 0x0A is never part of a longer character.
    QList<QByteArrayView> raw;
    // Gives one line more than there are LFs: an empty file is one empty line, and a final LF
    // leaves an empty line after it. Line numbers in messages rest on this list, so blank lines
    // must stay in it.
    for (qsizetype start = 0;;) {
        const qsizetype end = body.indexOf('\n', start);
        QByteArrayView line = body.sliced(start, (end < 0 ? body.size() : end) - start);
        // Drops a single CR. One left anywhere else in the line is refused later as a control
        // character.
        if (line.endsWith('\r'))
            line.chop(1);
        raw << line;
        if (end < 0)
            break;
        start = end + 1;
    }
    // Turns an index from 0 into a line number from 1. The empty list it returns carries no
    // meaning; the caller looks at refused first.
    const auto reject = [&](qsizetype index, const QString& reason) {
        refused = Refusal<QString>{reason, int(index) + 1};
        return QStringList();
    };

    QStringList lines;
    // Tested on the whole body at once. A file of nothing but ASCII ends here too.
    if (isUtf8(body)) {
        for (QByteArrayView line : raw)
            lines << QString::fromUtf8(line);
        return lines;
    }
    if (marked) {
        // The body as a whole failed the test, so at least one line fails it as well, and the loop
        // names the first.
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (!isUtf8(raw[i]))
                return reject(i, QStringLiteral("ファイルは UTF-8 の印で始まっていますが、この行は "
                                                "UTF-8 ではありません"));
        }
    }
    std::optional<LineCode> first;
    qsizetype firstLine = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const LineCode code = codeOf(raw[i]);
        if (code == LineCode::Ascii)
            continue;
        if (code == LineCode::Neither)
            return reject(i, QStringLiteral("この行の文字は UTF-8 でも Shift-JIS でもありません"));
        if (code == LineCode::EucJp)
            return reject(i, QStringLiteral("EUC-JP の文字があります。UTF-8 か Shift-JIS で保存"
                                            "し直してください"));
        if (!first) {
            first = code;
            firstLine = i;
        } else if (code != *first) {
            return reject(i, QStringLiteral("文字コードが混ざっています: %1 行目は %2、この行は "
                                            "%3 です")
                                 .arg(firstLine + 1)
                                 .arg(codeName(*first), codeName(code)));
        }
    }
    // If every line had been UTF-8 or ASCII, the test of the whole body would have returned above.
    // So the lines left here are Shift-JIS and ASCII, and both decode as CP932.
    for (QByteArrayView line : raw)
        lines << Cp932::decode(line.toByteArray());
    return lines;
}

// Splits a line into words: runs of characters between spaces or tabs, or a quoted text
// ("...", with \" and \\ inside). Quoted words keep a marker so that a keyword can never
// come from a quoted text.
struct Word
{
    QString text;
    bool quoted = false;
};

// An empty pair of quotes still makes a word, quoted and without text, so it can fill a place
// where a text is asked for. A line of spaces and tabs gives no words at all.
std::vector<Word> splitWords(const QString& line)
{
    std::vector<Word> words;
    qsizetype i = 0;
    const auto isSpace = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (i < line.size()) {
        if (isSpace(line.at(i))) {
            ++i;
            continue;
        }
        Word word;
        if (line.at(i) == QLatin1Char('"')) {
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const QChar c = line.at(i++);
                if (c == QLatin1Char('\\')) {
                    // A backslash as the last character leaves the loop with closed still false,
                    // so it is reported as a quote that was not closed.
                    if (i >= line.size())
                        break;
                    const QChar e = line.at(i++);
                    if (e != QLatin1Char('"') && e != QLatin1Char('\\'))
                        throw Reject{QStringLiteral("引用符の中の「\\%1」は使えません（使えるのは "
                                                    "\\\" と \\\\ だけです）")
                                         .arg(e)};
                    word.text += e;
                } else if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    word.text += c;
                }
            }
            if (!closed)
                throw Reject{QStringLiteral("引用符で始めた文字が閉じていません")};
            // Refuses a closing quote with something stuck to it, which would otherwise be read
            // silently as two words.
            if (i < line.size() && !isSpace(line.at(i)))
                throw Reject{QStringLiteral("閉じた引用符のあとには空白が要ります")};
        } else {
            while (i < line.size() && !isSpace(line.at(i))) {
                if (line.at(i) == QLatin1Char('"'))
                    throw Reject{QStringLiteral("語の途中に引用符があります")};
                word.text += line.at(i++);
            }
        }
        words.push_back(word);
    }
    return words;
}

// The words of one statement, read in order. "what" names the word in messages.
class Statement
{
public:
    explicit Statement(std::vector<Word> words)
        : m_words(std::move(words))
    {
    }
    // Needs at least one word. parseTicketPlugin skips blank lines before it makes a Statement, so
    // the front word exists.
    const QString& keyword() const { return m_words.front().text; }
    bool more() const { return m_next < m_words.size(); }
    // The next word, unread, when it is an unquoted one.
    QString peek() const
    {
        // Empty both at the end and before a quoted word, so a comparison with a keyword fails in
        // either case without a check of its own.
        return more() && !m_words[m_next].quoted ? m_words[m_next].text : QString();
    }
    bool nextIsQuoted() const { return more() && m_words[m_next].quoted; }

    // Takes a plain whole number within the range, both limits included. Signs, decimal points and
    // full-width digits are refused with the same message as a number out of range.
    int number(const QString& what, int lowest, int highest)
    {
        const Word& w = take(what);
        bool ok = !w.quoted && !w.text.isEmpty();
        // QChar::isDigit accepts the digits of other scripts as well, hence the second test.
        for (qsizetype i = 0; ok && i < w.text.size(); ++i)
            ok = w.text.at(i).isDigit() && w.text.at(i).unicode() < 128;
        // Ten digits fit easily in qlonglong. A longer word becomes -1, which lies below every
        // lowest value used here, so it is refused as out of range instead of overflowing. Leading
        // zeros count towards the ten.
        const qlonglong value = ok && w.text.size() <= 10 ? w.text.toLongLong() : -1;
        if (!ok || value < lowest || value > highest)
            throw Reject{QStringLiteral("%1は %2 から %3 の整数です（「%4」は使えません）")
                             .arg(what)
                             .arg(lowest)
                             .arg(highest)
                             .arg(w.text)};
        return int(value);
    }

    QString text(const QString& what, qsizetype maxChars)
    {
        const Word& w = take(what);
        if (!w.quoted)
            throw Reject{QStringLiteral("%1は引用符 \" で囲んで書きます").arg(what)};
        // Measured after splitWords has undone the escapes, so \" counts as one character.
        if (w.text.size() > maxChars)
            throw Reject{QStringLiteral("%1が %2 文字を超えています").arg(what).arg(maxChars)};
        return w.text;
    }

    // One of the given keywords; the index of the one found.
    int choice(const QString& what, std::initializer_list<const char*> names)
    {
        // The result is the position in names, and several callers cast it straight to an enum.
        // For them the order of the names is part of the code's meaning and must follow the enum's
        // values.
        const Word& w = take(what);
        int index = 0;
        QStringList known;
        for (const char* name : names) {
            if (!w.quoted && w.text == QLatin1String(name))
                return index;
            known << QString::fromLatin1(name);
            ++index;
        }
        throw Reject{QStringLiteral("%1は %2 のどれかです（「%3」は使えません）")
                         .arg(what, known.join(QStringLiteral(", ")), w.text)};
    }

    void keywordWord(const char* expected)
    {
        const Word& w = take(QStringLiteral("「%1」").arg(QLatin1String(expected)));
        if (w.quoted || w.text != QLatin1String(expected))
            throw Reject{QStringLiteral("「%1」があるはずの所に「%2」があります")
                             .arg(QLatin1String(expected), w.text)};
    }

    QString name(const QString& what)
    {
        const Word& w = take(what);
        // isLetterOrNumber alone would let Japanese letters through, so the loop below also holds
        // each character to ASCII.
        bool ok = !w.quoted && !w.text.isEmpty() && w.text.size() <= 32;
        for (QChar c : w.text)
            ok = ok && c.unicode() < 128 &&
                 (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'));
        if (!ok)
            throw Reject{QStringLiteral("%1は英字、数字、- と _ の名前です（「%2」は使えません）")
                             .arg(what, w.text)};
        return w.text;
    }

    // An optional colour #RRGGBB, black when absent: the next word unless it is one of the
    // keywords that may follow.
    QColor colorOrBlack(std::initializer_list<const char*> following = {})
    {
        // A keyword that may follow is left unread for the caller. In a line statement that goes
        // from its width straight to dash, this returns black and Reader::line then reads dash
        // itself.
        for (const char* keyword : following) {
            if (peek() == QLatin1String(keyword))
                return Qt::black;
        }
        if (!more())
            return Qt::black;
        const Word& w = take(QStringLiteral("色"));
        bool ok = !w.quoted && w.text.size() == 7 && w.text.startsWith(QLatin1Char('#'));
        for (qsizetype i = 1; ok && i < 7; ++i)
            ok = isxdigit(w.text.at(i).toLatin1()) != 0;
        if (!ok)
            throw Reject{
                QStringLiteral("色は #RRGGBB と書きます（「%1」は使えません）").arg(w.text)};
        return QColor(w.text);
    }

    // Reader calls this after each statement's handler, so a handler that leaves a word unread
    // makes the line fail instead of ignoring the word.
    void end()
    {
        if (more())
            throw Reject{
                QStringLiteral("文の終わりに余分な「%1」があります").arg(m_words[m_next].text)};
    }

private:
    // Every read goes through here, which gives a missing word one common message. The reference
    // points into m_words, which stays unchanged once the Statement is made.
    const Word& take(const QString& what)
    {
        if (!more())
            throw Reject{QStringLiteral("%1がありません").arg(what)};
        return m_words[m_next++];
    }

    std::vector<Word> m_words;
    // Starts at 1 because word 0 is the keyword.
    std::size_t m_next = 1;
};

// The bytes a barcode's data can take at most, as coded: a QR code codes UTF-8.
int longestCodedBytes(const TicketPlugin::Barcode& b)
{
    // For the linear kinds a character is one byte, since checkBarcodeData has already held their
    // data to ASCII. It must therefore run before this.
    if (b.symbology != TicketPlugin::Symbology::Qr)
        return b.data.longestExpansion();
    int bytes = 0;
    for (const TicketTemplate::Piece& p : b.data.pieces()) {
        // A fixed part is measured exactly and a field by its worst case. A text field counts 3
        // bytes, the most UTF-8 needs for one UTF-16 unit, for each of MaxNameChars. A numeric
        // field counts 10, the digits of the largest 32-bit value, or its width if that is
        // greater, so width 13 counts 13.
        if (!p.field)
            bytes += int(p.literal.toUtf8().size());
        else if (!TicketTemplate::isNumeric(*p.field))
            bytes += 3 * TicketTemplate::MaxNameChars; // a name, a date or a time
        else
            bytes += qMax(10, p.width);
    }
    return bytes;
}

// Builds one plug-in from its statements. statement is called for each of them in file order and
// finish once at the end; finish moves the plug-in out, after which the Reader is spent.
class Reader
{
public:
    // Until the header has been read nothing else is accepted. After that the keyword picks a
    // handler, the handler reads the words it wants, and end refuses what is left over.
    void statement(Statement& s, int lineNo)
    {
        const QString& key = s.keyword();
        if (!m_headerSeen) {
            if (key != QLatin1String("ticket-plugin"))
                throw Reject{QStringLiteral("最初の文は \"ticket-plugin 1\" です")};
            // The range is far wider than the one version accepted, so that another version gets
            // the message about versions and not the one about numbers out of range.
            const int version = s.number(QStringLiteral("書式の版"), 0, 1000000);
            if (version != TicketPlugin::FormatVersion)
                throw Reject{QStringLiteral("書式の版 %1 は読めません（このプログラムが読むのは版 "
                                            "%2 です）")
                                 .arg(version)
                                 .arg(TicketPlugin::FormatVersion)};
            s.end();
            m_headerSeen = true;
            return;
        }
        using Handler = void (Reader::*)(Statement&, int);
        // A new kind of statement needs an entry here and a handler that reads all its words,
        // because end runs straight after it.
        static const std::pair<const char*, Handler> handlers[] = {
            {"size", &Reader::size},       {"remark", &Reader::remark},
            {"company", &Reader::company}, {"coding", &Reader::coding},
            {"font", &Reader::font},       {"text", &Reader::text},
            {"vtext", &Reader::vtext},     {"line", &Reader::line},
            {"frame", &Reader::frame},     {"fill", &Reader::fill},
            {"barcode", &Reader::barcode}, {"image", &Reader::image},
        };
        for (const auto& [name, handler] : handlers) {
            if (key == QLatin1String(name)) {
                (this->*handler)(s, lineNo);
                s.end();
                return;
            }
        }
        // The header has been seen by this point, so this is a second one and gets a message of
        // its own instead of being called unknown.
        if (key == QLatin1String("ticket-plugin"))
            throw Reject{QStringLiteral("\"ticket-plugin\" が二度あります")};
        throw Reject{QStringLiteral("知らない文「%1」です").arg(key)};
    }

    // Checks that need the whole file; lastLine names the end of the file.
    TicketPluginRead finish(int lastLine)
    {
        using Refused = Refusal<QString>;
        // Something absent is reported at the last statement, something that contradicts the rest
        // at its own line.
        if (!m_headerSeen)
            return Refused{QStringLiteral("\"ticket-plugin 1\" の文がありません"), lastLine};
        if (m_plugin.size.isEmpty())
            return Refused{QStringLiteral("\"size\" の文がないまま終わっています"), lastLine};
        // Barcodes and coding need each other, but either may come first in the file, so neither
        // handler could check this by itself.
        const bool hasBarcode = m_plugin.barcodeCount() > 0;
        if (hasBarcode && !m_plugin.coding)
            return Refused{QStringLiteral("バーコードには、何を載せられるかを言う \"coding\" の文が"
                                          "要ります"),
                           m_firstBarcodeLine};
        if (!hasBarcode && m_plugin.coding)
            return Refused{QStringLiteral("バーコードがないのに \"coding\" があります"),
                           m_codingLine};
        return std::move(m_plugin);
    }

private:
    using Limits = TicketPlugin::Limits;

    // Everything with coordinates calls this first, because their ranges are taken from the
    // ticket's size. An empty size means none was read: size accepts no side below 1.
    void needSize()
    {
        if (m_plugin.size.isEmpty())
            throw Reject{QStringLiteral("\"size\" は描く文より前に書きます")};
    }
    // Each drawing statement ends here, which keeps the item count and the painted area in one
    // place. The totals are raised before they are checked; that does no harm, since a Reject ends
    // the reading.
    void addItem(TicketPlugin::Item item)
    {
        if (m_plugin.items.size() >= MaxItems)
            throw Reject{QStringLiteral("描く文が %1 を超えています").arg(MaxItems)};
        if (const auto* line = std::get_if<TicketPlugin::Line>(&item)) {
            // A slanting line's smoothed pixels cost about three times a level one's.
            const QPoint d = line->to - line->from;
            const int weight = d.x() != 0 && d.y() != 0 ? Limits::SlantWeight : 1;
            // A level line from x 0 to 99 with width 2 counts (99 + 1) * 2 = 200 pixels. The same
            // length on a slant is multiplied by SlantWeight.
            m_drawnArea +=
                qint64(std::hypot(double(d.x()), double(d.y())) + 1) * line->width * weight;
        } else if (const auto* frame = std::get_if<TicketPlugin::Frame>(&item)) {
            // What is painted: its four sides.
            const QRect& b = frame->box;
            // A frame of 100 by 50 with width 2 counts 2 * 150 * 2 = 600 pixels. A very thick one
            // is held to the area of its box, since it cannot paint more than that.
            m_drawnArea +=
                qMin(qint64(b.width()) * b.height(), 2LL * (b.width() + b.height()) * frame->width);
        } else if (!std::holds_alternative<TicketPlugin::Text>(item)) {
            // A text's work is its glyphs, bounded on their own; everything else paints
            // its box.
            const QRect box = TicketPlugin::boxOf(item);
            // This covers fills, barcodes and images.
            m_drawnArea += qint64(box.width()) * box.height();
        }
        if (m_drawnArea > Limits::DrawnArea)
            throw Reject{QStringLiteral("描く文が塗る面積が合わせて %1 画素になり、上限の %2 画素"
                                        "（いちばん大きな券 %3 枚分）を超えます")
                             .arg(m_drawnArea)
                             .arg(Limits::DrawnArea)
                             .arg(Limits::DrawnArea /
                                  (qint64(TicketPlugin::MaxSide) * TicketPlugin::MaxSide))};
        m_plugin.items.push_back(std::move(item));
    }
    // x y width height, inside the ticket.
    QRect box(Statement& s)
    {
        // Comes before the numbers are read, because without a size the ranges below would have no
        // meaning.
        needSize();
        const int x = s.number(QStringLiteral("x 座標"), 0, m_plugin.size.width());
        const int y = s.number(QStringLiteral("y 座標"), 0, m_plugin.size.height());
        const int w = s.number(QStringLiteral("幅"), 1, m_plugin.size.width());
        const int h = s.number(QStringLiteral("高さ"), 1, m_plugin.size.height());
        // Each number can be within its range while the sum is not: on a ticket 200 wide, x 150
        // and width 60 both pass but end at 210. An x equal to the ticket's width is refused here
        // as well, since the width is at least 1.
        if (x + w > m_plugin.size.width() || y + h > m_plugin.size.height())
            throw Reject{QStringLiteral("枠 %1,%2 %3×%4 が券（%5×%6）からはみ出しています")
                             .arg(x)
                             .arg(y)
                             .arg(w)
                             .arg(h)
                             .arg(m_plugin.size.width())
                             .arg(m_plugin.size.height())};
        return {x, y, w, h};
    }
    TicketTemplate templ(Statement& s)
    {
        const QString text = s.text(QStringLiteral("文字"), MaxTemplateChars);
        QString error;
        std::optional<TicketTemplate> t = TicketTemplate::parse(text, &error);
        if (!t)
            throw Reject{error};
        return *t;
    }
    // A text stores this index, not the name. It stays right because fonts are only ever appended,
    // and TicketPainter uses it to index the fonts directly.
    int fontIndex(Statement& s)
    {
        const QString fontName = s.name(QStringLiteral("書体の名前"));
        for (std::size_t i = 0; i < m_plugin.fonts.size(); ++i) {
            if (m_plugin.fonts[i].name == fontName)
                return int(i);
        }
        throw Reject{QStringLiteral("書体「%1」はこれより上で宣言されていません").arg(fontName)};
    }

    void size(Statement& s, int lineNo)
    {
        // The size cannot be changed later, since boxes and line ends already read were checked
        // against it.
        if (!m_plugin.size.isEmpty())
            throw Reject{QStringLiteral("\"size\" が二度あります")};
        const int w = s.number(QStringLiteral("券の幅"), 1, TicketPlugin::MaxSide);
        const int h = s.number(QStringLiteral("券の高さ"), 1, TicketPlugin::MaxSide);
        m_plugin.size = QSize(w, h);
        m_plugin.sizeLine = lineNo;
    }
    void remark(Statement& s, int)
    {
        if (m_plugin.remarks.size() >= MaxRemarks)
            throw Reject{QStringLiteral("特記事項が %1 行を超えています").arg(MaxRemarks)};
        m_plugin.remarks << s.text(QStringLiteral("特記事項"), MaxTemplateChars);
    }
    void company(Statement& s, int)
    {
        if (m_plugin.companies.size() >= MaxCompanies)
            throw Reject{QStringLiteral("社名が %1 を超えています").arg(MaxCompanies)};
        // The limit is the same MaxNameChars that longestCodedBytes assumes for a text field, so
        // the two have to stay together.
        const QString name = s.text(QStringLiteral("社名"), TicketTemplate::MaxNameChars);
        if (name.trimmed().isEmpty())
            throw Reject{QStringLiteral("社名が空です")};
        // The order of the statements is the numbering: TicketPainter::draw picks a name from this
        // list by data.companyIndex.
        m_plugin.companies << name;
    }
    void coding(Statement& s, int lineNo)
    {
        if (m_plugin.coding)
            throw Reject{QStringLiteral("\"coding\" が二度あります")};
        // Filled in as a local and stored once all of it has been read. The words come in a fixed
        // order: route-max, route-mode, then stops with its two numbers.
        TicketPlugin::Coding c;
        s.keywordWord("route-max");
        c.routeMax = s.number(QStringLiteral("最大の系統番号"), 1, MaxRouteNumber);
        s.keywordWord("route-mode");
        c.routeMode = s.choice(QStringLiteral("系統の載せ方"), {"serial", "route-flag"}) == 0
                          ? TicketPlugin::RouteMode::Serial
                          : TicketPlugin::RouteMode::RouteFlag;
        s.keywordWord("stops");
        c.stopFrom = s.number(QStringLiteral("最小の停留所番号"), 0, MaxStopNumber);
        c.stopTo = s.number(QStringLiteral("最大の停留所番号"), 0, MaxStopNumber);
        // Equal limits are allowed and mean a single stop number.
        if (c.stopFrom > c.stopTo)
            throw Reject{QStringLiteral("最小の停留所番号 %1 が最大の %2 より大きくなっています")
                             .arg(c.stopFrom)
                             .arg(c.stopTo)};
        m_plugin.coding = c;
        m_codingLine = lineNo;
    }
    void font(Statement& s, int)
    {
        if (m_plugin.fonts.size() >= MaxFonts)
            throw Reject{QStringLiteral("書体が %1 を超えています").arg(MaxFonts)};
        TicketPlugin::Font f;
        f.name = s.name(QStringLiteral("書体の名前"));
        // Names must be unique because fontIndex returns the first match; a second font of the
        // same name could never be reached.
        for (const TicketPlugin::Font& other : m_plugin.fonts) {
            if (other.name == f.name)
                throw Reject{QStringLiteral("書体「%1」が二度宣言されています").arg(f.name)};
        }
        // The three names have to stand in the order of Face's values, as the index is cast
        // without a table.
        f.face = static_cast<TicketPlugin::Face>(
            s.choice(QStringLiteral("書体"), {"gothic", "mincho", "pgothic"}));
        f.pixelSize = s.number(QStringLiteral("文字の大きさ"), 4, MaxFontPixels);
        if (s.more()) {
            s.keywordWord("bold");
            f.bold = true;
        }
        m_plugin.fonts.push_back(f);
    }
    // left, center or right, then optionally -top, -middle or -bottom.
    static void alignment(Statement& s, TicketPlugin::Text& t)
    {
        static const std::pair<const char*, TicketPlugin::Align> across[] = {
            {"left", TicketPlugin::Align::Left},
            {"center", TicketPlugin::Align::Center},
            {"right", TicketPlugin::Align::Right}};
        // The empty ending makes a bare word mean the middle, so left and left-middle are the
        // same.
        static const std::pair<const char*, TicketPlugin::VAlign> down[] = {
            {"", TicketPlugin::VAlign::Middle},
            {"-top", TicketPlugin::VAlign::Top},
            {"-middle", TicketPlugin::VAlign::Middle},
            {"-bottom", TicketPlugin::VAlign::Bottom}};
        // A missing or quoted word comes back empty, matches none of the twelve combinations and
        // is refused below with empty brackets in the message.
        const QString word = s.peek();
        for (const auto& [a, align] : across) {
            for (const auto& [d, valign] : down) {
                if (word == QLatin1String(a) + QLatin1String(d)) {
                    // Does nothing but take the word that peek has just shown.
                    s.keywordWord(word.toLatin1().constData());
                    t.align = align;
                    t.valign = valign;
                    return;
                }
            }
        }
        throw Reject{QStringLiteral("揃えは left, center, right のどれかで、-top, -middle, -bottom "
                                    "を付けられます（「%1」は使えません）")
                         .arg(word)};
    }
    // Serves both text and vtext. The words come in the order font, box, alignment, one or more
    // quoted lines, and a colour if wanted.
    void textItem(Statement& s, int lineNo, bool vertical)
    {
        TicketPlugin::Text t;
        t.line = lineNo;
        t.vertical = vertical;
        t.font = fontIndex(s);
        t.box = box(s);
        alignment(s, t);
        // At least one line is required, and further ones are taken for as long as the next word
        // is quoted. A colour has no quotes, which is how the end of the lines is recognised.
        do {
            if (t.lines.size() >= std::size_t(Limits::TextLines))
                throw Reject{
                    QStringLiteral("一つの文に書ける行は %1 行までです").arg(Limits::TextLines)};
            t.lines.push_back(templ(s));
        } while (s.nextIsQuoted());
        t.color = s.colorOrBlack();
        // The lines are drawn as one block as long as its longest line.
        const qint64 size = m_plugin.fonts[std::size_t(t.font)].pixelSize;
        qint64 longest = 0;
        bool stopName = false;
        for (const TicketTemplate& line : t.lines) {
            longest = qMax<qint64>(longest, line.longestExpansion());
            stopName = stopName || line.uses(TicketTemplate::Field::Stop);
        }
        // Two lines that can grow to 10 and 4 characters count as 2 * 10 = 20. At a font size of
        // 16 they add 20 * 16 * 16 = 5120 to the glyph area. Both totals run over all texts of the
        // file, so the statement refused is the one that passes the limit, not necessarily the
        // largest.
        const qint64 chars = longest * qint64(t.lines.size());
        m_textChars += chars;
        m_glyphArea += chars * size * size;
        if (m_textChars > Limits::TextChars)
            throw Reject{
                QStringLiteral("文字が多すぎます: 最も長く差し込んだ文字数（行が複数なら最も"
                               "長い行の文字数×行数）が合わせて %1 になり、上限の %2 "
                               "文字を超えます")
                    .arg(m_textChars)
                    .arg(Limits::TextChars)};
        if (m_glyphArea > Limits::GlyphArea)
            throw Reject{QStringLiteral("文字が多すぎます: 最も長く差し込んだ文字数（行が複数なら"
                                        "最も長い行の文字数×行数）と文字の大きさの二乗の積が、"
                                        "合わせて %1 になり上限の %2 を超えます")
                             .arg(m_glyphArea)
                             .arg(Limits::GlyphArea)};
        // Counts fonts, not texts: two texts that write the stop name in the same font use up one
        // place.
        if (stopName && !m_stopNameFonts.contains(t.font)) {
            m_stopNameFonts.append(t.font);
            if (m_stopNameFonts.size() > Limits::StopNameFonts)
                throw Reject{QStringLiteral("停留所名 {stop} を書ける書体は %1 つまでです（停留所"
                                            "ごとに字形を描き直すため）")
                                 .arg(Limits::StopNameFonts)};
        }
        addItem(t);
    }
    void text(Statement& s, int lineNo) { textItem(s, lineNo, false); }
    void vtext(Statement& s, int lineNo) { textItem(s, lineNo, true); }
    void line(Statement& s, int lineNo)
    {
        needSize();
        TicketPlugin::Line l;
        l.line = lineNo;
        // The ends may lie exactly on the right or bottom edge, since the range includes the full
        // width and height.
        l.from.setX(s.number(QStringLiteral("x1 座標"), 0, m_plugin.size.width()));
        l.from.setY(s.number(QStringLiteral("y1 座標"), 0, m_plugin.size.height()));
        l.to.setX(s.number(QStringLiteral("x2 座標"), 0, m_plugin.size.width()));
        l.to.setY(s.number(QStringLiteral("y2 座標"), 0, m_plugin.size.height()));
        l.width = s.number(QStringLiteral("線の太さ"), 1, MaxLineWidth);
        // dash is named here so that it can follow the width directly when no colour is given.
        l.color = s.colorOrBlack({"dash"});
        if (s.more()) {
            s.keywordWord("dash");
            l.dashOn = s.number(QStringLiteral("破線の線の長さ"), 1, 200);
            l.dashOff = s.number(QStringLiteral("破線の間の長さ"), 1, 200);
            const QPoint d = l.to - l.from;
            const double length = std::hypot(double(d.x()), double(d.y()));
            // Estimates how many strokes the drawing will take: length 105 with 6 on and 4 off
            // gives 10.5, counted as 11. Solid lines add nothing.
            m_dashes += qint64(std::ceil(length / (l.dashOn + l.dashOff)));
            if (m_dashes > Limits::Dashes)
                throw Reject{QStringLiteral("破線の線が合わせて %1 本を超えます（線と間を長くして"
                                            "ください）")
                                 .arg(Limits::Dashes)};
        }
        addItem(l);
    }
    void frame(Statement& s, int lineNo)
    {
        TicketPlugin::Frame f;
        f.line = lineNo;
        f.box = box(s);
        f.width = s.number(QStringLiteral("線の太さ"), 1, MaxLineWidth);
        f.color = s.colorOrBlack();
        addItem(f);
    }
    void fill(Statement& s, int lineNo)
    {
        TicketPlugin::Fill f;
        f.line = lineNo;
        f.box = box(s);
        f.color = s.colorOrBlack();
        addItem(f);
    }
    void barcode(Statement& s, int lineNo)
    {
        using S = TicketPlugin::Symbology;
        if (m_plugin.barcodeCount() >= Limits::Barcodes)
            throw Reject{QStringLiteral("バーコードは %1 本までです").arg(Limits::Barcodes)};
        TicketPlugin::Barcode b;
        b.line = lineNo;
        // As with fonts, the names have to follow the order of Symbology's values.
        b.symbology = static_cast<S>(
            s.choice(QStringLiteral("バーコードの種類"), {"codabar", "itf", "code128", "qr"}));
        b.box = box(s);
        b.data = templ(s);
        // The options may come in any order. If ecc is given twice, the later level replaces the
        // earlier.
        while (s.more()) {
            const int option =
                s.choice(QStringLiteral("バーコードの指定"), {"text", "check", "ecc"});
            if (option == 0) {
                if (b.symbology == S::Qr)
                    throw Reject{QStringLiteral("qr の下には文字を書けません（\"text\" は一次元の"
                                                "バーコードに付けます）")};
                b.humanReadable = true;
            } else if (option == 1) {
                if (b.symbology != S::Codabar && b.symbology != S::Itf)
                    throw Reject{QStringLiteral("\"check\" は codabar と itf に付けます（code128 と"
                                                " qr は誤り検出を初めから持っています）")};
                b.checkDigit = true;
            } else {
                if (b.symbology != S::Qr)
                    throw Reject{QStringLiteral("\"ecc\" は qr に付けます")};
                // The 1 shifts the index, so L becomes value 1 of QrLevel and H value 4. Without
                // ecc the level keeps its default.
                b.level = static_cast<TicketPlugin::QrLevel>(
                    1 + s.choice(QStringLiteral("誤り訂正の水準"), {"L", "M", "Q", "H"}));
            }
        }
        // Has to run before longestCodedBytes, which counts one byte per character for linear
        // barcodes on the strength of this check.
        checkBarcodeData(b);
        if (const int bytes = longestCodedBytes(b); bytes > Limits::BarcodeBytes)
            throw Reject{QStringLiteral("バーコードのデータが最も長くて %1 バイトになり、上限の %2 "
                                        "バイトを超えます")
                             .arg(bytes)
                             .arg(Limits::BarcodeBytes)};
        addItem(b);
        // Line numbers start at 1, so 0 means that no barcode has been seen yet. finish needs the
        // first one for its message about coding.
        if (m_firstBarcodeLine == 0)
            m_firstBarcodeLine = lineNo;
    }
    void image(Statement& s, int lineNo)
    {
        if (++m_images > Limits::Images)
            throw Reject{QStringLiteral("画像は %1 枚までです").arg(Limits::Images)};
        // Only the name is read here, and picture stays as it is by default. TicketPainter draws
        // nothing for an image whose picture is still null.
        TicketPlugin::Image i;
        i.line = lineNo;
        i.box = box(s);
        // Adds the area of the box, not of the picture, whose size is not known here. The total
        // runs over all images of the file.
        m_imageArea += qint64(i.box.width()) * i.box.height();
        if (m_imageArea > Limits::ImageArea)
            throw Reject{QStringLiteral("画像の枠の面積が合わせて %1 画素になり、上限の %2 画素"
                                        "（いちばん大きな券の 8 分の 1）を超えます")
                             .arg(m_imageArea)
                             .arg(Limits::ImageArea)};
        i.fileName = s.text(QStringLiteral("画像のファイル名"), 64);
        // Only a file beside the plug-in: a plain name, no folder, nothing hidden.
        bool plain = !i.fileName.startsWith(QLatin1Char('.')) &&
                     i.fileName.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
        // With slashes, backslashes and colons left out, the name cannot lead into a folder:
        // logo.PNG passes, while ../logo.png fails both for its first dot and for its slash.
        for (QChar c : i.fileName)
            plain = plain && c.unicode() < 128 &&
                    (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ||
                     c == QLatin1Char('.'));
        if (!plain)
            throw Reject{QStringLiteral("画像はプラグインと同じフォルダーの PNG ファイルを、英字、"
                                        "数字、- _ . の名前で指定します（「%1」は使えません）")
                             .arg(i.fileName)};
        addItem(i);
    }

    // What each symbology can code, checked on the fixed parts of the data so that a
    // mistake shows when the plug-in is chosen, not as a missing barcode later.
    static void checkBarcodeData(const TicketPlugin::Barcode& b)
    {
        using S = TicketPlugin::Symbology;
        if (b.symbology == S::Qr)
            return;
        const auto& pieces = b.data.pieces();
        if (pieces.empty())
            throw Reject{QStringLiteral("バーコードのデータが空です")};
        // Fields are judged by their kind because their values are not known yet. Numeric ones fit
        // every linear barcode, a date or a time fits Code 128 alone, and other text fits none of
        // them.
        for (const TicketTemplate::Piece& p : pieces) {
            if (!p.field)
                continue;
            const Field f = *p.field;
            const bool asciiText = f == Field::Date || f == Field::Time;
            if (!TicketTemplate::isNumeric(f) && !(b.symbology == S::Code128 && asciiText))
                throw Reject{QStringLiteral("{%1} はこのバーコードには載せられません（qr なら載せ"
                                            "られます）")
                                 .arg(TicketTemplate::fieldName(f))};
        }
        const QString digits = QStringLiteral("0123456789");
        // Decides about single characters of the fixed parts. Each kind that gets this far sets
        // it; QR has returned at the top, and its case below is there to complete the switch.
        std::function<bool(QChar)> allowed;
        switch (b.symbology) {
        case S::Itf:
            allowed = [&](QChar c) { return digits.contains(c); };
            break;
        case S::Code128:
            allowed = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; };
            break;
        case S::Codabar: {
            // The start and stop characters must be written out in the plug-in. A field at either
            // end is refused, because what it will expand to cannot be checked here.
            const auto isStartStop = [](const TicketTemplate::Piece& p, bool first) {
                if (p.field || p.literal.isEmpty())
                    return false;
                const QChar c = first ? p.literal.front() : p.literal.back();
                return c >= QLatin1Char('A') && c <= QLatin1Char('D');
            };
            if (!isStartStop(pieces.front(), true) || !isStartStop(pieces.back(), false))
                throw Reject{QStringLiteral("codabar のデータは A, B, C, D のどれかで始まり、"
                                            "どれかで終わります")};
            // A to D are not in this set, so such a letter in the middle of the data is refused;
            // those at the two ends are cut off before the test.
            allowed = [&](QChar c) { return (digits + QStringLiteral("-$:/.+")).contains(c); };
            break;
        }
        case S::Qr:
            break;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // A copy, so that the two end characters can be cut off for the test while the data
            // keeps them. For A12, a field and then B, the characters tested are 1 and 2.
            QString literal = pieces[i].literal;
            if (b.symbology == S::Codabar) {
                // The start and stop characters were checked above.
                if (i == 0)
                    literal.remove(0, 1);
                if (i + 1 == pieces.size() && !literal.isEmpty())
                    literal.chop(1);
            }
            for (QChar c : literal) {
                if (!allowed(c))
                    throw Reject{QStringLiteral("「%1」はこのバーコードには載せられません").arg(c)};
            }
        }
    }

    TicketPlugin m_plugin;
    bool m_headerSeen = false;
    // This and the next are used only to place the refusals made in finish.
    int m_codingLine = 0;
    int m_firstBarcodeLine = 0;
    // The counts and areas from here on grow with each statement and are not reset within a file,
    // so the limits apply to the ticket as a whole. A Reader must not be used for a second file.
    int m_images = 0;
    qint64 m_imageArea = 0;
    qint64 m_drawnArea = 0;
    qint64 m_glyphArea = 0;
    qint64 m_textChars = 0;
    QList<int> m_stopNameFonts; // fonts of texts that write {stop}
    qint64 m_dashes = 0;
};

} // namespace

bool TicketPlugin::uses(std::initializer_list<TicketTemplate::Field> fields) const
{
    // True as soon as one of the fields is found. With an empty list of fields nothing can match
    // and the answer is false.
    const auto usesOne = [&](const TicketTemplate& t) {
        for (TicketTemplate::Field f : fields) {
            if (t.uses(f))
                return true;
        }
        return false;
    };
    // Only texts and barcodes are looked at, as they are the items that carry templates.
    for (const Item& item : items) {
        if (const auto* text = std::get_if<Text>(&item)) {
            for (const TicketTemplate& line : text->lines) {
                if (usesOne(line))
                    return true;
            }
        } else if (const auto* barcode = std::get_if<Barcode>(&item)) {
            if (usesOne(barcode->data))
                return true;
        }
    }
    return false;
}

int TicketPlugin::barcodeCount() const
{
    int count = 0;
    for (const Item& item : items)
        count += std::holds_alternative<Barcode>(item) ? 1 : 0;
    return count;
}

// Gives each item a rectangle in logical units, which TicketPainter uses for the outlines and
// Reader for the painted area. A line has no box of its own, so one is worked out from its ends
// and width.
QRect TicketPlugin::boxOf(const Item& item)
{
    if (const auto* line = std::get_if<Line>(&item)) {
        // A QRect made from two points counts both end pixels, so from x 10 to 30 it is 21 wide.
        // The painted line is 20 long, hence the - 1 below. A line whose ends coincide still gets
        // a box of 1.
        const QRect span = QRect(line->from, line->to).normalized();
        if (line->from.y() == line->to.y())
            return {span.left(), span.top(), qMax(1, span.width() - 1), line->width};
        if (line->from.x() == line->to.x())
            return {span.left(), span.top(), line->width, qMax(1, span.height() - 1)};
        // A slanting line is centred on its path, so half the width goes on each side, rounded up:
        // width 3 adds 2 all round.
        const int half = (line->width + 1) / 2;
        return span.adjusted(-half, -half, half, half);
    }
    return std::visit(
        [](const auto& i) {
            // Lines have been dealt with above. The other branch lets the visitor compile for an
            // alternative that has no box member.
            if constexpr (requires { i.box; })
                return i.box;
            else
                return QRect();
        },
        item);
}

TicketPluginRead parseTicketPlugin(QByteArrayView bytes)
{
    // Checked before anything is decoded, so the work below is bounded by this size. It concerns
    // the file as a whole, so no line is given.
    if (bytes.size() > MaxFileBytes)
        return Refusal<QString>{
            QStringLiteral("ファイルが %1 バイトを超えています").arg(MaxFileBytes)};
    std::optional<Refusal<QString>> refused;
    const QStringList lines = decodeLines(bytes, refused);
    if (refused)
        return *refused;
    // One Reader serves all the lines, because the header, the size, the fonts and the totals
    // carry over from one to the next.
    Reader reader;
    int lineNo = 0;
    int lastLine = 0;
    for (const QString& line : lines) {
        ++lineNo;
        try {
            // This and the test for control characters apply to comment lines as well, since those
            // are skipped only afterwards.
            if (line.size() > MaxLineChars)
                throw Reject{QStringLiteral("行が %1 文字を超えています").arg(MaxLineChars)};
            for (QChar c : line) {
                if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                    throw Reject{
                        QStringLiteral("制御文字（コード %1）があります").arg(c.unicode())};
            }
            const QString trimmed = line.trimmed();
            // A # starts a comment only at the beginning of a line; further on it belongs to a
            // colour.
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            // Remembers the last line that held a statement, so finish points there and not at
            // blank lines or comments after it.
            lastLine = lineNo;
            Statement statement(splitWords(line));
            reader.statement(statement, lineNo);
        } catch (const Reject& reject) {
            // The first mistake ends the reading, so a refusal names one line even when several
            // are wrong.
            return Refusal<QString>{reject.reason, lineNo};
        }
    }
    return reader.finish(qMax(1, lastLine));
}
