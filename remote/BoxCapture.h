#pragma once

#include "remote/ForwardingHost.h"

#include <QStringList>

// Installed for the length of one remote call: a message box that the call's handler
// raises is not shown (a remote caller must never leave a modal box on the driver's
// screen) but kept, so that its text becomes the call's answer. The dialogs still go to
// the host in use.
class BoxCapture final : public ForwardingHost
{
public:
    BoxCapture();
    BoxCapture(const BoxCapture&) = delete;
    BoxCapture& operator=(const BoxCapture&) = delete;

    // The texts of the boxes that would have been shown, in order.
    const QStringList& texts() const { return m_texts; }

    // Keeps the text and answers as the box's default button would: OK, or No to a question.
    Answer messageBox(QWidget* owner, const QString& text, const QString& title, Icon icon,
                      Buttons buttons) override;

private:
    QStringList m_texts;
    Host::Scoped m_scope;
};
