/*
 * Turns alarm rings and bus positions into presses of the panel's buttons. The route's trip feeds
 * one of two runners, m_replay for the timetable or m_stepper for GPS. What falls due is noted in
 * m_replayDue or m_pending and carried out by work(), which holds back while it is already running
 * or m_gate is closed, and is tried again once the gate opens. A stop shown by anything but the
 * driver's own press goes to follow(), which drops what was due and restarts the runner from
 * there.
 */
#include "drive/AutoDriver.h"

#include "base/Clock.h"
#include "drive/AutoPanel.h"
#include "trip/AnnouncementPlan.h"

#include <QFileInfo>

const QString AutoDriver::BadModeText =
    QStringLiteral("自動運行は 0 (切)、1 (時刻表運行)、2 (GPS運行) のどれかです。");
const QString AutoDriver::BadSpeedText = QStringLiteral("速度は 1～60 です (0 は今のまま)。");
const QString AutoDriver::NoRouteText =
    QStringLiteral("系統を設定してから自動運行を選んでください。");

namespace {

// A position service that stays silent this long has lost the fix, whatever it said last.
constexpr qint64 StaleMs = 5000;

qint64 now()
{
    return Clock::current().monotonicMs();
}

QString modeName(const AutoSettings& settings)
{
    return settings.mode == AutoSettings::Mode::Timetable
               ? QStringLiteral("時刻表運行 ×%1").arg(settings.speed)
               : QStringLiteral("GPS運行");
}

std::vector<GeoPoint> placesOf(const std::vector<TripStop>& stops)
{
    std::vector<GeoPoint> places;
    for (const TripStop& stop : stops)
        places.push_back({stop.latitude, stop.longitude});
    return places;
}

} // namespace

// m_settings is loaded through the member m_settingsPath, as the parameter has been moved from by
// then; m_settingsPath must stay declared before it. An empty path gives default settings.
AutoDriver::AutoDriver(AutoPanel& panel, PositionSource& positions, AlarmMaker alarms,
                       QString settingsPath, QObject* parent)
    : QObject(parent)
    , m_panel(panel)
    , m_positions(positions)
    , m_replayAlarm(alarms())
    , m_staleAlarm(alarms())
    , m_settingsPath(std::move(settingsPath))
    , m_settings(m_settingsPath.isEmpty() ? AutoSettings{} : AutoSettings::load(m_settingsPath))
{
    m_replayAlarm->onRing = [this] { onReplayAlarm(); };
    m_staleAlarm->onRing = [this] { onStale(); };
    m_gate.onOpened = [this] { retryLater(); };

    // Trip and runner belong to the old route. Only the trip is loaded here; follow() makes the
    // runner when the first stop is shown.
    connect(&m_panel, &AutoPanel::routeSet, this, [this] {
        m_trip.reset();
        m_replay.reset();
        m_stepper.reset();
        m_pending.clear();
        m_replayAlarm->cancel();
        if (m_settings.mode != Mode::Off)
            loadTrip();
    });
    // Following a stop that our own press has shown would clear m_pending and put the runner back
    // to standing in the middle of its work.
    connect(&m_panel, &AutoPanel::stopShown, this, [this] {
        if (!m_acting)
            follow();
    });
    connect(&m_panel, &AutoPanel::eraseChanged, this, [this] { follow(); });
    connect(&m_positions, &PositionSource::position, this, &AutoDriver::onPosition);
    connect(&m_positions, &PositionSource::statusChanged, this, &AutoDriver::onPositionStatus);

    // A mode left on at the last quit is on again; it runs from the first route set.
    if (m_settings.mode == Mode::Gps)
        m_positions.start(m_settings.gpsdHost, m_settings.gpsdPort);
    // Seeds the comparison in update(), so that the first changed() tells of a real difference.
    m_shown = state();
}

AutoDriver::~AutoDriver()
{
    m_gate.onOpened = nullptr;
    m_positions.stop();
}

// --- the mode ------------------------------------------------------------------------------

AutoDriver::Answer AutoDriver::setMode(Mode mode, int speed)
{
    if (mode != Mode::Off && mode != Mode::Timetable && mode != Mode::Gps)
        return {false, BadModeText};
    if (speed != 0 && (speed < AutoSettings::MinSpeed || speed > AutoSettings::MaxSpeed))
        return {false, BadSpeedText};
    // The file is read anew at each request for a mode, and m_settings stays untouched until the
    // checks have passed.
    if (mode != Mode::Off) {
        if (m_panel.rowCount() == 0)
            return {false, NoRouteText};
        loadTrip();
        if (!m_trip)
            return {false, m_tripProblem};
    }
    const Mode before = m_settings.mode;
    m_settings.mode = mode;
    if (speed != 0)
        m_settings.speed = speed;
    save();
    // A stale alarm left set would ring later and report a lost fix for a source that was stopped
    // on purpose.
    if (mode != Mode::Gps && before == Mode::Gps) {
        m_positions.stop();
        m_staleAlarm->cancel();
        m_gpsStatus = PositionSource::Status::Stopped;
    }
    if (mode == Mode::Gps && before != Mode::Gps)
        m_positions.start(m_settings.gpsdHost, m_settings.gpsdPort);
    if (mode == before && mode == Mode::Timetable && m_replay) {
        // Only the speed changes: the bus goes on from where it is.
        m_replay->setSpeed(m_settings.speed, now());
        armReplay();
    } else {
        startMode();
    }
    // Emitted whatever the lamp shows: a new speed chosen in GPS mode, for one, leaves state() the
    // same.
    Q_EMIT changed();
    update();
    return {};
}

void AutoDriver::setSettings(const AutoSettings& settings)
{
    // Compared before the fields are overwritten below; afterwards the two would be equal.
    const bool gpsdMoved =
        settings.gpsdHost != m_settings.gpsdHost || settings.gpsdPort != m_settings.gpsdPort;
    m_settings.announceLeadSeconds = settings.announceLeadSeconds;
    m_settings.announceMetres = settings.announceMetres;
    m_settings.gpsdHost = settings.gpsdHost;
    m_settings.gpsdPort = settings.gpsdPort;
    save();
    if (gpsdMoved && m_settings.mode == Mode::Gps)
        m_positions.start(m_settings.gpsdHost, m_settings.gpsdPort);
    // The lead and the announce distance are handed to a runner when it is made, so new values
    // need a new runner.
    startMode();
    Q_EMIT changed();
    update();
}

void AutoDriver::save()
{
    if (!m_settingsPath.isEmpty())
        m_settings.save(m_settingsPath);
}

// m_trip is filled only on the last lines, after the file has been read and its stops match the
// panel's. On either failure it stays empty and m_tripProblem holds the reason, which setMode()
// returns and the lamp shows.
void AutoDriver::loadTrip()
{
    m_trip.reset();
    const QString path = TripFile::filePath(m_panel.fareFolder(), m_panel.routeNumber());
    const QString name = QFileInfo(path).fileName();
    const TripFile::Read read = TripFile::readFile(path);
    if (!read.ok()) {
        m_tripProblem =
            QFileInfo::exists(path)
                ? QStringLiteral("時刻表ファイル %1 を読めません: %2")
                      .arg(name, TripFile::message(read.refusal()))
                : QStringLiteral(
                      "時刻表ファイル %1 がありません (運賃データと同じフォルダーに置きます)")
                      .arg(name);
        return;
    }
    const QStringList differences = TripFile::compare(read.value(), m_panel.stopNames());
    if (!differences.isEmpty()) {
        m_tripProblem = QStringLiteral("時刻表ファイル %1 が運賃データと合いません: %2")
                            .arg(name, differences.first());
        return;
    }
    m_trip = read.value();
    m_tripProblem.clear();
}

// --- following the stop shown ------------------------------------------------------------

bool AutoDriver::mayRun() const
{
    return m_settings.mode != Mode::Off && m_trip && m_panel.rowCount() > 0 && !m_panel.erased();
}

void AutoDriver::startMode()
{
    makeRunner();
    follow();
}

void AutoDriver::makeRunner()
{
    m_replay.reset();
    m_stepper.reset();
    if (m_trip && m_settings.mode == Mode::Timetable)
        m_replay.emplace(*m_trip, m_settings.announceLeadSeconds);
    if (m_trip && m_settings.mode == Mode::Gps) {
        GpsStepper::Options options;
        options.announceMetres = m_settings.announceMetres;
        m_stepper.emplace(placesOf(*m_trip), options);
    }
}

// Starts over from the stop shown: work owed from before is dropped first, even when nothing may
// run now, so that no old event presses a button after a step by hand or an erase.
void AutoDriver::follow()
{
    m_pending.clear();
    m_replayDue = false;
    m_replayAlarm->cancel();
    m_finished = false;
    if (!mayRun()) {
        update();
        return;
    }
    if (!m_replay && !m_stepper)
        makeRunner(); // the first stop of a route set in a mode already on
    if (!m_replay && !m_stepper) {
        update();
        return;
    }
    const int row = m_panel.shownRow();
    // The broadcast file stands where it would had the bus come here announced by it.
    if (m_panel.canAnnounce()) {
        const std::vector<qint16> flags = m_panel.announcementFlags();
        if (const auto index = AnnouncementPlan::indexAt(flags, m_panel.rowCount(), row))
            m_panel.seekAnnouncement(*index);
    }
    // The replay is made without a speed, so it is given one before it is placed at the row.
    if (m_replay) {
        m_replay->setSpeed(m_settings.speed, now());
        m_replay->standAt(row, now());
        armReplay();
    }
    if (m_stepper)
        m_stepper->standAt(row);
    update();
}

// --- the timetable -----------------------------------------------------------------------

void AutoDriver::armReplay()
{
    m_replayAlarm->cancel();
    const std::optional<TimetableReplay::Event> next = m_replay ? m_replay->next() : std::nullopt;
    if (next)
        m_replayAlarm->setAt(next->dueMs);
    update();
}

// Only marks the event as due: if work() has to hold back, the mark stays for the retry.
void AutoDriver::onReplayAlarm()
{
    m_replayDue = true;
    work();
}

void AutoDriver::carryOut(const TimetableReplay::Event& event)
{
    using Kind = TimetableReplay::Kind;
    switch (event.kind) {
    case Kind::Depart:
        speakNotice();
        break;
    case Kind::Announce:
        announce(event.stop);
        break;
    case Kind::Arrive:
        reach(event.stop, QStringLiteral("arrival"));
        break;
    }
}

// --- the positions ------------------------------------------------------------------------

void AutoDriver::onPosition(const GeoPoint& place)
{
    m_gpsStatus = PositionSource::Status::Fix;
    // Each position pushes the alarm on: one at 12000 ms sets it to 17000, the next at 13000 moves
    // it to 18000, so it rings only after five silent seconds.
    m_staleAlarm->setAt(now() + StaleMs);
    if (m_stepper && mayRun()) {
        // One position can yield several decisions; they are queued in order because work() may
        // have to leave some for later.
        for (const GpsStepper::Decision& decision : m_stepper->feed(place))
            m_pending.push_back(decision);
        work();
    }
    update();
}

void AutoDriver::onPositionStatus(PositionSource::Status status, const QString& why)
{
    m_gpsStatus = status;
    m_gpsWhy = why;
    if (status != PositionSource::Status::Fix) {
        m_staleAlarm->cancel();
        if (m_stepper)
            m_stepper->fixLost();
    }
    update();
}

// Silence takes the same path as a loss reported by the source, so the stepper hears of it too.
void AutoDriver::onStale()
{
    onPositionStatus(PositionSource::Status::NoFix,
                     QStringLiteral("位置が %1 秒届いていません").arg(StaleMs / 1000));
}

void AutoDriver::carryOut(const GpsStepper::Decision& decision)
{
    using Action = GpsStepper::Action;
    switch (decision.action) {
    case Action::Leave:
        speakNotice();
        break;
    case Action::Announce:
        announce(decision.stop);
        break;
    case Action::Arrive:
        reach(decision.stop, QStringLiteral("arrival"));
        break;
    case Action::Pass:
    case Action::MakeUp:
        reach(decision.stop, QStringLiteral("passing"));
        break;
    }
}

// --- carrying out, never inside another handler -------------------------------------------

void AutoDriver::work()
{
    // Nothing is lost by returning: the due mark and the queue keep what is owed.
    if (m_working || m_gate.closed())
        return;
    m_working = true;
    if (m_replayDue && m_replay) {
        m_replayDue = false;
        const std::optional<TimetableReplay::Event> event = m_replay->next();
        // Checked against the clock again, since a change of speed while the work was held back
        // can have moved the event.
        if (event && event->dueMs <= now()) {
            // The event is a copy, so it outlives advance(), and it is already spent should the
            // press replace m_replay.
            m_replay->advance();
            carryOut(*event);
        }
        // One replay event is done per call; an overdue next one rings on the event loop's next
        // turn.
        armReplay();
    }
    // The gate is asked before each decision because a press may itself open a box; the rest then
    // waits in m_pending. Each decision is copied out and removed first, as follow() may clear the
    // queue meanwhile.
    while (!m_pending.empty() && !m_gate.closed()) {
        const GpsStepper::Decision decision = m_pending.front();
        m_pending.pop_front();
        carryOut(decision);
    }
    m_working = false;
    update();
}

void AutoDriver::retryLater()
{
    // The section closes inside the handler that opened it: the presses wait for the
    // event loop's next turn, when that handler is done.
    if (m_retryQueued)
        return;
    m_retryQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before work(), so that a gate opening during it can queue another try.
            m_retryQueued = false;
            work();
        },
        Qt::QueuedConnection);
}

bool AutoDriver::plannedFile() const
{
    return AnnouncementPlan::indexAt(m_panel.announcementFlags(), m_panel.rowCount(), 1)
        .has_value();
}

// Every press goes through here, so that m_acting covers the stopShown signals sent during it.
bool AutoDriver::pressed(bool (AutoPanel::*press)())
{
    m_acting = true;
    const bool done = (m_panel.*press)();
    m_acting = false;
    return done;
}

void AutoDriver::speakNotice()
{
    // Only a file that announces every stop once has notices of its own between them.
    if (!m_panel.canAnnounce() || !plannedFile())
        return;
    const std::vector<qint16> flags = m_panel.announcementFlags();
    // Rows count from 1 and the index is 0 before the first: index 0 gives next 1, looked up as
    // flags[0]. A flag of 1 is a row that steps the data and is left to announce(); past the last
    // row nothing is spoken.
    const int next = m_panel.announcementIndex() + 1;
    if (next >= 1 && next <= int(flags.size()) && flags[std::size_t(next - 1)] != 1)
        pressed(&AutoPanel::announce);
}

void AutoDriver::announce(int stop)
{
    if (!m_panel.canAnnounce())
        return;
    const int before = m_panel.shownRow();
    pressed(&AutoPanel::announce);
    const int after = m_panel.shownRow();
    // A press that spoke without stepping, or stepped to another stop than the one due, is not
    // reported.
    if (after != before && after == stop)
        Q_EMIT autoStep(after, QStringLiteral("announcement"));
}

void AutoDriver::reach(int stop, const QString& reason)
{
    // With stop 4 due and 3 shown, one press steps to 4; with 4 already shown by the announcement,
    // nothing is pressed.
    if (m_panel.shownRow() < stop && pressed(&AutoPanel::step))
        Q_EMIT autoStep(m_panel.shownRow(), reason);
    if (stop >= m_panel.rowCount()) {
        speakNotice(); // the farewell at the terminal
        m_finished = true;
    }
}

// --- what the lamp shows ------------------------------------------------------------------

AutoDriver::State AutoDriver::state() const
{
    if (m_settings.mode == Mode::Off)
        return {Lamp::Off, QStringLiteral("自動運行: 切 (手動)")};
    const QString name = modeName(m_settings) + QStringLiteral(": ");
    if (m_settings.mode == Mode::Gps && m_gpsStatus != PositionSource::Status::Fix) {
        // Lost: gpsd cannot be reached, or it has no fix. Still to come: connecting.
        const bool lost = m_gpsStatus == PositionSource::Status::Unreachable ||
                          m_gpsStatus == PositionSource::Status::NoFix;
        return {lost ? Lamp::Fault : Lamp::Waiting,
                name + (m_gpsWhy.isEmpty() ? QStringLiteral("gpsd を待っています") : m_gpsWhy)};
    }
    if (m_panel.rowCount() == 0)
        return {Lamp::Waiting, name + QStringLiteral("系統を設定すると始まります")};
    if (!m_trip)
        return {Lamp::Waiting, name + m_tripProblem};
    if (m_panel.erased())
        return {Lamp::Waiting, name + QStringLiteral("表示消去の間は止まっています")};
    const auto stopName = [this](int stop) {
        return stop >= 1 && stop <= int(m_trip->size()) ? (*m_trip)[std::size_t(stop - 1)].name
                                                        : QString();
    };
    // The stop the bus stands at or has last left. A next event Depart at 3 gives 3, standing;
    // Announce or Arrive at 4 also gives 3, but under way, and the text names stop at + 1. No
    // event left means the terminal.
    int at = 0;
    bool standing = true;
    if (m_replay) {
        const std::optional<TimetableReplay::Event> next = m_replay->next();
        at = next ? (next->kind == TimetableReplay::Kind::Depart ? next->stop : next->stop - 1)
                  : int(m_trip->size());
        standing = !next || next->kind == TimetableReplay::Kind::Depart;
    } else if (m_stepper) {
        at = m_stepper->stop();
        standing = !m_stepper->hasLeft();
    }
    if (m_finished || at >= int(m_trip->size()))
        return {Lamp::Waiting,
                name + QStringLiteral("終点「%1」に着きました").arg(stopName(int(m_trip->size())))};
    if (standing)
        return {Lamp::Running, name + QStringLiteral("「%1」に停車中").arg(stopName(at))};
    return {Lamp::Running, name + QStringLiteral("「%1」へ向かっています").arg(stopName(at + 1))};
}

// Cheap to call after any step, as an unchanged state emits nothing.
void AutoDriver::update()
{
    const State now = state();
    if (now == m_shown)
        return;
    m_shown = now;
    Q_EMIT changed();
}
