#include "base/ProgramSignals.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's write end, for the signal handler; only a write() is safe there. The one
// piece of process-wide state: a signal handler has no other way to reach the program.
volatile sig_atomic_t writeEnd = -1;

void onSignal(int signal)
{
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (writeEnd >= 0) [[maybe_unused]]
        const ssize_t n = ::write(writeEnd, &byte, 1);
    errno = saved;
}

void install(int signal, void (*handler)(int), int flags)
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal, &action, nullptr);
}

} // namespace

ProgramSignals::ProgramSignals(QObject* parent)
    : QObject(parent)
{
    std::signal(SIGXFSZ, SIG_IGN);
    // The session's end asks the program to save its data; here that is the end itself.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, &ProgramSignals::quitRequested);
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeEnd = m_pipe[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ProgramSignals::readPipe);
    // SA_RESETHAND: the handler runs once; a second signal has its default effect and ends
    // a program whose orderly end is stuck.
    install(SIGTERM, &onSignal, SA_RESTART | SA_RESETHAND);
    install(SIGINT, &onSignal, SA_RESTART | SA_RESETHAND);
}

ProgramSignals::~ProgramSignals()
{
    install(SIGTERM, SIG_DFL, 0);
    install(SIGINT, SIG_DFL, 0);
    writeEnd = -1;
    m_notifier.reset();
    for (int fd : m_pipe) {
        if (fd >= 0)
            ::close(fd);
    }
}

void ProgramSignals::readPipe()
{
    char bytes[16];
    bool any = false;
    while (::read(m_pipe[0], bytes, sizeof bytes) > 0)
        any = true;
    if (any)
        Q_EMIT quitRequested();
}
