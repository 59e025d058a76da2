/*
 * Records each message box's text and answers at once, without passing the box on to the target.
 */
#include "remote/BoxCapture.h"

BoxCapture::BoxCapture()
    : ForwardingHost(Host::current())
    , m_scope(*this)
{
}

Host::Answer BoxCapture::messageBox(QWidget*, const QString& text, const QString&, Icon,
                                    Buttons buttons)
{
    m_texts.append(text);
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}
