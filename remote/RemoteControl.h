#pragma once

#include "remote/CallGate.h"
#include "remote/PanelUnit.h"
#include "remote/UnitService.h"

class AutoDriver;
class Form1;

// Everything the unit needs to take remote calls, for as long as it lives: the gate in
// front of the host, the panel as the calls drive it, and its object on the bus.
class RemoteControl
{
public:
    // form, and autoDriver when given, must outlive this object.
    explicit RemoteControl(Form1& form, AutoDriver* autoDriver = nullptr);

    // Serves on bus; the empty text when served, else the line that says why not.
    QString serve(QDBusConnection bus);
    // Serves on the session bus; without one the unit runs on and says so once on
    // standard error.
    void serveSessionBus();

    UnitService& service() { return m_service; }
    PanelUnit& unit() { return m_unit; }

private:
    CallGate m_gate;
    PanelUnit m_unit;
    UnitService m_service;
};
