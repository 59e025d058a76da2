/*
 * Measures and cuts text by its CP932 bytes, encoding it lossily first.
 */
#include "base/ByteString.h"

#include "base/Cp932.h"

int LenB_ASCII(const QString& text)
{
    return static_cast<int>(Cp932::encodeLossy(text).size());
}

QString MidB_ASCII(const QString& text, int nStart, int nCount)
{
    if (nCount <= 0)
        return {};
    const QByteArray bytes = Cp932::encodeLossy(text);
    // From 1-based to an index: 3 gives 2, 0 gives 0.
    const qsizetype start = std::max(nStart, 1) - 1;
    if (start >= bytes.size())
        return {};
    return Cp932::decode(bytes.mid(start, nCount));
}
