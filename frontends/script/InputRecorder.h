#pragma once
// Writes what a person does (pointer, back key, pause and resume) as an input
// script (InputScript.h) with waits between the actions, so any play can be
// replayed, headless too, to reproduce what happened. Points are written in
// canvas units, so the script plays the same at any window size.
#include "engine/input/Input.h"

#include <fstream>
#include <string>
#include <vector>

namespace wl::script {

class Recorder {
public:
    // Opens FILE for writing; false (with `error`) when it cannot be.
    bool Open(const std::string& file, std::string* error);
    // The events about to reach the game this frame, at frame-clock time `now`.
    void Add(double now, const std::vector<InputEvent>& events);
    // Writes what is left and closes the file.
    void Close();
    int Actions() const { return actions_; }

private:
    void Line(double now, const std::string& text);

    std::ofstream out_;
    bool started_ = false;
    double last_ = 0;
    int actions_ = 0;
};

} // namespace wl::script
