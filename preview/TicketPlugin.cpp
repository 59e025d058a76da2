#include "preview/TicketPlugin.h"

#include "base/Cp932.h"

#include <functional>

namespace {

// Bounds that keep a plug-in small and its drawing cheap; far above what a ticket needs.
constexpr qsizetype MaxFileBytes = 64 * 1024;
constexpr qsizetype MaxLineChars = 1000;
constexpr std::size_t MaxItems = 256;
constexpr std::size_t MaxFonts = 16;
constexpr qsizetype MaxRemarks = 64;
constexpr qsizetype MaxCompanies = 32;
constexpr qsizetype MaxNameChars = 64;
constexpr qsizetype MaxTemplateChars = 200;
constexpr int MaxFontPixels = 400;
constexpr int MaxLineWidth = 50;
constexpr qint32 MaxRouteNumber = 99999; // five route digits
constexpr qint32 MaxStopNumber = 9999;

using Field = TicketTemplate::Field;

// One rejection: thrown inside the reader only, caught at its top.
struct Reject
{
    QString reason;
};

// The text of the file: UTF-8 (a byte-order mark is skipped) when it is valid UTF-8,
// else CP932. Lines are split on LF; a CR before it is dropped.
QStringList decodeLines(QByteArrayView bytes, TicketPluginRead& out)
{
    const Cp932::Decoded decoded = Cp932::decodeUtf8OrCp932(bytes);
    if (!decoded.ok()) {
        out.line = decoded.line();
        out.reason = QStringLiteral("the text is neither UTF-8 nor Shift-JIS (CP932)");
        return {};
    }
    QStringList lines = decoded.text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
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
                    if (i >= line.size())
                        break;
                    const QChar e = line.at(i++);
                    if (e != QLatin1Char('"') && e != QLatin1Char('\\'))
                        throw Reject{QStringLiteral("unknown escape \"\\%1\" in a quoted text "
                                                    "(only \\\" and \\\\ are known)")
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
                throw Reject{QStringLiteral("a quoted text without its closing quote")};
            if (i < line.size() && !isSpace(line.at(i)))
                throw Reject{QStringLiteral("a quoted text must be followed by a space")};
        } else {
            while (i < line.size() && !isSpace(line.at(i))) {
                if (line.at(i) == QLatin1Char('"'))
                    throw Reject{QStringLiteral("a quote inside a word")};
                word.text += line.at(i++);
            }
        }
        words.push_back(word);
    }
    return words;
}

// The words of one statement, read in order.
class Statement
{
public:
    explicit Statement(std::vector<Word> words)
        : m_words(std::move(words))
    {
    }
    const QString& keyword() const { return m_words.front().text; }
    bool more() const { return m_next < m_words.size(); }

    int number(const char* what, int lowest, int highest)
    {
        const Word& w = take(what);
        bool ok = !w.quoted && !w.text.isEmpty();
        for (qsizetype i = 0; ok && i < w.text.size(); ++i)
            ok = w.text.at(i).isDigit() && w.text.at(i).unicode() < 128;
        const qlonglong value = ok && w.text.size() <= 10 ? w.text.toLongLong() : -1;
        if (!ok || value < lowest || value > highest)
            throw Reject{QStringLiteral("%1 must be a whole number from %2 to %3, not \"%4\"")
                             .arg(QLatin1String(what))
                             .arg(lowest)
                             .arg(highest)
                             .arg(w.text)};
        return int(value);
    }

    QString text(const char* what, qsizetype maxChars)
    {
        const Word& w = take(what);
        if (!w.quoted)
            throw Reject{QStringLiteral("%1 must be a quoted text").arg(QLatin1String(what))};
        if (w.text.size() > maxChars)
            throw Reject{QStringLiteral("%1 is longer than %2 characters")
                             .arg(QLatin1String(what))
                             .arg(maxChars)};
        return w.text;
    }

    // One of the given keywords; the index of the one found.
    int choice(const char* what, std::initializer_list<const char*> names)
    {
        const Word& w = take(what);
        int index = 0;
        QStringList known;
        for (const char* name : names) {
            if (!w.quoted && w.text == QLatin1String(name))
                return index;
            known << QString::fromLatin1(name);
            ++index;
        }
        throw Reject{QStringLiteral("%1 must be one of %2, not \"%3\"")
                         .arg(QLatin1String(what), known.join(QStringLiteral(", ")), w.text)};
    }

    void keywordWord(const char* expected)
    {
        const Word& w = take(expected);
        if (w.quoted || w.text != QLatin1String(expected))
            throw Reject{
                QStringLiteral("expected \"%1\", not \"%2\"").arg(QLatin1String(expected), w.text)};
    }

    QString name(const char* what)
    {
        const Word& w = take(what);
        bool ok = !w.quoted && !w.text.isEmpty() && w.text.size() <= 32;
        for (QChar c : w.text)
            ok = ok && c.unicode() < 128 &&
                 (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'));
        if (!ok)
            throw Reject{QStringLiteral("%1 must be a name of letters, digits, - and _, not \"%2\"")
                             .arg(QLatin1String(what), w.text)};
        return w.text;
    }

    // An optional last word #RRGGBB; black when absent.
    QColor colorOrBlack()
    {
        if (!more())
            return Qt::black;
        const Word& w = take("colour");
        bool ok = !w.quoted && w.text.size() == 7 && w.text.startsWith(QLatin1Char('#'));
        for (qsizetype i = 1; ok && i < 7; ++i)
            ok = isxdigit(w.text.at(i).toLatin1()) != 0;
        if (!ok)
            throw Reject{
                QStringLiteral("a colour must be written #RRGGBB, not \"%1\"").arg(w.text)};
        return QColor(w.text);
    }

    void end()
    {
        if (more())
            throw Reject{
                QStringLiteral("unexpected \"%1\" after the statement").arg(m_words[m_next].text)};
    }

private:
    const Word& take(const char* what)
    {
        if (!more())
            throw Reject{QStringLiteral("%1 is missing").arg(QLatin1String(what))};
        return m_words[m_next++];
    }

    std::vector<Word> m_words;
    std::size_t m_next = 1;
};

class Reader
{
public:
    void statement(Statement& s, int lineNo)
    {
        const QString& key = s.keyword();
        if (!m_headerSeen) {
            if (key != QLatin1String("ticket-plugin"))
                throw Reject{QStringLiteral("the first statement must be \"ticket-plugin 1\"")};
            const int version = s.number("the format version", 0, 1000000);
            if (version != TicketPlugin::FormatVersion)
                throw Reject{QStringLiteral("format version %1 is not known (this program reads "
                                            "version %2)")
                                 .arg(version)
                                 .arg(TicketPlugin::FormatVersion)};
            s.end();
            m_headerSeen = true;
            return;
        }
        using Handler = void (Reader::*)(Statement&, int);
        static const std::pair<const char*, Handler> handlers[] = {
            {"size", &Reader::size},       {"remark", &Reader::remark},
            {"company", &Reader::company}, {"coding", &Reader::coding},
            {"font", &Reader::font},       {"text", &Reader::text},
            {"line", &Reader::line},       {"frame", &Reader::frame},
            {"fill", &Reader::fill},       {"barcode", &Reader::barcode},
        };
        for (const auto& [name, handler] : handlers) {
            if (key == QLatin1String(name)) {
                (this->*handler)(s, lineNo);
                s.end();
                return;
            }
        }
        if (key == QLatin1String("ticket-plugin"))
            throw Reject{QStringLiteral("\"ticket-plugin\" given twice")};
        throw Reject{QStringLiteral("unknown statement \"%1\"").arg(key)};
    }

    // Checks that need the whole file; lastLine names the end of the file.
    void finish(int lastLine, TicketPluginRead& out)
    {
        if (!m_headerSeen) {
            out.line = lastLine;
            out.reason = QStringLiteral("the file has no \"ticket-plugin 1\" statement");
            return;
        }
        if (m_plugin.size.isEmpty()) {
            out.line = lastLine;
            out.reason = QStringLiteral("the file ends without a \"size\" statement");
            return;
        }
        const bool hasBarcode = m_plugin.barcodeCount() > 0;
        if (hasBarcode && !m_plugin.coding) {
            out.line = m_firstBarcodeLine;
            out.reason = QStringLiteral("a barcode needs a \"coding\" statement that says what "
                                        "it can carry");
            return;
        }
        if (!hasBarcode && m_plugin.coding) {
            out.line = m_codingLine;
            out.reason = QStringLiteral("\"coding\" without a barcode");
            return;
        }
        out.plugin = std::move(m_plugin);
    }

private:
    void needSize()
    {
        if (m_plugin.size.isEmpty())
            throw Reject{QStringLiteral("\"size\" must come before the drawing")};
    }
    void addItem(TicketPlugin::Item item)
    {
        if (m_plugin.items.size() >= MaxItems)
            throw Reject{QStringLiteral("more than %1 drawing statements").arg(MaxItems)};
        m_plugin.items.push_back(std::move(item));
    }
    // x y width height, inside the ticket.
    QRect box(Statement& s)
    {
        needSize();
        const int x = s.number("x", 0, m_plugin.size.width());
        const int y = s.number("y", 0, m_plugin.size.height());
        const int w = s.number("the width", 1, m_plugin.size.width());
        const int h = s.number("the height", 1, m_plugin.size.height());
        if (x + w > m_plugin.size.width() || y + h > m_plugin.size.height())
            throw Reject{QStringLiteral("the box %1,%2 %3×%4 reaches beyond the ticket (%5×%6)")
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
        const QString text = s.text("the text", MaxTemplateChars);
        QString error;
        std::optional<TicketTemplate> t = TicketTemplate::parse(text, &error);
        if (!t)
            throw Reject{error};
        return *t;
    }

    void size(Statement& s, int)
    {
        if (!m_plugin.size.isEmpty())
            throw Reject{QStringLiteral("\"size\" given twice")};
        const int w = s.number("the ticket width", 1, TicketPlugin::MaxSide);
        const int h = s.number("the ticket height", 1, TicketPlugin::MaxSide);
        m_plugin.size = QSize(w, h);
    }
    void remark(Statement& s, int)
    {
        if (m_plugin.remarks.size() >= MaxRemarks)
            throw Reject{QStringLiteral("more than %1 remark lines").arg(MaxRemarks)};
        m_plugin.remarks << s.text("the remark", MaxTemplateChars);
    }
    void company(Statement& s, int)
    {
        if (m_plugin.companies.size() >= MaxCompanies)
            throw Reject{QStringLiteral("more than %1 companies").arg(MaxCompanies)};
        const QString name = s.text("the company name", MaxNameChars);
        if (name.trimmed().isEmpty())
            throw Reject{QStringLiteral("an empty company name")};
        m_plugin.companies << name;
    }
    void coding(Statement& s, int lineNo)
    {
        if (m_plugin.coding)
            throw Reject{QStringLiteral("\"coding\" given twice")};
        TicketPlugin::Coding c;
        s.keywordWord("route-max");
        c.routeMax = s.number("the highest route", 1, MaxRouteNumber);
        s.keywordWord("route-mode");
        c.routeMode = s.choice("the route mode", {"serial", "route-flag"}) == 0
                          ? TicketPlugin::RouteMode::Serial
                          : TicketPlugin::RouteMode::RouteFlag;
        s.keywordWord("stops");
        c.stopFrom = s.number("the lowest stop", 0, MaxStopNumber);
        c.stopTo = s.number("the highest stop", 0, MaxStopNumber);
        if (c.stopFrom > c.stopTo)
            throw Reject{QStringLiteral("the lowest stop %1 is above the highest %2")
                             .arg(c.stopFrom)
                             .arg(c.stopTo)};
        m_plugin.coding = c;
        m_codingLine = lineNo;
    }
    void font(Statement& s, int)
    {
        if (m_plugin.fonts.size() >= MaxFonts)
            throw Reject{QStringLiteral("more than %1 fonts").arg(MaxFonts)};
        TicketPlugin::Font f;
        f.name = s.name("the font name");
        for (const TicketPlugin::Font& other : m_plugin.fonts) {
            if (other.name == f.name)
                throw Reject{QStringLiteral("font \"%1\" given twice").arg(f.name)};
        }
        f.face =
            static_cast<TicketPlugin::Face>(s.choice("the face", {"gothic", "mincho", "pgothic"}));
        f.pixelSize = s.number("the font size", 4, MaxFontPixels);
        if (s.more()) {
            s.keywordWord("bold");
            f.bold = true;
        }
        m_plugin.fonts.push_back(f);
    }
    void text(Statement& s, int)
    {
        TicketPlugin::Text t;
        const QString fontName = s.name("the font name");
        t.font = -1;
        for (std::size_t i = 0; i < m_plugin.fonts.size(); ++i) {
            if (m_plugin.fonts[i].name == fontName)
                t.font = int(i);
        }
        if (t.font < 0)
            throw Reject{QStringLiteral("font \"%1\" is not declared above").arg(fontName)};
        t.box = box(s);
        t.align = static_cast<TicketPlugin::Align>(
            s.choice("the alignment", {"left", "center", "right"}));
        t.text = templ(s);
        t.color = s.colorOrBlack();
        addItem(t);
    }
    void line(Statement& s, int)
    {
        needSize();
        TicketPlugin::Line l;
        l.from.setX(s.number("x1", 0, m_plugin.size.width()));
        l.from.setY(s.number("y1", 0, m_plugin.size.height()));
        l.to.setX(s.number("x2", 0, m_plugin.size.width()));
        l.to.setY(s.number("y2", 0, m_plugin.size.height()));
        l.width = s.number("the line width", 1, MaxLineWidth);
        l.color = s.colorOrBlack();
        addItem(l);
    }
    void frame(Statement& s, int)
    {
        TicketPlugin::Frame f;
        f.box = box(s);
        f.width = s.number("the line width", 1, MaxLineWidth);
        f.color = s.colorOrBlack();
        addItem(f);
    }
    void fill(Statement& s, int)
    {
        TicketPlugin::Fill f;
        f.box = box(s);
        f.color = s.colorOrBlack();
        addItem(f);
    }
    void barcode(Statement& s, int lineNo)
    {
        TicketPlugin::Barcode b;
        b.symbology = static_cast<TicketPlugin::Symbology>(
            s.choice("the symbology", {"codabar", "itf", "code128", "qr"}));
        b.box = box(s);
        b.data = templ(s);
        checkBarcodeData(b);
        addItem(b);
        if (m_firstBarcodeLine == 0)
            m_firstBarcodeLine = lineNo;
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
            throw Reject{QStringLiteral("the barcode data is empty")};
        for (const TicketTemplate::Piece& p : pieces) {
            if (!p.field)
                continue;
            const Field f = *p.field;
            const bool asciiText = f == Field::Date || f == Field::Time;
            if (!TicketTemplate::isNumeric(f) && !(b.symbology == S::Code128 && asciiText))
                throw Reject{QStringLiteral("{%1} cannot be coded in this barcode (only in qr)")
                                 .arg(TicketTemplate::fieldName(f))};
        }
        const QString digits = QStringLiteral("0123456789");
        std::function<bool(QChar)> allowed;
        switch (b.symbology) {
        case S::Itf:
            allowed = [&](QChar c) { return digits.contains(c); };
            break;
        case S::Code128:
            allowed = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7E; };
            break;
        case S::Codabar: {
            const auto isStartStop = [](const TicketTemplate::Piece& p, bool first) {
                if (p.field || p.literal.isEmpty())
                    return false;
                const QChar c = first ? p.literal.front() : p.literal.back();
                return c >= QLatin1Char('A') && c <= QLatin1Char('D');
            };
            if (!isStartStop(pieces.front(), true) || !isStartStop(pieces.back(), false))
                throw Reject{QStringLiteral("codabar data must start and end with one of A, B, C, "
                                            "D")};
            allowed = [&](QChar c) { return (digits + QStringLiteral("-$:/.+")).contains(c); };
            break;
        }
        case S::Qr:
            break;
        }
        for (std::size_t i = 0; i < pieces.size(); ++i) {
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
                    throw Reject{QStringLiteral("\"%1\" cannot be coded in this barcode").arg(c)};
            }
        }
    }

    TicketPlugin m_plugin;
    bool m_headerSeen = false;
    int m_codingLine = 0;
    int m_firstBarcodeLine = 0;
};

} // namespace

bool TicketPlugin::uses(std::initializer_list<TicketTemplate::Field> fields) const
{
    for (const Item& item : items) {
        const TicketTemplate* t = nullptr;
        if (const auto* text = std::get_if<Text>(&item))
            t = &text->text;
        else if (const auto* barcode = std::get_if<Barcode>(&item))
            t = &barcode->data;
        if (!t)
            continue;
        for (TicketTemplate::Field f : fields) {
            if (t->uses(f))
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

QString TicketPluginRead::message() const
{
    return line > 0 ? QStringLiteral("line %1: %2").arg(line).arg(reason) : reason;
}

TicketPluginRead parseTicketPlugin(QByteArrayView bytes)
{
    TicketPluginRead out;
    if (bytes.size() > MaxFileBytes) {
        out.reason = QStringLiteral("the file is larger than %1 bytes").arg(MaxFileBytes);
        return out;
    }
    const QStringList lines = decodeLines(bytes, out);
    if (!out.reason.isEmpty())
        return out;
    Reader reader;
    int lineNo = 0;
    int lastLine = 0;
    for (const QString& line : lines) {
        ++lineNo;
        try {
            if (line.size() > MaxLineChars)
                throw Reject{
                    QStringLiteral("the line is longer than %1 characters").arg(MaxLineChars)};
            for (QChar c : line) {
                if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                    throw Reject{QStringLiteral("a control character (code %1)").arg(c.unicode())};
            }
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            lastLine = lineNo;
            Statement statement(splitWords(line));
            reader.statement(statement, lineNo);
        } catch (const Reject& reject) {
            out.line = lineNo;
            out.reason = reject.reason;
            return out;
        }
    }
    reader.finish(qMax(1, lastLine), out);
    return out;
}
