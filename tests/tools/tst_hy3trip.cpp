// hy3 and the trip file: the check of a fare file holds the trip file beside it against
// the fare file's rows, and "hy3 track" makes a drive along a trip that the GPS mode
// steps through.

#include "gtfs/GtfsTrip.h"
#include "route/FareFile.h"
#include "tests/support/ToolRun.h"
#include "trip/GpsStepper.h"
#include "trip/TripFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The stops of the fare file that init writes. Trips built from the same list match it row by row;
// the tests make mismatches by changing a copy.
const QStringList Names{QStringLiteral("駅前"), QStringLiteral("市役所前"),
                        QStringLiteral("中央病院"), QStringLiteral("終点")};

// Builds a regular trip from names alone: numbers count from 1, a stop is reached every 90 s and
// left 20 s later, except the first, which is left at 0. The third stop, for example, is number 3
// at latitude 35.009, reached at 180 and left at 200.
std::vector<TripStop> tripOf(const QStringList& names)
{
    std::vector<TripStop> stops;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const qint32 t = qint32(i) * 90;
        // 500 m apart, going north.
        stops.push_back(
            {int(i) + 1, names[i], 35.0 + 0.0045 * double(i), 135.0, t, i == 0 ? 0 : t + 20});
    }
    return stops;
}

ToolRun hy3(const QStringList& args)
{
    return runTool(QStringLiteral(HY3_EXECUTABLE), args);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The positions of the $GPRMC sentences, each checked against its checksum.
std::vector<GeoPoint> positionsOf(const QByteArray& nmea, int* badSums)
{
    // Takes the place of each $GPRMC sentence in file order, and counts in badSums every non-empty
    // line, of whatever sentence type, that is malformed or has a wrong checksum.
    std::vector<GeoPoint> out;
    *badSums = 0;
    for (const QByteArray& line : nmea.split('\n')) {
        // Trimming removes the carriage return that ends an NMEA line, which would otherwise stay
        // after the checksum digits.
        const QByteArray sentence = line.trimmed();
        if (sentence.isEmpty())
            continue;
        const qsizetype star = sentence.indexOf('*');
        quint8 sum = 0;
        // The checksum is the XOR of the bytes between $ and *, both left out. Without a star the
        // index is -1 and the loop does not run; the test below counts that line as bad.
        for (qsizetype i = 1; i < star; ++i)
            sum ^= quint8(sentence[i]);
        if (!sentence.startsWith('$') || star < 0 ||
            sentence.mid(star + 1).toUInt(nullptr, 16) != sum)
            ++*badSums;
        // Other sentences have had their checksum tested by now but give no position.
        if (!sentence.startsWith("$GPRMC"))
            continue;
        // Field 0 is the sentence name, 3 and 4 are latitude and N or S, 5 and 6 longitude and E
        // or W. The indexing needs at least seven fields.
        const QList<QByteArray> f = sentence.left(star).split(',');
        // NMEA writes degrees and minutes run together, with two degree digits for latitude and
        // three for longitude. 3500.2700 splits into 35 and 00.2700, and 0.27 / 60 gives 35.0045.
        const auto degrees = [](const QByteArray& value, int degreeDigits) {
            return value.left(degreeDigits).toDouble() + value.mid(degreeDigits).toDouble() / 60;
        };
        out.push_back(
            {degrees(f[3], 2) * (f[4] == "S" ? -1 : 1), degrees(f[5], 3) * (f[6] == "W" ? -1 : 1)});
    }
    return out;
}

} // namespace

// Gives each test a folder of its own holding one fare file, 7.hy3, and runs hy3 on it, on trip
// files put beside it, or on a GTFS feed. GtfsTrip, TripFile and GpsStepper are also called
// directly, to build inputs and to judge what the tool wrote.
class tst_Hy3Trip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row.
    void init();
    void check_data();
    void check();
    void trackIsADriveTheGpsModeSteps();
    void trackRefuses_data();
    void trackRefuses();
    void tripFromStopTimes_data();
    void tripFromStopTimes();
    void gtfsWritesTheTripFile();

private:
    QString file(const QString& name) const { return m_dir->filePath(name); }
    // Held by pointer so that init can replace the folder; the old one is deleted with its files
    // at that moment.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Starts each row from a folder with nothing but 7.hy3, so tests may rely on a file being absent
// until they or the tool make it.
void tst_Hy3Trip::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    std::vector<RouteRow> rows;
    for (const QString& name : Names) {
        RouteRow row;
        // Only the name is set, since the trip is held against the stop names and their order.
        row.StopName = name;
        rows.push_back(row);
    }
    QVERIFY(write(file(QStringLiteral("7.hy3")), FareFile::encode(rows).bytes));
}

// Each row is a trip file put beside the same four-stop fare file, with the lines check must add
// for it. A trip that does not fit or cannot be read makes the exit code 1 although the fare file
// itself is good.
void tst_Hy3Trip::check_data()
{
    QTest::addColumn<QByteArray>("trip"); // empty: no trip file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("lines"); // after the fare file's OK line

    QTest::newRow("no trip file: the check as before") << QByteArray() << 0 << QStringList();
    QTest::newRow("matching") << TripFile::encode(tripOf(Names)) << 0
                              << QStringList{QStringLiteral(
                                     "時刻表 7trip.csv: 4 停留所、運賃データと一行ずつ一致します")};
    QStringList renamed = Names;
    // Index 2 is the third stop, which the message calls row 3.
    renamed[2] = QStringLiteral("中央病院前");
    QTest::newRow("a name differs")
        << TripFile::encode(tripOf(renamed)) << 1
        << QStringList{QStringLiteral("時刻表 7trip.csv: 運賃データと合いません"),
                       QStringLiteral("  3行目: 時刻表は「中央病院前」、運賃データは「中央病院」")};
    // The trip ends after three stops, so the fourth row of the fare file has no partner.
    QTest::newRow("a stop short") << TripFile::encode(tripOf(Names.mid(0, 3))) << 1
                                  << QStringList{
                                         QStringLiteral("時刻表 7trip.csv: 運賃データと合いません"),
                                         QStringLiteral("  4行目「終点」: 時刻表にありません")};
    QByteArray refused = TripFile::encode(tripOf(Names));
    refused.replace(",35.0045000,", ",north,");
    QTest::newRow("refused")
        << refused << 1
        << QStringList{
               QStringLiteral("時刻表 7trip.csv: 3行目: 緯度「north」が10進数ではありません")};
}

void tst_Hy3Trip::check()
{
    QFETCH(QByteArray, trip);
    QFETCH(int, exitCode);
    QFETCH(QStringList, lines);
    if (!trip.isEmpty())
        QVERIFY(write(file(QStringLiteral("7trip.csv")), trip));
    // Only the fare file is named; the tool finds 7trip.csv beside it by its name.
    const ToolRun run = hy3({QStringLiteral("check"), file(QStringLiteral("7.hy3"))});
    QCOMPARE(run.exitCode, exitCode);
    QStringList out = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Takes the OK line off so that only the trip lines remain. The emptiness test must come
    // first, as takeFirst needs an element.
    QVERIFY2(!out.isEmpty() && out.takeFirst().startsWith(QStringLiteral("OK: 4 行")),
             qPrintable(run.out));
    QCOMPARE(out, lines);
}

// Follows one trip through the whole chain: the tool turns the trip file into NMEA and GPX, the
// NMEA is parsed back into positions, and the stepper is fed these as if they came from a
// receiver.
void tst_Hy3Trip::trackIsADriveTheGpsModeSteps()
{
    const std::vector<TripStop> stops = tripOf(Names);
    QVERIFY(write(file(QStringLiteral("7trip.csv")), TripFile::encode(stops)));
    // 36 km/h is 10 m/s: 1500 m in 150 s, and 5 s at each of the four stops.
    const ToolRun run = hy3({QStringLiteral("track"), file(QStringLiteral("7trip.csv")),
                             file(QStringLiteral("7.nmea")), file(QStringLiteral("7.gpx")),
                             QStringLiteral("--speed"), QStringLiteral("36"),
                             QStringLiteral("--dwell"), QStringLiteral("5")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

    QFile nmea(file(QStringLiteral("7.nmea")));
    QVERIFY(nmea.open(QIODevice::ReadOnly));
    int badSums = 0;
    const std::vector<GeoPoint> positions = positionsOf(nmea.readAll(), &badSums);
    QCOMPARE(badSums, 0);
    // One position a second over 150 + 20 = 170 s, with both ends counted, makes 171. One more or
    // less is allowed for rounding.
    QVERIFY2(std::abs(int(positions.size()) - 171) <= 1,
             qPrintable(QString::number(positions.size())));
    // The drive must begin and end at the outer stops themselves, within 10 cm.
    QVERIFY(Geo::distanceMetres(positions.front(),
                                {stops.front().latitude, stops.front().longitude}) < 0.1);
    QVERIFY(Geo::distanceMetres(positions.back(), {stops.back().latitude, stops.back().longitude}) <
            0.1);

    // The GPS mode announces and reaches every stop of the drive, in order.
    std::vector<GeoPoint> places;
    for (const TripStop& stop : stops)
        places.push_back({stop.latitude, stop.longitude});
    GpsStepper stepper(places);
    QList<GpsStepper::Decision> decisions;
    for (const GeoPoint& p : positions) {
        // One position can yield several decisions or none, so they are gathered in the order
        // given.
        for (const GpsStepper::Decision& d : stepper.feed(p)) {
            // Leaving a stop is passed over; only announcements and arrivals are compared.
            if (d.action != GpsStepper::Action::Leave)
                decisions << d;
        }
    }
    using A = GpsStepper::Action;
    // Stops count from 1. The drive starts at stop 1, so the first decision is the announcement of
    // stop 2, and each later stop gives one announcement and then one arrival.
    QCOMPARE(decisions, (QList<GpsStepper::Decision>{{A::Announce, 2},
                                                     {A::Arrive, 2},
                                                     {A::Announce, 3},
                                                     {A::Arrive, 3},
                                                     {A::Announce, 4},
                                                     {A::Arrive, 4}}));

    QFile gpx(file(QStringLiteral("7.gpx")));
    QVERIFY(gpx.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(gpx.readAll());
    // One waypoint for each stop, and below as many track points as NMEA positions: both files
    // describe the same drive.
    QCOMPARE(text.count(QStringLiteral("<wpt ")), 4);
    QCOMPARE(text.count(QStringLiteral("<trkpt ")), qsizetype(positions.size()));
    QVERIFY(text.contains(QStringLiteral("<name>中央病院</name>")));
}

// Each row pairs a command line the tool must refuse with a piece of the message that shows what
// it objected to.
void tst_Hy3Trip::trackRefuses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::newRow("no output") << QStringList{"7trip.csv"} << "hy3 track TRIP.csv OUT.nmea";
    QTest::newRow("speed 0") << QStringList{"7trip.csv", "7.nmea", "--speed", "0"} << "--speed";
    QTest::newRow("dwell not whole")
        << QStringList{"7trip.csv", "7.nmea", "--dwell", "1.5"} << "--dwell";
    // No test writes 9trip.csv, so the input is missing while the rest of the command is in order.
    QTest::newRow("no trip file") << QStringList{"9trip.csv", "7.nmea"} << "9trip.csv";
}

void tst_Hy3Trip::trackRefuses()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    // A valid trip is there for every row, so a refusal comes from the arguments and not from the
    // trip.
    QVERIFY(write(file(QStringLiteral("7trip.csv")), TripFile::encode(tripOf(Names))));
    QStringList full{QStringLiteral("track")};
    for (const QString& arg : args)
        full << (arg.contains(QLatin1Char('.')) ? file(arg) : arg);
    const ToolRun run = hy3(full);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // init has just made the folder, so the file can only be there if this run wrote it.
    QVERIFY(!QFile::exists(file(QStringLiteral("7.nmea"))));
}

using StopTimes = std::vector<GtfsTrip::StopTime>;
// Lets test data columns and QFETCH carry the vector as one value.
Q_DECLARE_METATYPE(StopTimes)

void tst_Hy3Trip::tripFromStopTimes_data()
{
    QTest::addColumn<StopTimes>("stopTimes");
    QTest::addColumn<QList<int>>("times"); // arrival, departure of each stop; empty: refused
    QTest::addColumn<QString>("why");

    // Gives the seconds of a clock text, or no value when the text is not a time, as the last row
    // uses.
    const auto at = [](const char* text) { return GtfsTrip::seconds(text); };
    // Three stops 1 km apart going north, then one 3 km on.
    const auto stop = [](int km, std::optional<qint32> arrival, std::optional<qint32> departure) {
        // 0.009 degrees of latitude is about 1 km, and the longitude is constant, so distances
        // between stops are proportional to the difference of km.
        return GtfsTrip::StopTime{QStringLiteral("停%1").arg(km), 35.0 + 0.009 * km, 135.0, arrival,
                                  departure};
    };
    // Times count from the departure of the first stop, 09:00:00, whose own arrival is then 0 and
    // not -60. The second stop gives 180 and 210.
    QTest::newRow("every time given") << StopTimes{stop(0, at("8:59:00"), at("09:00:00")),
                                                   stop(1, at("09:03:00"), at("09:03:30")),
                                                   stop(2, at("09:06:00"), at("09:06:00"))}
                                      << QList<int>{0, 0, 180, 210, 360, 360} << "";
    // A stop that has only an arrival or only a departure uses it for both, so it is left at the
    // second it is reached.
    QTest::newRow("one time given stands for both")
        << StopTimes{stop(0, std::nullopt, at("09:00:00")), stop(1, at("09:03:00"), std::nullopt),
                     stop(2, at("09:06:00"), std::nullopt)}
        << QList<int>{0, 0, 180, 180, 360, 360} << "";
    // Stops 1 and 2 are no timepoints: 1 km and 2 km of the 5 km between 0 and 5.
    QTest::newRow("between timepoints by the distance")
        << StopTimes{stop(0, at("09:00:00"), at("09:00:00")), stop(1, std::nullopt, std::nullopt),
                     stop(2, std::nullopt, std::nullopt), stop(5, at("09:10:00"), at("09:10:00"))}
        << QList<int>{0, 0, 120, 120, 240, 240, 600, 600} << "";
    // GTFS lets the hours run past 23 within one service day: 24:03 less 23:58 is 300 s, with no
    // wrap at midnight.
    QTest::newRow("past midnight") << StopTimes{stop(0, at("23:58:00"), at("23:58:00")),
                                                stop(1, at("24:03:00"), at("24:03:00"))}
                                   << QList<int>{0, 0, 300, 300} << "";
    // One missing coordinate is enough to refuse the trip, even with the longitude and both times
    // given. The number in the message counts stops from 1.
    QTest::newRow("a stop without its place")
        << StopTimes{stop(0, at("09:00:00"), at("09:00:00")),
                     GtfsTrip::StopTime{QStringLiteral("停1"), std::nullopt, 135.0, at("09:02:00"),
                                        at("09:02:00")}}
        << QList<int>{} << "2行目: 停留所「停1」の緯度・経度がありません";
    // A missing time is worked out between a known one before and a known one after, which the two
    // end stops cannot have.
    QTest::newRow("no time at the last stop")
        << StopTimes{stop(0, at("09:00:00"), at("09:00:00")), stop(1, std::nullopt, std::nullopt)}
        << QList<int>{} << "最初か最後の停留所に時刻がありません";
    // The second stop would be reached 60 s before the first is left.
    QTest::newRow("times going back") << StopTimes{stop(0, at("09:00:00"), at("09:00:00")),
                                                   stop(1, at("08:59:00"), at("08:59:00"))}
                                      << QList<int>{} << "2行目: 停留所「停1」で時刻が逆に進みます";
    // 9:5:00 has a one-digit minute and 09:60:00 a minute of 60. Neither is read as a time, so the
    // last stop has none and the refusal is the same as for times left out.
    QTest::newRow("a time of another form is none")
        << StopTimes{stop(0, at("09:00:00"), at("09:00:00")), stop(1, at("9:5:00"), at("09:60:00"))}
        << QList<int>{} << "最初か最後の停留所に時刻がありません";
}

void tst_Hy3Trip::tripFromStopTimes()
{
    QFETCH(StopTimes, stopTimes);
    QFETCH(QList<int>, times);
    QFETCH(QString, why);
    const Result<std::vector<TripStop>, QString> trip = GtfsTrip::make(stopTimes);
    // An empty list of times marks a row that must be refused, so only the reason is compared and
    // the value is not touched.
    if (times.isEmpty()) {
        QVERIFY(!trip.ok());
        QCOMPARE(TripFile::message(trip.refusal()), why);
        return;
    }
    QVERIFY2(trip.ok(), qPrintable(TripFile::message(trip.refusal())));
    // Flattened to arrival and departure in turn, the layout of the times column, so two entries
    // belong to each stop.
    QList<int> made;
    for (const TripStop& s : trip.value())
        made << s.arrival << s.departure;
    QCOMPARE(made, times);
    // What is made is a trip file the unit reads.
    QVERIFY(TripFile::parse(TripFile::encode(trip.value())).ok());
}

// Converts one route of the sample feed and reads the written files back, first through TripFile
// and then through the tool's own check.
void tst_Hy3Trip::gtfsWritesTheTripFile()
{
    const QString feed = QStringLiteral(KARIMOA_SOURCE_DIR "/tests/data/gtfs/feed");
    // The test does not create this folder; the tool has to.
    const QString out = file(QStringLiteral("out"));
    const ToolRun run =
        hy3({QStringLiteral("gtfs"), feed, out, QStringLiteral("--route"), QStringLiteral("R1")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(
        run.out.contains(
            QStringLiteral(
                "%1/3.hy3、%1/3tp.csv、%1/3names.csv と %1/3trip.csv を系統 3 として書きました")
                .arg(out)),
        qPrintable(run.out));
    // The trip T105 leaves 駅前 at 09:10 and reaches 大学 at 09:16.
    const TripFile::Read trip = TripFile::readFile(out + QStringLiteral("/3trip.csv"));
    QVERIFY(trip.ok());
    // Route R1 is written under the number 3, and its trip has seven stops.
    QCOMPARE(trip.value().size(), std::size_t(7));
    QCOMPARE(trip.value().front().name, QStringLiteral("駅前"));
    // 09:16 less 09:10 is six minutes, 360 s, counted from the departure of the first stop.
    QCOMPARE(trip.value().back().arrival, 360);
    QCOMPARE(trip.value()[3].latitude, 35.0004);
    // The trip and fare files come from the same feed, so check must find them agreeing row by
    // row.
    const ToolRun check = hy3({QStringLiteral("check"), out + QStringLiteral("/3.hy3")});
    QCOMPARE(check.exitCode, 0);
    QVERIFY(
        check.out.contains(QStringLiteral("3trip.csv: 7 停留所、運賃データと一行ずつ一致します")));
}

QTEST_GUILESS_MAIN(tst_Hy3Trip)
#include "tst_hy3trip.moc"
