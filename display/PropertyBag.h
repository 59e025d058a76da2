#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The stored properties of a display element: named values, of which only those that
// differ from their default are written. Windows use a bag to give their elements the
// layout values (for example size class 2 and face 1 for the fare cells).
class PropertyBag
{
public:
    PropertyBag() = default;
    explicit PropertyBag(QVariantMap values)
        : m_values(std::move(values))
    {
    }

    // The stored value, or defaultValue when the name is absent.
    QVariant read(const QString& name, const QVariant& defaultValue) const
    {
        return m_values.value(name, defaultValue);
    }

    // Stores value under name; a value equal to its default is not written (and an
    // older entry of that name is dropped, so reading gives the default again).
    void write(const QString& name, const QVariant& value, const QVariant& defaultValue)
    {
        if (equalsDefault(value, defaultValue))
            m_values.remove(name);
        else
            m_values.insert(name, value);
    }

    bool contains(const QString& name) const { return m_values.contains(name); }
    const QVariantMap& values() const { return m_values; }

private:
    // Numbers equal by value whatever their type (an int 0 is the default qint16 0), but a
    // text equals only a text: QVariant would read "00" or " 0" as the number 0, and such a
    // text would then be left out and come back as a number.
    static bool equalsDefault(const QVariant& value, const QVariant& defaultValue)
    {
        const bool text = value.metaType().id() == QMetaType::QString;
        const bool defaultText = defaultValue.metaType().id() == QMetaType::QString;
        return text == defaultText && value == defaultValue;
    }

    QVariantMap m_values;
};
