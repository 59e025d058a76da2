#pragma once

#include "route/DataIo.h"
#include "route/FarePanel.h"
#include "route/RouteSelection.h"
#include "route/RouteSetActions.h"
#include "route/RouteSetOptions.h"
#include "route/StopNames.h"
#include "route/StopRequest.h"
#include "settings/ExtraOptions.h"
#include "settings/SettingsRecords.h"
#include "windows/DriverKeys.h"
#include "windows/TicketPreviewPane.h"
#include "windows/VoiceGroup.h"
#include "windows/frmCtlUi.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class ProgramEnd;
class RouteBox;
class WindowPlacer;
class QAbstractButton;
class UnitFace;
class Options;
class frmOption;
class DigitLists;

// The driver's control panel: route and section entry (digit lists or keypad), the set and
// step buttons, display erase, the voice group, backlight, scroll tuning, late-night fare,
// options, version and the ticket preview area. Closing it ends the program after a
// confirmation. Its controls are laid out by frmCtlUi; this class connects them and holds
// what they do, and keeps them to itself: the driver's keys and the remote control press
// its buttons through button(), the other windows call the methods below.
class frmCtl final : public QWidget, private frmCtlUi, private RouteSetActions
{
    Q_OBJECT
public:
    // face, program and the options window must outlive the panel.
    frmCtl(UnitFace& face, ProgramEnd& program, frmOption& optionsWindow);
    ~frmCtl() override;

    // Caption of the main window, keypad shapes, the voice group's first state.
    void Load();
    // Bottom right corner of the primary screen's available area.
    void placeAtStart();

    // The fare panel for row nIndex of the route table (1-based).
    void DispData(qint16 nIndex) override;
    // Backlight mode 0 (OFF), 1 (ON1), 2 (ON2): panel picture and ticket-number colour.
    void Option4_Click(qint16 Index);
    // The mode whose button is selected: 0, else 1, else 2.
    qint16 selectedBacklight() const;

    // The control panel's part of the settings file.
    CtrlDataInfo GetCtrlDataInfo() const;
    SettingsError SetCtrlDataInfo(const CtrlDataInfo& info);

    // Handlers, public so that the settings load and the tests can run them.
    void Command1_Click(int Index);       // the set: 0 lists, 1 keypad
    void Command2_Click(int Index);       // data step: 0 back, 1 forward
    void CommandButton1_Click(int Index); // keypad keys 0..9, 10 route, 11 section
    void Frame1_DblClick(int Index);      // switch the entry face
    void Check1_Click();                  // display erase
    void Check4_Click();                  // preview area open / closed
    void MnuHideCopy_Click();             // the preview to the clipboard
    void Command4_Click();                // options window
    void Command8_Click();                // version text
    void HScroll1_Change(int Index);
    // The voice group: "送り" and "戻し" step the announcements and, when the row then
    // current says so, the fare data with them; "■" stops the speech; "調整" adjusts it.
    void cmdTapeNext_Click();
    void cmdTapeBack_Click();
    void cmdTapeStop_Click();
    void cmdTapeSet_Click();
    // A rider's stop request: lights "次とまります" and sounds the chime once, unless it is
    // lit already or refused (stopRequestRefusal).
    void cmdStopRequest_Click();

    // The options beyond the settings file: the stop-request button (and the strip below the
    // panel that holds it), what the face shows of them, the names the route set reads.
    void applyExtraOptions(const ExtraOptions& options);
    // The stop request is lit.
    bool stopRequested() const { return m_stopRequest.lit(); }
    // Why a stop request is refused now; nothing when a press is taken.
    std::optional<QString> stopRequestRefusal() const;
    // "The next stop is <English name>." for the stop an announcement steps the fares on to
    // in direction (1 forward, -1 back), while "英語放送" is on; empty for nothing.
    QString englishAnnouncement(int direction) const;
    // The kana and English names of the route last set (empty without its names file).
    const StopNames& stopNames() const { return m_names; }

    // The button of an action now (the reset of the face in front), nullptr for an index no
    // button has: the one map from what the driver's keys and the remote control ask for
    // to the button they press.
    QAbstractButton* button(const PanelAction& action) const;
    // Presses an action's button as a click does, refused where the button is disabled. A
    // keypad key with the list face in front brings the keypad face to the front first, as
    // the list face's double-click does.
    void press(const PanelAction& action);
    // The entry face in front: 0 the digit lists, 1 the keypad.
    int frontFace() const;

    // The version text shown by "ﾊﾞｰｼﾞｮﾝ", every line ended by CR LF.
    static QString versionText(const QString& modelName, int year);
    // The executable's file name without extension, the unit's model name.
    static QString modelName();
    // The main window's caption for a model name.
    static QString mainCaption(const QString& modelName);

    // The route set as the keypad makes it: the keypad face in front, the route and the
    // section on its display, its "リセット" pressed (refused while it is disabled). Returns
    // true when the route was set.
    bool setRouteOnKeypad(const QString& routeDigits, const QString& sectionDigits);
    // The route list of the fare folder (a right-click on the route box, F2), refused
    // while "リセット" is; a route chosen there is set from section 1 as the keypad sets it.
    void openRouteList();
    // A fare folder that stands in for the options window's for this run only (a fare
    // file named on the command line); the settings file keeps its own. A fare folder
    // changed in the options window takes over again.
    void setFareFolderForThisRun(const QString& folder);

    // The options the set and the step read now.
    RouteSetOptions routeSetOptions();
    // The pre-announcement sound options.
    TapeActions::Options tapeOptions();
    // Lets the sound player get ready for the sound files the options name.
    void prepareSounds();

    DataIo& data() { return m_data; }
    RouteSelection& selection() { return *m_selection; }
    VoiceGroup& voice() { return *m_voice; }
    bool VoiceAvailable() const { return m_voice->VoiceAvailable(); }
    qint16 EntryMode() const { return m_selection->EntryMode(); }
    qint16 SavedTsugiwaMode = 0;

    // The preview picture takes a plug-in's ticket size (pixels); it is white until the
    // next stop is shown.
    void SetPreviewSize(qint32 nWidth, qint32 nHeight);
    // The company list Combo1: emptied before a plug-in is read, then given its names.
    void clearCompanies();
    void addCompanies(const QStringList& names);
    TicketPreviewPane& preview() { return *m_preview; }
    // The preview's persistent bitmap, at the screen's device pixel ratio.
    const QImage& previewImage() const { return m_preview->image(); }

    // Who asked for the end: the driver, who confirmed the quit on the panel, or the system
    // or the desktop session, when no one may be there to close a box.
    enum class EndRequest
    {
        Confirmed,
        Unattended
    };
    // The end: the stop name cleared, the sounds and the voice closed, the settings saved,
    // the program ended. A failed save is told on standard error, and after a confirmed
    // quit in a box as well; an unattended end shows no box and ends with status 1, and an
    // unattended request while a confirmed end waits on that box ends the program at once.
    // Does nothing more once the end has begun.
    void Unload(EndRequest request = EndRequest::Confirmed);

Q_SIGNALS:
    // DispData has shown row nIndex, its stop name included.
    void stopShown(qint16 nIndex);
    // The stop request lit (a press) or went out (a step forward, a route set, the erase).
    void stopRequestChanged(bool lit);
    // A route set has loaded its files and enables the steps; its first stop is shown next.
    void routeSet();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The windows' tests work the controls as the driver does.
    friend struct WindowsFixture;

    // RouteSetActions
    void SndPlay(const QString& file, const QString& channel, bool wait, int pause) override;
    void TapeLoad(const QString& folder, const QString& routeNumber) override;
    void refuseSet(const LoadRefusal& refusal) override;
    void showKeypadEntry(const QString& routeDigits, const QString& sectionDigits) override;
    void showRouteSelection(const QString& text) override;
    void ClearFares() override;
    void enableStepping() override;
    void restoreTsugiwaMode() override;

    void connectControls();
    void showDriverKeys();
    // Whether the driver's keyboard takes a key of its map now: the stop request's keys only
    // while the panel shows its button.
    bool takesKey(const PanelAction& action) const;
    StopRequest::Situation stopRequestSituation() const;
    // The stop request goes out (and the face's lamp and the button with it).
    void clearStopRequest();
    void showStopRequest();
    // The panel's height: the strip below it is shown with the stop-request button.
    int clientHeight() const;
    // The route just loaded: its names file beside its fare file.
    void loadStopNames();
    void drawPreview(const RouteRow& row, qint16 nIndex);
    bool queryUnload();

    UnitFace& m_face;
    ProgramEnd& m_program;
    // The options as last confirmed, and their editor.
    const Options& m_options;
    frmOption& m_optionsWindow;
    DataIo m_data;
    std::unique_ptr<RouteSelection> m_selection;
    std::unique_ptr<VoiceGroup> m_voice;
    TicketPreviewPane* m_preview = nullptr; // a child of the panel
    DigitLists* m_digitLists = nullptr;     // a child of the panel
    // Puts the panel at the start corner or the saved place; tells the place to save.
    WindowPlacer* m_placer;
    bool m_unloading = false; // Unload has begun and may wait on the failed save's box
    std::optional<QString> m_fareFolderForThisRun;
    RouteBox* m_routeBox = nullptr; // a child of the panel
    // What riders see beyond the unit's own features.
    ExtraOptions m_extra;
    StopRequest m_stopRequest;
    StopNames m_names;
    qint16 m_lastShownRow = 0; // the row DispData showed last; 0 before the first
};
