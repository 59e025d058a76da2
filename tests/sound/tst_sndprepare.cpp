#include "sound/SoundFont.h"
#include "sound/mdlSndAPI.h"

#include <QTest>

// Getting ready for the options' sound files: only a MIDI file among them is worth the
// soundfont's load, which then runs ahead of the first play. The soundfont is loaded once
// per process, so this check has a process of its own.
class TestSndPrepare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void onlyMidiFilesLoadTheSoundfont();
};

void TestSndPrepare::onlyMidiFilesLoadTheSoundfont()
{
    SndPrepare({});
    SndPrepare({QString(), QStringLiteral("chime.wav"), QStringLiteral("tune.midi"),
                QStringLiteral("notes.txt")});
    QVERIFY(!SoundFont::loadStarted());

    SndPrepare({QString(), QStringLiteral("/sounds/melody.MID")});
    QVERIFY(SoundFont::loadStarted());
    QVERIFY(SoundFont::shared() != nullptr); // the background load finishes
}

QTEST_GUILESS_MAIN(TestSndPrepare)
#include "tst_sndprepare.moc"
