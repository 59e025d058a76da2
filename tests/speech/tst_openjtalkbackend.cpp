// Open JTalk through its back end, with the real program and the installed voice: how a
// text is cut into clauses, what the dialog's controls do to the voice, and that no part
// of a long text is lost on the way.

#include "speech/HtsVoices.h"
#include "speech/OpenJTalkBackend.h"
#include "speech/VoiceData.h"
#include "tests/support/PitchTrack.h"

#include <QTest>

#include <cmath>

class tst_OpenJTalkBackend : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void clauses_data();
    void clauses();
    void controlsMoveTheVoice();
    void longTextIsSpokenWhole();

private:
    // The sound of text with params (the installed Mei's normal style), empty on a failure.
    std::vector<qint16> speak(const QString& text, SpeechBackend::Params params);

    std::unique_ptr<OpenJTalkBackend> m_backend;
    QString m_voice;
};

void tst_OpenJTalkBackend::initTestCase()
{
    const QList<SpeechBackend::Voice> voices = HtsVoices::find(HtsVoices::searchOrder(QString()));
    QString error;
    m_backend = OpenJTalkBackend::create({VoiceData::openJTalkProgram()}, &error);
    if (!m_backend || voices.isEmpty())
        QSKIP("Open JTalk or its voice Mei is not installed (scripts/setup installs them)");
    m_voice = voices.front().file;
}

std::vector<qint16> tst_OpenJTalkBackend::speak(const QString& text, SpeechBackend::Params params)
{
    params.voice = m_voice;
    std::vector<qint16> samples;
    QString error;
    const bool ok = m_backend->synthesize(
        text, params,
        [&](const qint16* pcm, qsizetype n) {
            samples.insert(samples.end(), pcm, pcm + n);
            return true;
        },
        &error);
    if (!ok)
        qWarning("%s", qPrintable(error));
    return ok ? samples : std::vector<qint16>();
}

void tst_OpenJTalkBackend::clauses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("clauses");
    QTest::newRow("after 。 and 、") << QStringLiteral("次は、市役所前です。お降りの方は")
                                     << QStringList{"次は、", "市役所前です。", "お降りの方は"};
    QTest::newRow("other ends, blanks trimmed")
        << QStringLiteral(" 本町！ 三丁目？ JR, 駅前．")
        << QStringList{"本町！", "三丁目？", "JR,", "駅前．"};
    QTest::newRow("marks only say nothing")
        << QStringLiteral("、。・「」次は。。") << QStringList{"・「」次は。"};
    QTest::newRow("line breaks are blanks")
        << QStringLiteral("次は\r\n本町") << QStringList{"次は 本町"};
    // Longer than the engine reads in one line: cut at the last blank or ・ before the
    // limit, else at it.
    const QString name = QStringLiteral("県立総合運動公園野球場前"); // 12
    const QString many = (name + u'・').repeated(OpenJTalkBackend::MaxClauseLength / 13 + 3);
    const qsizetype cut = (OpenJTalkBackend::MaxClauseLength / 13) * 13; // after a ・
    QTest::newRow("long, cut at ・")
        << many << QStringList{many.left(cut), many.mid(cut, many.size() - cut)};
    const QString solid = QStringLiteral("あ").repeated(OpenJTalkBackend::MaxClauseLength + 5);
    QTest::newRow("long, cut at the limit")
        << solid
        << QStringList{solid.left(OpenJTalkBackend::MaxClauseLength), QStringLiteral("あああああ")};
}

void tst_OpenJTalkBackend::clauses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, clauses);
    const QStringList made = OpenJTalkBackend::clauses(text);
    QCOMPARE(made, clauses);
}

// The dialog's pitch moves the voice across an octave (six half-tones either way), and its
// volume scales it, down to silence.
void tst_OpenJTalkBackend::controlsMoveTheVoice()
{
    const QString text = QStringLiteral("次は、市役所前です。");
    SpeechBackend::Params params;
    params.pitch = SpeechBackend::MinPitch;
    const double low = quantile(pitchTrack(speak(text, params), 48000), 0.5);
    params.pitch = SpeechBackend::MaxPitch;
    const double high = quantile(pitchTrack(speak(text, params), 48000), 0.5);
    const double halfTones = 12 * std::log2(high / low);
    QVERIFY2(halfTones > 10 && halfTones < 14,
             qPrintable(QStringLiteral("%1 Hz to %2 Hz").arg(low).arg(high)));

    const auto rms = [](const std::vector<qint16>& samples) {
        double energy = 0;
        for (const qint16 s : samples)
            energy += double(s) * s;
        return samples.empty() ? -1.0 : std::sqrt(energy / double(samples.size()));
    };
    params = {};
    const double normal = rms(speak(text, params));
    params.volume = 25;
    const double quarter = rms(speak(text, params));
    QVERIFY2(std::abs(quarter / normal - 0.25) < 0.05,
             qPrintable(QStringLiteral("%1 against %2").arg(quarter).arg(normal)));
    params.volume = 0;
    const std::vector<qint16> silent = speak(text, params);
    QVERIFY(!silent.empty());
    QCOMPARE(rms(silent), 0.0);
}

// A text far beyond what the engine reads in one line is spoken to its end.
void tst_OpenJTalkBackend::longTextIsSpokenWhole()
{
    // 480 characters, 1,440 bytes: more than one line the engine reads.
    const QString text = QStringLiteral("市役所前").repeated(120);
    QString error;
    SpeechBackend::Params params;
    params.voice = m_voice;
    const std::optional<QString> kana = m_backend->pronunciation(text, params, &error);
    QVERIFY2(kana, qPrintable(error));
    QCOMPARE(kana->count(QStringLiteral("シヤクショ")), 120);
}

QTEST_GUILESS_MAIN(tst_OpenJTalkBackend)
#include "tst_openjtalkbackend.moc"
