#pragma once

#include "base/Waits.h"
#include "remote/ForwardingHost.h"

#include <functional>

// Installed for as long as the unit takes remote calls, in front of the host and the
// waits in use. A remote call must run the way a click does: never inside another
// handler. Every handler that lets events in while it runs does so through the host (a
// message box, a dialog) or the waits (the route-selection wait, a sound played to its
// end); the gate counts those, so that a call arriving meanwhile can be held back until
// the handler is done.
class CallGate final : public ForwardingHost, public Waits
{
public:
    CallGate();
    CallGate(const CallGate&) = delete;
    CallGate& operator=(const CallGate&) = delete;

    // True while some handler sits in a wait, a box or a dialog.
    bool closed() const { return m_depth > 0; }

    // Called each time the last open wait, box or dialog has ended.
    std::function<void()> onOpened;

    Answer messageBox(QWidget* owner, const QString& text, const QString& title, Icon icon,
                      Buttons buttons) override;
    qint32 digitSettingsDialog(QWidget* owner, qint16 nKeta, qint16& zeroMode, qint16& shift,
                               qint16& fillZero) override;
    void textDialog(QWidget* owner, qint32 mode, const QString& text) override;
    bool dateDialog(QWidget* owner, QDate& date) override;
    bool colorDialog(QWidget* owner, qint32& color, CustomColors& custom) override;
    QString fileDialog(QWidget* owner, const QStringList& filterPairs, const QString& initialFile,
                       const QString& title) override;
    QString folderDialog(QWidget* owner, const QString& title) override;
    void wait(int ms) override;
    bool waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs) override;

private:
    // Closes the gate for the lifetime of one wait, box or dialog.
    class Hold
    {
    public:
        explicit Hold(CallGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        CallGate& m_gate;
    };

    Waits& m_waits;
    int m_depth = 0;
    Host::Scoped m_scope;
    Waits::Scoped m_waitsScope;
};
