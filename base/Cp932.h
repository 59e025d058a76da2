#pragma once

#include <QByteArray>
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

// Length in bytes of one character starting with this lead byte: 2 for a lead byte of
// a double-byte character (0x81-0x9F, 0xE0-0xFC), else 1.
inline int charBytes(unsigned char lead)
{
    return ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

} // namespace Cp932
