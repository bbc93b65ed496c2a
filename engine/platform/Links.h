#pragma once
// Opening links (the store page of the rate button). Every request is
// recorded and logged as "open link: <url>"; what actually opens it is the
// opener the front end installs. Headless runs install none and read the
// record instead.
#include <functional>
#include <string>
#include <vector>

namespace wl {

class Links {
public:
    using Opener = std::function<void(const std::string& url)>;

    // Records `url`, logs it, then hands it to the opener (if any).
    static void Open(const std::string& url);

    // Every url asked for since the start or the last ClearOpened, oldest first.
    static std::vector<std::string> Opened();
    static void ClearOpened();

    // Installs the opener; an empty function removes it.
    static void SetOpener(Opener opener);

    // A ready-made opener that runs the program named by the environment
    // variable WARDLARK_LINK_OPENER (for example xdg-open) with the url as its
    // one argument. It starts the program directly, never through a shell, and
    // does not wait for it. Without the variable it only logs that the link
    // stays closed. Urls that are empty or start with '-' (they would read as
    // options) are refused with an error line.
    static Opener ProgramOpener();
};

} // namespace wl
