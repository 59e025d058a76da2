/*
 * Drives the built tp program as a child process and holds its exit code, its output and the WAV
 * it writes against fixed text or against values worked out here. initTestCase() runs first and
 * finds out whether Open JTalk can be used; tests that need it are skipped or shortened when it
 * cannot. The free functions bring a printed reading and an engine trace to the same phoneme names
 * and read a WAV back, so speech is checked without relying on what the tool says of it. Tests
 * share one temporary folder, so a file that would change later readings has to be removed.
 */
#include "base/Cp932.h"
#include "speech/BroadcastFile.h"
#include "speech/KanaReader.h"
#include "speech/OpenJTalkBackend.h"
#include "speech/SpeechInput.h"
#include "speech/VoiceEngine.h"
#include "tests/support/PitchTrack.h"
#include "tests/support/ToolRun.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

// The phonemes a katakana reading is spoken with, as Open JTalk names them in its labels
// (devoiced vowels as voiced ones, pauses left out): read apart from the program, so that
// what tp read prints is held against what the engine synthesised.
QStringList phonemesOf(const QString& kana)
{
    // Built once, on the first call, by a lambda that is run on the spot; later calls read the
    // same constant table.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // Pairs the n-th mora with the n-th phoneme group, so both lists in a row must have the
        // same length. Groups are parted by commas because a group such as "k a" holds a space
        // itself.
        const auto row = [&t](const char16_t* moras, const char* phonemes) {
            const QStringList p = QString::fromLatin1(phonemes).split(u',');
            const QStringList m = QString::fromUtf16(moras).split(u' ');
            for (qsizetype i = 0; i < m.size(); ++i)
                t.insert(m[i], p[i]);
        };
        row(u"ア イ ウ エ オ", "a,i,u,e,o");
        row(u"カ キ ク ケ コ", "k a,k i,k u,k e,k o");
        row(u"ガ ギ グ ゲ ゴ", "g a,g i,g u,g e,g o");
        row(u"サ シ ス セ ソ", "s a,sh i,s u,s e,s o");
        row(u"ザ ジ ズ ゼ ゾ", "z a,j i,z u,z e,z o");
        row(u"タ チ ツ テ ト", "t a,ch i,ts u,t e,t o");
        // ヂ and ヅ share their phonemes with ジ and ズ, so the comparison cannot tell these spellings
        // apart.
        row(u"ダ ヂ ヅ デ ド", "d a,j i,z u,d e,d o");
        row(u"ナ ニ ヌ ネ ノ", "n a,n i,n u,n e,n o");
        // ハ and ヘ have their plain sound here; a particle has to be spelt ワ or エ in the reading
        // already, as in ツギワ.
        row(u"ハ ヒ フ ヘ ホ", "h a,h i,f u,h e,h o");
        row(u"バ ビ ブ ベ ボ", "b a,b i,b u,b e,b o");
        row(u"パ ピ プ ペ ポ", "p a,p i,p u,p e,p o");
        row(u"マ ミ ム メ モ", "m a,m i,m u,m e,m o");
        row(u"ヤ ユ ヨ ラ リ ル レ ロ", "y a,y u,y o,r a,r i,r u,r e,r o");
        // ヲ sounds like オ and has no consonant. ン and ッ are one phoneme each, N and cl, with no
        // vowel after them.
        row(u"ワ ヲ ン ッ ヴ", "w a,o,N,cl,v u");
        row(u"キャ キュ キョ ギャ ギュ ギョ", "ky a,ky u,ky o,gy a,gy u,gy o");
        row(u"シャ シュ ショ ジャ ジュ ジョ", "sh a,sh u,sh o,j a,j u,j o");
        row(u"チャ チュ チョ ニャ ニュ ニョ", "ch a,ch u,ch o,ny a,ny u,ny o");
        row(u"ヒャ ヒュ ヒョ ビャ ビュ ビョ", "hy a,hy u,hy o,by a,by u,by o");
        row(u"ピャ ピュ ピョ ミャ ミュ ミョ", "py a,py u,py o,my a,my u,my o");
        row(u"リャ リュ リョ", "ry a,ry u,ry o");
        row(u"シェ ジェ チェ ティ ディ トゥ ドゥ", "sh e,j e,ch e,t i,d i,t u,d u");
        row(u"ファ フィ フェ フォ ウィ ウェ ウォ", "f a,f i,f e,f o,w i,w e,w o");
        row(u"ヴァ ヴィ ヴェ ヴォ ツァ イェ", "v a,v i,v e,v o,ts a,y e");
        return t;
    }();
    QStringList out;
    // Takes the longest match at each place. キャー gives "ky a" for キャ, steps over the small ャ, then
    // repeats the vowel for ー: ky, a, a.
    for (qsizetype i = 0; i < kana.size(); ++i) {
        const QChar c = kana[i];
        if (c == u'、' || c == u'。')
            continue;
        if (c == u'ー') {
            // A long vowel: the vowel before it once more.
            if (!out.isEmpty())
                out << out.back();
            continue;
        }
        // The pair is tried before the single kana; the other way round, キャ would be read as キ and
        // a stray ャ. At the last character mid() returns just that one.
        const QString two = kana.mid(i, 2);
        const QString mora = table.contains(two) ? two : QString(c);
        if (mora.size() == 2)
            ++i;
        // A kana missing from the table becomes "?" and itself, which is no phoneme name, so the
        // comparison fails and shows which kana it was.
        const QString phonemes = table.value(mora, QStringLiteral("?") + mora);
        // Consonant and vowel go in as separate entries, which is why back() is the vowel when a ー
        // follows.
        out += phonemes.split(u' ');
    }
    return out;
}

// The phonemes a trace's labels synthesised, pauses and silence left out.
QStringList phonemesOf(const QList<OpenJTalkTrace::Trace>& traces)
{
    QStringList out;
    for (const OpenJTalkTrace::Trace& trace : traces) {
        for (const OpenJTalkTrace::Phoneme& p : trace.phonemes) {
            // Capital A, I, U, E and O are devoiced vowels and are lowered to match the kana side.
            // N, the sound of ン, keeps its capital, because n is another phoneme.
            if (p.name != u"sil" && p.name != u"pau")
                out << (QStringView(u"AIUEO").contains(p.name) ? p.name.toLower() : p.name);
        }
    }
    return out;
}

struct Wave
{
    int rate = 0;
    std::vector<qint16> samples;
};

// A 16-bit mono PCM WAV as tp writes it; rate 0 when it is not one.
Wave readWave(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    // Expects the plain 44-byte header: format 1 (PCM) at byte 20, one channel at 22, 16 bits at
    // 34 and the data size at 40. That size must equal the rest of the file, so a WAV cut short or
    // one with further chunks is turned down.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
        qFromLittleEndian<quint16>(bytes.constData() + 20) != 1 ||
        qFromLittleEndian<quint16>(bytes.constData() + 22) != 1 ||
        qFromLittleEndian<quint16>(bytes.constData() + 34) != 16 ||
        qFromLittleEndian<quint32>(bytes.constData() + 40) != quint32(bytes.size() - 44))
        return {};
    Wave w;
    w.rate = int(qFromLittleEndian<quint32>(bytes.constData() + 24));
    for (qsizetype i = 44; i + 1 < bytes.size(); i += 2)
        w.samples.push_back(qFromLittleEndian<qint16>(bytes.constData() + i));
    return w;
}

} // namespace

// Runs the built tp tool, with its configuration folder in a temporary folder.
class tst_Tp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void read_data();
    void read();
    void userReadingsWin();
    void readIsWhatTheEngineSpoke_data();
    void readIsWhatTheEngineSpoke();
    void say_data();
    void say();
    void voices();
    void sayRefusesToReplaceWhatIsNoFile();
    void synthesiserEndsWithTheTool();
    void show();
    void check_data();
    void check();
    void sampleBroadcastFile();
    void help_data();
    void help();
    void badUse_data();
    void badUse();

private:
    using Run = ToolRun;
    Run tp(const QStringList& args);
    QString file(const QString& name) const { return m_dir.filePath(name); }
    bool write(const QString& name, const QByteArray& bytes);
    QTemporaryDir m_dir;
    // Set once in initTestCase() and read by the later tests.
    bool m_openJTalk = false; // Open JTalk and a voice are installed
    QString m_dataHome;       // XDG_DATA_HOME for the tool, empty for the user's own
};

tst_Tp::Run tst_Tp::tp(const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in a copy of the environment that goes to the child; the test's own process keeps its
    // settings, and so do the engine look-ups made in it.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
    // Left alone when empty, so that voices installed in the user's own data folder are still
    // found.
    if (!m_dataHome.isEmpty())
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dataHome);
    process.setProcessEnvironment(env);
    return runTool(process, QStringLiteral(TP_EXECUTABLE), args);
}

bool tst_Tp::write(const QString& name, const QByteArray& bytes)
{
    QFile f(file(name));
    // The file is closed on return, so its bytes are out of the buffer before a tool run reads it.
    // False means it could not be opened or took fewer bytes than given.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void tst_Tp::initTestCase()
{
    // userReadingsWin() puts its table in this folder, and QFile does not create missing folders.
    QVERIFY(QDir().mkpath(file(QStringLiteral("config/karimoa"))));
    // "unusable" holds the reason an engine cannot be used; an empty one means that both the
    // program and a voice were found.
    m_openJTalk = VoiceEngine::lookFor(VoiceEngine::Config(), QString())
                      .engine(Synthesiser::OpenJTalk)
                      .unusable.isEmpty();
}

void tst_Tp::read_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QStringList>("texts");
    // One line for each text, in the order given. The rows differ in 営業所: エイギョーショ for eSpeak NG,
    // エーギョーショ for Open JTalk.
    QTest::addColumn<QString>("out");
    // eSpeak NG is given our kana and speaks them as they are.
    QTest::newRow("eSpeak NG")
        << "espeak" << QStringList{"次は、3番のりばです", "JR本町", "ﾊﾞｽ", "山の手営業所行き"}
        << "ツギワ、サンバンノリバデス\nジェイアールホンマチ\nバス\nヤマノテエイギョーショユキ\n";
    // Open JTalk says what it pronounces: long vowels as it makes them, our readings (次は,
    // the number and its counter, 行き) as we gave them.
    QTest::newRow("Open JTalk") << "open-jtalk"
                                << QStringList{"次は、3番のりばです", "ﾊﾞｽ", "山の手営業所行き"}
                                << "ツギワ、サンバンノリバデス\nバス\nヤマノテエーギョーショユキ\n";
}

void tst_Tp::read()
{
    QFETCH(QString, engine);
    QFETCH(QStringList, texts);
    QFETCH(QString, out);
    if (engine == u"open-jtalk" && !m_openJTalk)
        QSKIP("Open JTalk or its voice is not installed (scripts/setup installs them)");
    const Run run =
        tp(QStringList{QStringLiteral("read"), QStringLiteral("--engine"), engine} + texts);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
}

void tst_Tp::userReadingsWin()
{
    // The user's table in the configuration folder, or one named on the command line (read
    // with eSpeak NG, which speaks our kana as they are).
    QVERIFY(write(QStringLiteral("config/karimoa/readings.tsv"), "本町\tもとまち\n"));
    // The second line has no tab. It must be reported with its number while the good line above it
    // still counts.
    QVERIFY(write(QStringLiteral("other.tsv"), "本町\tホンチョウ\nbad line\n"));
    const QStringList read = {QStringLiteral("read"), QStringLiteral("--engine"),
                              QStringLiteral("espeak")};
    Run run = tp(read + QStringList{QStringLiteral("本町")});
    QCOMPARE(run.out, QStringLiteral("モトマチ\n"));
    // The named table takes the place of the one in the configuration folder, which still says
    // もとまち.
    run = tp(read + QStringList{QStringLiteral("--readings"), file(QStringLiteral("other.tsv")),
                                QStringLiteral("本町")});
    QCOMPARE(run.out, QStringLiteral("ホンチョウ\n"));
    QCOMPARE(run.err,
             QStringLiteral("tp: %1: 2 行目: 「表記<TAB>読み（かな）」の形ではありません\n")
                 .arg(file(QStringLiteral("other.tsv"))));
    // With the user's table shut out, the program's own reading ホンマチ comes back.
    run = tp(read + QStringList{QStringLiteral("--no-user-readings"), QStringLiteral("本町")});
    QCOMPARE(run.out, QStringLiteral("ホンマチ\n"));
    // What the user's table says is what Open JTalk pronounces too.
    if (m_openJTalk) {
        run = tp({QStringLiteral("read"), QStringLiteral("--engine"), QStringLiteral("open-jtalk"),
                  QStringLiteral("次は本町です")});
        QCOMPARE(run.out, QStringLiteral("ツギワモトマチデス\n"));
    }
    // The folder is shared with the tests that follow, and a table left here would change their
    // reading of 本町.
    QFile::remove(file(QStringLiteral("config/karimoa/readings.tsv")));
}

void tst_Tp::readIsWhatTheEngineSpoke_data()
{
    QTest::addColumn<QString>("text");
    for (const char16_t* text :
         {u"次は、市役所前です。", u"お降りの方は、お知らせください。", u"12系統、300円です。",
          u"JR本町一丁目", u"ご乗車ありがとうございます。このバスは、山の手営業所行きです。",
          u"キャッシュレス決済のご利用は、ファミリーマート前で。", u"旭橋、上丁、一区",
          u"次は、県立総合運動公園野球場前です。"})
        QTest::newRow(qPrintable(QString::fromUtf16(text))) << QString::fromUtf16(text);
}

// tp read prints what Open JTalk pronounces: its kana, spoken as phonemes, are the phonemes
// the engine synthesised for the same text as the unit gives it, clause by clause.
void tst_Tp::readIsWhatTheEngineSpoke()
{
    QFETCH(QString, text);
    if (!m_openJTalk)
        QSKIP("Open JTalk or its voice is not installed (scripts/setup installs them)");
    // The user's readings are shut out because the reader made below is given no table either;
    // both sides must start from the same kana.
    const Run run = tp({QStringLiteral("read"), QStringLiteral("--engine"),
                        QStringLiteral("open-jtalk"), QStringLiteral("--no-user-readings"), text});
    QCOMPARE(run.exitCode, 0);
    // The newline has to go: phonemesOf() does not skip it and would turn it into an unknown mora.
    const QString printed = run.out.trimmed();

    const VoiceEngine::Config config;
    const VoiceCatalogue found = VoiceEngine::lookFor(config, QString());
    QString error;
    const std::unique_ptr<KanaReader> reader = KanaReader::create(QString(), &error);
    QVERIFY2(reader, qPrintable(error));
    const auto backend =
        OpenJTalkBackend::create({config.openJTalkProgram, config.openJTalkDictionary}, &error);
    QVERIFY2(backend, qPrintable(error));
    SpeechBackend::Params params;
    // The default voice, which is there because the skip above has ruled out a machine without
    // one.
    params.voice = found.voice(Synthesiser::OpenJTalk, QString())->file;
    // The audio is dropped; the run is needed for the traces it leaves in the backend, which
    // lastTraces() returns afterwards.
    QVERIFY(backend->synthesize(
        SpeechInput::forSynthesiser(*reader, text, Synthesiser::OpenJTalk), params,
        [](const qint16*, qsizetype) { return true; }, &error));
    const QStringList spoken = phonemesOf(backend->lastTraces());
    // Without this, a trace with no phonemes would equal an empty reading and the test would prove
    // nothing.
    QVERIFY(!spoken.isEmpty());
    // Joined into one string each, so that a failure prints both sequences.
    QCOMPARE(phonemesOf(printed).join(u' '), spoken.join(u' '));
}

void tst_Tp::say_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<int>("rate"); // the voice's own
    QTest::newRow("Open JTalk") << "open-jtalk" << 48000;
    QTest::newRow("eSpeak NG") << "espeak" << 22050;
}

// The WAV keeps the voice's own rate, holds speech (not silence, not cut at full scale),
// and with Open JTalk its pitch moves with the accent of the words.
void tst_Tp::say()
{
    QFETCH(QString, engine);
    QFETCH(int, rate);
    if (engine == u"open-jtalk" && !m_openJTalk)
        QSKIP("Open JTalk or its voice is not installed (scripts/setup installs them)");
    const QString wav = file(QStringLiteral("out.wav"));
    // The --rate option is the speed of speech, from 80 to 450, and has nothing to do with the
    // sample rate in the column named rate.
    const Run run =
        tp({QStringLiteral("say"), QStringLiteral("--engine"), engine, QStringLiteral("--rate"),
            QStringLiteral("175"),
            QStringLiteral("次は、市役所前です。お降りの方は、お知らせください。"), wav});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("%1 Hz").arg(rate)), qPrintable(run.out));
    const Wave w = readWave(wav);
    // Also fails for a file readWave() turned down, whose rate is 0, and so keeps the division
    // below from dividing by zero.
    QCOMPARE(w.rate, rate);
    // A few seconds of speech.
    const double seconds = double(w.samples.size()) / w.rate;
    QVERIFY2(seconds > 2.0 && seconds < 7.0, qPrintable(QString::number(seconds)));
    double energy = 0;
    int peak = 0, atFullScale = 0;
    for (const qint16 s : w.samples) {
        // Summed as double: one square can reach 32768 × 32768 = 2^30, so two of them would
        // already overflow an int.
        energy += double(s) * s;
        peak = std::max(peak, std::abs(int(s)));
        // Counts -32767 as well as -32768, so that clipping is caught whichever limit a
        // synthesiser uses for the negative side.
        atFullScale += (s >= 32767 || s <= -32767) ? 1 : 0;
    }
    const double rms = std::sqrt(energy / double(w.samples.size()));
    // Both are needed: a single click could reach the peak, but the mean level stays low unless
    // the sound goes on.
    QVERIFY2(peak > 8000 && rms > 1000,
             qPrintable(QStringLiteral("peak %1, rms %2").arg(peak).arg(rms)));
    QCOMPARE(atFullScale, 0);
    if (engine == u"open-jtalk") {
        // The voice rises and falls: its voiced frames span more than four half-tones
        // between their lower and upper tenth.
        const QList<double> f0 = pitchTrack(w.samples, w.rate);
        QVERIFY2(f0.size() > 50, qPrintable(QString::number(f0.size())));
        // The outer tenths are left out, so a few frames with a wrongly measured pitch do not
        // widen the range.
        const double low = quantile(f0, 0.1), high = quantile(f0, 0.9);
        // Twelve half-tones make an octave, a doubling of the frequency. From 150 Hz to 200 Hz is
        // 12 × log2(1.333), about 5, which passes; four half-tones are a ratio of about 1.26.
        const double halfTones = 12 * std::log2(high / low);
        QVERIFY2(halfTones > 4, qPrintable(QStringLiteral("%1 Hz to %2 Hz").arg(low).arg(high)));
    }
}

// tp voices lists both synthesisers with their voices and marks the default; without a
// voice for Open JTalk it says where one goes, and eSpeak NG becomes the default.
void tst_Tp::voices()
{
    Run run = tp({QStringLiteral("voices")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("\n  ja\t標準")), qPrintable(run.out));
    if (m_openJTalk) {
        QVERIFY2(run.out.startsWith(QStringLiteral("Open JTalk（open-jtalk）: 使用可、既定\n")),
                 qPrintable(run.out));
        QVERIFY2(run.out.contains(QRegularExpression(QStringLiteral(
                     "\n  mei_normal\tMei（標準）\t/[^\t]+/mei_normal.htsvoice\t既定\n"))),
                 qPrintable(run.out));
        QVERIFY(run.out.contains(QStringLiteral("\n  mei_happy\tMei（喜び）\t")));
        // The line ends right after 使用可: with Open JTalk as the default, eSpeak NG must not be
        // marked 既定 too.
        QVERIFY(run.out.contains(QStringLiteral("\neSpeak NG（espeak）: 使用可\n")));
    }

    QTemporaryDir empty;
    m_dataHome = empty.path();
    run = tp({QStringLiteral("voices")});
    // Cleared before the first check, because a failed check returns at once and later tests would
    // go on with a data folder that has been deleted.
    m_dataHome.clear();
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("\neSpeak NG（espeak）: 使用可、既定\n")),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(QStringLiteral("%1/karimoa/voices に置く").arg(empty.path())),
             qPrintable(run.out));
}

// A child of Open JTalk that does not end (here a stand-in found first on PATH) does not
// outlive tp when tp itself is killed: the kernel ends it with the thread that started it.
void tst_Tp::synthesiserEndsWithTheTool()
{
    if (!m_openJTalk)
        QSKIP("Open JTalk or its voice is not installed (scripts/setup installs them)");
    QTemporaryDir bin;
    QFile standIn(bin.filePath(QStringLiteral("open_jtalk")));
    QVERIFY(standIn.open(QIODevice::WriteOnly));
    // The script reads its input to the end, so tp can hand over its text, then becomes sleep
    // through exec. The process tp started thus keeps its number and leaves no shell in between.
    standIn.write("#!/bin/sh\ncat >/dev/null\nexec sleep 60\n");
    // Closed before it is run: the script must be out of the buffer, and Linux refuses to execute
    // a file that is open for writing.
    standIn.close();
    standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), file(QStringLiteral("config")));
    env.insert(QStringLiteral("PATH"), bin.path() + u':' + env.value(QStringLiteral("PATH")));
    process.setProcessEnvironment(env);
    // Started directly and not through tp(), which hands back a finished run; here the tool has to
    // be killed midway.
    process.start(QStringLiteral(TP_EXECUTABLE),
                  {QStringLiteral("say"), QStringLiteral("--engine"), QStringLiteral("open-jtalk"),
                   QStringLiteral("終点です。"), file(QStringLiteral("never.wav"))});
    QVERIFY(process.waitForStarted());
    // The stand-in's sleep, a child of tp.
    const auto childOfTool = [&process]() -> QString {
        const QByteArray parent = QByteArray::number(process.processId());
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            // Not every folder in /proc is a process, and a process can end between the listing
            // and the opening.
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // The line reads "number (name) state parent …", and the name may hold spaces or
            // brackets, so it is cut after the last bracket. From "4242 (sleep) S 4200 …" remains
            // "S 4200 …", where field 1 is the parent.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1] == parent)
                return pid;
        }
        return {};
    };
    QTRY_VERIFY(!childOfTool().isEmpty());
    const QString child = childOfTool();
    // This is SIGKILL, which a process cannot catch, so tp has no chance to end its child itself.
    process.kill();
    QVERIFY(process.waitForFinished());
    // Gone, or ended and waiting for whoever adopted it to collect it.
    const auto running = [&child] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const QByteArray state = line.mid(line.lastIndexOf(')') + 2, 1);
        // An empty line means the process went between opening and reading. Z is a process that
        // has ended but is not yet collected, X a dead one.
        return !line.isEmpty() && state != "Z" && state != "X";
    };
    // QTRY_VERIFY waits five seconds by default, well short of the sleep of 60, so the child
    // cannot pass by ending in its own time.
    QTRY_VERIFY(!running());
    QVERIFY(!QFileInfo::exists(file(QStringLiteral("never.wav"))));
}

void tst_Tp::sayRefusesToReplaceWhatIsNoFile()
{
    // A folder stands where the WAV should go, so the tool must name it in its refusal and leave
    // it in place.
    QVERIFY(QDir().mkpath(file(QStringLiteral("folder.wav"))));
    const Run run =
        tp({QStringLiteral("say"), QStringLiteral("終点"), file(QStringLiteral("folder.wav"))});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("tp: %1 は通常のファイルではないので置き換えません\n")
                          .arg(file(QStringLiteral("folder.wav"))));
    QVERIFY(QFileInfo(file(QStringLiteral("folder.wav"))).isDir());
}

void tst_Tp::show()
{
    // The quotes keep the ASCII comma inside the first field. It stays in the printed text and
    // becomes a pause (、) in the reading. The file is written in CP932, not UTF-8.
    QVERIFY(write(QStringLiteral("5tp.csv"),
                  *Cp932::encode(QStringLiteral("\"次は、本町,一丁目\",1,2\r\n終点です,0,0\r\n"))));
    Run run = tp({QStringLiteral("show"), QStringLiteral("--engine"), QStringLiteral("espeak"),
                  QStringLiteral("--no-user-readings"), file(QStringLiteral("5tp.csv"))});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             QStringLiteral(
                 "2 行\n"
                 "1\tデータ 1\tサウンド 2\t次は、本町,一丁目\tツギワ、ホンマチ、イッチョウメ\n"
                 "2\tデータ 0\tサウンド 0\t終点です\tシュウテンデス\n"));
    // A file the load refuses: the rows before the bad line, then the reason.
    QVERIFY(write(QStringLiteral("6tp.csv"), "a,1,1\r\nb,one,1\r\n"));
    run = tp({QStringLiteral("show"), file(QStringLiteral("6tp.csv"))});
    QCOMPARE(run.exitCode, 1);
    // The heading counts both lines of the file, though just the first could be shown.
    QCOMPARE(run.out, QStringLiteral("2 行\n1\tデータ 1\tサウンド 1\ta\tエー\n"));
    QCOMPARE(run.err, QStringLiteral("tp: %1: 2 行目: データフラグ: 「one」は整数ではありません\n")
                          .arg(file(QStringLiteral("6tp.csv"))));
}

void tst_Tp::check_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    // "%1" stands for the file's path in the messages that name it.
    QTest::addColumn<QString>("out");
    QTest::newRow("good") << QByteArray("a,1,1\r\nb,0,0\r\n") << 0
                          << QStringLiteral("OK: 放送 2 件\n");
    QTest::newRow("empty") << QByteArray() << 1 << QStringLiteral("%1: ファイルに行がありません\n");
    // One of the flags is 40000, past the 32767 that a signed 16-bit number can hold.
    QTest::newRow("flag too large")
        << QByteArray("a,1,40000\r\n") << 1
        << QStringLiteral("%1: 1 行目: サウンドフラグ: 40000 は -32768 から 32767 までの範囲を外れ"
                          "ています\n");
    // With no line break in 100000 bytes, the length limit of 4096 has to stop it before any field
    // is looked at.
    QTest::newRow("one enormous line") << QByteArray(100000, 'x') << 1
                                       << QStringLiteral("%1: 1 行目: 4096 バイトより長い行です\n");
    // The unit would speak it garbled: 次は written in UTF-8 on the second line.
    QTest::newRow("UTF-8 text") << QByteArray("abc,0,0\r\n\xE6\xAC\xA1\xE3\x81\xAF,1,1\r\n") << 1
                                << QStringLiteral("%1: ") + BroadcastFile::looksLikeUtf8Text(2) +
                                       QStringLiteral("\n");
    // The byte-order mark settles the encoding, so the same kind of text that is refused in the
    // row above is accepted here.
    QTest::newRow("UTF-8 with its byte-order mark")
        << QByteArray("\xEF\xBB\xBF\xE6\xAC\xA1\xE3\x81\xAF,1,1\r\n") << 0
        << QStringLiteral("OK: 放送 1 件\n");
}

void tst_Tp::check()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QVERIFY(write(QStringLiteral("c.csv"), bytes));
    const Run run = tp({QStringLiteral("check"), file(QStringLiteral("c.csv"))});
    QCOMPARE(run.exitCode, exitCode);
    // The OK lines have no %1, and arg() on a string without a place for its argument prints a
    // warning.
    QCOMPARE(run.out,
             out.contains(QLatin1String("%1")) ? out.arg(file(QStringLiteral("c.csv"))) : out);
}

void tst_Tp::sampleBroadcastFile()
{
    const QString sample =
        qEnvironmentVariable("KARIMOA_SOURCE_DIR") + QStringLiteral("/samples/12tp.csv");
    Run run = tp({QStringLiteral("check"), sample});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("OK: 放送 33 件\n"));
    run = tp({QStringLiteral("show"), QStringLiteral("--engine"), QStringLiteral("espeak"),
              QStringLiteral("--no-user-readings"), sample});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The heading with the count comes first, then the 33 rows, so lines[n] is row n.
    QCOMPARE(lines.size(), 34);
    // The opening announcement, one per stop that steps the fares, the terminal one.
    QVERIFY(lines[1].startsWith(QStringLiteral("1\tデータ 0\t")));
    QVERIFY(lines[2].startsWith(QStringLiteral("2\tデータ 1\t")));
    QVERIFY(lines[33].startsWith(QStringLiteral("33\tデータ 0\t")));
    // 12系統 must be read as a number with its counter, not digit by digit.
    QVERIFY(run.out.contains(QStringLiteral("ジュウニケイトウ")));
}

void tst_Tp::help_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("starts");
    QTest::newRow("tp") << QStringList{"--help"} << "Usage: tp COMMAND";
    QTest::newRow("read") << QStringList{"read", "--help"} << "Usage: tp read";
    QTest::newRow("say") << QStringList{"say", "--help"} << "Usage: tp say";
    // The short form -h is tried on one command; the other rows use --help.
    QTest::newRow("show") << QStringList{"show", "-h"} << "Usage: tp show";
    QTest::newRow("check") << QStringList{"check", "--help"} << "Usage: tp check";
    QTest::newRow("voices") << QStringList{"voices", "--help"} << "Usage: tp voices";
}

void tst_Tp::help()
{
    QFETCH(QStringList, args);
    QFETCH(QString, starts);
    const Run run = tp(args);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(starts));
}

void tst_Tp::badUse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("err");
    QTest::newRow("no command") << QStringList{} << "tp: 命令が必要です（tp --help を参照）\n";
    QTest::newRow("unknown command")
        << QStringList{"speak"} << "tp: 知らない命令 \"speak\" です（tp --help を参照）\n";
    QTest::newRow("read without text")
        << QStringList{"read"}
        << "tp: read には読む文が一つ以上必要です（tp read --help を参照）\n";
    QTest::newRow("say without file")
        << QStringList{"say", "text"}
        << "tp: say には TEXT と OUT.wav が必要です（tp say --help を参照）\n";
    QTest::newRow("rate out of range")
        << QStringList{"say", "--rate", "9", "a", "b.wav"}
        << "tp: --rate には 80 から 450 までの数を与えてください（\"9\" ではなく）\n";
    QTest::newRow("option without value")
        << QStringList{"read", "--readings"} << "tp: --readings には値が必要です\n";
    QTest::newRow("unknown option")
        << QStringList{"read", "--fast", "a"} << "tp: 知らないオプション --fast です\n";
    QTest::newRow("unknown synthesiser")
        << QStringList{"read", "--engine", "festival", "a"}
        << "tp: --engine は open-jtalk か espeak です（\"festival\" ではなく）\n";
    // mei_normal is a voice of Open JTalk, so the name is checked against the chosen synthesiser,
    // not against the voices of both.
    QTest::newRow("a voice the synthesiser has not")
        << QStringList{"read", "--engine", "espeak", "--voice", "mei_normal", "a"}
        << "tp: eSpeak NG に声 \"mei_normal\" はありません（tp voices で一覧を出せます）\n";
    QTest::newRow("show a missing file") << QStringList{"show", "/nonexistent/1tp.csv"}
                                         << "tp: /nonexistent/1tp.csv: ファイルがありません\n";
    QTest::newRow("check two files")
        << QStringList{"check", "a", "b"}
        << "tp: check にはファイルを一つ与えてください（tp check --help を参照）\n";
    QTest::newRow("voices with arguments")
        << QStringList{"voices", "x"}
        << "tp: voices は引数を取りません（tp voices --help を参照）\n";
}

void tst_Tp::badUse()
{
    QFETCH(QStringList, args);
    QFETCH(QString, err);
    const Run run = tp(args);
    QCOMPARE(run.exitCode, 1);
    // The whole error output is compared, so a second message or a usage text printed after the
    // reason would fail.
    QCOMPARE(run.err, err);
}

// Nothing is drawn here, so an application object without a GUI is enough and no display is
// needed.
QTEST_GUILESS_MAIN(tst_Tp)
#include "tst_tp.moc"
