#pragma once

#include <QObject>
#include <QString>

#include <utility>

// Whether a display element's stored properties were changed by a setter since the owner
// last cleared the mark, and the owner's propertyChanged signal for each change. Both
// elements keep one of these instead of their own flag and markChanged.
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

    bool changed() const { return m_changed; }
    void clear() { m_changed = false; }

    void markChanged(const QString& name)
    {
        m_changed = true;
        Q_EMIT m_owner->propertyChanged(name);
    }

    // The plain setter: stores value (already corrected by the caller), then marks name.
    template <class T, class V>
    void assign(T& member, V&& value, const QString& name)
    {
        member = std::forward<V>(value);
        markChanged(name);
    }

private:
    Owner* const m_owner;
    bool m_changed = false;
};
