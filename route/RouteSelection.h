#pragma once

#include "base/Clock.h"
#include "base/Waits.h"
#include "route/DataIo.h"
#include "route/RouteSetActions.h"
#include "route/RouteSetOptions.h"

#include <QString>

#include <array>
#include <functional>

// Route and section entry, the route set and the data step of the control panel, without
// widgets: the panel forwards its clicks here and carries out the requests made through
// RouteSetActions.
class RouteSelection
{
public:
    enum class KeypadField
    {
        Route,
        Section
    };

    static constexpr int RouteDigitLimit = 5;
    static constexpr int SectionDigitLimit = 3;
    static const QString SelectionText; // "系統選別中"
    static constexpr int SelectionWaitMs = 3000;

    using OptionsSource = std::function<RouteSetOptions()>;

    // data, actions, the clock (the set's date) and the waits (the selection sequence's
    // pause) must outlive this object.
    RouteSelection(DataIo& data, RouteSetActions& actions, OptionsSource options,
                   Clock& clock = Clock::whicheverIsCurrent(),
                   Waits& waits = Waits::whicheverIsCurrent());

    // Keypad key CommandButton1(Index): 0 to 9 digits, 10 "系統", 11 "区間".
    void CommandButton1_Click(int index);
    const QString& keypadRoute() const { return m_keypadRoute; }
    const QString& keypadSection() const { return m_keypadSection; }

    // A click on any route-digit list (List2) or section-digit list (List3).
    void List2_Click();
    void List3_Click();

    // Entry face switch, double-click on Frame1(Index). Returns true when the face at
    // index is to be sent behind; any index but 0 and 1 does nothing.
    bool Frame1_DblClick(int index);
    qint16 EntryMode() const { return m_entryMode; }
    // The settings load restores the value as stored, before it runs the switch with it.
    void setEntryMode(qint16 mode) { m_entryMode = mode; }

    // Route and section as if typed on the keypad ("系統", the route digits, "区間", the
    // section digits), without the keys' sounds: the keypad shows them and the next
    // setFromKeypad() sets them. Digits beyond the keypad's limits are not taken.
    void enterOnKeypad(const QString& routeDigits, const QString& sectionDigits);
    // The set from the keypad face (Command1(1)).
    bool setFromKeypad();
    // The set from the list face (Command1(0)): the selected item of each list, -1 when
    // a list has none (it adds nothing).
    bool setFromLists(const std::array<int, 5>& routeLists, const std::array<int, 3>& sectionLists);
    // The set with the route digits and the section text already gathered. Returns true
    // when the route was set.
    bool set(const QString& routeDigits, const QString& sectionText);

    // The data step, Command2(Index): 0 back, 1 forward. Returns true when it moved.
    bool Command2_Click(int index);

    // Why the last set was refused; an empty refusal (no detail) before any set and after
    // a set that went through.
    const LoadRefusal& lastRefusal() const { return m_lastRefusal; }

    // The date the last successful set kept for the ticket preview.
    const QString& RouteSetDate() const { return m_routeSetDate; }

    // The section text read as a number and held within 1 to 300.
    static qint16 clampSection(const QString& sectionText);

private:
    DataIo& m_data;
    RouteSetActions& m_actions;
    OptionsSource m_options;
    Clock& m_clock;
    Waits& m_waits;
    KeypadField m_field = KeypadField::Section;
    QString m_keypadRoute;
    QString m_keypadSection;
    qint16 m_entryMode = 0;
    QString m_routeSetDate;
    LoadRefusal m_lastRefusal;
};
