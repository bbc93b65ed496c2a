#pragma once
// The save-picture popup "PopUpDialogSavePicture" and saving pictures as PNG
// files in the app's data folder. Keeps two flags for the popup's buttons:
// whether the dialog is showing and what the player answered. On creation the
// component's object is renamed "DialogSavePictureManager", so that the
// back-press relay finds it.
#include "engine/core/Component.h"
#include "engine/platform/Status.h"

#include <string>

namespace wl {
class RawImage;
class Text;
struct RgbaImage;
} // namespace wl

namespace wardlark {

class DialogSavePictureManager : public wl::Component {
public:
    bool dialogState = false;
    bool dialogResult = false;

    // Found on creation below "Canvas/PopUps/PopUpDialogSavePicture".
    wl::Ref<wl::GameObject> savePictureDialog;
    wl::Ref<wl::RawImage> dialogContent;
    wl::Ref<wl::Text> dialogTitle;

    void SetDialogResult(bool result);
    void SetDialogState(bool state);
    // Shows `content` under `title` in the popup (through the one-popup rule of
    // the "Canvas" menu manager); the dialog counts as showing either way.
    void ShowDialog(std::string title, wl::Texture content);
    // Writes `texture` as "<pictureName>.png" in the sub-folder `directoryName`
    // of the app data folder (created when missing), replacing a file of that
    // name atomically. Both names must be plain names (no separators, no "..",
    // no NUL, not empty); anything else is refused. Failures are logged and
    // returned, so the caller can show WaitAndShowFailure.
    wl::Status SavePicture(const wl::RgbaImage& texture, const std::string& directoryName,
                           const std::string& pictureName);
    // The message popup says the picture was not saved.
    void WaitAndShowFailure();

    void OnCreate() override;
};

} // namespace wardlark
