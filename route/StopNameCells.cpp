#include "route/StopNameCells.h"

#include "base/Cp932.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace StopNameCells {

namespace {

struct Character
{
    QString text;
    int bytes = 0; // in code page 932: 1 half-width, 2 full-width, 0 none
};

std::vector<Character> characters(const QString& name)
{
    std::vector<Character> out;
    // One conversion of the whole name gives every character's length: each is one byte or
    // a lead byte and one more. Only a name with a character that has no form at all is
    // converted character by character.
    const std::optional<QByteArray> whole = Cp932::encode(name);
    qsizetype at = 0;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        Character c{name.mid(i, length), 0};
        i += length;
        if (whole) {
            c.bytes = at < whole->size() ? Cp932::charBytes(uchar(whole->at(at))) : 0;
            at += c.bytes;
        } else if (length == 1 && c.text[0].unicode() < 0x80) {
            c.bytes = 1;
        } else if (const std::optional<QByteArray> bytes = Cp932::encode(c.text)) {
            c.bytes = int(bytes->size());
        }
        out.push_back(std::move(c));
    }
    return out;
}

// A run of half-width characters in full-width forms.
QString fullWidth(const QString& run)
{
    QString out;
    QString kana; // half-width kana, composed together (ｶﾞ is one ガ)
    const auto flushKana = [&] {
        out += kana.normalized(QString::NormalizationForm_KC);
        kana.clear();
    };
    for (const QChar c : run) {
        const char16_t u = c.unicode();
        if (u >= 0xFF61 && u <= 0xFF9F) {
            kana += c;
            continue;
        }
        flushKana();
        if (u == 0x20)
            out += QChar(0x3000);
        else if (u > 0x20 && u < 0x7F)
            out += QChar(char16_t(u + 0xFEE0));
        else
            out += c;
    }
    flushKana();
    return out;
}

bool allTwoBytes(const QString& text)
{
    for (const Character& c : characters(text)) {
        if (c.bytes != 2)
            return false;
    }
    return true;
}

} // namespace

QString splitCharacter(const QString& name)
{
    // Plain ASCII is one byte a character: nothing to split.
    if (std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return {};
    int offset = 0;
    for (const Character& c : characters(name)) {
        if (c.bytes == 2 && offset % 2 == 1)
            return c.text;
        offset += c.bytes;
    }
    return {};
}

QString madeWhole(const QString& name)
{
    if (splitCharacter(name).isEmpty())
        return name;
    const std::vector<Character> chars = characters(name);
    QString out;
    QString run; // half-width characters not yet written
    int runBytes = 0;
    for (const Character& c : chars) {
        if (c.bytes == 1) {
            run += c.text;
            ++runBytes;
            continue;
        }
        if (c.bytes == 2 && runBytes % 2 == 1) {
            const QString wide = fullWidth(run);
            // Every half-width character of code page 932 has a full-width form there; a
            // blank after the run keeps the cells whole should one ever lack it.
            out += allTwoBytes(wide) ? wide : run + QLatin1Char(' ');
        } else {
            out += run;
        }
        run.clear();
        runBytes = 0;
        out += c.text;
    }
    return out + run;
}

} // namespace StopNameCells
