#pragma once

#include <QString>

// The unit names its faces as the Japanese system fonts "ＭＳ ゴシック", "ＭＳ 明朝" and
// "ＭＳ Ｐゴシック". install() maps those names to the metric-compatible IPA faces through
// Qt's font substitutions, so a system that has the real faces keeps them first and every
// other system draws with IPAGothic, IPAMincho and IPAPGothic.
//
// Call install() once in main() before any font is made; the display elements call it as
// well, and further calls do nothing.
namespace JapaneseFaces {

void install();

// The unit's own face names, as used with QFont.
inline QString gothic()
{
    return QStringLiteral("ＭＳ ゴシック");
}
inline QString mincho()
{
    return QStringLiteral("ＭＳ 明朝");
}
inline QString pGothic()
{
    return QStringLiteral("ＭＳ Ｐゴシック");
}

} // namespace JapaneseFaces
