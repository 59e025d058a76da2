#include "display/DegitFormat.h"

#include <QLocale>
#include <QMetaType>

#include <cmath>
#include <optional>

namespace DegitFormat {
namespace {

bool isNumberType(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isIntegerType(const QVariant& value)
{
    return isNumberType(value) && value.metaType().id() != QMetaType::Float &&
           value.metaType().id() != QMetaType::Double;
}

// The number a value stands for: a number, or a text that reads as a finite number
// (surrounding blanks allowed, C-locale decimal point).
std::optional<double> numberOf(const QVariant& value)
{
    if (isNumberType(value)) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

bool isEmptyValue(const QVariant& value)
{
    if (!value.isValid())
        return true;
    return value.metaType().id() == QMetaType::QString && value.toString().isEmpty();
}

bool equals(const QVariant& value, double number)
{
    const std::optional<double> d = numberOf(value);
    return d && *d == number;
}

// The number rounded half away from zero, with at least digits digits and the minus
// sign ahead of them. A value that rounds to zero carries no sign.
QString zeroFilled(double number, int digits)
{
    const double rounded = std::round(number);
    QString text = QString::number(std::fabs(rounded), 'f', 0);
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), QLatin1Char('0')));
    if (rounded < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace

SizeClass sizeClass(qint16 degitSize)
{
    switch (degitSize) {
    case 1:
        return {17, 26, 24};
    case 2:
        return {19, 29, 27};
    case 3:
        return {11, 15, 14};
    default:
        return {13, 20, 18};
    }
}

bool isNumeric(const QVariant& value)
{
    return numberOf(value).has_value();
}

QString valueText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (isIntegerType(value)) {
        if (value.metaType().id() == QMetaType::ULongLong)
            return QString::number(value.toULongLong());
        return QString::number(value.toLongLong());
    }
    if (isNumberType(value)) {
        const double d = value.toDouble();
        if (d == 0)
            return QStringLiteral("0"); // never "-0"
        // Fifteen significant digits: 9.0 gives "9", 0.1 + 0.2 gives "0.3".
        return QString::number(d, 'g', 15).toUpper();
    }
    return value.toString();
}

QString formatValue(const QVariant& value, qint16 zeroMode, qint16 fillZero, qint16 shift)
{
    QVariant v = value;
    const bool empty = isEmptyValue(v);
    const bool zero = equals(v, 0);
    const bool minusOne = equals(v, -1);
    switch (zeroMode) {
    case 0:
        if (zero || empty)
            v = QString();
        break;
    case 1:
        if (zero || empty)
            v = 0;
        break;
    case 2:
        if (minusOne)
            v = 0;
        else if (zero)
            v = QString();
        break;
    case 3:
        if (minusOne || zero || empty)
            v = 0;
        break;
    default:
        break; // every value shows unchanged
    }

    QString text;
    const std::optional<double> number = numberOf(v);
    // A negative fill count is no fill (it can only come from a stored element).
    if (number && fillZero > 0)
        text = zeroFilled(*number, fillZero);
    else
        text = valueText(v);

    if (shift >= 1)
        text.append(QString(shift, QLatin1Char(' ')));
    return text;
}

QString visibleCells(const QString& text, int keta)
{
    if (keta <= 0)
        return QString();
    return text.right(keta);
}

} // namespace DegitFormat
