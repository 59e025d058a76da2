// Which English follows which announcement: "The next stop is <English name>." of the stop
// an announcement steps the fares on to, forward or back, only while "英語放送" is on and
// the names file gives that stop an English name.

#include "base/Cp932.h"
#include "route/FareFile.h"
#include "route/StopNamesFile.h"
#include "settings/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "support/ScriptedHost.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the voice group hands the engine, in order.
class RecordingEngine final : public SpeechEngine
{
public:
    explicit RecordingEngine(QStringList& log)
        : m_log(log)
    {
    }
    bool Speak(const QString& text) override
    {
        m_log << text;
        return true;
    }
    // Joins both texts with " / " into one entry, so the log tells a sentence with English from
    // one spoken through Speak, which has no separator.
    bool SpeakWithEnglish(const QString& text, const QString& english) override
    {
        m_log << text + QStringLiteral(" / ") + english;
        return true;
    }
    void StopSpeaking() override {}
    // Reports speech as still going on, whatever was said: in these tests no announcement ever
    // ends by itself.
    qint32 QueryStatus() const override { return Speaking; }
    void AdjustDialog(QWidget*, const QString&) override {}

private:
    // Refers to the list in Unit, which therefore has to outlive every engine made.
    QStringList& m_log;
};

// The order of the members matters. They are built from top to bottom and destroyed in reverse, so
// the engine factory is in place before the form exists, and the form is gone before the list its
// engines write to.
struct Unit
{
    ScopedSoundPlayer sound;
    ScriptedHost host;
    QTemporaryDir dir;
    QStringList spoken;
    // The factory captures this, so a Unit must stay where it was built.
    VoiceGroup::ScopedEngineFactory engines{[this]() -> std::unique_ptr<SpeechEngine> {
        return std::make_unique<RecordingEngine>(spoken);
    }};
    Form1 form;

    explicit Unit(bool englishOn)
    {
        form.settingsPath = dir.filePath(QStringLiteral("karimoa.in4"));
        form.Load();
        std::vector<RouteRow> rows;
        for (const char16_t* name : {u"駅前", u"市役所", u"中央病院", u"終点"}) {
            RouteRow row;
            row.StopName = QString::fromUtf16(name);
            rows.push_back(row);
        }
        write(QStringLiteral("12.hy3"), FareFile::encode(rows).bytes);
        // The first number after each text is the flag that steps the fares: 0 for the greeting, 1
        // for the three announcements that name a stop.
        write(QStringLiteral("12tp.csv"),
              *Cp932::encode(QStringLiteral("ご乗車ありがとうございます,0,0\r\n"
                                            "次は市役所です,1,0\r\n"
                                            "次は中央病院です,1,0\r\n"
                                            "次は終点です,1,0\r\n")));
        // No English name for the terminal.
        write(QStringLiteral("12names.csv"),
              StopNamesFile::encode(
                  {{QStringLiteral("市役所"), {}, QStringLiteral("City Hall")},
                   {QStringLiteral("中央病院"), {}, QStringLiteral("Central Hospital")},
                   {QStringLiteral("終点"), QStringLiteral("しゅうてん"), {}}}));
        // Starts from the current options and changes only the two folders, so the rest stays as
        // loaded.
        OptionInfo folders = form.option().GetOptionInfo();
        folders.dataDir.FareDataDir = dir.path();
        folders.dataDir.TapeDataDir = dir.path();
        form.option().setOptions(folders);
        ExtraOptions extra;
        extra.englishAnnouncement = englishOn;
        form.option().setExtraOptions(extra);
        // Comes last, because the fares, announcements and names are looked up with the folders
        // and options set above.
        QVERIFY(form.ctl().setRouteOnKeypad(QStringLiteral("12"), QStringLiteral("1")));
    }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    void press(PanelAction::Target target) { form.ctl().press({target}); }
};

} // namespace

class tst_EnglishSentence : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void englishNamesTheStopTheFaresStepTo();
    void offNothingButTheJapanese();
};

// Traces the fares' index through six presses: 0 at the greeting, then 1, 2, back to 1, 2 and 3.
// Each English sentence names the stop at the index just reached.
void tst_EnglishSentence::englishNamesTheStopTheFaresStepTo()
{
    Unit unit(true);
    using T = PanelAction::Target;
    unit.press(T::TapeNext); // the greeting steps nothing: no English
    unit.press(T::TapeNext);
    unit.press(T::TapeNext);
    unit.press(T::TapeBack); // back to 市役所, named again
    unit.press(T::TapeNext);
    unit.press(T::TapeNext); // the terminal has no English name
    QCOMPARE(unit.spoken,
             (QStringList{
                 QStringLiteral("ご乗車ありがとうございます"),
                 QStringLiteral("次は市役所です / The next stop is City Hall."),
                 QStringLiteral("次は中央病院です / The next stop is Central Hospital."),
                 QStringLiteral("次は市役所です / The next stop is City Hall."),
                 QStringLiteral("次は中央病院です / The next stop is Central Hospital."),
                 QStringLiteral("次は終点です"),
             }));
    // Index 3 is the terminal, so the last press did step the fares although it added no English.
    QCOMPARE(unit.form.ctl().data().CurIndex(), qint16(3));
}

// The second press is the telling one: it steps to a stop that has an English name, yet the entry
// must be the Japanese alone.
void tst_EnglishSentence::offNothingButTheJapanese()
{
    Unit unit(false);
    unit.press(PanelAction::Target::TapeNext);
    unit.press(PanelAction::Target::TapeNext);
    QCOMPARE(unit.spoken, (QStringList{QStringLiteral("ご乗車ありがとうございます"),
                                       QStringLiteral("次は市役所です")}));
}

QTEST_MAIN(tst_EnglishSentence)
#include "tst_englishsentence.moc"
