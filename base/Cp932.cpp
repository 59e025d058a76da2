#include "base/Cp932.h"

#include <QStringDecoder>

#include <cerrno>
#include <iconv.h>

namespace {

// One iconv conversion descriptor, closed with it.
class Iconv
{
public:
    Iconv(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    // The descriptor in its initial state, whatever the last conversion left.
    iconv_t fresh() const
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        return m_cd;
    }

private:
    iconv_t m_cd;
};

// Each thread's converters, opened at its first conversion and closed when the thread ends.
// Opening one looks both code pages up by name and loads their tables, which costs more
// than converting a stop name; conversions come by the thousand (a fare file's names, every
// text of a feed). A descriptor holds the state of one conversion at a time, so no two
// threads share one.
const Iconv& toText()
{
    thread_local const Iconv cd("UTF-16LE", "CP932");
    return cd;
}

const Iconv& toCp932()
{
    thread_local const Iconv cd("CP932", "UTF-16LE");
    return cd;
}

} // namespace

namespace Cp932 {

QString decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const Iconv& converter = toText();
    if (!converter.valid())
        return QString(bytes.size(), QChar::ReplacementCharacter);
    const iconv_t cd = converter.fresh();

    QString out;
    out.reserve(bytes.size());
    char16_t buffer[256];
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(reinterpret_cast<const QChar*>(buffer),
                   static_cast<qsizetype>((sizeof buffer - outLeft) / sizeof(char16_t)));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (a lead byte cut off at the end): skip one byte.
            out.append(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

namespace {

QByteArray encodeImpl(const QString& text, bool lossy, bool* ok)
{
    *ok = true;
    if (text.isEmpty())
        return {};
    const Iconv& converter = toCp932();
    if (!converter.valid()) {
        *ok = false;
        return {};
    }
    const iconv_t cd = converter.fresh();
    QByteArray out;
    out.reserve(text.size() * 2);
    char buffer[512];
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = static_cast<size_t>(text.size()) * sizeof(char16_t);
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            *ok = false;
            if (!lossy)
                return {};
            // Skip the offending UTF-16 unit (both halves of a surrogate pair).
            const char16_t unit = *reinterpret_cast<const char16_t*>(in);
            const size_t skip = (QChar::isHighSurrogate(unit) && inLeft >= 4) ? 4 : 2;
            out.append('?');
            in += skip;
            inLeft -= std::min(skip, inLeft);
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

} // namespace

std::optional<QByteArray> encode(const QString& text)
{
    bool ok = false;
    QByteArray bytes = encodeImpl(text, false, &ok);
    if (!ok)
        return std::nullopt;
    return bytes;
}

QByteArray encodeLossy(const QString& text)
{
    bool ok = false;
    return encodeImpl(text, true, &ok);
}

std::optional<QString> readBack(const QString& text)
{
    const std::optional<QByteArray> bytes = encode(text);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

std::optional<QByteArray> encodeExact(const QString& text)
{
    std::optional<QByteArray> bytes = encode(text);
    if (bytes && decode(*bytes) != text)
        return std::nullopt;
    return bytes;
}

int Decoded::line() const
{
    return firstBad < 0 ? 0 : int(text.left(firstBad).count(QLatin1Char('\n'))) + 1;
}

Decoded decodeUtf8OrCp932(QByteArrayView bytes)
{
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    Decoded out;
    out.text = utf8.decode(body);
    if (!utf8.hasError())
        return out;
    // The decoder makes U+FFFD of every byte that forms no character; code page 932 has
    // no U+FFFD of its own.
    out.text = decode(body.toByteArray());
    out.firstBad = out.text.indexOf(QChar::ReplacementCharacter);
    return out;
}

} // namespace Cp932
