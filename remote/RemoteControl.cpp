/*
 * Joins gate, panel unit and bus service; their declaration order destroys the service first,
 * while the two it refers to still exist.
 */
#include "remote/RemoteControl.h"

#include <cstdio>

RemoteControl::RemoteControl(Form1& form, AutoDriver* autoDriver)
    : m_unit(form, autoDriver)
    , m_service(m_unit, m_gate)
{
}

QString RemoteControl::serve(QDBusConnection bus)
{
    return m_service.serve(std::move(bus));
}

void RemoteControl::serveSessionBus()
{
    const QString why = serve(QDBusConnection::sessionBus());
    if (!why.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(why));
}
