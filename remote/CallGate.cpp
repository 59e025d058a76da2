/*
 * Counts the waits, boxes and dialogs in progress while handing each one on to the host or waits
 * that were current at construction. Each override keeps a Hold alive across the forwarded call,
 * so the depth drops again even when that call throws.
 */
#include "remote/CallGate.h"

// Both current objects are fetched before the scope members are built; the declaration order in
// the class guarantees this, so keep it.
CallGate::CallGate()
    : ForwardingHost(Host::current())
    , m_waits(Waits::current())
    , m_scope(*this)
    , m_waitsScope(*this)
{
}

CallGate::Hold::Hold(CallGate& gate)
    : m_gate(gate)
{
    ++m_gate.m_depth;
}

CallGate::Hold::~Hold()
{
    // Nested holds report once: the depth goes 2, 1, 0 and only the last step calls onOpened. The
    // callback runs inside a destructor, before the held method returns to its caller, so it must
    // not throw.
    if (--m_gate.m_depth == 0 && m_gate.onOpened)
        m_gate.onOpened();
}

Host::Answer CallGate::messageBox(QWidget* owner, const QString& text, const QString& title,
                                  Icon icon, Buttons buttons)
{
    const Hold hold(*this);
    return ForwardingHost::messageBox(owner, text, title, icon, buttons);
}

qint32 CallGate::digitSettingsDialog(QWidget* owner, qint16 nKeta, qint16& zeroMode, qint16& shift,
                                     qint16& fillZero)
{
    const Hold hold(*this);
    return ForwardingHost::digitSettingsDialog(owner, nKeta, zeroMode, shift, fillZero);
}

void CallGate::textDialog(QWidget* owner, qint32 mode, const QString& text)
{
    const Hold hold(*this);
    ForwardingHost::textDialog(owner, mode, text);
}

bool CallGate::dateDialog(QWidget* owner, QDate& date)
{
    const Hold hold(*this);
    return ForwardingHost::dateDialog(owner, date);
}

bool CallGate::colorDialog(QWidget* owner, qint32& color, CustomColors& custom)
{
    const Hold hold(*this);
    return ForwardingHost::colorDialog(owner, color, custom);
}

QString CallGate::fileDialog(QWidget* owner, const QStringList& filterPairs,
                             const QString& initialFile, const QString& title)
{
    const Hold hold(*this);
    return ForwardingHost::fileDialog(owner, filterPairs, initialFile, title);
}

QString CallGate::folderDialog(QWidget* owner, const QString& title)
{
    const Hold hold(*this);
    return ForwardingHost::folderDialog(owner, title);
}

void CallGate::wait(int ms)
{
    const Hold hold(*this);
    m_waits.wait(ms);
}

bool CallGate::waitUntil(const std::function<bool()>& done, int timeoutMs, int pollMs)
{
    const Hold hold(*this);
    return m_waits.waitUntil(done, timeoutMs, pollMs);
}
