#pragma once

#include "display/DisplayStyle.h"
#include "settings/Options.h"
#include "settings/SettingsRecords.h"
#include "settings/frmOptionUi.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class ColorButton;
class OptionTargets;

// The options window "オプション", the editor of the program's Options. It holds the Options
// value that the other windows ask what they need at the moment they need it (a fare folder
// at route set, a sound at each step, the information digits at each stop). Display options
// reach the main window through SetProp, run by "OK", by the start-up defaults and after the
// settings load.
//
// Created once at start, hidden; shown modally by the control panel's "設定..."; "OK" is
// the only way out and hides it (it is never destroyed, so the options keep their values).
// Each time it is shown its controls show the options; "OK" stores what they show into the
// options, then runs SetProp. Until then a change in the window is only in its controls:
// the program reads, and a save writes, the options last confirmed. (A plug-in chosen in
// the window tells the control panel its size and companies at once, as it is read.)
//
// Its controls (frmOptionUi) are built when they are first needed: when the window is first
// shown, or when the tests ask for them, so the start does not pay for six pages that
// nobody sees yet. The binding table of OptionBinding moves the options into the controls
// and back.
class frmOption final : public QDialog
{
    Q_OBJECT
public:
    // Makes the window with the options' design values and runs its load (today's date in
    // Label10 from Clock::current().now()); the controls are built later. targets, when
    // given, must outlive the window.
    explicit frmOption(OptionTargets* targets = nullptr, QWidget* parent = nullptr);
    ~frmOption() override;

    // The options as last confirmed, which the other windows read.
    const Options& options() const { return m_options; }

    // Applies the display options to the windows: labels shown or hidden, label texts,
    // digit colours, the stop-name display's settings, the selected backlight mode, then
    // the options beyond the settings file.
    void SetProp();

    // Asks for a folder ("フォルダーを選択してください"); the empty text when cancelled.
    QString GetPathString();

    // Lets the user change objBtn's colour through the colour dialog and CustColors.
    void GetBtnColor(ColorButton* objBtn);

    // Fills Combo2 with the twelve ticket-number schemes and selects scheme 0 (part of the
    // load, run when the controls are built).
    void AddComboItem();

    // Exchange of the options with the settings records. SetOptionInfo restores the options
    // in the order of the records, calls the control panel's backlight switch after the
    // panel files, gives the preview digit its colours after the digit record, and reads
    // the plug-in last; built controls then show the options. A value a control refuses (a
    // list index beyond its list) stops it and is returned.
    OptionInfo GetOptionInfo() const;
    SettingsError SetOptionInfo(const OptionInfo& info);
    // Sets the options as SetOptionInfo does, without its extra steps (backlight switch,
    // preview digit, plug-in): the start-up defaults.
    SettingsError setOptions(const OptionInfo& info);

    // The options beyond the settings file, restored from their own file: kept, shown in
    // built controls and applied to the windows at once.
    void setExtraOptions(const ExtraOptions& options);

    // Reads a ticket plug-in's information: its property list for List1, its remarks for
    // txtPlginComment (shown there now or when the controls are built), its size to the control
    // panel's preview and its companies to the control panel's company list. Returns 0 (nothing
    // changed) when the path is empty or names no usable plug-in, 2 after success.
    qint32 SetPlgin(const QString& strFileName);

    // The custom colours every colour button shares (kept in the settings file).
    CustColors& custColors() { return m_options.custColors(); }
    const CustColors& custColors() const { return m_options.custColors(); }

    // Handlers, public so the settings load and the tests can run them.
    void Option1_Click(int Index); // page in front
    void Option5_Click(int Index); // sound sub-page in front
    void Option3_Click(int Index); // panel choice groups
    void Check1_Click();
    void Check3_Click(int Index);
    void chkUseSeiriPrev_Click();
    void Command3_Click(int Index);  // folder choice
    void Command10_Click(int Index); // open folder in the file manager
    void cmdGtfsImport_Click();      // import routes of a GTFS feed into both folders
    void cmdSelectSound_Click(int Index);
    void Command6_Click(int Index);   // panel picture choice
    void Command5_Click(int Index);   // ticket-number colours
    void Command8_Click(int Index);   // digit colours
    void Command9_Click(int Index);   // stop-name colours
    void Command7_Click();            // fixed date
    void Command1_Click();            // plug-in choice
    void Command11_Click();           // plug-in clear
    void Command4_Click();            // OK
    void cmdStopRequestSound_Click(); // the stop request's chime

    // The Option3 button that chooses "ユーザーパネル" for a backlight mode: 6, 2, 5.
    static int userPanelOption(int mode);

    // Fixed client size; with the dialog frame the window is 638 × 374.
    static constexpr int ClientWidth = frmOptionUi::ClientWidth;
    static constexpr int ClientHeight = frmOptionUi::ClientHeight;

    // The controls have been built.
    bool hasControls() const { return m_ui != nullptr; }

    // Builds the controls before the window is first shown; shows the options in them
    // whenever it is shown.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The tests and benchmarks that work the controls as a user does.
    friend struct OptionControls;

    // The window's controls, laid out on their pages; built at the first call. They are the
    // window's own: the program reads the options they store.
    frmOptionUi& ui();

    // What List1 and txtPlginComment show of the plug-in last read.
    struct PluginView
    {
        QStringList properties;
        QString remarks;
    };

    void buildControls();
    void connectHandlers();
    // The controls show the options (and what follows from them).
    void showOptions();
    void runDependentRules();
    // The options beyond the settings file in their controls, and back.
    void showExtraOptions(const ExtraOptions& options);
    ExtraOptions shownExtraOptions() const;
    void extraOptionRules();
    void applyPreviewColors(const DigitColours& colours);
    void showPlugin(const PluginView& view);

    Options m_options;
    std::unique_ptr<frmOptionUi> m_ui;
    PluginView m_plugin;
    // The preview digit's colours, once the settings or a colour choice gave them.
    std::optional<DigitColours> m_previewColours;
    OptionTargets* m_targets = nullptr;
};
