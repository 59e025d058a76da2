// The unit on the session bus: calls and their answers with the state read back through
// the bus, failure texts answered with no box shown, calls held behind the
// route-selection wait, the signals, the published interface, and a unit without a bus.

#include "BusFixture.h"
#include "support/OptionControls.h"

#include "base/ModalSection.h"
#include "remote/PanelUnit.h"
#include "route/FareFixture.h"
#include "windows/Backlight.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <optional>

namespace {

QString answered(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("error ") + reply.errorName() + QLatin1Char(' ') +
               reply.errorMessage();
    const QVariantList args = reply.arguments();
    if (args.size() != 2)
        return QStringLiteral("answer of %1 values").arg(args.size());
    return args[0].toBool() ? QStringLiteral("true")
                            : QStringLiteral("false ") + args[1].toString();
}

QString refused(const QString& text)
{
    return QStringLiteral("false ") + text;
}

// What follows the text of a route set that found no fare file: the file and its folder,
// the fixture's (DIR until the test puts it in).
QString lookedFor(const char* route)
{
    return QStringLiteral("\n探したファイル: %1.hy3\nフォルダ: DIR").arg(QLatin1String(route));
}

QList<int> faresOf(const QVariant& value)
{
    return qdbus_cast<QList<int>>(value);
}

// "route section stop/rows name first..last cell [erased]", "-" for an empty text.
QString summary(const QVariantMap& p)
{
    const auto text = [](const QVariant& v) {
        return v.toString().isEmpty() ? QStringLiteral("-") : v.toString();
    };
    const QList<int> fares = faresOf(p.value(QStringLiteral("Fares")));
    if (fares.size() != 24)
        return QStringLiteral("%1 fares").arg(fares.size());
    QString s =
        QStringLiteral("%1 %2 %3/%4 %5 %6..%7")
            .arg(text(p.value(QStringLiteral("Route"))), text(p.value(QStringLiteral("Section"))))
            .arg(p.value(QStringLiteral("StopIndex")).toInt())
            .arg(p.value(QStringLiteral("RowCount")).toInt())
            .arg(text(p.value(QStringLiteral("StopName"))))
            .arg(fares.first())
            .arg(fares.last());
    if (p.value(QStringLiteral("Erased")).toBool())
        s += QStringLiteral(" erased");
    return s;
}

// One call of a script: "Method(arg,arg)". Arguments take the types of the method.
QDBusMessage perform(BusFixture& f, const QString& call)
{
    const qsizetype open = call.indexOf(QLatin1Char('('));
    const QString method = call.left(open);
    const QStringList args =
        call.mid(open + 1, call.size() - open - 2).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (method == QLatin1String("SetRoute"))
        return f.call(method, {args.value(0), args.value(1)});
    if (method == QLatin1String("SetErase"))
        return f.call(method, {args.value(0) == QLatin1String("true")});
    if (method == QLatin1String("StopSpeech"))
        return f.call(method);
    return f.call(method, {args.value(0).toInt()});
}

// A step of a script: the call, its answer, and the state read back after it.
struct Exchange
{
    QString call;
    QString answer;
    QString state;
};

} // namespace

Q_DECLARE_METATYPE(QList<Exchange>)

class tst_UnitService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void callsAnswersAndState_data();
    void callsAnswersAndState();
    void failuresAnswerThePanelsTexts_data();
    void failuresAnswerThePanelsTexts();
    void backlightPictureFailureIsAnswered();
    void callsHeldBehindTheSelectionWait_data();
    void callsHeldBehindTheSelectionWait();
    void callsHeldWhileABoxIsOpen();
    void callsHeldWhileTheVoiceDialogIsOpen();
    void heldCallsAreBounded();
    void refusedWhileTheOptionsWindowIsOpen();
    void withoutSpeechTheVoiceGroupIsRefused();
    void nothingIsPressedOnceTheProgramEnds();
    void signalsFollowEveryStopShown();
    void introspectionMatchesTheDocs();
    void withoutABusTheUnitRunsOn();
    void largeCallsLeaveTheUnitAnswering_data();
    void largeCallsLeaveTheUnitAnswering();
    void heldCallsAreAnsweredAtTheEnd();
    void inheritedPropertiesAreNotOnTheBus_data();
    void inheritedPropertiesAreNotOnTheBus();
};

void tst_UnitService::callsAnswersAndState_data()
{
    QTest::addColumn<QList<Exchange>>("script");
    const QString none = QStringLiteral("- - 0/0 - 0..0");
    const QString first = QStringLiteral("345 1 1/4 駅前 101..124");
    const QString second = QStringLiteral("345 1 2/4 市役所前 201..224");
    const QString third = QStringLiteral("345 1 3/4 中央病院 301..324");

    QTest::newRow("set, forward twice, back once")
        << QList<Exchange>{{"SetRoute(345,1)", "true", first},
                           {"Step(1)", "true", second},
                           {"Step(1)", "true", third},
                           {"Step(-1)", "true", second}};
    // The cells before the section keep the 0 of the route-selection sequence.
    QTest::newRow("steps at both ends move nothing")
        << QList<Exchange>{{"SetRoute(345,3)", "true", "345 3 3/4 中央病院 0..324"},
                           {"Step(1)", "true", "345 3 4/4 終点 0..424"},
                           {"Step(1)", "true", "345 3 4/4 終点 0..424"},
                           {"SetRoute(345,)", "true", first},
                           {"Step(-1)", "true", first}};
    QTest::newRow("route digits as entered, sections held within 1 to 300") << QList<Exchange>{
        {"SetRoute(00345,000)", "true", "00345 1 1/4 駅前 101..124"},
        {"SetRoute(345,999)", refused(DataIo::SectionTooLargeText), "00345 1 1/4 駅前 101..124"}};
    QTest::newRow("nothing can be pressed before the first set") << QList<Exchange>{
        {"Step(1)", refused(PanelUnit::unusableText(QStringLiteral("データ送り"))), none},
        {"Step(-1)", refused(PanelUnit::unusableText(QStringLiteral("データ戻し"))), none},
        {"SetErase(true)", refused(PanelUnit::unusableText(QStringLiteral("表示消去"))), none},
        {"SetRoute(345,1)", "true", first}};
    QTest::newRow("a failed set keeps the route shown") << QList<Exchange>{
        {"SetRoute(345,1)", "true", first},
        {"Step(1)", "true", second},
        {"SetRoute(99,1)", refused(DataIo::NoDataText + lookedFor("99")), second},
        {"SetRoute(,)", refused(DataIo::NoDataText + lookedFor("0")), second},
        {"Step(1)", "true", third}};
    QTest::newRow("display erase") << QList<Exchange>{
        {"SetRoute(345,1)", "true", first},
        {"Step(1)", "true", second},
        {"SetErase(true)", "true", "345 1 2/4 市役所前 0..0 erased"},
        {"SetErase(true)", "true", "345 1 2/4 市役所前 0..0 erased"},
        {"Step(1)", refused(PanelUnit::unusableText(QStringLiteral("データ送り"))),
         "345 1 2/4 市役所前 0..0 erased"},
        {"SetRoute(345,1)", refused(PanelUnit::unusableText(QStringLiteral("リセット"))),
         "345 1 2/4 市役所前 0..0 erased"},
        {"SetErase(false)", "true", second},
        {"SetErase(false)", "true", second}};
    // What the panel's lists and keypad could never enter is refused before anything runs.
    QTest::newRow("arguments outside what the panel can enter")
        << QList<Exchange>{{"SetRoute(3a5,1)", refused(PanelUnit::RouteDigitsText), none},
                           {"SetRoute( 345,1)", refused(PanelUnit::RouteDigitsText), none},
                           {"SetRoute(123456,1)", refused(PanelUnit::RouteDigitsText), none},
                           {"SetRoute(../345,1)", refused(PanelUnit::RouteDigitsText), none},
                           {"SetRoute(３４５,1)", refused(PanelUnit::RouteDigitsText), none},
                           {"SetRoute(345,1000)", refused(PanelUnit::SectionDigitsText), none},
                           {"SetRoute(345,-1)", refused(PanelUnit::SectionDigitsText), none},
                           {"Step(2)", refused(PanelUnit::DirectionText), none},
                           {"Step(0)", refused(PanelUnit::DirectionText), none},
                           {"Announce(0)", refused(PanelUnit::DirectionText), none},
                           {"SetBacklight(3)", refused(PanelUnit::BacklightText), none},
                           {"SetBacklight(-1)", refused(PanelUnit::BacklightText), none}};
    // The route has no broadcast file, so the voice group stays disabled.
    QTest::newRow("voice group refused while disabled") << QList<Exchange>{
        {"SetRoute(345,1)", "true", first},
        {"Announce(1)", refused(PanelUnit::unusableText(QStringLiteral("送り"))), first},
        {"Announce(-1)", refused(PanelUnit::unusableText(QStringLiteral("戻し"))), first},
        {"StopSpeech()", refused(PanelUnit::unusableText(QStringLiteral("■"))), first}};
    // Each announcement is spoken by the speech engine; one whose data flag is 1 steps the
    // fares in its direction, as the group's buttons do.
    QTest::newRow("voice group steps the announcements and the fares")
        << QList<Exchange>{{"SetRoute(346,1)", "true", "346 1 1/4 駅前 101..124"},
                           {"Announce(1)", "true", "346 1 1/4 駅前 101..124"},
                           {"Announce(1)", "true", "346 1 2/4 市役所前 201..224"},
                           {"StopSpeech()", "true", "346 1 2/4 市役所前 201..224"},
                           {"Announce(1)", "true", "346 1 3/4 中央病院 301..324"},
                           {"Announce(-1)", "true", "346 1 2/4 市役所前 201..224"},
                           {"Announce(-1)", "true", "346 1 2/4 市役所前 201..224"},
                           {"StopSpeech()", "true", "346 1 2/4 市役所前 201..224"},
                           {"SetErase(true)", "true", "346 1 2/4 市役所前 0..0 erased"},
                           {"Announce(1)", refused(PanelUnit::unusableText(QStringLiteral("送り"))),
                            "346 1 2/4 市役所前 0..0 erased"}};
    QTest::newRow("backlight buttons") << QList<Exchange>{{"SetBacklight(2)", "true", none},
                                                          {"SetBacklight(1)", "true", none},
                                                          {"SetBacklight(0)", "true", none}};
}

void tst_UnitService::callsAnswersAndState()
{
    QFETCH(const QList<Exchange>, script);
    BusFixture f;
    QCOMPARE(f.served, QString());
    for (const Exchange& e : script) {
        QCOMPARE(answered(perform(f, e.call)),
                 QString(e.answer).replace(QStringLiteral("DIR"),
                                           QDir::toNativeSeparators(f.dir.path())));
        QCOMPARE(summary(f.properties()), e.state);
        // A remote caller never leaves a box on the driver's screen.
        QCOMPARE(f.host.messages.size(), 0);
        if (e.call.startsWith(QLatin1String("SetBacklight")) && e.answer == QLatin1String("true"))
            QVERIFY(f.ctl()
                        .button({PanelAction::Target::Backlight, int(e.call.mid(13, 1).toUInt())})
                        ->isChecked());
    }
}

void tst_UnitService::failuresAnswerThePanelsTexts_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("text");
    QTest::newRow("no file") << "12" << QByteArray() << "1" << DataIo::NoDataText;
    QTest::newRow("count zero") << "12" << FareFixture::le16(0) << "1" << DataIo::CountZeroText;
    QTest::newRow("section beyond the rows")
        << "12" << FareFixture::rows(3) << "3" << DataIo::SectionTooLargeText;
    QTest::newRow("records cut short")
        << "12" << FareFixture::rows(3, 2) << "1" << FareFile::pastEndText();
}

// The answer is the text of the box the panel shows for the same digits (the load's text,
// with the record where it applies), and only the panel's own press shows it.
void tst_UnitService::failuresAnswerThePanelsTexts()
{
    QFETCH(QString, route);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, text);
    BusFixture f;
    if (!bytes.isEmpty())
        QVERIFY(FareFixture::write(f.dir.filePath(route + QStringLiteral(".hy3")), bytes));

    const QString answer = answered(f.call(QStringLiteral("SetRoute"), {route, section}));
    QCOMPARE(f.host.messages.size(), 0);

    f.setOnKeypad(route, section);
    QCOMPARE(f.host.messages.size(), 1);
    QVERIFY2(f.host.messages[0].text.startsWith(text), qPrintable(f.host.messages[0].text));
    // Where no file was found, the answer also tells where it was looked for.
    const QString where = bytes.isEmpty() ? QString(lookedFor("12"))
                                                .replace(QStringLiteral("DIR"),
                                                         QDir::toNativeSeparators(f.dir.path()))
                                          : QString();
    QCOMPARE(answer, refused(f.host.messages[0].text + where));
    // Neither set reached the route-selection sequence.
    QCOMPARE(f.host.waits, QList<int>());
}

// A backlight whose user panel is no picture switches the mode and the colours as the
// button does, and answers the error box's text instead of showing it.
void tst_UnitService::backlightPictureFailureIsAnswered()
{
    BusFixture f;
    const QString notAPicture = f.dir.filePath(QStringLiteral("panel.bmp"));
    QVERIFY(FareFixture::write(notAPicture, "not a picture"));
    f.optionUi().Option3[1]->setChecked(true);
    f.optionUi().Option3[frmOption::userPanelOption(1)]->setChecked(true);
    f.optionUi().txtSelectPanel[1]->setText(notAPicture);
    f.option().Command4_Click(); // "OK"

    QCOMPARE(answered(f.call(QStringLiteral("SetBacklight"), {1})),
             refused(Backlight::errorText(481)));
    QCOMPARE(f.host.messages.size(), 0);
    QVERIFY(f.ctl().button({PanelAction::Target::Backlight, 1})->isChecked());

    f.ctl().button({PanelAction::Target::Backlight, 1})->click();
    QCOMPARE(f.host.messages.size(), 1);
    QCOMPARE(f.host.messages[0].text, Backlight::errorText(481));
}

void tst_UnitService::callsHeldBehindTheSelectionWait_data()
{
    QTest::addColumn<bool>("remoteSet");
    QTest::newRow("a set called on the bus") << true;
    QTest::newRow("a set pressed on the panel") << false;
}

// Calls that arrive during the three-second wait run after the set, in their order, and
// are answered then; properties are read at once.
void tst_UnitService::callsHeldBehindTheSelectionWait()
{
    QFETCH(bool, remoteSet);
    BusFixture f;
    QList<QDBusPendingCall> held;
    QList<int> shownDuringWait;
    QVariantMap duringWait;
    f.host.onWait = [&](int ms) {
        if (ms != RouteSelection::SelectionWaitMs || !held.isEmpty())
            return;
        held << f.send(QStringLiteral("Step"), {1}) << f.send(QStringLiteral("Step"), {1})
             << f.send(QStringLiteral("Step"), {-1});
        QVERIFY(spinUntil([&] { return f.remote.service().heldCalls() == 3; }));
        duringWait = f.properties();
        shownDuringWait << f.ctl().data().CurIndex();
    };
    QList<int> shown;
    connect(&f.remote.unit(), &RemoteUnit::stopShown, this,
            [&shown](int index, const QString&) { shown << index; });

    if (remoteSet) {
        QCOMPARE(answered(f.call(QStringLiteral("SetRoute"),
                                 {QStringLiteral("345"), QStringLiteral("1")})),
                 QStringLiteral("true"));
    } else {
        f.setOnKeypad(QStringLiteral("345"), QStringLiteral("1"));
    }
    QCOMPARE(held.size(), 3);
    // Nothing ran inside the wait; the set's own stop came first.
    QCOMPARE(shownDuringWait, QList<int>{0});
    QCOMPARE(duringWait.value(QStringLiteral("StopIndex")).toInt(), 1);
    QCOMPARE(faresOf(duringWait.value(QStringLiteral("Fares"))).value(0), 8888);

    QVERIFY(spinUntil([&] { return held.last().isFinished(); }));
    for (const QDBusPendingCall& call : held)
        QCOMPARE(answered(call.reply()), QStringLiteral("true"));
    QCOMPARE(shown, (QList<int>{1, 2, 3, 2}));
    QCOMPARE(f.remote.service().heldCalls(), 0);
    QCOMPARE(f.host.waits, QList<int>{RouteSelection::SelectionWaitMs});
}

// The panel's own failure box is a handler in progress: a step called meanwhile waits
// until the box has been answered.
void tst_UnitService::callsHeldWhileABoxIsOpen()
{
    BusFixture f;
    QCOMPARE(
        answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("345"), QStringLiteral("1")})),
        QStringLiteral("true"));
    std::optional<QDBusPendingCall> step;
    int stopWhileBoxOpen = -1;
    f.host.onMessage = [&](const ScriptedHost::Message&) {
        step = f.send(QStringLiteral("Step"), {1});
        QVERIFY(spinUntil([&] { return f.remote.service().heldCalls() == 1; }));
        stopWhileBoxOpen = f.ctl().data().CurIndex() + 1;
    };
    f.setOnKeypad(QStringLiteral("99"), QStringLiteral("1"));

    QCOMPARE(f.host.messages.size(), 1);
    QCOMPARE(stopWhileBoxOpen, 1);
    QVERIFY(step);
    QVERIFY(spinUntil([&] { return step->isFinished(); }));
    QCOMPARE(answered(step->reply()), QStringLiteral("true"));
    QCOMPARE(f.ctl().data().CurIndex() + 1, 2);
}

// 調整 opens a modal dialog of its own; a step that arrives while it is open waits for it
// to close instead of running inside the click that opened it.
void tst_UnitService::callsHeldWhileTheVoiceDialogIsOpen()
{
    BusFixture f;
    QCOMPARE(
        answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("346"), QStringLiteral("1")})),
        QStringLiteral("true"));
    std::optional<QDBusPendingCall> step;
    int stopWhileOpen = -1;
    bool dialogSeen = false;
    bool heldWhileOpen = false;
    QTimer::singleShot(0, &f.ctl(), [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        dialogSeen = dialog != nullptr && dialog != &f.ctl();
        step = f.send(QStringLiteral("Step"), {1});
        heldWhileOpen = spinUntil([&] { return f.remote.service().heldCalls() == 1; }, 2000);
        stopWhileOpen = f.ctl().data().CurIndex() + 1;
        if (auto* box = qobject_cast<QDialog*>(dialog))
            box->reject();
    });
    f.ctl().button({PanelAction::Target::TapeAdjust})->click();

    QVERIFY(dialogSeen);
    QVERIFY(heldWhileOpen);
    QCOMPARE(stopWhileOpen, 1);
    QVERIFY(step);
    QVERIFY(spinUntil([&] { return step->isFinished(); }));
    QCOMPARE(answered(step->reply()), QStringLiteral("true"));
    QCOMPARE(f.ctl().data().CurIndex() + 1, 2);
}

// The client's view of the signals, in the order they arrive.
class SignalLog final : public QObject
{
    Q_OBJECT
public:
    QStringList entries;

public Q_SLOTS:
    void stopShown(int index, const QString& name)
    {
        entries << QStringLiteral("StopShown %1 %2").arg(index).arg(name);
    }
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated)
    {
        QStringList parts;
        for (auto it = changed.begin(); it != changed.end(); ++it) {
            const bool fares =
                it.key() == QLatin1String("Fares") || it.key() == QLatin1String("ChildFares");
            const QString value =
                fares ? QString::number(faresOf(it.value()).value(23)) : it.value().toString();
            parts << it.key() + QLatin1Char('=') + value;
        }
        entries << interface + QLatin1Char(' ') + parts.join(QLatin1Char(' ')) +
                       (invalidated.isEmpty() ? QString() : QStringLiteral(" invalidated"));
    }
};

// Every display of a stop, whoever caused it, is signalled after the properties it
// changed; a change without a stop (the display erase) only changes the properties.
// While the box stands open only so many calls are held; the next ones are refused at
// once, and the held ones all run once it is closed.
void tst_UnitService::heldCallsAreBounded()
{
    BusFixture f;
    QList<QDBusPendingCall> held;
    std::optional<QDBusPendingCall> beyond;
    f.host.onMessage = [&](const ScriptedHost::Message&) {
        for (int i = 0; i < UnitService::MaxHeldCalls; ++i)
            held << f.send(QStringLiteral("SetBacklight"), {i % 3});
        beyond = f.send(QStringLiteral("SetBacklight"), {1});
        QVERIFY(spinUntil([&] { return beyond->isFinished(); }));
        QCOMPARE(f.remote.service().heldCalls(), UnitService::MaxHeldCalls);
    };
    f.setOnKeypad(QStringLiteral("99"), QStringLiteral("1"));

    QVERIFY(beyond);
    QCOMPARE(answered(beyond->reply()), refused(UnitService::TooManyHeldText));
    QVERIFY(spinUntil([&] { return held.last().isFinished(); }));
    for (const QDBusPendingCall& call : held)
        QCOMPARE(answered(call.reply()), QStringLiteral("true"));
    QVERIFY(f.ctl()
                .button({PanelAction::Target::Backlight, int((UnitService::MaxHeldCalls - 1) % 3)})
                ->isChecked());
}

// The options window disables the panel: every press is refused as a click would be, and
// answered at once; once the window is closed the same calls are taken again.
void tst_UnitService::refusedWhileTheOptionsWindowIsOpen()
{
    BusFixture f;
    QCOMPARE(
        answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("345"), QStringLiteral("1")})),
        QStringLiteral("true"));
    const auto pressAll = [&f] {
        return QStringList{
            answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("345"), QString()})),
            answered(f.call(QStringLiteral("Step"), {1})),
            answered(f.call(QStringLiteral("SetBacklight"), {2})),
            answered(f.call(QStringLiteral("SetErase"), {true})),
        };
    };
    QStringList whileOpen;
    QTimer::singleShot(0, f.form.get(), [&] {
        whileOpen = pressAll();
        f.option().Command4_Click(); // OK
    });
    f.ctl().Command4_Click();

    QCOMPARE(whileOpen,
             (QStringList{refused(PanelUnit::unusableText(QStringLiteral("リセット"))),
                          refused(PanelUnit::unusableText(QStringLiteral("データ送り"))),
                          refused(PanelUnit::unusableText(QStringLiteral("ON2"))),
                          refused(PanelUnit::unusableText(QStringLiteral("表示消去")))}));
    QCOMPARE(f.ctl().data().CurIndex(), 0);
    QCOMPARE(pressAll(), QStringList(4, QStringLiteral("true")));
    QCOMPARE(f.host.messages.size(), 0);
}

// Where no speech engine can be made the group stays disabled, even on a route with
// announcements, and the unit says that its voice is not available.
void tst_UnitService::withoutSpeechTheVoiceGroupIsRefused()
{
    const ScopedSoundPlayer sound;
    ScriptedHost host;
    QTemporaryDir dir;
    const VoiceGroup::ScopedEngineFactory noEngine{{}};
    Form1 form;
    form.settingsPath = dir.filePath(QStringLiteral("karimoa.in4"));
    form.Load();
    RemoteControl remote(form);
    PanelUnit& unit = remote.unit();
    QVERIFY(!unit.state().voiceAvailable);
    QVERIFY(!remote.service().VoiceAvailable());

    const QByteArray route = FareFixture::rows(3);
    QVERIFY(FareFixture::write(dir.filePath(QStringLiteral("5.hy3")), route));
    QVERIFY(FareFixture::write(dir.filePath(QStringLiteral("5tp.csv")), "a,1,0\r\nb,1,0\r\n"));
    optionControls(form.option()).Text2[0]->setText(dir.path());
    optionControls(form.option()).Text2[1]->setText(dir.path());
    form.option().Command4_Click(); // "OK"
    QCOMPARE(unit.setRoute(QStringLiteral("5"), QStringLiteral("1")).ok, true);

    const RemoteAnswer next = unit.announce(1);
    QCOMPARE(next.ok, false);
    QCOMPARE(next.message, PanelUnit::unusableText(QStringLiteral("送り")));
    QCOMPARE(unit.stopSpeech().message, PanelUnit::unusableText(QStringLiteral("■")));
    QCOMPARE(unit.state().stopIndex, 1);
}

// A call held behind the close question runs after the end has begun: it is refused,
// and nothing is pressed after the settings were saved and the sounds closed.
void tst_UnitService::nothingIsPressedOnceTheProgramEnds()
{
    BusFixture f;
    QCOMPARE(
        answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("345"), QStringLiteral("1")})),
        QStringLiteral("true"));
    QList<QDBusPendingCall> held;
    f.host.answers.enqueue(Host::Answer::Yes);
    f.host.onMessage = [&](const ScriptedHost::Message&) {
        held << f.send(QStringLiteral("Step"), {1})
             << f.send(QStringLiteral("SetRoute"), {QStringLiteral("345"), QStringLiteral("2")})
             << f.send(QStringLiteral("SetErase"), {true});
        QVERIFY(spinUntil([&] { return f.remote.service().heldCalls() == 3; }));
    };
    f.ctl().close(); // the close question, answered Yes
    QVERIFY(f.form->ending());

    QVERIFY(spinUntil([&] { return held.last().isFinished(); }));
    for (const QDBusPendingCall& call : held)
        QCOMPARE(answered(call.reply()), refused(PanelUnit::EndingText));
    QCOMPARE(f.ctl().data().CurIndex(), 0);
    QVERIFY(!f.ctl().button({PanelAction::Target::DisplayErase})->isChecked());
}

void tst_UnitService::signalsFollowEveryStopShown()
{
    BusFixture f;
    SignalLog log;
    QVERIFY(f.client.connect(UnitService::ServiceName, UnitService::ObjectPath,
                             UnitService::Interface, QStringLiteral("StopShown"), &log,
                             SLOT(stopShown(int, QString))));
    QVERIFY(f.client.connect(UnitService::ServiceName, UnitService::ObjectPath,
                             QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("PropertiesChanged"), &log,
                             SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    const auto expectEntries = [&](int count) {
        return spinUntil([&] { return log.entries.size() >= count; });
    };

    QCOMPARE(
        answered(f.call(QStringLiteral("SetRoute"), {QStringLiteral("345"), QStringLiteral("1")})),
        QStringLiteral("true"));
    QVERIFY(expectEntries(2));
    f.ctl().button({PanelAction::Target::StepForward})->click(); // the driver's own step
    QVERIFY(expectEntries(4));
    f.ctl().button({PanelAction::Target::DisplayErase})->click(); // the driver's own erase
    QVERIFY(expectEntries(5));
    QCOMPARE(answered(f.call(QStringLiteral("Step"), {1})),
             refused(PanelUnit::unusableText(QStringLiteral("データ送り"))));
    QCOMPARE(answered(f.call(QStringLiteral("SetErase"), {false})), QStringLiteral("true"));
    QVERIFY(expectEntries(7));

    QCOMPARE(log.entries,
             (QStringList{
                 "org.karimoa.Unit ChildFares=70 Fares=124 Route=345 RowCount=4 Section=1 "
                 "StopIndex=1 StopName=駅前",
                 "StopShown 1 駅前",
                 "org.karimoa.Unit ChildFares=120 Fares=224 StopIndex=2 StopName=市役所前",
                 "StopShown 2 市役所前",
                 "org.karimoa.Unit ChildFares=0 Erased=true Fares=0",
                 "org.karimoa.Unit ChildFares=120 Erased=false Fares=224",
                 "StopShown 2 市役所前",
             }));
}

namespace {

// The elements of the interface org.karimoa.Unit in an introspection document, each with
// its attributes in name order; comments, blanks and other interfaces left out.
QStringList unitInterface(const QString& xml)
{
    QXmlStreamReader reader(xml);
    QStringList elements;
    int depth = 0; // inside the interface while above 0
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (depth == 0 && reader.name() == QLatin1String("interface") &&
                reader.attributes().value(QLatin1String("name")) == UnitService::Interface)
                depth = 1;
            else if (depth > 0)
                ++depth;
            if (depth == 0)
                continue;
            QStringList attributes;
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes << a.name().toString() + QLatin1Char('=') + a.value().toString();
            attributes.sort();
            elements << reader.name().toString() + QLatin1Char(' ') +
                            attributes.join(QLatin1Char(' '));
        } else if (reader.isEndElement() && depth > 0) {
            elements << QLatin1Char('/') + reader.name().toString();
            --depth;
        }
    }
    if (reader.hasError())
        elements << QStringLiteral("error ") + reader.errorString();
    return elements;
}

} // namespace

// The interface published in docs/ is the one the unit serves.
void tst_UnitService::introspectionMatchesTheDocs()
{
    BusFixture f;
    const QDBusMessage reply = f.call(QStringLiteral("Introspect"), {},
                                      QStringLiteral("org.freedesktop.DBus.Introspectable"));
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    const QStringList served = unitInterface(reply.arguments().value(0).toString());
    QVERIFY(served.size() > 20);

    QFile docs(qEnvironmentVariable("KARIMOA_SOURCE_DIR") +
               QStringLiteral("/docs/org.karimoa.Unit.xml"));
    QVERIFY2(docs.open(QIODevice::ReadOnly), qPrintable(docs.fileName()));
    QCOMPARE(unitInterface(QString::fromUtf8(docs.read(1 << 20))), served);
}

// Without a bus, or with the name held by another unit, the program runs on as before.
void tst_UnitService::withoutABusTheUnitRunsOn()
{
    BusFixture f;
    RemoteControl noBus(*f.form);
    QCOMPARE(
        noBus.serve(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/karimoa-test-bus"), QStringLiteral("none"))),
        QStringLiteral("karimoa: セッションバスがないので、リモート操作は使えません"));
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));

    const QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    {
        RemoteControl second(*f.form);
        QCOMPARE(second.serve(other),
                 QStringLiteral("karimoa: org.karimoa.Karimoa をほかのプログラムが使っているので、"
                                "リモート操作は使えません"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));

    f.setOnKeypad(QStringLiteral("345"), QStringLiteral("1"));
    QCOMPARE(f.host.messages.size(), 0);
    QCOMPARE(f.ctl().data().CurIndex(), 0);
    // The first unit still serves.
    QCOMPARE(answered(f.call(QStringLiteral("Step"), {1})), QStringLiteral("true"));
    QCOMPARE(f.ctl().data().CurIndex(), 1);
}

void tst_UnitService::largeCallsLeaveTheUnitAnswering_data()
{
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("duringSelection");
    QTest::addColumn<QString>("argument"); // "route" or "section"
    QTest::newRow("a 64 MB route") << 1 << (64 << 20) << false << QStringLiteral("route");
    QTest::newRow("a 64 MB section") << 1 << (64 << 20) << false << QStringLiteral("section");
    QTest::newRow("a 64 MB route during the selection")
        << 1 << (64 << 20) << true << QStringLiteral("route");
    QTest::newRow("64 routes of 1 MB during the selection")
        << 64 << (1 << 20) << true << QStringLiteral("route");
}

// Arguments no panel could enter are refused before the unit keeps them anywhere: the
// next call is answered, and the unit leaves the bus at once when it ends.
void tst_UnitService::largeCallsLeaveTheUnitAnswering()
{
    QFETCH(int, calls);
    QFETCH(int, bytes);
    QFETCH(bool, duringSelection);
    QFETCH(QString, argument);
    QElapsedTimer ending;
    {
        BusFixture f;
        const QString large(bytes, QLatin1Char('1'));
        const QVariantList args = argument == QStringLiteral("route")
                                      ? QVariantList{large, QStringLiteral("1")}
                                      : QVariantList{QStringLiteral("345"), large};
        QList<QDBusPendingCall> sent;
        std::optional<QDBusPendingCall> step;
        const auto sendAll = [&] {
            for (int i = 0; i < calls; ++i)
                sent << f.send(QStringLiteral("SetRoute"), args);
            step = f.send(QStringLiteral("Step"), {1});
            QVERIFY(spinUntil([&] { return sent.last().isFinished(); }));
        };
        if (duringSelection) {
            f.host.onWait = [&](int ms) {
                if (ms == RouteSelection::SelectionWaitMs && sent.isEmpty())
                    sendAll();
            };
            QCOMPARE(answered(f.call(QStringLiteral("SetRoute"),
                                     {QStringLiteral("345"), QStringLiteral("1")})),
                     QStringLiteral("true"));
        } else {
            QCOMPARE(answered(f.call(QStringLiteral("SetRoute"),
                                     {QStringLiteral("345"), QStringLiteral("1")})),
                     QStringLiteral("true"));
            sendAll();
        }
        QCOMPARE(sent.size(), calls);
        for (const QDBusPendingCall& call : sent)
            QCOMPARE(answered(call.reply()),
                     refused(argument == QStringLiteral("route") ? PanelUnit::RouteDigitsText
                                                                 : PanelUnit::SectionDigitsText));
        QVERIFY(step);
        QVERIFY(spinUntil([&] { return step->isFinished(); }));
        QCOMPARE(answered(step->reply()), QStringLiteral("true"));
        QCOMPARE(answered(f.call(QStringLiteral("Step"), {1})), QStringLiteral("true"));
        QCOMPARE(f.ctl().data().CurIndex(), 2);
        ending.start();
    }
    QVERIFY2(ending.elapsed() < 5000, qPrintable(QString::number(ending.elapsed())));
}

// Calls still held when the unit ends are answered, refused with the reason, and a route
// set that the end cut short in its wait answers that it did not finish.
void tst_UnitService::heldCallsAreAnsweredAtTheEnd()
{
    // The caller's connection outlives the unit's fixture, to hear the answers.
    const QDBusConnection caller =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ending"));
    const auto send = [&caller](const QString& method, const QVariantList& args) {
        QDBusMessage message = QDBusMessage::createMethodCall(
            UnitService::ServiceName, UnitService::ObjectPath, UnitService::Interface, method);
        message.setArguments(args);
        return caller.asyncCall(message);
    };
    std::optional<QDBusPendingCall> set;
    QList<QDBusPendingCall> held;
    // A box still open as the unit ends: nothing held runs any more.
    std::optional<ModalSection> box;
    {
        BusFixture f;
        QCOMPARE(f.served, QString());
        f.host.onWait = [&](int ms) {
            if (ms != RouteSelection::SelectionWaitMs || !held.isEmpty())
                return;
            held << send(QStringLiteral("Step"), {1}) << send(QStringLiteral("SetErase"), {true});
            QVERIFY(spinUntil([&] { return f.remote.service().heldCalls() == 2; }));
            box.emplace();
            f.form->endProgram(0); // as a quit inside the wait does
        };
        set = send(QStringLiteral("SetRoute"), {QStringLiteral("345"), QStringLiteral("1")});
        QVERIFY(spinUntil([&] { return set->isFinished(); }));
        QCOMPARE(f.remote.service().heldCalls(), 2);
    }
    QVERIFY(spinUntil([&] { return held.last().isFinished(); }));
    QCOMPARE(answered(set->reply()), refused(PanelUnit::EndingText));
    for (const QDBusPendingCall& call : held)
        QCOMPARE(answered(call.reply()), refused(PanelUnit::EndingText));
    QDBusConnection::disconnectFromBus(caller.name());
}

void tst_UnitService::inheritedPropertiesAreNotOnTheBus_data()
{
    QTest::addColumn<QString>("interface");
    QTest::newRow("the unit's interface") << UnitService::Interface;
    QTest::newRow("no interface named") << QString();
}

// Only the unit's own properties are on the bus, all of them read-only: what the object
// inherits (its objectName) can be neither read nor written.
void tst_UnitService::inheritedPropertiesAreNotOnTheBus()
{
    QFETCH(QString, interface);
    BusFixture f;
    const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
    const QDBusMessage set = f.call(QStringLiteral("Set"),
                                    {interface, QStringLiteral("objectName"),
                                     QVariant::fromValue(QDBusVariant(QStringLiteral("renamed")))},
                                    properties);
    QCOMPARE(set.type(), QDBusMessage::ErrorMessage);
    QCOMPARE(f.remote.service().objectName(), QString());
    const QDBusMessage get =
        f.call(QStringLiteral("Get"), {interface, QStringLiteral("objectName")}, properties);
    QCOMPARE(get.type(), QDBusMessage::ErrorMessage);
    const QDBusMessage route = f.call(QStringLiteral("Set"),
                                      {interface, QStringLiteral("Route"),
                                       QVariant::fromValue(QDBusVariant(QStringLiteral("1")))},
                                      properties);
    QCOMPARE(route.type(), QDBusMessage::ErrorMessage);
    QVERIFY(!f.properties().contains(QStringLiteral("objectName")));
}

QTEST_MAIN(tst_UnitService)
#include "tst_unitservice.moc"
