#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Conversion between Qt's UTF-16 text and Windows code page 932, the encoding of every
// text in the unit's files. Uses glibc iconv "CP932": it carries the vendor extensions
// (～ 81 60, ① 87 40, 丨 FA 68) that strict "SHIFT_JIS" rejects.
namespace Cp932 {

// Decodes CP932 bytes. Bytes that form no character become U+FFFD, one per bad byte;
// decoding never fails.
QString decode(const QByteArray& bytes);

// Encodes text as CP932; std::nullopt when some character has no CP932 form.
std::optional<QByteArray> encode(const QString& text);

// Encodes text as CP932, writing '?' for characters that have no CP932 form.
QByteArray encodeLossy(const QString& text);

// The text as it reads back from its CP932 form, which is what a file of ours keeps of it:
// 〜 (U+301C) comes back as ～, − (U+2212) as －. std::nullopt when some character has no
// CP932 form.
std::optional<QString> readBack(const QString& text);

// The CP932 form of text when it reads back as exactly this text; std::nullopt when some
// character has no form or comes back as another.
std::optional<QByteArray> encodeExact(const QString& text);

// Text as our files may hold it: UTF-8 (a byte-order mark skipped) when the bytes are
// valid UTF-8, else CP932. firstBad is where in text the first character stands that
// neither encoding forms (-1 when there is none); line() is its line, counted from 1.
struct Decoded
{
    QString text;
    qsizetype firstBad = -1;
    bool ok() const { return firstBad < 0; }
    int line() const;
};
Decoded decodeUtf8OrCp932(QByteArrayView bytes);

// Length in bytes of one character starting with this lead byte: 2 for a lead byte of
// a double-byte character (0x81-0x9F, 0xE0-0xFC), else 1.
inline int charBytes(unsigned char lead)
{
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

} // namespace Cp932
