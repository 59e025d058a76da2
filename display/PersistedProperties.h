#pragma once

#include <QObject>
#include <QString>

#include <utility>

// Marks a display element's stored properties as changed: the owner's propertyChanged
// signal, raised for each change, tells whoever keeps the element's stored state that it
// has to be written again. Both elements keep one of these instead of their own
// markChanged.
//
// A setter marks its name on every assignment, also when the value stays the same, as the
// elements always have: an owner that assigns a property expects it to be kept, whether or
// not it differed.
template <class Owner>
class PersistedProperties
{
public:
    explicit PersistedProperties(Owner* owner)
        : m_owner(owner)
    {
    }

    void markChanged(const QString& name) { Q_EMIT m_owner->propertyChanged(name); }

    // The plain setter: stores value (already corrected by the caller), then marks name.
    template <class T, class V>
    void assign(T& member, V&& value, const QString& name)
    {
        member = std::forward<V>(value);
        markChanged(name);
    }

private:
    Owner* const m_owner;
};
