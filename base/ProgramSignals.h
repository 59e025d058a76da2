#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// The program's answer to the signals of its system and the end of its desktop session.
// SIGTERM (a plain kill, the system shutting down), SIGINT (Ctrl+C in a terminal) and the
// session manager's request to save become one Qt signal, quitRequested(), delivered on
// the UI thread by the event loop, also inside the local loops of a blocking wait. A second
// SIGTERM or SIGINT while the first is still being handled ends the process at once.
// SIGXFSZ is ignored, so a write past a file-size limit fails as a short write that the
// program reports, instead of killing it.
//
// Make one right after the application object, before anything may start SDL (its audio
// installs handlers of its own when it finds none), and keep it until the end.
class ProgramSignals final : public QObject
{
    Q_OBJECT
public:
    explicit ProgramSignals(QObject* parent = nullptr);
    ~ProgramSignals() override;
    ProgramSignals(const ProgramSignals&) = delete;
    ProgramSignals& operator=(const ProgramSignals&) = delete;

Q_SIGNALS:
    void quitRequested();

private:
    void readPipe();

    int m_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
