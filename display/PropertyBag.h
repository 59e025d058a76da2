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
    explicit PropertyBag(QVariantMap values) : m_values(std::move(values)) {}

    // The stored value, or defaultValue when the name is absent.
    QVariant read(const QString& name, const QVariant& defaultValue) const
    {
        return m_values.value(name, defaultValue);
    }

    // Stores value under name; a value equal to its default is not written (and an
    // older entry of that name is dropped, so reading gives the default again).
    void write(const QString& name, const QVariant& value, const QVariant& defaultValue)
    {
        if (value == defaultValue)
            m_values.remove(name);
        else
            m_values.insert(name, value);
    }

    bool contains(const QString& name) const { return m_values.contains(name); }
    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};
