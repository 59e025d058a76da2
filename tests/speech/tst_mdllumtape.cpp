/*
 * Drives the tape voice module against a fake panel and a fake engine, which write their calls
 * into one shared log, so a test can compare both what was called and in which order. A Fixture
 * builds the module, hands it the engine through TapeInit and empties the log. A typical test then
 * writes a route file in code page 932, calls TapeLoad, discards the load's own calls with take(),
 * makes a step and compares the new log lines. The count, index and flags are checked separately,
 * because the panel reads them after a step.
 */
#include "base/Cp932.h"
#include "speech/mdlLum_Tape.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Everything the voice announcements ask of the panel and of the engine, in one ordered
// log.
struct Log
{
    // One string per call with its arguments, in call order. Tests mostly compare the whole list,
    // so an unexpected extra call fails them too.
    QStringList lines;
};

class RecordingEngine final : public SpeechEngine
{
public:
    explicit RecordingEngine(Log& log)
        : m_log(log)
    {
    }
    bool Speak(const QString& text) override
    {
        m_log.lines << QStringLiteral("Speak %1").arg(text);
        return speakResult;
    }
    void StopSpeaking() override { m_log.lines << QStringLiteral("StopSpeaking"); }
    // Const, yet it can log: m_log is a reference, and constness of the engine does not extend to
    // the Log it refers to.
    qint32 QueryStatus() const override
    {
        m_log.lines << QStringLiteral("QueryStatus");
        return status;
    }
    void AdjustDialog(QWidget* owner, const QString& title) override
    {
        m_log.lines << QStringLiteral("AdjustDialog %1 %2").arg(owner ? "owner" : "none", title);
    }
    void Prepare() override { m_log.lines << QStringLiteral("Prepare"); }

    // Tests set these two to choose the engine's answers. The defaults let a step run through:
    // Speak succeeds, and the status is not Failed.
    bool speakResult = true;
    qint32 status = Preparing;

private:
    Log& m_log;
};

class RecordingActions final : public TapeActions
{
public:
    explicit RecordingActions(Log& log)
        : m_log(log)
    {
    }
    Options tapeOptions() override { return options; }
    void SndPlay(const QString& file, const QString& channel, bool wait) override
    {
        m_log.lines
            << QStringLiteral("SndPlay %1 %2 %3").arg(file, channel, wait ? "wait" : "nowait");
    }
    void setGroupCaption(const QString& caption) override
    {
        m_log.lines << QStringLiteral("caption %1").arg(caption);
    }
    void setGroupEnabled(bool enabled) override
    {
        m_log.lines << QStringLiteral("group %1").arg(enabled ? "on" : "off");
    }
    void enableButtons() override { m_log.lines << QStringLiteral("buttons on"); }
    // AdjustDialog above only tests this pointer for null and never uses it as a widget. The
    // guiless main creates no QApplication, so a real QWidget could not be made here.
    QWidget* dialogOwner() override { return reinterpret_cast<QWidget*>(this); }
    QString englishAnnouncement(int) override { return {}; }

    // Returned by value on each tapeOptions() call, so a test may change it after the module has
    // been built.
    Options options;

private:
    Log& m_log;
};

// A voice module with a recording engine (or none), set up as the panel's load sets it.
struct Fixture
{
    // Must stay the first member: the actions and the engine keep references to it. Members are
    // destroyed in reverse order, so the module goes before the log.
    Log log;
    RecordingActions actions{log};
    // Borrowed: TapeInit receives the owning pointer. It stays null with Fixture(false), so such
    // tests must not use it.
    RecordingEngine* engine = nullptr;
    QString os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    // The lambda reads os at every call, which lets a test change the system after TapeInit has
    // run.
    mdlLum_Tape tape{actions, [this] { return os; }};
    QTemporaryDir dir;

    explicit Fixture(bool engineCreated = true)
    {
        actions.options.always = false;
        actions.options.wait = true;
        actions.options.alwaysSound = QStringLiteral("always.wav");
        // Sound flags count from 1, so flag 1 plays one.wav at index 0 and flag 3 plays three.wav
        // at index 2.
        actions.options.flagSounds = {QStringLiteral("one.wav"), QStringLiteral("two.wav"),
                                      QStringLiteral("three.wav")};
        tape.TapeInit([this, engineCreated]() -> std::unique_ptr<SpeechEngine> {
            if (!engineCreated)
                return nullptr;
            auto made = std::make_unique<RecordingEngine>(log);
            // The raw pointer is taken before the return moves ownership out of this lambda.
            engine = made.get();
            return made;
        });
        // Drops the caption and group calls made by TapeInit, so tests start from an empty log.
        log.lines.clear();
    }

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    // Writes the file TapeLoad looks for: route 12 becomes 12tp.csv. Truncating lets a test
    // replace a route's file, and the file is closed on return, before any load. The text must be
    // encodable in code page 932, since the result is dereferenced unchecked.
    void write(const QString& route, const QString& text)
    {
        QFile f(dir.filePath(route + QStringLiteral("tp.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(*Cp932::encode(text));
    }
    // Returns the calls since the last take() and forgets them, so each comparison covers one
    // action only.
    QStringList take()
    {
        QStringList out = log.lines;
        log.lines.clear();
        return out;
    }
};

// Each line is text, data flag, sound flag. The sound flags 1, 2, 3 differ, so the file played
// tells which row was used; only row 3 has a data flag.
const QString ThreeLines = QStringLiteral("一番目,0,1\r\n二番目,0,2\r\n三番目,1,3\r\n");

} // namespace

class tst_mdlLumTape : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initWithAndWithoutEngine();
    void loadEnablesButtonsOnlyWithSpeech();
    void fourForwardStepsOnThreeLines();
    void backRightAfterLoad();
    void backPlaysTheFlagSoundOnS2EvenWithAlways();
    void forwardSound_data();
    void forwardSound();
    void failedStatusStopsTheSpeech();
    void aSpeakThatFailsEndsTheStep();
    void reloadCountsThatFileOnly();
    void failedLoadKeepsWhatItReached();
    void unsupportedSystemReadsNothing();
    void stopAndAdjust();
};

// Builds the modules by hand because Fixture clears the calls checked here. The order differs by
// outcome: group before caption with an engine, caption before group without one.
void tst_mdlLumTape::initWithAndWithoutEngine()
{
    Log log;
    RecordingActions actions(log);
    mdlLum_Tape tape(actions, [] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); });
    tape.TapeInit(
        [&]() -> std::unique_ptr<SpeechEngine> { return std::make_unique<RecordingEngine>(log); });
    QVERIFY(tape.VoiceAvailable());
    QCOMPARE(log.lines, QStringList({"group on", "caption 音合使用可"}));

    Fixture none(false);
    QVERIFY(!none.tape.VoiceAvailable());
    QCOMPARE(none.tape.engine(), nullptr);

    Log failed;
    RecordingActions failedActions(failed);
    mdlLum_Tape noEngine(failedActions, [] { return QStringLiteral("Linux"); });
    noEngine.TapeInit([] { return std::unique_ptr<SpeechEngine>(); });
    QVERIFY(!noEngine.VoiceAvailable());
    QCOMPARE(failed.lines, QStringList({"caption 音合使用不可", "group off"}));
}

void tst_mdlLumTape::loadEnablesButtonsOnlyWithSpeech()
{
    Fixture f;
    f.write(QStringLiteral("12"), ThreeLines);
    f.tape.TapeLoad(f.folder(), QStringLiteral("12"));
    // The engine is told that texts may come.
    QCOMPARE(f.take(), QStringList({"group on", "buttons on", "Prepare"}));
    QCOMPARE(f.tape.TapeCount(), 3);
    QCOMPARE(f.tape.TapeIndex(), 0);
    QCOMPARE(f.tape.lastLoadError(), QString());

    // Without speech the file is read, but nothing is enabled.
    Fixture mute(false);
    mute.write(QStringLiteral("12"), ThreeLines);
    mute.tape.TapeLoad(mute.folder(), QStringLiteral("12"));
    QCOMPARE(mute.take(), QStringList());
    QCOMPARE(mute.tape.TapeCount(), 3);
    // Stepping moves the index even without speech, so the row's flag can still be read.
    mute.tape.TapeNext();
    QCOMPARE(mute.tape.TapeIndex(), 1);
}

void tst_mdlLumTape::fourForwardStepsOnThreeLines()
{
    Fixture f;
    f.write(QStringLiteral("5"), ThreeLines);
    f.tape.TapeLoad(f.folder(), QStringLiteral("5"));
    // Index 0 after a load stands before the first row; rows count from 1.
    f.take();
    QStringList spoken;
    QList<qint16> flags;
    for (int i = 0; i < 4; ++i) {
        f.tape.TapeNext();
        for (const QString& line : f.take()) {
            if (line.startsWith(QLatin1String("Speak ")))
                spoken << line.mid(6);
        }
        // The flag the panel reads: the row current after the step.
        flags << f.tape.TapeDataFlag(f.tape.TapeIndex());
    }
    QCOMPARE(spoken, QStringList({"一番目", "二番目", "三番目"}));
    QCOMPARE(f.tape.TapeIndex(), 3);
    // The fourth press stays on row 3, whose flag steps the fares once more.
    QCOMPARE(flags, QList<qint16>({0, 0, 1, 1}));
}

void tst_mdlLumTape::backRightAfterLoad()
{
    Fixture f;
    f.write(QStringLiteral("5"), QStringLiteral("最初,1,1\r\n次,0,0\r\n"));
    f.tape.TapeLoad(f.folder(), QStringLiteral("5"));
    f.take();
    // Back from index 0 goes to row 1 instead of below it, and does so without sound or speech.
    f.tape.TapeBack();
    QCOMPARE(f.take(), QStringList());
    QCOMPARE(f.tape.TapeIndex(), 1);
    QCOMPARE(f.tape.TapeDataFlag(f.tape.TapeIndex()), qint16(1));
}

void tst_mdlLumTape::backPlaysTheFlagSoundOnS2EvenWithAlways()
{
    Fixture f;
    f.actions.options.always = true;
    f.write(QStringLiteral("5"), ThreeLines);
    f.tape.TapeLoad(f.folder(), QStringLiteral("5"));
    for (int i = 0; i < 3; ++i)
        f.tape.TapeNext();
    f.take();
    // Goes from row 3 to row 2, whose sound flag 2 selects two.wav. Going forward, the same option
    // would play always.wav on S3.
    f.tape.TapeBack();
    QCOMPARE(f.take(), QStringList({"SndPlay two.wav S2 wait", "StopSpeaking", "Speak 二番目",
                                    "QueryStatus"}));
    QCOMPARE(f.tape.TapeIndex(), 2);
}

void tst_mdlLumTape::forwardSound_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("log");
    // These calls follow the sound, if there is one, in every case below.
    const QStringList speech = {"StopSpeaking", "Speak text", "QueryStatus"};
    QTest::newRow("always, synchronous")
        << true << true << "text,0,2" << (QStringList{"SndPlay always.wav S3 wait"} + speech);
    QTest::newRow("always, asynchronous, flag 0")
        << true << false << "text,0,0" << (QStringList{"SndPlay always.wav S3 nowait"} + speech);
    QTest::newRow("by flag 3") << false << true << "text,0,3"
                               << (QStringList{"SndPlay three.wav S3 wait"} + speech);
    QTest::newRow("by flag 1") << false << false << "text,0,1"
                               << (QStringList{"SndPlay one.wav S3 nowait"} + speech);
    // Flags 4 and -1 have no entry among the three sounds: the sound is skipped, but the text is
    // still spoken.
    QTest::newRow("by flag 4: no sound") << false << true << "text,0,4" << speech;
    QTest::newRow("by flag -1: no sound") << false << true << "text,0,-1" << speech;
}

void tst_mdlLumTape::forwardSound()
{
    QFETCH(bool, always);
    QFETCH(bool, wait);
    QFETCH(QString, line);
    QFETCH(QStringList, log);
    Fixture f;
    f.actions.options.always = always;
    f.actions.options.wait = wait;
    f.write(QStringLiteral("5"), line);
    f.tape.TapeLoad(f.folder(), QStringLiteral("5"));
    f.take();
    f.tape.TapeNext();
    QCOMPARE(f.take(), log);
}

void tst_mdlLumTape::failedStatusStopsTheSpeech()
{
    Fixture f;
    // The status is asked after Speak, so a failure shows as a second StopSpeaking at the end of
    // the step.
    f.engine->status = SpeechEngine::Failed;
    f.write(QStringLiteral("5"), QStringLiteral("a,0,0\r\n"));
    f.tape.TapeLoad(f.folder(), QStringLiteral("5"));
    f.take();
    f.tape.TapeNext();
    QCOMPARE(f.take(), QStringList({"StopSpeaking", "Speak a", "QueryStatus", "StopSpeaking"}));
}

void tst_mdlLumTape::aSpeakThatFailsEndsTheStep()
{
    Fixture f;
    // With Speak returning false the step ends there, and QueryStatus is not called.
    f.engine->speakResult = false;
    f.write(QStringLiteral("5"), QStringLiteral("a,1,0\r\nb,0,0\r\n"));
    f.tape.TapeLoad(f.folder(), QStringLiteral("5"));
    f.take();
    f.tape.TapeNext();
    QCOMPARE(f.take(), QStringList({"StopSpeaking", "Speak a"}));
    // The index keeps its new value, and the flag is there for the fare step.
    QCOMPARE(f.tape.TapeIndex(), 1);
    QCOMPARE(f.tape.TapeDataFlag(1), qint16(1));
}

void tst_mdlLumTape::reloadCountsThatFileOnly()
{
    Fixture f;
    f.write(QStringLiteral("12"), ThreeLines);
    f.tape.TapeLoad(f.folder(), QStringLiteral("12"));
    f.tape.TapeNext();
    f.tape.TapeNext();
    // The second load starts over: the count is 3, not 6, and the index returns from 2 to 0.
    f.tape.TapeLoad(f.folder(), QStringLiteral("12"));
    QCOMPARE(f.tape.TapeCount(), 3);
    QCOMPARE(f.tape.TapeIndex(), 0);
    f.write(QStringLiteral("12"), QStringLiteral("ただ一つ,0,0\r\n"));
    f.tape.TapeLoad(f.folder(), QStringLiteral("12"));
    QCOMPARE(f.tape.TapeCount(), 1);
    f.take();
    f.tape.TapeNext();
    QVERIFY(f.take().contains(QStringLiteral("Speak ただ一つ")));
    // Flags of rows beyond the count read as 0.
    QCOMPARE(f.tape.TapeSoundFlag(2), qint16(0));
    QCOMPARE(f.tape.TapeDataFlag(0), qint16(0));
}

void tst_mdlLumTape::failedLoadKeepsWhatItReached()
{
    Fixture f;
    f.write(QStringLiteral("12"), ThreeLines);
    f.tape.TapeLoad(f.folder(), QStringLiteral("12"));
    f.take();

    // No file: the group is disabled and the table is the one before.
    f.tape.TapeLoad(f.folder(), QStringLiteral("99"));
    QCOMPARE(f.take(), QStringList({"group off"}));
    QCOMPARE(f.tape.TapeCount(), 3);
    QCOMPARE(f.tape.lastLoadError(), QStringLiteral("ファイルがありません"));

    // A bad flag on line 2: the file's count, line 1 read, the index at the bad line.
    f.write(QStringLiteral("7"), QStringLiteral("あ,1,1\r\nい,?,0\r\n"));
    f.tape.TapeLoad(f.folder(), QStringLiteral("7"));
    QCOMPARE(f.take(), QStringList({"group off"}));
    QCOMPARE(f.tape.TapeCount(), 2);
    // A load that succeeds leaves 0 here.
    QCOMPARE(f.tape.TapeIndex(), 2);
    QCOMPARE(f.tape.row(1).Text, QStringLiteral("あ"));

    // An empty file: nothing to step through.
    f.write(QStringLiteral("8"), QString());
    f.tape.TapeLoad(f.folder(), QStringLiteral("8"));
    QCOMPARE(f.take(), QStringList({"group off"}));
    QCOMPARE(f.tape.TapeCount(), 0);
    f.tape.TapeNext();
    f.tape.TapeBack();
    QCOMPARE(f.take(), QStringList());
}

void tst_mdlLumTape::unsupportedSystemReadsNothing()
{
    Fixture f;
    // Set after TapeInit, so the engine exists and TapeLoad itself must check the system. Unlike a
    // missing file, this does not even switch the group off.
    f.os = mdlLum_Tape::UnsupportedOs;
    f.write(QStringLiteral("12"), ThreeLines);
    f.tape.TapeLoad(f.folder(), QStringLiteral("12"));
    QCOMPARE(f.take(), QStringList());
    QCOMPARE(f.tape.TapeCount(), 0);

    Log log;
    RecordingActions actions(log);
    // Shows that the engine factory is not called at all; the panel then gets the same calls as
    // when no engine could be made.
    bool asked = false;
    mdlLum_Tape vista(actions, [] { return QStringLiteral("Windows Vista"); });
    vista.TapeInit([&]() -> std::unique_ptr<SpeechEngine> {
        asked = true;
        return std::make_unique<RecordingEngine>(log);
    });
    QVERIFY(!asked);
    QVERIFY(!vista.VoiceAvailable());
    QCOMPARE(log.lines, QStringList({"caption 音合使用不可", "group off"}));
}

void tst_mdlLumTape::stopAndAdjust()
{
    Fixture f;
    f.tape.TapeStop();
    f.tape.TapeAdjust();
    QCOMPARE(f.take(), QStringList({"StopSpeaking", "AdjustDialog owner 音声の調節"}));
    f.tape.TapeRelease();
    QCOMPARE(f.tape.engine(), nullptr);
    // Without an engine the buttons do nothing at all.
    f.tape.TapeStop();
    f.tape.TapeAdjust();
    f.tape.TapeSpeak(1);
    // Also covers TapeRelease, which came after the last take() and logs nothing itself.
    QCOMPARE(f.take(), QStringList());
}

QTEST_GUILESS_MAIN(tst_mdlLumTape)
#include "tst_mdllumtape.moc"
