// The voice group as the driver presses it on the control panel, with the real engine:
// the announcement first and then the fare step its row asks for, by the flag of the row
// the press reaches; the pre-announcement sound waited for as the options window says;
// and the group given back after the display erase only where speech can be used.

#include "WindowsFixture.h"
#include "base/Cp932.h"
#include "sound/SoundFixtures.h"
#include "support/OptionControls.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

const QStringList kStops = {QStringLiteral("駅前"),     QStringLiteral("市役所前"),
                            QStringLiteral("中央病院"), QStringLiteral("県庁前"),
                            QStringLiteral("大学前"),   QStringLiteral("終点")};

// Route 12's fare file and its broadcast file of one line per flag pair (DataFlag,
// SoundFlag), in the fixture's folder.
void writeRoute(WindowsFixture& f, const QList<QPair<int, int>>& flags)
{
    f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    QString lines;
    for (qsizetype i = 0; i < flags.size(); ++i)
        lines += QStringLiteral("次は%1番です,%2,%3\r\n")
                     .arg(i + 1)
                     .arg(flags[i].first)
                     .arg(flags[i].second);
    QFile broadcast(f.dir.filePath(QStringLiteral("12tp.csv")));
    QVERIFY(broadcast.open(QIODevice::WriteOnly));
    broadcast.write(*Cp932::encode(lines));
    broadcast.close();
    f.optionUi().Text2[1]->setText(f.dir.path());
}

QList<QPair<int, int>> dataFlags(const QList<int>& flags)
{
    QList<QPair<int, int>> pairs;
    for (int flag : flags)
        pairs.append({flag, 0});
    return pairs;
}

int stop(WindowsFixture& f)
{
    return f.ctl().data().CurIndex() + 1;
}

QPushButton* button(WindowsFixture& f, QChar press)
{
    return press == QLatin1Char('N') ? f.panel().cmdTapeNext : f.panel().cmdTapeBack;
}

// Confirms the options, sets route 12 from section 1, makes the presses and stops the
// speech. Returns the engine, then silent.
const SpeechEngine* silentAfter(WindowsFixture& f, const QString& presses)
{
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    for (QChar p : presses)
        button(f, p)->click();
    f.panel().cmdTapeStop->click();
    return f.ctl().voice().tape().engine();
}

} // namespace

class tst_VoiceGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fareStepFollowsTheFlagOfTheRowReached_data();
    void fareStepFollowsTheFlagOfTheRowReached();
    void announcementComesBeforeTheFareStep_data();
    void announcementComesBeforeTheFareStep();
    void preAnnouncementSoundWaitsAsTheOptionsSay_data();
    void preAnnouncementSoundWaitsAsTheOptionsSay();
    void displayEraseGivesTheGroupBackOnlyWithSpeech_data();
    void displayEraseGivesTheGroupBackOnlyWithSpeech();
};

void tst_VoiceGroup::fareStepFollowsTheFlagOfTheRowReached_data()
{
    QTest::addColumn<QList<int>>("flags"); // DataFlag of each announcement
    QTest::addColumn<int>("section");      // where the set starts
    QTest::addColumn<QString>("presses");  // N "送り", B "戻し"
    QTest::addColumn<QList<int>>("stops"); // the stop shown after each press
    // The flag of the row before the press would step at other presses than these.
    QTest::newRow("forward: the row reached decides")
        << QList<int>{0, 1, 0} << 1 << QStringLiteral("NNN") << QList<int>{1, 2, 2};
    QTest::newRow("back: the row reached decides")
        << QList<int>{0, 1, 0} << 1 << QStringLiteral("NNNBB") << QList<int>{1, 2, 2, 1, 1};
    QTest::newRow("only 1 steps, not 2 or -1")
        << QList<int>{2, -1, 2} << 1 << QStringLiteral("NNNB") << QList<int>{1, 1, 1, 1};
    QTest::newRow("past the last row its flag is read again")
        << QList<int>{0, 1} << 1 << QStringLiteral("NNN") << QList<int>{1, 2, 3};
    QTest::newRow("back right after the set reads row 1")
        << QList<int>{1, 0} << 3 << QStringLiteral("B") << QList<int>{2};
}

void tst_VoiceGroup::fareStepFollowsTheFlagOfTheRowReached()
{
    QFETCH(QList<int>, flags);
    QFETCH(int, section);
    QFETCH(QString, presses);
    QFETCH(QList<int>, stops);
    WindowsFixture f;
    writeRoute(f, dataFlags(flags));
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QString::number(section));
    QVERIFY(f.panel().cmdTapeNext->isEnabled());
    QList<int> shown;
    for (QChar press : presses) {
        button(f, press)->click();
        shown << stop(f);
    }
    QCOMPARE(shown, stops);
}

void tst_VoiceGroup::announcementComesBeforeTheFareStep_data()
{
    QTest::addColumn<QString>("before"); // presses that lead to the one observed
    QTest::addColumn<QChar>("press");
    QTest::addColumn<int>("stop"); // where the fare step of that press leads
    QTest::newRow("送り") << QString() << QChar(u'N') << 2;
    QTest::newRow("戻し") << QStringLiteral("NN") << QChar(u'B') << 2;
}

// When the fares change (the stop is shown), the engine has already been given the
// announcement of the same press.
void tst_VoiceGroup::announcementComesBeforeTheFareStep()
{
    QFETCH(QString, before);
    QFETCH(QChar, press);
    QFETCH(int, stop);
    WindowsFixture f;
    writeRoute(f, dataFlags({1, 1}));
    const SpeechEngine* engine = silentAfter(f, before);
    QVERIFY(engine);
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));

    QList<qint32> statusWhenShown;
    const QMetaObject::Connection watching =
        connect(&f.ctl(), &frmCtl::stopShown, this,
                [&](qint16) { statusWhenShown << engine->QueryStatus(); });
    button(f, press)->click();
    disconnect(watching);

    QCOMPARE(::stop(f), stop);
    QCOMPARE(statusWhenShown.size(), 1);
    QVERIFY2(statusWhenShown[0] != SpeechEngine::Idle, "the fares stepped before the announcement");
}

void tst_VoiceGroup::preAnnouncementSoundWaitsAsTheOptionsSay_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QChar>("press");
    QTest::addColumn<bool>("synchronous"); // Option7(0), else Option7(1)
    QTest::newRow("送り, synchronous") << QString() << QChar(u'N') << true;
    QTest::newRow("送り, asynchronous") << QString() << QChar(u'N') << false;
    QTest::newRow("戻し, synchronous") << QStringLiteral("NN") << QChar(u'B') << true;
    QTest::newRow("戻し, asynchronous") << QStringLiteral("NN") << QChar(u'B') << false;
}

// The option chosen in the options window reaches the press: synchronous, the sound plays
// to its end (the clock moves on by its length) before the engine is given the text;
// asynchronous, the speech starts at once while the sound plays.
void tst_VoiceGroup::preAnnouncementSoundWaitsAsTheOptionsSay()
{
    QFETCH(QString, before);
    QFETCH(QChar, press);
    QFETCH(bool, synchronous);
    WindowsFixture f;
    // Every announcement has the flag-1 sound; none steps the fares.
    writeRoute(f, {{0, 1}, {0, 1}});
    const QString chime = f.dir.filePath(QStringLiteral("chime.wav"));
    QVERIFY(SoundFixtures::writeWav(chime, SoundFixtures::tone(660, 300, 22050, 0.2), 22050));
    frmOptionUi& ui = f.optionUi();
    ui.txtSelectSound[3]->setText(chime); // the forward sound, always
    ui.txtSelectSound[4]->setText(chime); // the flag-1 sound, which the back step plays
    ui.Option2[2]->setChecked(true);
    ui.Option7[synchronous ? 0 : 1]->setChecked(true);
    const SpeechEngine* engine = silentAfter(f, before);
    QVERIFY(engine);
    QCOMPARE(engine->QueryStatus(), qint32(SpeechEngine::Idle));

    QList<qint32> statusWhileWaiting;
    f.host.onAdvance = [&](int) { statusWhileWaiting << engine->QueryStatus(); };
    const QDateTime start = f.host.clock;
    button(f, press)->click();
    f.host.onAdvance = nullptr;

    QCOMPARE(start.msecsTo(f.host.clock) >= 300, synchronous);
    QCOMPARE(statusWhileWaiting.isEmpty(), !synchronous);
    for (qint32 status : statusWhileWaiting)
        QCOMPARE(status, qint32(SpeechEngine::Idle));
    QVERIFY(engine->QueryStatus() != SpeechEngine::Idle);
}

void tst_VoiceGroup::displayEraseGivesTheGroupBackOnlyWithSpeech_data()
{
    QTest::addColumn<bool>("speech");
    QTest::addColumn<bool>("broadcastFile");
    QTest::addColumn<bool>("groupAfter");
    QTest::newRow("speech, announcements") << true << true << true;
    // The load failed and disabled the group; the erase's end gives it back all the same.
    QTest::newRow("speech, no broadcast file") << true << false << true;
    QTest::newRow("no speech engine") << false << true << false;
}

void tst_VoiceGroup::displayEraseGivesTheGroupBackOnlyWithSpeech()
{
    QFETCH(bool, speech);
    QFETCH(bool, broadcastFile);
    QFETCH(bool, groupAfter);
    WindowsFixture f(speech);
    if (broadcastFile)
        writeRoute(f, dataFlags({1, 1}));
    else
        f.writeRoute(QStringLiteral("12"), WindowsFixture::rows(kStops));
    f.confirmOptions();
    f.setOnKeypad(QStringLiteral("12"), QStringLiteral("1"));
    frmCtlUi& ctl = f.panel();
    QCOMPARE(ctl.grpLum_Tape->isEnabled(), speech && broadcastFile);

    ctl.Check1->click();
    QVERIFY(!ctl.grpLum_Tape->isEnabled());
    ctl.Check1->click();
    QCOMPARE(ctl.grpLum_Tape->isEnabled(), groupAfter);
    QCOMPARE(ctl.grpLum_Tape->title(),
             speech ? QStringLiteral("音合使用可") : QStringLiteral("音合使用不可"));
}

QTEST_MAIN(tst_VoiceGroup)
#include "tst_voicegroup.moc"
