#pragma once

#include "settings/SettingsRecords.h"

#include <QByteArray>

// The settings file's bytes: the records in their fixed order, field by field, with
// nothing between fields and nothing between records. Integers are little-endian and
// signed; a text is a 16-bit byte count followed by its CP932 bytes. Pure functions:
// no file, no widget.
namespace SettingsCodec {

// The whole sequence. The digit count is always written as 24.
QByteArray Serialize(const SettingsData& data);

// Reads the sequence. A file shorter than the full sequence is no failure: fields beyond
// its end read as 0 and texts as empty; a text whose count runs past the end reads the
// bytes that are there. The digit count is read and ignored: 24 per-digit records follow.
SettingsData Deserialize(const QByteArray& bytes);

// Size in bytes of a file whose texts are all empty.
constexpr int EmptyTextsSize = 392;

} // namespace SettingsCodec
