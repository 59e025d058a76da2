// The two windows on a real X server under a stacking window manager (run by
// tests/x11/run-under-x11): what only a window manager brings about. It frames the panel
// only after the panel is shown, it places windows by its own rules when the program does
// not, and a move it is asked for takes the pointer and the keyboard until the mouse button
// is let go.

#include "windows/WindowsFixture.h"

#include <QGuiApplication>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

class tst_X11Windows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void placesStayOverRestarts();
    void keysWorkAfterTheFaceIsClickedOrDragged_data();
    void keysWorkAfterTheFaceIsClickedOrDragged();
};

namespace {

constexpr int WindowManagerMs = 5000; // only reached when the manager never answers

bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// A point of logical pixels as the X server counts: in device pixels.
QStringList at(const QPointF& p, qreal ratio)
{
    const QPoint device = (p * ratio).toPoint();
    return {QString::number(device.x()), QString::number(device.y())};
}

// Both windows exposed and the panel framed by the manager.
bool shown(Form1& form)
{
    return QTest::qWaitForWindowExposed(&form) && QTest::qWaitForWindowExposed(&form.ctl()) &&
           QTest::qWaitFor([&] { return form.ctl().frameGeometry() != form.ctl().geometry(); },
                           WindowManagerMs);
}

void endWithYes(Form1& form, ScriptedHost& host)
{
    host.answers.enqueue(Host::Answer::Yes);
    QVERIFY(form.ctl().close());
    QVERIFY(QFile::exists(form.settingsPath));
}

} // namespace

void tst_X11Windows::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void tst_X11Windows::placesStayOverRestarts()
{
    WindowsFixture f;
    QVERIFY(shown(*f.form));
    const QRect area = f.form->screen()->availableGeometry();
    // The first start puts the face at the top left, not where the manager would have
    // put it, and the panel's frame, title bar included, in the bottom right corner.
    QTRY_COMPARE(f.form->pos(), area.topLeft());
    QTRY_COMPARE(f.ctl().frameGeometry().bottomRight(), area.bottomRight());

    // Moved elsewhere, as a user drags them.
    f.form->move(area.topLeft() + QPoint(area.width() / 8, area.height() / 10));
    f.ctl().move(area.topLeft() + QPoint(area.width() / 3, area.height() / 3));
    const QPoint face = f.form->pos();
    const QRect panelFrame = f.ctl().frameGeometry();
    QTRY_COMPARE(f.ctl().frameGeometry(), panelFrame);
    endWithYes(*f.form, f.host);

    // Every later start brings both back exactly, and its quit saves them unchanged.
    for (int run = 2; run <= 4; ++run) {
        auto next = std::make_unique<Form1>();
        next->settingsPath = f.form->settingsPath;
        next->Load();
        QVERIFY(shown(*next));
        QTRY_COMPARE_WITH_TIMEOUT(next->ctl().frameGeometry(), panelFrame, WindowManagerMs);
        QTRY_COMPARE(next->pos(), face);
        endWithYes(*next, f.host);
    }
}

void tst_X11Windows::keysWorkAfterTheFaceIsClickedOrDragged_data()
{
    QTest::addColumn<QPoint>("drag"); // logical pixels
    QTest::newRow("click") << QPoint(0, 0);
    QTest::newRow("drag") << QPoint(60, 40);
}

void tst_X11Windows::keysWorkAfterTheFaceIsClickedOrDragged()
{
    QFETCH(QPoint, drag);
    WindowsFixture f;
    QVERIFY(shown(*f.form));
    QSignalSpy routeKey(f.ctl().button({PanelAction::Target::KeypadKey, 10}),
                        &QAbstractButton::clicked);

    // A left button on the face's background, let go at once or after a move.
    const QPoint before = f.form->pos();
    const qreal ratio = f.form->devicePixelRatio();
    QStringList args = QStringList{QStringLiteral("mousemove")}
                       << at(f.form->mapToGlobal(QPoint(20, 300)), ratio)
                       << QStringList{QStringLiteral("mousedown"), QStringLiteral("1")};
    if (!drag.isNull())
        args << QStringLiteral("mousemove_relative") << at(drag, ratio);
    args << QStringLiteral("mouseup") << QStringLiteral("1");
    QVERIFY(xdotool(args));
    QTRY_COMPARE(f.form->pos(), before + drag);
    QTRY_VERIFY(f.form->isActiveWindow());

    // "/" presses the route key with the face active...
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("slash")}));
    QTRY_COMPARE_WITH_TIMEOUT(routeKey.count(), 1, WindowManagerMs);
    // ...and with the panel active.
    QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"),
                     QString::number(f.ctl().winId())}));
    QTRY_VERIFY(f.ctl().isActiveWindow());
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("slash")}));
    QTRY_COMPARE_WITH_TIMEOUT(routeKey.count(), 2, WindowManagerMs);
}

QTEST_MAIN(tst_X11Windows)
#include "tst_x11windows.moc"
