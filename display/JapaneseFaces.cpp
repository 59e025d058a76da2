#include "display/JapaneseFaces.h"

#include <QFont>
#include <QStringList>

#include <mutex>

namespace JapaneseFaces {

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Substitutes are tried only when the named face itself is missing, so the real
        // faces stay first where a system has them. The later entries are other common
        // Japanese faces for systems without the IPA fonts.
        QFont::insertSubstitutions(
            gothic(), {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic"),
                       QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic")});
        QFont::insertSubstitutions(mincho(),
                                   {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho"),
                                    QStringLiteral("Noto Serif CJK JP")});
        QFont::insertSubstitutions(
            pGothic(), {QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL PGothic")});
        QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"),
                                   {QStringLiteral("IPAPMincho"), QStringLiteral("IPAexMincho")});
    });
}

} // namespace JapaneseFaces
