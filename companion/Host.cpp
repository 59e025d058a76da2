#include "companion/Host.h"

#include "companion/QtHost.h"

namespace {

Host*& installedHost()
{
    static Host* host = nullptr;
    return host;
}

} // namespace

Host& Host::current()
{
    static QtHost desktop;
    Host* host = installedHost();
    return host ? *host : desktop;
}

Host::Scoped::Scoped(Host& host)
    : m_previous(installedHost())
{
    installedHost() = &host;
}

Host::Scoped::~Scoped()
{
    installedHost() = m_previous;
}
