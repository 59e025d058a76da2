#include "route/SeirikenNumSet.h"

const QString SeirikenLabels::Label1Face = QStringLiteral("ＭＳ Ｐゴシック");

QString seirikenNumberText(int n, bool zeroOption)
{
    // Padding happens before the conversion to full width, so 5 with the zero option becomes "05"
    // and then two full-width digits.
    QString text =
        zeroOption ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : QString::number(n);
    // Full-width forms: '0'..'9' are U+FF10..U+FF19, '-' becomes U+FF0D.
    for (QChar& c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0xFF10 + (c.unicode() - u'0'));
        else if (c == QLatin1Char('-'))
            c = QChar(0xFF0D);
    }
    return text;
}

namespace {

QString word(qint16 scheme)
{
    switch (scheme) {
    case 2:
    case 3:
        return QStringLiteral("な し");
    case 4:
    case 5:
        return QStringLiteral("無 券");
    case 6:
    case 7:
        return QStringLiteral("券なし");
    case 8:
    case 9:
        return QStringLiteral("券無し");
    default:
        return QString(); // schemes 10 and 11 and any other scheme: empty
    }
}

} // namespace

SeirikenLabels SeirikenNumSet(qint16 scheme, qint16 zeroOption)
{
    SeirikenLabels labels;
    const bool zero = zeroOption != 0;
    labels.label1Face = SeirikenLabels::Label1Face;
    if (scheme >= 2)
        labels.texts[1] = word(scheme);

    if (scheme == 0) {
        for (int n = 1; n <= RouteRow::FareCells; ++n)
            labels.texts[std::size_t(n)] = seirikenNumberText(n, zero);
    } else if (scheme == 1) {
        for (int n = 0; n < RouteRow::FareCells; ++n)
            labels.texts[std::size_t(n + 1)] = seirikenNumberText(n, zero);
    } else if (scheme >= 2 && scheme <= 11) {
        // Even schemes count the cells after the word from 1, odd ones from 2.
        const int offset = scheme % 2 == 0 ? 0 : 1;
        for (int n = 1; n <= 23; ++n)
            labels.texts[std::size_t(n + 1)] = seirikenNumberText(n + offset, zero);
    }

    labels.label1PointSize = scheme >= 2 && scheme <= 9 ? 12 : 14;
    return labels;
}
