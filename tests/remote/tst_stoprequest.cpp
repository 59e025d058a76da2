// A rider's stop request through every way of pressing it (the panel's button, Space and B,
// the remote call) and everything that ends it or refuses it: after each step, what the
// face's lamp, the panel's button, the sound player's chime channel and the property on the
// bus show, and what a press is answered.

#include "BusFixture.h"
#include "sound/SoundFixtures.h"

#include "remote/PanelUnit.h"
#include "route/StopRequest.h"
#include "sound/Mixer.h"
#include "sound/SoundPlayer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using Target = PanelAction::Target;
// Samples per second for the offline output, the chime file and the amount that quiet() renders,
// so rendering Rate frames is one second of sound.
constexpr int Rate = 22050;
constexpr int ChimeChannel = 3; // S4: no announcement plays there

// One row entry for stateTable: perform() carries out the action, then the words from shows() must
// equal the expected string exactly, including order and single spaces.
struct Step
{
    // One of the words perform() knows; any other word ends the program through qFatal.
    QString action;
    QString shows; // "lamp button chime property [answer]"
};

// Builds the same "refused " prefix and text that perform() returns for a refused remote call, so
// both sides of the comparison must keep the same form.
QString refusedWith(StopRequest::Refusal why)
{
    return QStringLiteral("refused ") + StopRequest::text(why);
}

// The unit on the bus with the stop request switched on, its chime a short tone, and the
// sound mixed offline so that what the chime channel holds is seen at once.
struct StopFixture : BusFixture
{
    SoundPlayer& player = sound.player();
    // Filled straight from the service's own signal, without the bus in between;
    // signalFollowsEveryChange compares it with what a bus client received.
    QStringList signalled;

    StopFixture()
    {
        player.useOfflineOutput(Rate);
        const QString chime = dir.filePath(QStringLiteral("chime.wav"));
        // The chime is written before the options that name it are applied, so the path points at
        // an existing file from the start.
        SoundFixtures::writeWav(chime, SoundFixtures::tone(880, 100, Rate, 0.2), Rate);
        ExtraOptions extra;
        extra.stopRequest = true;
        extra.stopRequestSound = chime;
        option().setExtraOptions(extra);
        QObject::connect(&remote.service(), &UnitService::StopRequestChanged, &remote.service(),
                         [this](bool on) { signalled << (on ? "on" : "off"); });
    }

    // Lets whatever chime played end.
    void quiet()
    {
        // Two floats for each frame: 22050 frames need 44100 floats. The samples are thrown away;
        // rendering serves only to move the player one second on, past the end of the chime.
        std::vector<float> out(std::size_t(Rate) * 2);
        player.mixer()->render(out.data(), Rate);
    }

    // Sends both halves of a key stroke straight to the form, so the test depends neither on
    // keyboard focus nor on an active window. sendEvent runs at once and takes no ownership, which
    // is why the events can live on the stack.
    void key(Qt::Key key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &release);
    }

    // Carries out one action; a remote press gives its answer.
    QString perform(const QString& action)
    {
        // click() does nothing on a disabled button, so "press" before the first route set leaves
        // the state as it was, with no answer to compare.
        QAbstractButton* button = ctl().button({Target::StopRequest});
        if (action == QLatin1String("press"))
            button->click();
        else if (action == QLatin1String("space"))
            key(Qt::Key_Space);
        else if (action == QLatin1String("B"))
            key(Qt::Key_B);
        else if (action == QLatin1String("remote")) {
            // The reply holds two values: whether the request was taken, and the reason where it
            // was not.
            const QVariantList answer = call(QStringLiteral("RequestStop")).arguments();
            return answer.value(0).toBool()
                       ? QStringLiteral("taken")
                       : QStringLiteral("refused ") + answer.value(1).toString();
        } else if (action == QLatin1String("set"))
            setOnKeypad(QStringLiteral("345"), QStringLiteral("1"));
        else if (action == QLatin1String("step"))
            ctl().press({Target::StepForward});
        else if (action == QLatin1String("back"))
            ctl().press({Target::StepBack});
        else if (action == QLatin1String("erase") || action == QLatin1String("unerase"))
            ctl().press({Target::DisplayErase});
        else
            qFatal("no such action");
        // Only the remote call answers; for the other actions the empty string makes shows() leave
        // out the fifth word.
        return {};
    }

    // Reads each word from a different place, the last of the four through the bus, so a lamp and
    // a property that disagree show up in one comparison.
    QString shows(const QString& answer)
    {
        QStringList out{form->stopRequestLit() ? "lit" : "dark",
                        ctl().button({Target::StopRequest})->isEnabled() ? "usable" : "disabled",
                        player.mixer()->isPlaying(ChimeChannel) ? "chime" : "silent",
                        properties().value(QStringLiteral("StopRequested")).toBool() ? "requested"
                                                                                     : "-"};
        if (!answer.isEmpty())
            out << answer;
        return out.join(u' ');
    }
};

// What the bus delivers of the unit's signal.
class BusSignals final : public QObject
{
    Q_OBJECT
public:
    // Uses the same "on" and "off" as StopFixture::signalled, so that one expected list serves
    // both.
    QStringList entries;
public Q_SLOTS:
    void stopRequestChanged(bool requested) { entries << (requested ? "on" : "off"); }
};

} // namespace

// Lets QTest carry the list as a data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class tst_StopRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stateTable_data();
    void stateTable();
    void switchedOffItTakesNoKeyAndNoCall();
    void signalFollowsEveryChange();
};

// Each row begins with a new fixture and no route, which is why the rows about a shown route start
// with "set".
void tst_StopRequest::stateTable_data()
{
    // The column name must match the variable named in QFETCH in stateTable().
    QTest::addColumn<QList<Step>>("steps");

    const QString noRoute = refusedWith(StopRequest::Refusal::NoRoute);
    const QString erased = refusedWith(StopRequest::Refusal::Erased);
    // Route 345 has four stops: "set" shows the first, two steps reach the third, where a press
    // still works, and the third step shows the last, where it is refused.
    const QString terminal = refusedWith(StopRequest::Refusal::Terminal);

    // A repeated press keeps the lamp lit without a second chime, yet a repeated remote call is
    // still answered "taken".
    QTest::newRow("press lights it once; the next stop puts it out")
        << QList<Step>{{"set", "dark usable silent -"},
                       {"press", "lit usable chime requested"},
                       {"press", "lit usable silent requested"},
                       {"space", "lit usable silent requested"},
                       {"remote", "lit usable silent requested taken"},
                       {"step", "dark usable silent -"}};
    QTest::newRow("each way of pressing")
        << QList<Step>{{"set", "dark usable silent -"},
                       {"space", "lit usable chime requested"},
                       {"step", "dark usable silent -"},
                       {"B", "lit usable chime requested"},
                       {"step", "dark usable silent -"},
                       {"back", "dark usable silent -"},
                       {"remote", "lit usable chime requested taken"}};
    // Setting the same route and section again also clears the request; the route need not differ.
    QTest::newRow("a step back keeps it, a route set puts it out")
        << QList<Step>{{"set", "dark usable silent -"},
                       {"step", "dark usable silent -"},
                       {"press", "lit usable chime requested"},
                       {"back", "lit usable silent requested"},
                       {"set", "dark usable silent -"}};
    // Erase and unerase press the same toggle. Taking the erase back makes the button usable but
    // does not bring the old request back; it needs a new press.
    QTest::newRow("the display erase puts it out and refuses it") << QList<Step>{
        {"set", "dark usable silent -"},        {"press", "lit usable chime requested"},
        {"erase", "dark disabled silent -"},    {"remote", "dark disabled silent - " + erased},
        {"space", "dark disabled silent -"},    {"unerase", "dark usable silent -"},
        {"press", "lit usable chime requested"}};
    // Everyone gets off at the last stop.
    QTest::newRow("refused when the next stop is the terminal") << QList<Step>{
        {"set", "dark usable silent -"},    {"step", "dark usable silent -"},
        {"step", "dark usable silent -"},   {"press", "lit usable chime requested"},
        {"step", "dark disabled silent -"}, {"remote", "dark disabled silent - " + terminal},
        {"back", "dark usable silent -"},   {"remote", "lit usable chime requested taken"}};
    QTest::newRow("refused before the first route set")
        << QList<Step>{{"press", "dark disabled silent -"},
                       {"remote", "dark disabled silent - " + noRoute},
                       {"B", "dark disabled silent -"},
                       {"set", "dark usable silent -"}};
}

void tst_StopRequest::stateTable()
{
    QFETCH(QList<Step>, steps);
    StopFixture f;
    // An empty text means the unit got onto the bus; otherwise the comparison prints the reason.
    QCOMPARE(f.served, QString());
    for (const Step& step : steps) {
        // Runs out any earlier chime first, so "chime" after the action means that this very step
        // started it.
        f.quiet();
        const QString answer = f.perform(step.action);
        // A mismatch returns from the function, so the later steps of that row are not run.
        QCOMPARE(f.shows(answer), step.shows);
    }
}

void tst_StopRequest::switchedOffItTakesNoKeyAndNoCall()
{
    StopFixture f;
    // With a route set, the refusal below can only come from the switched-off option and not from
    // a missing route.
    f.setOnKeypad(QStringLiteral("345"), QStringLiteral("1"));
    f.option().setExtraOptions({});
    // isHidden() tells whether the button itself was hidden, even if the panel is not on screen.
    QVERIFY(f.ctl().button({Target::StopRequest})->isHidden());
    QCOMPARE(f.ctl().height(), frmCtlUi::ClientHeight);

    const QVariantList answer = f.call(QStringLiteral("RequestStop")).arguments();
    QCOMPARE(answer.value(0).toBool(), false);
    QCOMPARE(answer.value(1).toString(), StopRequest::text(StopRequest::Refusal::Off));
    // Space is no driver's key then: it presses the focused button, as it always did.
    QAbstractButton* forward = f.ctl().button({Target::StepForward});
    // Counts the clicks, since a Qt button clicks when Space is released: both events below are
    // needed, and exactly one click must follow.
    QSignalSpy clicks(forward, &QAbstractButton::clicked);
    forward->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(forward, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(forward, &release);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!f.form->stopRequestLit());

    // On again: the panel grows by the strip that holds the button.
    ExtraOptions on;
    on.stopRequest = true;
    f.option().setExtraOptions(on);
    QVERIFY(!f.ctl().button({Target::StopRequest})->isHidden());
    QCOMPARE(f.ctl().height(), frmCtlUi::ClientHeight + frmCtlUi::StripHeight);
    // The button must lie wholly inside the grown panel, not be cut off at its edge.
    QVERIFY(f.ctl().rect().contains(f.ctl().button({Target::StopRequest})->geometry()));
}

void tst_StopRequest::signalFollowsEveryChange()
{
    StopFixture f;
    BusSignals received;
    // Subscribed before the first action, so no change can be missed.
    QVERIFY(f.client.connect(UnitService::ServiceName, UnitService::ObjectPath,
                             UnitService::Interface, QStringLiteral("StopRequestChanged"),
                             &received, SLOT(stopRequestChanged(bool))));
    f.setOnKeypad(QStringLiteral("345"), QStringLiteral("1"));
    // Traced: press on, second press nothing, step off, remote on, erase off, unerase nothing, B
    // on, set off. The first route set finds the lamp dark and signals nothing either, which
    // leaves six entries.
    for (const char* action : {"press", "press", "step", "remote", "erase", "unerase", "B", "set"})
        f.perform(QString::fromLatin1(action));
    const QStringList expected{"on", "off", "on", "off", "on", "off"};
    // Bus signals arrive later through the event loop, so the test waits for the count before it
    // compares the contents.
    QVERIFY(spinUntil([&] { return received.entries.size() >= expected.size(); }));
    QCOMPARE(received.entries, expected);
    QCOMPARE(f.signalled, expected); // as the service sent them
}

QTEST_MAIN(tst_StopRequest)
#include "tst_stoprequest.moc"
