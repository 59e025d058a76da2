#pragma once

#include "display/ChimeiCtl_DX.h"
#include "display/Lum_Degit.h"
#include "route/FareFile.h"
#include "settings/frmOption.h"
#include "sound/mdlSndAPI.h"
#include "speech/VoiceEngine.h"
#include "support/OptionControls.h"
#include "support/ScriptedHost.h"
#include "windows/FaceLamp.h"
#include "windows/Form1.h"
#include "windows/frmCtl.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Records each change of a widget's enabled state, as it happens, so that a test can see
// that a window was disabled while a modal dialog stood open and enabled again after.
class EnabledTrace final : public QObject
{
public:
    explicit EnabledTrace(QWidget* watched)
        : m_watched(watched)
    {
        watched->installEventFilter(this);
    }
    QList<bool> changes;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_watched && event->type() == QEvent::EnabledChange)
            changes.append(m_watched->isEnabled());
        return false;
    }

private:
    QWidget* m_watched;
};

// The three windows started as the program starts them, with a scripted host, a sound
// player of their own, a settings file in a temporary folder (absent unless a test writes
// it) and fare files made there.
struct WindowsFixture
{
    ScopedSoundPlayer sound; // first: the windows' last sounds are closed before it goes
    ScriptedHost host;
    QTemporaryDir dir;
    bool speech = true; // false: no engine can be created, as where speech is missing
    // The real engine, with its configuration in the fixture's folder.
    VoiceGroup::ScopedEngineFactory engines{[this]() -> std::unique_ptr<SpeechEngine> {
        if (!speech)
            return nullptr;
        return VoiceEngine::create({dir.filePath(QStringLiteral("voice.conf")),
                                    dir.filePath(QStringLiteral("readings.tsv"))});
    }};
    std::unique_ptr<Form1> form;

    explicit WindowsFixture(bool withSpeech = true)
        : speech(withSpeech)
    {
        form = std::make_unique<Form1>();
        form->settingsPath = dir.filePath(QStringLiteral("karimoa.in4"));
        form->Load();
    }

    frmCtl& ctl() { return form->ctl(); }
    // The control panel's own controls, as the driver works them.
    static frmCtlUi& panel(frmCtl& panel) { return panel; }
    frmCtlUi& panel() { return panel(ctl()); }
    frmOption& option() { return form->option(); }
    // "OK" in the options window: what its controls show becomes the options, and its
    // SetProp runs.
    void confirmOptions() { optionUi().Command4->click(); }
    // The options window's controls, as the user works them.
    frmOptionUi& optionUi() { return optionControls(option()); }

    // The face's own elements, for the tests of what they show.
    static Lum_Degit& cell(Form1& face, int i) { return *face.Degit.at(std::size_t(i)); }
    static QLabel& label(Form1& face, int i) { return *face.lblSeiriNum.at(std::size_t(i)); }
    static Lum_Degit& clockDigit(Form1& face, int j) { return *face.TimeDegit.at(std::size_t(j)); }
    static ChimeiCtl_DX& chimei(Form1& face) { return *face.ChimeiCtl; }
    static QTimer& clockTimer(Form1& face) { return face.Timer1; }
    // What riders see beyond the unit's own features: the lamps and the alternations.
    static FaceLamp& stopLamp(Form1& face) { return *face.m_stopLamp; }
    static FaceLamp& childMark(Form1& face) { return *face.m_childMark; }
    static AlternationTimer& fareAlternation(Form1& face) { return face.m_fareAlternation; }
    static AlternationTimer& nameAlternation(Form1& face) { return face.m_nameAlternation; }
    Lum_Degit& cell(int i) { return cell(*form, i); }
    QLabel& label(int i) { return label(*form, i); }
    Lum_Degit& clockDigit(int j) { return clockDigit(*form, j); }
    ChimeiCtl_DX& chimei() { return chimei(*form); }
    QTimer& clockTimer() { return clockTimer(*form); }

    // Row r (1-based) is named names[r-1], ticket r; fare column c holds 100 * r + c.
    static std::vector<RouteRow> rows(const QStringList& names)
    {
        std::vector<RouteRow> result;
        for (int r = 1; r <= names.size(); ++r) {
            RouteRow row;
            row.StopName = names.at(r - 1);
            row.TicketNo = static_cast<qint16>(r);
            for (int c = 1; c <= RouteRow::ValueCount; ++c)
                row.Value(c) = static_cast<qint16>(100 * r + c);
            result.push_back(row);
        }
        return result;
    }

    // Writes <route>.hy3 into the fixture folder and points the fare folder option at it.
    void writeRoute(const QString& route, const std::vector<RouteRow>& routeRows)
    {
        const FareFile::Encoded encoded = FareFile::encode(routeRows);
        QFile file(dir.filePath(route + QStringLiteral(".hy3")));
        QVERIFY(encoded.ok());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(encoded.bytes);
        OptionInfo folders = option().GetOptionInfo();
        folders.dataDir.FareDataDir = dir.path();
        QVERIFY(!option().setOptions(folders).failed());
    }

    // Types a route and a section on the keypad and presses its "リセット".
    void setOnKeypad(const QString& route, const QString& section)
    {
        ctl().CommandButton1_Click(10);
        for (QChar c : route)
            ctl().CommandButton1_Click(c.digitValue());
        ctl().CommandButton1_Click(11);
        for (QChar c : section)
            ctl().CommandButton1_Click(c.digitValue());
        ctl().Command1_Click(1);
    }

    // What a fresh stop-name display with the main window's colours shows for text.
    QImage chimeiReference(const QString& text, qint16 tsugiwaMode)
    {
        ChimeiCtl_DX reference;
        const ChimeiCtl_DX* shown = &chimei();
        reference.setBackColor(shown->BackColor());
        reference.setForeColor(shown->ForeColor());
        reference.setFontMode(shown->FontMode());
        reference.setFontBold(shown->FontBold());
        reference.setTsugiwaColor(shown->TsugiwaColor());
        reference.setTsugiwaFontMode(shown->TsugiwaFontMode());
        reference.setTsugiwaBold(shown->TsugiwaBold());
        reference.setTsugiwaMode(tsugiwaMode);
        reference.SetChimei(text);
        return reference.windowImage();
    }
};
