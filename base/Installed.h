#pragma once

#include <QtGlobal>

// The one object of an interface that is in use, for the seams a test replaces (Host,
// Clock, Waits). Each interface's current() falls back to the desktop's own object while
// no Scoped has installed another.
template <class Seam>
class Installed
{
public:
    // The object the innermost live Scoped installed, or nullptr.
    static Seam* get() { return slot(); }

    // Installs an object (not owned) for the lifetime of the Scoped. Scopes nest: each
    // one ends while the object it installed is the current one, which it asserts.
    class Scoped
    {
    public:
        explicit Scoped(Seam& seam)
            : m_installed(&seam)
            , m_previous(slot())
        {
            slot() = &seam;
        }
        ~Scoped()
        {
            // A scope that ends out of order would put back an object that is already gone.
            Q_ASSERT_X(slot() == m_installed, "Installed::Scoped",
                       "a scope ends while another one it did not install is current");
            slot() = m_previous;
        }
        Scoped(const Scoped&) = delete;
        Scoped& operator=(const Scoped&) = delete;

    private:
        Seam* m_installed;
        Seam* m_previous;
    };

private:
    static Seam*& slot()
    {
        static Seam* installed = nullptr;
        return installed;
    }
};
