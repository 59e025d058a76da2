// Where a window goes: a restored place moved inside the screens' available areas, and
// the start corners. Plain rectangles, no screen.

#include "windows/WindowPlace.h"

#include <QTest>

#include <optional>

Q_DECLARE_METATYPE(std::optional<QPoint>)

class tst_WindowPlace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inside_data();
    void inside();
    void atCorner_data();
    void atCorner();
};

namespace {

// One screen of 1600 x 1000 with a desktop panel of 30 pixels along its top.
const QRect kBelowPanel(0, 30, 1600, 970);
// A second screen to the right of it, smaller and a little lower, without panel.
const QRect kRightScreen(1600, 100, 1024, 768);

} // namespace

void tst_WindowPlace::inside_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("areas");
    QTest::addColumn<std::optional<QPoint>>("expected");

    const QList<QRect> one{kBelowPanel};
    const QList<QRect> two{kBelowPanel, kRightScreen};
    const QSize panel(355, 194);

    QTest::newRow("wholly inside stays")
        << QRect(QPoint(400, 300), panel) << one << std::optional(QPoint(400, 300));
    QTest::newRow("in the corner stays")
        << QRect(QPoint(1245, 806), panel) << one << std::optional(QPoint(1245, 806));
    QTest::newRow("across two screens stays")
        << QRect(QPoint(1500, 300), panel) << two << std::optional(QPoint(1500, 300));
    // A title bar under the desktop's panel could not be grabbed.
    QTest::newRow("under the top panel moves down")
        << QRect(QPoint(400, 10), panel) << one << std::optional(QPoint(400, 30));
    QTest::newRow("beyond the bottom right moves back")
        << QRect(QPoint(1400, 900), panel) << one << std::optional(QPoint(1245, 806));
    QTest::newRow("beyond the left moves right")
        << QRect(QPoint(-100, 500), panel) << one << std::optional(QPoint(0, 500));
    // Over the gap below the lower right screen's top: into the screen it overlaps most.
    QTest::newRow("over the gap goes to the screen it overlaps most")
        << QRect(QPoint(1500, 40), panel) << two << std::optional(QPoint(1600, 100));
    QTest::newRow("mostly on the left screen goes there")
        << QRect(QPoint(1400, 900), panel) << two << std::optional(QPoint(1245, 806));
    // Kept at scale 1 on the big screen, restored at scale 2 where it is 800 x 500.
    QTest::newRow("saved at another scale comes inside")
        << QRect(QPoint(700, 400), panel) << QList<QRect>{QRect(0, 0, 800, 500)}
        << std::optional(QPoint(445, 306));
    QTest::newRow("larger than the screen keeps its top left inside")
        << QRect(QPoint(-50, -50), QSize(2000, 1200)) << one << std::optional(QPoint(0, 30));
    QTest::newRow("off every screen gives nothing")
        << QRect(QPoint(5000, 300), panel) << two << std::optional<QPoint>();
    QTest::newRow("touching an edge from outside gives nothing")
        << QRect(QPoint(-355, 300), panel) << one << std::optional<QPoint>();
    QTest::newRow("no screen gives nothing")
        << QRect(QPoint(0, 0), panel) << QList<QRect>{} << std::optional<QPoint>();
}

void tst_WindowPlace::inside()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, areas);
    QFETCH(std::optional<QPoint>, expected);
    QCOMPARE(WindowPlace::inside(frame, areas), expected);
}

void tst_WindowPlace::atCorner_data()
{
    QTest::addColumn<int>("corner");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("top left") << int(Qt::TopLeftCorner) << QPoint(0, 30);
    QTest::newRow("top right") << int(Qt::TopRightCorner) << QPoint(1245, 30);
    QTest::newRow("bottom left") << int(Qt::BottomLeftCorner) << QPoint(0, 806);
    QTest::newRow("bottom right") << int(Qt::BottomRightCorner) << QPoint(1245, 806);
}

void tst_WindowPlace::atCorner()
{
    QFETCH(int, corner);
    QFETCH(QPoint, expected);
    QCOMPARE(WindowPlace::atCorner(QSize(355, 194), kBelowPanel, Qt::Corner(corner)), expected);
}

QTEST_GUILESS_MAIN(tst_WindowPlace)
#include "tst_windowplace.moc"
