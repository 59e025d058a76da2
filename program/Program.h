#pragma once

#include <functional>

class Form1;

// The program as the command line asks for it (program/CommandLine.h): the unit with its
// windows, the client of a running unit, or a text on standard output. main.cpp is this
// call; a test's child program makes the same call with hooks of its own.
namespace Program {

struct Hooks
{
    // Called once the windows are loaded, before the event loop runs.
    std::function<void(Form1&)> started;
};

int main(int argc, char* argv[], const Hooks& hooks = {});

} // namespace Program
