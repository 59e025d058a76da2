/*
 * Picks the installed host, or else one shared desktop host.
 */
#include "companion/Host.h"

#include "companion/QtHost.h"

Host& Host::current()
{
    static QtHost desktop;
    Host* host = Installed<Host>::get();
    return host ? *host : desktop;
}
