/*
 * Keeps the confirmed option values as one set of records and turns them into the smaller
 * structures the rest of the program works with. The constructor fills the records with the design
 * values, and a restore then overwrites them through the same table that serves the window's
 * controls. The query methods only read those records, so each answer reflects the state at the
 * moment of the call and has to be asked for again after a restore.
 */
#include "settings/Options.h"

namespace {

// The options as the options window is designed (the first start, but for the fixed date).
OptionInfo designValues()
{
    OptionInfo o;
    o.panel.SeiriNumAuto = 1;
    o.panel.SeiriColor = {0xFFFFFF, 0xC0FFC0, 0xC0FFC0};
    // In a group of option buttons -1 marks the selected one; the fields not set here stay
    // unselected.
    o.panel.PanelAuto = -1;
    o.panel.PanelOffBuiltIn = -1;
    o.panel.PanelOn1BuiltIn = -1;
    o.panel.PanelOn2BuiltIn = -1;
    o.degit.DegitBackColor = 0x808080;
    o.degit.DegitBaseColor = 0x969696;
    o.degit.DegitLitColor = 0x72D2F8;
    o.chimei.NameBackColor = 0x808080;
    o.chimei.NameForeColor = 0x00FFFF;
    // No entry of the face and prefix lists is selected until the user or the settings
    // choose one.
    o.chimei.NameFontMode = -1;
    o.chimei.PrefixMode = -1;
    o.chimei.PrefixColor = 0x00FFFF;
    o.chimei.PrefixFontMode = -1;
    o.sound.StepAlways = -1;
    o.sound.StepAsync = -1;
    o.sound.TapeAlways = -1;
    o.sound.TapeSync = -1;
    o.preview.DateNow = -1;
    return o;
}

// DateNow wins if several fields are set; with none set the result is 2, the fixed date.
int dateChoiceOf(const PreviewInfo& p)
{
    if (p.DateNow != 0)
        return 0;
    return p.DateAtSet != 0 ? 1 : 2;
}

} // namespace

Options::Options()
    : m_info(designValues())
{
}

bool Options::restore(const OptionInfo& info, const OptionBinding::RestoreSteps& steps)
{
    // The null window sends the values straight into m_info. A button group whose incoming fields
    // are all 0 keeps its earlier selection, and after a false result m_info holds a mix of new
    // and old values.
    return OptionBinding::restore(nullptr, m_info, info, steps);
}

RouteSetOptions Options::routeSetOptions() const
{
    RouteSetOptions o;
    o.fareFolder = m_info.dataDir.FareDataDir;
    o.broadcastFolder = m_info.dataDir.TapeDataDir;
    o.txtSelectSound = OptionBinding::soundTexts(m_info);
    // Tests StepAlways alone, so a group with neither button selected counts as by column.
    o.stepSoundByColumn = m_info.sound.StepAlways == 0;
    o.stepSoundWait = m_info.sound.StepSync != 0;
    // From list index to a column counted from 1: index 0 gives 1, and -1 (nothing selected) gives
    // 0.
    o.stepSoundColumn = m_info.sound.StepColumn + 1;
    o.dateChoice = dateChoiceOf(m_info.preview);
    o.fixedDate = m_info.preview.FixedDate;
    return o;
}

FarePanel::Inputs Options::farePanelInputs() const
{
    const DegitInfo& d = m_info.degit;
    FarePanel::Inputs in;
    in.Check3 = {d.InfoStopShow != 0, d.InfoSeiriShow != 0, d.InfoRouteShow != 0,
                 d.InfoColumnShow != 0};
    in.countFromZero = d.InfoStopFromZero != 0;
    // Combo4(0) to Combo4(4), each position counted from 1.
    in.Combo4 = {d.InfoStopCell + 1, d.InfoSeiriCell + 1, d.InfoRouteCell + 1, d.InfoColumnCell + 1,
                 d.InfoColumnNo + 1};
    // Passed on as the raw list index, unlike the positions above, so -1 still means no selection.
    in.Combo6 = m_info.chimei.PrefixMode;
    return in;
}

// The label colour is given for each mode, but the picture only when PanelEach and that mode's
// user button are both selected. A mode outside 0 to 2 is clamped before it indexes the arrays: 5
// is taken as 2, -1 as 0.
BacklightChoice Options::backlightChoice(int mode) const
{
    const PanelInfo& p = m_info.panel;
    const auto m = static_cast<std::size_t>(qBound(0, mode, 2));
    // Option3(6), Option3(2), Option3(5): "ユーザーパネル" for OFF, ON1, ON2.
    const std::array<qint16, 3> user = {p.PanelOffUser, p.PanelOn1User, p.PanelOn2User};
    BacklightChoice choice;
    choice.labelColor = p.SeiriColor[m];
    if (p.PanelEach != 0 && user[m] != 0)
        choice.userPanel = p.PanelFile[m];
    return choice;
}

TapeActions::Options Options::tapeOptions() const
{
    const SoundInfo& s = m_info.sound;
    TapeActions::Options o;
    o.always = s.TapeAlways != 0;
    o.wait = s.TapeSync != 0;
    o.alwaysSound = s.TapeSound;
    o.flagSounds = {s.TapeSound1, s.TapeSound2, s.TapeSound3};
    return o;
}

QStringList Options::soundFiles() const
{
    const std::array<QString, 11> texts = OptionBinding::soundTexts(m_info);
    QStringList files;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Skipping index 2 shifts the later entries: txtSelectSound(3) lands at position 2 of the
        // list. Empty texts are kept, so the list has ten entries whatever is set.
        if (i != 2) // there is no txtSelectSound(2)
            files << texts[i];
    }
    return files;
}

TicketPreviewOptions Options::ticketPreviewOptions() const
{
    const PreviewInfo& p = m_info.preview;
    TicketPreviewOptions o;
    o.enabled = p.UsePreview != 0;
    o.pluginPath = p.PluginFile;
    o.dateChoice = dateChoiceOf(p);
    o.fixedDate = p.FixedDate;
    return o;
}

DigitColours Options::digitColours() const
{
    const DegitInfo& d = m_info.degit;
    return {d.DegitBackColor, d.DegitBaseColor, d.DegitLitColor};
}

StopNameStyle Options::stopNameStyle() const
{
    const ChimeiInfo& c = m_info.chimei;
    StopNameStyle name;
    name.backColour = c.NameBackColor;
    name.foreColour = c.NameForeColor;
    name.face = StopNameStyle::Face{c.NameFontMode, c.NameBold == 1};
    name.prefixMode = c.PrefixMode;
    name.prefixColour = c.PrefixColor;
    name.prefixFontMode = c.PrefixFontMode;
    name.prefixBold = c.PrefixBold == 1;
    return name;
}
