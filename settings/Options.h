#pragma once

#include "display/DisplayStyle.h"
#include "route/FarePanel.h"
#include "route/RouteSetOptions.h"
#include "settings/ExtraOptions.h"
#include "settings/OptionBinding.h"
#include "settings/SettingsRecords.h"
#include "speech/TapeActions.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the control panel's backlight switch takes for one of the three modes.
struct BacklightChoice
{
    qint32 labelColor = 0;            // Command5(mode): the ticket-number labels, 0x00BBGGRR
    std::optional<QString> userPanel; // txtSelectPanel(mode) when the mode shows a user's picture
};

// What the ticket preview takes.
struct TicketPreviewOptions
{
    bool enabled = false; // chkUseSeiriPrev
    QString pluginPath;   // txtSeiriPlgDir
    int dateChoice = 0;   // Option4: 0 and 1 the system date, 2 the fixed date
    QString fixedDate;    // caption of Label10
};

// Every option of the program as it was last confirmed (at the options window's "OK", the
// start-up defaults or the settings load), with the questions the other windows ask of
// it. It holds no widget: the options window is only its editor, which shows these values
// when it opens and stores what it shows at "OK". The settings file saves exactly this.
class Options
{
public:
    // The options as the options window is designed; the fixed date is left empty (the
    // window's load writes today's date there).
    Options();

    const OptionInfo& info() const { return m_info; }

    // Sets the options from records in the order of the settings file, each value taken as
    // its control in the options window takes it (a check box 0 or 1, one option button of
    // each group selected, a text cut as a text box cuts it). The steps run at their
    // places, when what they depend on is in place. A list index beyond its list stops it
    // there (what came before stays set) and gives false.
    bool restore(const OptionInfo& info, const OptionBinding::RestoreSteps& steps = {});

    // The options beyond the settings file (kept in a file of their own), intervals held
    // within their range.
    const ExtraOptions& extra() const { return m_extra; }
    void setExtra(const ExtraOptions& extra) { m_extra = extra.bounded(); }

    // The custom colours every colour choice shares (kept in the settings file).
    CustColors& custColors() { return m_custColors; }
    const CustColors& custColors() const { return m_custColors; }

    // The options the route set, the keys and the data step read.
    RouteSetOptions routeSetOptions() const;
    // The options part of a data step: the information digits and the prefix mode. The
    // caller adds the row, the route and the late-night fare.
    FarePanel::Inputs farePanelInputs() const;
    // mode 0 off, 1 and 2 the two lit modes.
    BacklightChoice backlightChoice(int mode) const;
    TapeActions::Options tapeOptions() const;
    // Every sound file named on the sound pages, in control order.
    QStringList soundFiles() const;
    TicketPreviewOptions ticketPreviewOptions() const;

    // The looks the display options give the main window's elements.
    DigitColours digitColours() const;
    StopNameStyle stopNameStyle() const;

private:
    OptionInfo m_info;
    ExtraOptions m_extra;
    CustColors m_custColors{};
};
