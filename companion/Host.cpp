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
    : m_installed(&host)
    , m_previous(installedHost())
{
    installedHost() = &host;
}

Host::Scoped::~Scoped()
{
    // A scope that ends out of order would put back a host that is already gone.
    Q_ASSERT_X(installedHost() == m_installed, "Host::Scoped",
               "a host scope ends while another one it did not install is current");
    installedHost() = m_previous;
}
