#pragma once

#include "remote/RemoteUnit.h"
#include "windows/PanelAction.h"

class AutoDriver;
class Form1;
class ProgramEnd;
class UnitFace;
class frmCtl;

// The unit of this program as remote calls drive it: each request presses the control
// panel's own control, so a remote step or erase runs exactly the handler a click runs,
// and is refused where that control is disabled. The boxes a request would raise are
// kept as its answer instead of being shown.
class PanelUnit final : public RemoteUnit
{
    Q_OBJECT
public:
    // form (and its control panel) and autoDriver, if any, must outlive this object.
    explicit PanelUnit(Form1& form, AutoDriver* autoDriver = nullptr, QObject* parent = nullptr);

    RemoteAnswer checkRoute(const QString& routeDigits, const QString& sectionText) const override;
    RemoteAnswer setRoute(const QString& routeDigits, const QString& sectionText) override;
    RemoteAnswer step(int direction) override;
    RemoteAnswer announce(int direction) override;
    RemoteAnswer stopSpeech() override;
    RemoteAnswer setErase(bool on) override;
    RemoteAnswer setBacklight(int mode) override;
    RemoteAnswer requestStop() override;
    RemoteAnswer setAutoMode(int mode, int speed) override;
    UnitState state() const override;

    // Texts of the refusals made before anything is pressed.
    static QString unusableText(const QString& caption);
    static const QString RouteDigitsText;
    static const QString SectionDigitsText;
    static const QString DirectionText;
    static const QString BacklightText;
    static const QString NoAutoText;

private:
    // Once the program has begun to end (its settings saved, its sounds closed) nothing is
    // pressed any more: a call held until then is refused.
    bool ending() const;
    // Clicks the button of action (captioned caption on the panel) unless it is disabled.
    RemoteAnswer press(const PanelAction& action, const QString& caption);

    const UnitFace& m_face;
    const ProgramEnd& m_program;
    frmCtl& m_ctl;
    AutoDriver* m_auto;
};
