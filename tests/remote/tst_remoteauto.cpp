// The automatic running over the bus, on the real control panel: AutoMode, ReplaySpeed,
// SetAutoMode and its refusals, and a whole trip by the timetable at ×60 whose steps the
// client sees as AutoStep after each StopShown, made by the panel's own "送り".

#include "BusFixture.h"
#include "trip/TrackWriter.h"
#include "trip/TripFile.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Route 348 for the automatic running: the four stops of BusFixture 500 m apart going
// north, a trip file with their times, and a broadcast file that greets, announces every
// stop after the first with a data step and says farewell at the terminal.
std::vector<TripStop> autoTrip()
{
    const QStringList names = BusFixture::stops();
    const qint32 times[4][2] = {{0, 0}, {90, 100}, {200, 220}, {330, 330}};
    std::vector<TripStop> stops;
    for (int i = 0; i < 4; ++i)
        stops.push_back({i + 1, names[i], 35.0 + 0.0045 * i, 135.0, times[i][0], times[i][1]});
    return stops;
}

void writeAutoRoute(BusFixture& f)
{
    f.writeRoute(QStringLiteral("348"), BusFixture::rows(BusFixture::stops()));
    QFile trip(f.dir.filePath(QStringLiteral("348trip.csv")));
    QVERIFY(trip.open(QIODevice::WriteOnly));
    trip.write(TripFile::encode(autoTrip()));
    trip.close();
    QFile broadcast(f.dir.filePath(QStringLiteral("348tp.csv")));
    QVERIFY(broadcast.open(QIODevice::WriteOnly));
    broadcast.write(*Cp932::encode(QStringLiteral("ご乗車ありがとうございます,0,0\r\n"
                                                  "次は市役所前です,1,0\r\n"
                                                  "次は中央病院です,1,0\r\n"
                                                  "次は終点です,1,0\r\n"
                                                  "終点です,0,0\r\n")));
}

QString answered(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("error ") + reply.errorName();
    const QVariantList args = reply.arguments();
    return args.value(0).toBool() ? QStringLiteral("true")
                                  : QStringLiteral("false ") + args.value(1).toString();
}

} // namespace

// The client's view of AutoStep and StopShown, in the order they arrive.
class AutoStepLog final : public QObject
{
    Q_OBJECT
public:
    QStringList entries;

    bool listen(QDBusConnection& client)
    {
        return client.connect(UnitService::ServiceName, UnitService::ObjectPath,
                              UnitService::Interface, QStringLiteral("AutoStep"), this,
                              SLOT(autoStep(int, QString))) &&
               client.connect(UnitService::ServiceName, UnitService::ObjectPath,
                              UnitService::Interface, QStringLiteral("StopShown"), this,
                              SLOT(stopShown(int, QString)));
    }

public Q_SLOTS:
    void autoStep(int index, const QString& reason)
    {
        entries << QStringLiteral("AutoStep %1 %2").arg(index).arg(reason);
    }
    void stopShown(int index, const QString& name)
    {
        entries << QStringLiteral("StopShown %1 %2").arg(index).arg(name);
    }
};

class tst_RemoteAuto : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedWithWhy_data();
    void refusedWithWhy();
    void wholeTripByTheTimetable();
    void gpsFromGpsfake();
};

void tst_RemoteAuto::refusedWithWhy_data()
{
    QTest::addColumn<QString>("route"); // set first, unless empty
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("before the first set")
        << "" << 1 << 10 << QStringLiteral("false ") + AutoDriver::NoRouteText;
    QTest::newRow("a route without a trip file")
        << "345" << 2 << 0
        << QStringLiteral("false 時刻表ファイル 345trip.csv がありません "
                          "(運賃データと同じフォルダーに置きます)");
    QTest::newRow("speed 0 to 60 only")
        << "348" << 1 << 61 << QStringLiteral("false ") + AutoDriver::BadSpeedText;
    QTest::newRow("no mode 3") << "348" << 3 << 0
                               << QStringLiteral("false ") + AutoDriver::BadModeText;
    QTest::newRow("off, always") << "" << 0 << 0 << QStringLiteral("true");
}

void tst_RemoteAuto::refusedWithWhy()
{
    QFETCH(QString, route);
    QFETCH(int, mode);
    QFETCH(int, speed);
    QFETCH(QString, answer);
    BusFixture f;
    QVERIFY2(f.served.isEmpty(), qPrintable(f.served));
    writeAutoRoute(f);
    if (!route.isEmpty())
        QCOMPARE(answered(f.call(QStringLiteral("SetRoute"), {route, QStringLiteral("1")})),
                 QStringLiteral("true"));
    QCOMPARE(answered(f.call(QStringLiteral("SetAutoMode"), {mode, speed})), answer);
    const QVariantMap properties = f.properties();
    QCOMPARE(properties.value(QStringLiteral("AutoMode")).toInt(), 0);
    QCOMPARE(properties.value(QStringLiteral("ReplaySpeed")).toInt(), 1);
}

void tst_RemoteAuto::wholeTripByTheTimetable()
{
    BusFixture f;
    writeAutoRoute(f);
    AutoStepLog log;
    QVERIFY(log.listen(f.client));
    QCOMPARE(
        answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("348"), QStringLiteral("1")})),
        QStringLiteral("true"));
    QCOMPARE(answered(f.call(QStringLiteral("SetAutoMode"), {1, 60})), QStringLiteral("true"));
    QVariantMap properties = f.properties();
    QCOMPARE(properties.value(QStringLiteral("AutoMode")).toInt(), 1);
    QCOMPARE(properties.value(QStringLiteral("ReplaySpeed")).toInt(), 60);

    // 330 s of the timetable at ×60: 5.5 s of the test's clock, no real time.
    f.alarms.run(f.host, f.host.monotonic + 6000);
    QVERIFY(spinUntil([&] { return log.entries.size() >= 7; }));
    QCOMPARE(log.entries,
             (QStringList{"StopShown 1 駅前", "StopShown 2 市役所前", "AutoStep 2 announcement",
                          "StopShown 3 中央病院", "AutoStep 3 announcement", "StopShown 4 終点",
                          "AutoStep 4 announcement"}));
    // Greeting, three stops, farewell: every announcement of the file, each once.
    QCOMPARE(f.ctl().voice().tape().TapeIndex(), 5);
    properties = f.properties();
    QCOMPARE(properties.value(QStringLiteral("StopIndex")).toInt(), 4);

    // Off again: the driver's buttons as before, nothing more by itself.
    QCOMPARE(answered(f.call(QStringLiteral("SetAutoMode"), {0, 0})), QStringLiteral("true"));
    QCOMPARE(answered(f.call(QStringLiteral("Step"), {-1})), QStringLiteral("true"));
    f.alarms.run(f.host, f.host.monotonic + 600'000);
    QVERIFY(!spinUntil([&] { return log.entries.size() > 8; }, 200));
    QCOMPARE(log.entries.last(), QStringLiteral("StopShown 3 中央病院"));
}

namespace {

// A TCP port on the loopback that nothing listens at now.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

} // namespace

// gpsd's own test feeder plays a made-up drive along route 348 as fast as it can be read,
// through a real gpsd: the unit, in GPS mode, steps at every stop, which the client sees.
void tst_RemoteAuto::gpsFromGpsfake()
{
    const QStringList sbin{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")};
    const QString gpsfake = QStandardPaths::findExecutable(QStringLiteral("gpsfake"));
    const QString gpsd = QStandardPaths::findExecutable(QStringLiteral("gpsd")).isEmpty()
                             ? QStandardPaths::findExecutable(QStringLiteral("gpsd"), sbin)
                             : QStandardPaths::findExecutable(QStringLiteral("gpsd"));
    if (gpsfake.isEmpty() || gpsd.isEmpty())
        QSKIP("gpsfake or gpsd is not installed (Debian's gpsd and gpsd-clients; scripts/setup "
              "installs them)");

    BusFixture f(BusFixture::Positions::Gpsd, false); // no speech: the steps come at the stops
    writeAutoRoute(f);
    const int port = freePort();
    QVERIFY(port > 0);
    AutoSettings settings = f.autoDriver.settings();
    settings.gpsdPort = port;
    f.autoDriver.setSettings(settings);
    AutoStepLog log;
    QVERIFY(log.listen(f.client));
    QCOMPARE(
        answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("348"), QStringLiteral("1")})),
        QStringLiteral("true"));
    // Taken before gpsd is there: the lamp says so, and it connects once gpsd comes.
    QCOMPARE(answered(f.call(QStringLiteral("SetAutoMode"), {2, 0})), QStringLiteral("true"));

    // At 36 km/h, 15 s at each stop and about four minutes at the first: about 400
    // positions, played 20 ms apart. The unit took the mode before gpsd was there, so it
    // connects at one of its retries (1 s, then 2 s later); on a busy machine that can be
    // three seconds into the play, and the stand at the first stop lasts longer than that,
    // so the whole drive is seen from the first stop on.
    TrackWriter::Options drive;
    drive.speedKmh = 36;
    drive.dwellSeconds = 15;
    std::vector<TrackWriter::Point> points = TrackWriter::drive(autoTrip(), drive);
    for (int s = 1; s <= 220; ++s) {
        TrackWriter::Point early = points.front();
        early.time = early.time.addSecs(-s);
        points.insert(points.begin(), early);
    }
    const QString track = f.dir.filePath(QStringLiteral("348.nmea"));
    {
        QFile file(track);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TrackWriter::nmea(points));
    }
    QProcess feeder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QFileInfo(gpsd).absolutePath() + QLatin1Char(':') +
                                                   environment.value(QStringLiteral("PATH")));
    feeder.setProcessEnvironment(environment);
    feeder.setProcessChannelMode(QProcess::MergedChannels);
    feeder.start(gpsfake,
                 {QStringLiteral("-1"), QStringLiteral("-q"), QStringLiteral("-c"),
                  QStringLiteral("0.01"), QStringLiteral("-P"), QString::number(port), track});
    QVERIFY2(feeder.waitForStarted(), qPrintable(feeder.errorString()));

    const bool stepped = spinUntil(
        [&] { return log.entries.count(QStringLiteral("AutoStep 4 arrival")) > 0; }, 60'000);
    feeder.terminate();
    feeder.waitForFinished(5000);
    QVERIFY2(stepped, qPrintable(log.entries.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                                 QString::fromLocal8Bit(feeder.readAll())));
    QCOMPARE(log.entries,
             (QStringList{"StopShown 1 駅前", "StopShown 2 市役所前", "AutoStep 2 arrival",
                          "StopShown 3 中央病院", "AutoStep 3 arrival", "StopShown 4 終点",
                          "AutoStep 4 arrival"}));
}

QTEST_MAIN(tst_RemoteAuto)
#include "tst_remoteauto.moc"
